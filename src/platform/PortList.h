#pragma once
// The serial ports an installer can choose from: every FTDI bridge present, each with the
// reason it cannot be opened now (empty when it can), and where asked the system's other
// serial ports, which are not opened. Shared by `corvane ports`, the support bundle and the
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

// Whether entry is the one the device commands open when no port is named.
bool IsAutomatic(const std::vector<PortListEntry>& entries, std::size_t index);

// The state of a port in a list: "ready", "cannot be opened: <problem>", or why a port that is
// no FTDI bridge is left alone.
std::string PortStateText(const PortListEntry& entry);

// The refusal for a name that is a file or a folder, not a port: "notes.txt is not a serial
// port but a file".
std::string NotASerialPortProblem(const std::string& name, bool folder);

// The path a port is best opened by: its /dev/serial/by-id name, which stays the same
// whichever USB socket the bridge is in; else its device node.
std::string StablePath(const SerialPortInfo& info);

// Tries to open the device the way the link would and closes it again at once. Empty when it
// opened, else the tty backend's reason.
std::string ProbeSerialPort(const std::string& path);

using PortDiscovery = std::function<std::vector<SerialPortInfo>()>;
using PortProbe = std::function<std::string(const std::string& path)>;

// In discovery order (the first entry is the one "Automatic" opens when it is an FTDI bridge).
// Only the FTDI bridges are probed: opening another kind of device can disturb it (many reset
// when the port raises DTR).
std::vector<PortListEntry> ListSerialPorts(const PortDiscovery& discover = &FindSerialPorts,
                                           const PortProbe& probe = &ProbeSerialPort);

// The list as text, one block per port (node, description, serial, state), or a line saying
// there is none; for the support bundle.
std::string PortListText(const std::vector<PortListEntry>& entries);

}  // namespace corvane
