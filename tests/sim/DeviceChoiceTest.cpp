// The one choice of device both programs make from --simulator, --port and $CORVANE_PORT.

#include <gtest/gtest.h>

#include "platform/D2xx.h"
#include "sim/DeviceChoice.h"
#include "sim/SimulatedD2xx.h"

namespace corvane {
namespace {

struct ChoiceRow {
    const char* what;
    bool simulator;
    std::string port;
    const char* environment;
    std::optional<DeviceChoice> expected;
    const char* name;  // DeviceChoiceName of the choice made, nothing given counted automatic
};

TEST(DeviceChoiceTest, CommandLineThenEnvironmentThenNothing) {
    const std::vector<ChoiceRow> rows = {
        {"simulator wins", true, "/dev/ttyS1", "/dev/ttyS2",
         DeviceChoice{DeviceChoice::kSimulator, {}}, "the built-in simulator"},
        {"port before the environment", false, "/dev/ttyS1", "/dev/ttyS2",
         DeviceChoice{DeviceChoice::kPort, "/dev/ttyS1"}, "/dev/ttyS1"},
        {"the environment", false, "", "/dev/ttyS2",
         DeviceChoice{DeviceChoice::kPort, "/dev/ttyS2"}, "/dev/ttyS2"},
        {"set but empty: discovery", false, "", "", DeviceChoice{}, "the first FTDI serial port"},
        {"nothing given", false, "", nullptr, std::nullopt, "the first FTDI serial port"},
    };
    for (const ChoiceRow& row : rows) {
        const std::optional<DeviceChoice> choice =
            GivenDeviceChoice(row.simulator, row.port, row.environment);
        EXPECT_EQ(choice, row.expected) << row.what;
        EXPECT_EQ(DeviceChoiceName(choice.value_or(DeviceChoice{})), row.name) << row.what;
    }
}

TEST(DeviceChoiceTest, TheSimulatorChoiceMakesTheSimulatedController) {
    const std::unique_ptr<ID2xx> device = MakeDevice({DeviceChoice::kSimulator, {}});
    EXPECT_NE(dynamic_cast<CSimulatedD2xx*>(device.get()), nullptr);
    const std::unique_ptr<ID2xx> serial = MakeDevice({DeviceChoice::kPort, "/no/such/port"});
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(dynamic_cast<CSimulatedD2xx*>(serial.get()), nullptr);
}

}  // namespace
}  // namespace corvane
