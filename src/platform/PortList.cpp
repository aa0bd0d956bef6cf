/*
 * Pairs each port that discovery finds with the reason it cannot be opened, and turns such pairs
 * into text. ListSerialPorts takes the search and the trial opening as functions, and the other
 * functions work on the data it gathered without touching a device. PortListText gets its state
 * line from PortStateText, and IsAutomatic relies on the order discovery gave.
 */
#include "platform/PortList.h"

namespace corvane {

std::string StablePath(const SerialPortInfo& info) {
    return info.byIdLink.empty() ? info.devnode : info.byIdLink;
}

std::vector<PortListEntry> ListSerialPorts(const PortDiscovery& discover, const PortProbe& probe) {
    std::vector<PortListEntry> entries;
    for (SerialPortInfo& info : discover()) {
        // The device node names the device in the reasons, as the link's own messages do.
        std::string problem = info.ftdi ? probe(info.devnode) : std::string();
        // The probe has already read info.devnode, so info can be moved from here.
        entries.push_back({std::move(info), std::move(problem)});
    }
    return entries;
}

bool IsAutomatic(const std::vector<PortListEntry>& entries, std::size_t index) {
    // With bridges sorted first, a first entry that is no bridge means there is none, so no entry
    // is automatic.
    return index == 0 && !entries.empty() && entries[0].info.ftdi;
}

std::string PortStateText(const PortListEntry& entry) {
    // Tested before problem: a port that was not probed has an empty problem too and would read as
    // "ready".
    if (!entry.info.ftdi) return "not an FTDI bridge: left alone unless named as the port";
    return entry.problem.empty() ? std::string("ready") : "cannot be opened: " + entry.problem;
}

std::string NotASerialPortProblem(const std::string& name, bool folder) {
    return name + " is not a serial port but a " + (folder ? "folder" : "file");
}

std::string PortListText(const std::vector<PortListEntry>& entries) {
    if (entries.empty()) return "No serial port found.\n";
    std::string text;
    for (const PortListEntry& entry : entries) {
        const auto orNone = [](const std::string& value) {
            return value.empty() ? std::string("(none)") : value;
        };
        text += entry.info.devnode + "\n";
        text += "  Description: " + orNone(entry.info.description) + "\n";
        text += "  Serial:      " + orNone(entry.info.serial) + "\n";
        text += "  By-id:       " + orNone(entry.info.byIdLink) + "\n";
        text += "  State:       " + PortStateText(entry) + "\n";
    }
    return text;
}

}  // namespace corvane
