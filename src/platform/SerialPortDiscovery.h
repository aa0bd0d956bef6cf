#pragma once
// Finds the system's serial ports (udev on Linux, the Ports class and the serial device map on
// Windows), so the serial backend can open the first FTDI USB bridge (USB vendor id 0x0403)
// when no port was named, and a port list can show every port and why it is used or not.

#include <string>
#include <vector>

namespace corvane {

struct SerialPortInfo {
    std::string devnode;      // /dev/ttyUSB0
    std::string byIdLink;     // /dev/serial/by-id/... when udev made one, else empty
    std::string description;  // the USB product string, e.g. "FT232R USB UART"
    std::string serial;       // the USB serial number string
    bool ftdi = true;         // an FTDI bridge, which the device commands look for
};

inline constexpr const char* kFtdiVendorId = "0403";

// Every serial port present now that a bridge could be on: the FTDI bridges first, then the
// others, each in natural device-name order (ttyUSB2 before ttyUSB10). On Linux those are the
// USB serial ports (the kernel makes ttyS0 to ttyS31 whether or not the hardware is there); on
// Windows every COM port. Empty when there is none or the system cannot be asked.
std::vector<SerialPortInfo> FindSerialPorts();

// The FTDI ones of FindSerialPorts(), in its order.
std::vector<SerialPortInfo> FindFtdiSerialPorts();

// FindSerialPorts' order, for a system's list as found.
void SortSerialPorts(std::vector<SerialPortInfo>& ports);

// Whether this system also names a port after its bridge (udev's /dev/serial/by-id on Linux),
// a name that stays the same whichever USB socket the bridge is in. Windows has only COM names,
// so byIdLink is always empty there and lists leave the line out.
bool SerialPortsHaveByIdNames();

// Device-name order: runs of digits compare by value, everything else byte by byte.
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace corvane
