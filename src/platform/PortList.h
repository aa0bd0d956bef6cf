#pragma once
// The serial ports an installer can choose from: every FTDI bridge present, each with the
// reason it cannot be opened now (empty when it can). Shared by `corvane ports` and the
// desktop program's connection chooser.

#include <functional>
#include <string>
#include <vector>

#include "platform/SerialPortDiscovery.h"

namespace corvane {

struct PortListEntry {
    SerialPortInfo info;
    std::string problem;  // why it cannot be opened ("permission denied on ...", "... in use")
};

// The path a port is best opened by: its /dev/serial/by-id name, which stays the same
// whichever USB socket the bridge is in; else its device node.
std::string StablePath(const SerialPortInfo& info);

// Tries to open the device the way the link would and closes it again at once. Empty when it
// opened, else the tty backend's reason.
std::string ProbeSerialPort(const std::string& path);

using PortDiscovery = std::function<std::vector<SerialPortInfo>()>;
using PortProbe = std::function<std::string(const std::string& path)>;

// In discovery order (the first entry is the one "Automatic" opens).
std::vector<PortListEntry> ListSerialPorts(const PortDiscovery& discover = &FindFtdiSerialPorts,
                                           const PortProbe& probe = &ProbeSerialPort);

// The list as text, one block per port (node, description, serial, state), or a line saying
// there is none; for the support bundle.
std::string PortListText(const std::vector<PortListEntry>& entries);

}  // namespace corvane
