#include <gtest/gtest.h>

#include <algorithm>

#include "platform/SerialPortDiscovery.h"

namespace corvane {
namespace {

TEST(SerialPortDiscoveryTest, DeviceNamesSortNaturally) {
    struct Row {
        std::string a, b;
        bool less;
    };
    const std::vector<Row> rows = {
        {"/dev/ttyUSB2", "/dev/ttyUSB10", true},   {"/dev/ttyUSB10", "/dev/ttyUSB2", false},
        {"/dev/ttyUSB0", "/dev/ttyUSB1", true},    {"/dev/ttyUSB1", "/dev/ttyUSB1", false},
        {"/dev/ttyACM0", "/dev/ttyUSB0", true},    {"/dev/ttyUSB", "/dev/ttyUSB0", true},
        {"/dev/ttyUSB01", "/dev/ttyUSB2", true},   {"/dev/ttyUSB9", "/dev/ttyUSB009", false},
        {"/dev/ttyUSB009", "/dev/ttyUSB9", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NaturalLess(row.a, row.b), row.less) << row.a << " < " << row.b;
}

TEST(SerialPortDiscoveryTest, ListsOnlyDeviceNodesInOrder) {
    // Whatever this machine has attached, the list is well formed.
    const std::vector<SerialPortInfo> ports = FindFtdiSerialPorts();
    for (const SerialPortInfo& port : ports) {
        EXPECT_EQ(port.devnode.rfind("/dev/", 0), 0u) << port.devnode;
        if (!port.byIdLink.empty()) {
            EXPECT_EQ(port.byIdLink.rfind("/dev/serial/by-id/", 0), 0u);
        }
    }
    EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end(),
                               [](const SerialPortInfo& a, const SerialPortInfo& b) {
                                   return NaturalLess(a.devnode, b.devnode);
                               }));
}

}  // namespace
}  // namespace corvane
