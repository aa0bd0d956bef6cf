#pragma once
// Which device a program talks to: the built-in simulated controller, a serial port by path,
// or the first FTDI serial port found. Both programs choose it the same way from their command
// line and the environment, and make the backend through here.

#include <memory>
#include <optional>
#include <string>

namespace corvane {

class ID2xx;

struct DeviceChoice {
    enum Kind { kAutomatic, kPort, kSimulator };
    Kind kind = kAutomatic;
    std::string path;  // kPort only

    bool operator==(const DeviceChoice&) const = default;
};

// --simulator, else --port PATH, else $CORVANE_PORT (set but empty: the first FTDI serial
// port). Nothing when none of them says: the caller's default applies (the first FTDI port,
// or in the desktop program the connection the installer chose last). environmentPort is the
// variable's value, null when it is not set.
std::optional<DeviceChoice> GivenDeviceChoice(bool simulator, const std::string& port,
                                              const char* environmentPort);
// The same, with $CORVANE_PORT read from this process's environment.
std::optional<DeviceChoice> GivenDeviceChoice(bool simulator, const std::string& port);

// The backend for a choice.
std::unique_ptr<ID2xx> MakeDevice(const DeviceChoice& choice);

// "the built-in simulator", the path, "the first FTDI serial port".
std::string DeviceChoiceName(const DeviceChoice& choice);

}  // namespace corvane
