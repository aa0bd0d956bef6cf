// corvane ports on a given port list, on every system: the by-id line only where the system
// has such names, the JSON document's fields the same everywhere.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/PortsCommand.h"

namespace corvane::cli {
namespace {

const auto kDiscover = [] {
    return std::vector<SerialPortInfo>{{"COM5", "", "FT232R USB UART", "A10K1234"}};
};
const auto kProbe = [](const std::string&) { return std::string(); };

TEST(PortsTextTest, WithoutByIdNamesTheLineIsLeftOutAndTheJsonKeepsItsField) {
    std::ostringstream out, err;
    EXPECT_EQ(RunPorts(out, err, kDiscover, kProbe, false, false), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(),
              "COM5  (Automatic)\n"
              "  Description: FT232R USB UART\n"
              "  Serial:      A10K1234\n"
              "  State:       ready\n");

    std::ostringstream json;
    EXPECT_EQ(RunPorts(json, err, kDiscover, kProbe, true, false), 0);
    EXPECT_NE(json.str().find("      \"serial\": \"A10K1234\",\n"
                              "      \"byId\": null,\n"
                              "      \"ready\": true,\n"),
              std::string::npos)
        << json.str();
}

TEST(PortsTextTest, TheSystemsOwnListShowsTheLineExactlyWhereItHasByIdNames) {
    std::ostringstream out, err;
    EXPECT_EQ(RunPorts(out, err, kDiscover, kProbe), 0);
    EXPECT_EQ(out.str().find("  By-id:       (none)\n") != std::string::npos,
              SerialPortsHaveByIdNames())
        << out.str();
}

}  // namespace
}  // namespace corvane::cli
