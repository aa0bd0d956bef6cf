#pragma once
// Reading the USB vendor id, product id and serial number out of the device ids Windows gives
// a serial port: a hardware id ("USB\VID_0403&PID_6001&REV_0600", "FTDIBUS\COMPORT&VID_0403&
// PID_6001") or a device instance id ("USB\VID_0403&PID_6001\A10KZP45", "FTDIBUS\VID_0403+
// PID_6001+A10KZP45A\0000"). Plain text work, so it is tested on every platform.

#include <optional>
#include <string>

namespace corvane {

struct UsbHardwareId {
    std::string vendorId;   // four hex digits, upper case: "0403"
    std::string productId;  // four hex digits, upper case, empty when the id names none
    std::string serial;     // empty when the id carries none
};

// Empty when id names no USB vendor.
std::optional<UsbHardwareId> ParseUsbHardwareId(const std::string& id);

}  // namespace corvane
