/*
 * Gathers the serial ports present from two sources and merges them into one sorted list. The
 * Ports device class is read first, because it can also give a description, a vendor and a serial
 * number; the registry's serial device map then adds the names the first pass did not find, with
 * nothing but the name. Text is read wide and turned into UTF-8 before it is parsed or stored. A
 * source that cannot be opened adds nothing, so the caller sees the same result as for no ports.
 */
#include "platform/SerialPortDiscovery.h"

#include <windows.h>
// After windows.h, which it needs.
#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/UsbHardwareId.h"
#include "platform/win32/Wide.h"

namespace corvane {
namespace {

std::wstring RegistryProperty(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
    DWORD type = 0, size = 0;
    // Called without a buffer just to learn the size in bytes; its failure is expected, and a size
    // still 0 means there is nothing to read.
    SetupDiGetDeviceRegistryPropertyW(devices, &device, property, &type, nullptr, 0, &size);
    if (size == 0) return {};
    // The size is in bytes, so 10 bytes give 5 + 2 = 7 characters. The spare zeros make up for an
    // odd byte lost in the division and end the text even when the stored value has no terminator.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 2, L'\0');
    if (!SetupDiGetDeviceRegistryPropertyW(
            devices, &device, property, &type, reinterpret_cast<BYTE*>(buffer.data()),
            static_cast<DWORD>(buffer.size() * sizeof(wchar_t)), nullptr))
        return {};
    return buffer.data();  // the first string of a list
}

std::wstring InstanceId(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    DWORD size = 0;
    // This size counts characters, not bytes as for a registry property, so it is not divided
    // below.
    SetupDiGetDeviceInstanceIdW(devices, &device, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<wchar_t> buffer(size + 1, L'\0');
    if (!SetupDiGetDeviceInstanceIdW(devices, &device, buffer.data(),
                                     static_cast<DWORD>(buffer.size()), nullptr))
        return {};
    return buffer.data();
}

// "COM3", from the device's own registry key.
std::wstring PortName(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    // This call reports failure with INVALID_HANDLE_VALUE, so a test for null would miss it.
    if (key == INVALID_HANDLE_VALUE) return {};
    wchar_t name[64] = {};
    // One character is held back: 126 of the 128 bytes are offered, and the last element stays
    // zero. The registry does not promise a terminator, and name is returned as a zero-ended
    // string. A longer value fails the query and gives an empty name.
    DWORD size = sizeof name - sizeof(wchar_t);
    DWORD type = 0;
    const LONG result =
        RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ) return {};
    return name;
}

// "COM1", "COM5": the names of HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, where every serial port
// present has a value.
std::vector<std::string> SerialDeviceMap() {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return names;
    for (DWORD index = 0;; ++index) {
        wchar_t value[256] = {};
        // Both sizes are in-out and are overwritten by the call, so they are set afresh on each
        // turn. This one counts characters, dataSize counts bytes, and each leaves room for a
        // closing zero.
        DWORD valueSize = 255;
        wchar_t data[64] = {};
        DWORD dataSize = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LONG result = RegEnumValueW(key, index, value, &valueSize, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &dataSize);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS || type != REG_SZ || data[0] == L'\0') continue;
        names.push_back(win32::ToUtf8(data));
    }
    RegCloseKey(key);
    return names;
}

}  // namespace

std::vector<SerialPortInfo> FindSerialPorts() {
    std::vector<SerialPortInfo> ports;
    HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices != INVALID_HANDLE_VALUE) {
        SP_DEVINFO_DATA device{};
        // SetupAPI checks this size and refuses the structure if it is not set before the first
        // call.
        device.cbSize = sizeof device;
        for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
            const std::string name = win32::ToUtf8(PortName(devices, device));
            // Looking backwards from position 0 tests the start alone: "COM3" passes, "LPT1" does
            // not. An empty name from a failed PortName is dropped here too.
            if (name.rfind("COM", 0) != 0) continue;  // printer ports share the class
            // The hardware id names the vendor; the instance id also carries the serial number.
            const auto hardware = ParseUsbHardwareId(
                win32::ToUtf8(RegistryProperty(devices, device, SPDRP_HARDWAREID)));
            const auto instance = ParseUsbHardwareId(win32::ToUtf8(InstanceId(devices, device)));
            const std::string vendor = hardware   ? hardware->vendorId
                                       : instance ? instance->vendorId
                                                  : std::string();
            SerialPortInfo info;
            info.devnode = name;
            info.description = win32::ToUtf8(RegistryProperty(devices, device, SPDRP_DEVICEDESC));
            info.serial = instance ? instance->serial : std::string();
            info.ftdi = vendor == kFtdiVendorId;
            ports.push_back(std::move(info));
        }
        SetupDiDestroyDeviceInfoList(devices);
    }
    // Ports whose driver installs no device of the Ports class (virtual and some Bluetooth
    // ports) are in the system's serial device map only.
    for (const std::string& name : SerialDeviceMap()) {
        // Case is ignored, so "com3" and "COM3" are one port. The search also covers ports added
        // by this loop, so a name repeated in the map is listed once.
        const bool listed =
            std::any_of(ports.begin(), ports.end(), [&](const SerialPortInfo& port) {
                return _stricmp(port.devnode.c_str(), name.c_str()) == 0;
            });
        if (listed) continue;
        SerialPortInfo info;
        info.devnode = name;
        info.ftdi = false;
        ports.push_back(std::move(info));
    }
    SortSerialPorts(ports);
    return ports;
}

bool SerialPortsHaveByIdNames() {
    return false;
}

}  // namespace corvane
