/*
 * Settles on a device from the options and the environment, then turns that choice into a backend
 * or a name to show.
 */
#include "sim/DeviceChoice.h"

#include <cstdlib>

#include "platform/SerialD2xx.h"
#include "sim/SimulatedD2xx.h"

namespace corvane {

std::optional<DeviceChoice> GivenDeviceChoice(bool simulator, const std::string& port,
                                              const char* environmentPort) {
    // The first source that says something wins, so the simulator flag overrides a port given with
    // it.
    if (simulator) return DeviceChoice{DeviceChoice::kSimulator, {}};
    if (!port.empty()) return DeviceChoice{DeviceChoice::kPort, port};
    if (environmentPort == nullptr) return std::nullopt;
    // The default-made choice has kind kAutomatic, which is an actual answer, unlike the nullopt
    // above.
    if (*environmentPort == '\0') return DeviceChoice{};
    return DeviceChoice{DeviceChoice::kPort, environmentPort};
}

std::optional<DeviceChoice> GivenDeviceChoice(bool simulator, const std::string& port) {
    return GivenDeviceChoice(simulator, port, std::getenv("CORVANE_PORT"));
}

std::unique_ptr<ID2xx> MakeDevice(const DeviceChoice& choice) {
    switch (choice.kind) {
        case DeviceChoice::kSimulator:
            return std::make_unique<CSimulatedD2xx>();
        case DeviceChoice::kPort:
            return MakeSerialD2xx(choice.path);
        case DeviceChoice::kAutomatic:
            // Leaves the switch for the call without a path below, which also covers a kind
            // outside the enumerators.
            break;
    }
    return MakeSerialD2xx();
}

std::string DeviceChoiceName(const DeviceChoice& choice) {
    switch (choice.kind) {
        case DeviceChoice::kSimulator:
            return "the built-in simulator";
        case DeviceChoice::kPort:
            return choice.path;
        case DeviceChoice::kAutomatic:
            break;
    }
    return "the first FTDI serial port";
}

}  // namespace corvane
