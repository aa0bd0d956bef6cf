// The desktop program started where there is no desktop: one line pointing to corvane and
// exit status 1, not Qt's abort and a core dump.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/ChildProcess.h"

namespace corvane {
namespace {

TEST(NoDisplayTest, PointsToTheCommandLineToolAndExitsOne) {
    const std::vector<std::string> noDesktop = {
        "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "XDG_STATE_HOME=/nonexistent"};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"--simulator", "site.cvc"}}) {
        test::ChildProcess program;
        ASSERT_TRUE(program.Start(CORVANE_PROGRAMMER, args, noDesktop));
        std::string out, err;
        EXPECT_EQ(program.Finish(std::chrono::seconds(20), &out, &err), 1);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err,
                  "corvane-programmer: no desktop display to open a window on; without a desktop "
                  "use corvane (corvane --help lists its commands)\n");
    }
    // --help needs no desktop at all.
    test::ChildProcess help;
    ASSERT_TRUE(help.Start(CORVANE_PROGRAMMER, {"--help"}, noDesktop));
    std::string out;
    EXPECT_EQ(help.Finish(std::chrono::seconds(20), &out), 0);
    EXPECT_NE(out.find("--simulator"), std::string::npos);
}

}  // namespace
}  // namespace corvane
