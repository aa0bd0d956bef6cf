#include "platform/DeviceWatch.h"

namespace corvane {

namespace {

// SetupAPI is asked at every open: one query of the port class is cheap next to the link's
// half-second retry, and a device-change notification would need a window to receive it.
class CAlwaysChanged : public IDeviceWatch {
  public:
    bool TakeChange() override { return true; }
};

}  // namespace

std::unique_ptr<IDeviceWatch> MakeSerialDeviceWatch() {
    return std::make_unique<CAlwaysChanged>();
}

}  // namespace corvane
