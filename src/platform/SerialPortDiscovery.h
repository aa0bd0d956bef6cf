#pragma once
// Finds the serial ports of FTDI USB bridges (USB vendor id 0x0403) through udev, so the tty
// backend can open the first one when no path was given, and a port list can show them all.

#include <string>
#include <vector>

namespace corvane {

struct SerialPortInfo {
    std::string devnode;      // /dev/ttyUSB0
    std::string byIdLink;     // /dev/serial/by-id/... when udev made one, else empty
    std::string description;  // the USB product string, e.g. "FT232R USB UART"
    std::string serial;       // the USB serial number string
};

inline constexpr const char* kFtdiVendorId = "0403";

// Every FTDI serial port present now, in natural device-name order (ttyUSB2 before ttyUSB10).
// Empty when there is none or udev cannot be asked.
std::vector<SerialPortInfo> FindFtdiSerialPorts();

// Whether this system also names a port after its bridge (udev's /dev/serial/by-id on Linux),
// a name that stays the same whichever USB socket the bridge is in. Windows has only COM names,
// so byIdLink is always empty there and lists leave the line out.
bool SerialPortsHaveByIdNames();

// Device-name order: runs of digits compare by value, everything else byte by byte.
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace corvane
