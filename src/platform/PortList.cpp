#include "platform/PortList.h"

namespace corvane {

std::string StablePath(const SerialPortInfo& info) {
    return info.byIdLink.empty() ? info.devnode : info.byIdLink;
}

std::vector<PortListEntry> ListSerialPorts(const PortDiscovery& discover, const PortProbe& probe) {
    std::vector<PortListEntry> entries;
    for (SerialPortInfo& info : discover()) {
        // The device node names the device in the reasons, as the link's own messages do.
        std::string problem = probe(info.devnode);
        entries.push_back({std::move(info), std::move(problem)});
    }
    return entries;
}

std::string PortListText(const std::vector<PortListEntry>& entries) {
    if (entries.empty()) return "No FTDI serial port found.\n";
    std::string text;
    for (const PortListEntry& entry : entries) {
        const auto orNone = [](const std::string& value) {
            return value.empty() ? std::string("(none)") : value;
        };
        text += entry.info.devnode + "\n";
        text += "  Description: " + orNone(entry.info.description) + "\n";
        text += "  Serial:      " + orNone(entry.info.serial) + "\n";
        text += "  By-id:       " + orNone(entry.info.byIdLink) + "\n";
        text +=
            "  State:       " +
            (entry.problem.empty() ? std::string("ready") : "cannot be opened: " + entry.problem) +
            "\n";
    }
    return text;
}

}  // namespace corvane
