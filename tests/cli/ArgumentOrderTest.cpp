// Device options before the command are moved behind it; everything else stays as given.
#include <gtest/gtest.h>

#include "cli/ArgumentOrder.h"

namespace corvane::cli {
namespace {

using Words = std::vector<std::string>;

TEST(ArgumentOrderTest, DeviceOptionsBeforeTheCommandGoBehindIt) {
    const struct {
        Words given;
        Words parsed;
    } rows[] = {
        {{"--simulator", "firmware"}, {"firmware", "--simulator"}},
        {{"-p", "/dev/ttyUSB0", "send", "a.cvc"}, {"send", "-p", "/dev/ttyUSB0", "a.cvc"}},
        {{"--port=/dev/ttyUSB0", "--wait", "2", "status", "--json"},
         {"status", "--port=/dev/ttyUSB0", "--wait", "2", "--json"}},
        {{"-p/dev/ttyUSB1", "serials"}, {"serials", "-p/dev/ttyUSB1"}},
        // Already in order, or nothing to move: unchanged.
        {{"firmware", "--simulator"}, {"firmware", "--simulator"}},
        {{"show", "a.cvc"}, {"show", "a.cvc"}},
        // --help, --version and unknown options stay for the parser to judge.
        {{"--help"}, {"--help"}},
        {{"--version", "firmware"}, {"--version", "firmware"}},
        {{"--bogus", "firmware"}, {"--bogus", "firmware"}},
        // An option without its command is left for the parser's usage error.
        {{"--simulator"}, {"--simulator"}},
        {{"--wait"}, {"--wait"}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CommandFirst(row.given), row.parsed) << testing::PrintToString(row.given);
    }
}

}  // namespace
}  // namespace corvane::cli
