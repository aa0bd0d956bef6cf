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

}  // namespace corvane
