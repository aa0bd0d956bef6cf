/*
 * Lists the serial ports that sit on a USB device by walking udev's tty subsystem. For each tty it
 * climbs to the USB device above and takes the descriptive attributes from there, while the node
 * and the link name come from the tty itself. When udev cannot be used the list is empty, with no
 * error reported.
 */
#include "platform/SerialPortDiscovery.h"

#include <libudev.h>

#include <cstring>
#include <memory>

namespace corvane {
namespace {

struct UdevDeleter {
    void operator()(udev* p) const { udev_unref(p); }
    void operator()(udev_enumerate* p) const { udev_enumerate_unref(p); }
    void operator()(udev_device* p) const { udev_device_unref(p); }
};

// udev gives null for an attribute the device lacks, and a std::string must not be built from
// null.
std::string Attr(udev_device* device, const char* name) {
    const char* value = udev_device_get_sysattr_value(device, name);
    return value ? value : "";
}

std::string ByIdLink(udev_device* device) {
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_device_get_devlinks_list_entry(device)) {
        const char* link = udev_list_entry_get_name(entry);
        // 18 is the length of the prefix. The first matching link wins; a tty without one gets an
        // empty string.
        if (link && std::strncmp(link, "/dev/serial/by-id/", 18) == 0) return link;
    }
    return {};
}

}  // namespace

std::vector<SerialPortInfo> FindSerialPorts() {
    std::vector<SerialPortInfo> ports;
    std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (!context) return ports;
    std::unique_ptr<udev_enumerate, UdevDeleter> enumerate(udev_enumerate_new(context.get()));
    if (!enumerate) return ports;
    udev_enumerate_add_match_subsystem(enumerate.get(), "tty");
    if (udev_enumerate_scan_devices(enumerate.get()) < 0) return ports;

    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
        std::unique_ptr<udev_device, UdevDeleter> tty(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        // A device can be unplugged between the scan and this lookup.
        if (!tty) continue;
        const char* devnode = udev_device_get_devnode(tty.get());
        if (!devnode) continue;
        // The parent is owned by the child device: no unref.
        udev_device* usb =
            udev_device_get_parent_with_subsystem_devtype(tty.get(), "usb", "usb_device");
        // Virtual consoles and on-board ports have no USB device above them and are left out.
        if (!usb) continue;
        ports.push_back({devnode, ByIdLink(tty.get()), Attr(usb, "product"), Attr(usb, "serial"),
                         Attr(usb, "idVendor") == kFtdiVendorId});
    }
    SortSerialPorts(ports);
    return ports;
}

bool SerialPortsHaveByIdNames() {
    return true;
}

}  // namespace corvane
