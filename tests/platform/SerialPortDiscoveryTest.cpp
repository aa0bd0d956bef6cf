/*
 * Runs the real port discovery on the machine at hand and checks only the form and order of the
 * result, so it passes with no ports attached.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/SerialPortDiscovery.h"

namespace corvane {
namespace {

TEST(SerialPortDiscoveryTest, ListsOnlyDeviceNodesInOrder) {
    // Whatever this machine has attached, the list is well formed.
    const std::vector<SerialPortInfo> ports = FindFtdiSerialPorts();
    for (const SerialPortInfo& port : ports) {
        EXPECT_EQ(port.devnode.rfind("/dev/", 0), 0u) << port.devnode;
        // The by-id link is optional; an empty one is accepted.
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
