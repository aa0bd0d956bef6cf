// The serial device watch on Linux: a udev monitor on the tty subsystem. Its events come
// after udev's rules have run, so a device announced here has its node, its permissions and
// its by-id name. Reading the monitor's socket without waiting costs one system call.

#include <libudev.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/DeviceWatch.h"

namespace corvane {
namespace {

class CAlwaysChanged : public IDeviceWatch {
  public:
    bool TakeChange() override { return true; }
};

class CUdevDeviceWatch : public IDeviceWatch {
  public:
    CUdevDeviceWatch(udev* context, udev_monitor* monitor)
        : m_context(context), m_monitor(monitor) {}
    ~CUdevDeviceWatch() override {
        udev_monitor_unref(m_monitor);
        udev_unref(m_context);
    }
    CUdevDeviceWatch(const CUdevDeviceWatch&) = delete;
    CUdevDeviceWatch& operator=(const CUdevDeviceWatch&) = delete;

    bool TakeChange() override {
        bool changed = m_bFirst;
        m_bFirst = false;
        // The socket is non-blocking: each call takes one waiting event, or none.
        errno = 0;
        while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
            changed = true;
            udev_device_unref(device);
            errno = 0;
        }
        // Events lost while nobody asked (the port was open for long): look again.
        return changed || errno == ENOBUFS;
    }

  private:
    udev* m_context;
    udev_monitor* m_monitor;
    bool m_bFirst = true;
};

}  // namespace

std::unique_ptr<IDeviceWatch> MakeSerialDeviceWatch() {
    udev* context = udev_new();
    if (!context) return std::make_unique<CAlwaysChanged>();
    // Without a udev daemon (a container) only the kernel announces devices; the node may
    // then lag the event a little, which the next open attempt makes up for.
    const char* source = ::access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, source);
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        if (monitor) udev_monitor_unref(monitor);
        udev_unref(context);
        return std::make_unique<CAlwaysChanged>();
    }
    return std::make_unique<CUdevDeviceWatch>(context, monitor);
}

}  // namespace corvane
