/*
 * Turns a device number into a port name for CPortTable::Open, writing *name only on FT_OK and
 * *problem only on failure.
 */
#include "platform/PortTable.h"

#include "platform/SerialD2xx.h"

namespace corvane {

FT_STATUS FindPortName(int deviceNumber, const std::string& given,
                       const std::function<std::vector<SerialPortInfo>()>& discover,
                       std::string* name, std::string* problem) {
    // A given name is the only device, so number 1 beside it fails. Refusing negatives here keeps
    // the cast below from wrapping to a huge index.
    if (deviceNumber < 0 || (!given.empty() && deviceNumber != 0)) {
        *problem = NoPortProblem();
        return FT_DEVICE_NOT_FOUND;
    }
    if (!given.empty()) {
        *name = given;
        return FT_OK;
    }
    // Calling an empty std::function would throw; an empty list ends as not found instead.
    const std::vector<SerialPortInfo> ports = discover ? discover() : std::vector<SerialPortInfo>{};
    if (static_cast<std::size_t>(deviceNumber) >= ports.size()) {
        *problem = NoPortProblem();
        return FT_DEVICE_NOT_FOUND;
    }
    *name = ports[static_cast<std::size_t>(deviceNumber)].devnode;
    return FT_OK;
}

}  // namespace corvane
