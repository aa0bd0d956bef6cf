#pragma once
// Tells whether a serial device has come or gone, so that finding the bridge costs nothing
// while nothing changes: the tty backend asks the system for its ports again only then.
// Each platform has one implementation, chosen by CMake (Linux: a udev monitor).

#include <memory>

namespace corvane {

class IDeviceWatch {
  public:
    virtual ~IDeviceWatch() = default;
    // True when a serial device was added or removed since the last call, and on the first
    // call. Never waits. Called from one thread at a time.
    virtual bool TakeChange() = 0;
};

// The platform's watch over serial devices. One that cannot watch says "changed" every time,
// so the ports are asked for at every open as they would be without a watch.
std::unique_ptr<IDeviceWatch> MakeSerialDeviceWatch();

}  // namespace corvane
