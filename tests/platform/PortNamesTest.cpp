/*
 * Checks two string helpers with tables of rows: an order for device names that reads runs of
 * digits as numbers, and a parser that takes vendor, product and serial number out of Windows
 * hardware and instance ids. Neither test opens a port or asks the system for its devices, and the
 * Windows ids are parsed without any #ifdef around them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SerialPortDiscovery.h"
#include "platform/win32/UsbHardwareId.h"

namespace corvane {
namespace {

TEST(PortNamesTest, DeviceNamesSortNaturally) {
    struct Row {
        std::string a, b;
        bool less;
    };
    // ttyUSB2 comes before ttyUSB10 because 2 < 10, where a plain character compare would put '1'
    // first. 9 and 009 give false both ways round: leading zeros do not count, so the two names
    // rank as equal.
    const std::vector<Row> rows = {
        {"/dev/ttyUSB2", "/dev/ttyUSB10", true},
        {"/dev/ttyUSB10", "/dev/ttyUSB2", false},
        {"/dev/ttyUSB0", "/dev/ttyUSB1", true},
        {"/dev/ttyUSB1", "/dev/ttyUSB1", false},
        {"/dev/ttyACM0", "/dev/ttyUSB0", true},
        {"/dev/ttyUSB", "/dev/ttyUSB0", true},
        {"/dev/ttyUSB01", "/dev/ttyUSB2", true},
        {"/dev/ttyUSB9", "/dev/ttyUSB009", false},
        {"/dev/ttyUSB009", "/dev/ttyUSB9", false},
        {"COM2", "COM10", true},
        {"COM10", "COM9", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NaturalLess(row.a, row.b), row.less) << row.a << " < " << row.b;
}

TEST(PortNamesTest, UsbHardwareIdsGiveVendorProductAndSerial) {
    struct Row {
        std::string id;
        bool usb;
        std::string vendor, product, serial;
    };
    // Letter case does not matter for the VID_ and PID_ markers. The vendor must be exactly four
    // hex digits: 04 is too short, 04G3 has a letter that is no hex digit, and 0403X runs on.
    // XVID_ must not pass for VID_.
    const std::vector<Row> rows = {
        // Hardware ids: vendor and product, never a serial number.
        {"USB\\VID_0403&PID_6001&REV_0600", true, "0403", "6001", ""},
        {"USB\\VID_0403&PID_6001", true, "0403", "6001", ""},
        {"FTDIBUS\\COMPORT&VID_0403&PID_6015", true, "0403", "6015", ""},
        {"usb\\vid_0403&pid_6001", true, "0403", "6001", ""},
        {"USB\\VID_10C4&PID_EA60&REV_0100", true, "10C4", "EA60", ""},
        // Instance ids: the USB driver's third part is the serial number, unless Windows
        // made one up (it has '&'s); the FTDI bus driver appends the channel letter.
        {"USB\\VID_0403&PID_6001\\A10KZP45", true, "0403", "6001", "A10KZP45"},
        {"USB\\VID_0403&PID_6001\\5&2C1F4A3&0&2", true, "0403", "6001", ""},
        {"FTDIBUS\\VID_0403+PID_6001+A10KZP45A\\0000", true, "0403", "6001", "A10KZP45"},
        {"FTDIBUS\\VID_0403+PID_6010+FT4XYZB\\0000", true, "0403", "6010", "FT4XYZ"},
        {"USB\\VID_0403&PID_6010&MI_01\\6&1B2C3D4E&0&0001", true, "0403", "6010", ""},
        // Not USB, or no vendor to read.
        {"ACPI\\PNP0501", false, "", "", ""},
        {"ACPI\\PNP0501\\1", false, "", "", ""},
        {"", false, "", "", ""},
        {"USB", false, "", "", ""},
        {"USB\\VID_04&PID_6001", false, "", "", ""},
        {"USB\\VID_04G3&PID_6001", false, "", "", ""},
        {"USB\\XVID_0403&PID_6001", false, "", "", ""},
        {"USB\\VID_0403X&PID_6001", false, "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const std::optional<UsbHardwareId> parsed = ParseUsbHardwareId(row.id);
        // A wrong answer here ends the whole test, since the fields of an empty optional must not
        // be read.
        ASSERT_EQ(parsed.has_value(), row.usb);
        if (!parsed) continue;
        EXPECT_EQ(parsed->vendorId, row.vendor);
        EXPECT_EQ(parsed->productId, row.product);
        EXPECT_EQ(parsed->serial, row.serial);
    }
}

}  // namespace
}  // namespace corvane
