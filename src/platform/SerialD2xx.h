#pragma once
// The device backend over this system's serial ports: a tty on Linux, a COM port on Windows.
// The build picks the one implementation that fits the platform.

#include <memory>
#include <string>

#include "platform/D2xx.h"

namespace corvane {

// path: the port to open as device 0 (/dev/ttyUSB0, COM3). Empty: device n is the n-th FTDI
// serial port found, asked afresh at every open so a bridge plugged in later is found.
std::unique_ptr<ID2xx> MakeSerialD2xx(const std::string& path = {});

// The reason given when no FTDI serial port is there to open.
std::string NoPortProblem();
// What a user checks then, as this system shows it: "check that the bridge is plugged in and
// that ... lists it".
std::string NoPortChecks();

// A port name as users of this system write it, for examples in help and dialogs:
// "/dev/ttyUSB0", "COM3".
const char* ExamplePortName();

}  // namespace corvane
