// Whether a window manager sizes the frame, asked of a private X server of the test's own,
// first bare, then with a manager running, then after that manager was killed.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/WindowManager.h"
#include "support/ChildProcess.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr const char* kServer = "/usr/bin/Xvfb";
constexpr const char* kManager = "/usr/bin/openbox";

// The answer for xcb once it is expected, polled: a manager announces itself a moment after
// it starts, which on a loaded machine may be many seconds.
bool BecomesManaged(bool expected) {
    for (int i = 0; i < 1200; ++i) {
        if (WindowsAreManaged("xcb") == expected) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

TEST(WindowManager, OtherSystemsAndAnUnreachableDisplayLeaveTheWindowToTheSystem) {
    for (const char* system : {"windows", "wayland", "offscreen", ""}) {
        EXPECT_TRUE(WindowsAreManaged(system)) << system;
    }
    const char* saved = std::getenv("DISPLAY");
    const std::string before = saved != nullptr ? saved : "";
    ::setenv("DISPLAY", ":4093", 1);
    EXPECT_TRUE(WindowsAreManaged("xcb"));
    if (saved != nullptr)
        ::setenv("DISPLAY", before.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

TEST(WindowManager, OnlyARunningManagerThatAnnouncedItselfCounts) {
    if (::access(kServer, X_OK) != 0 || ::access(kManager, X_OK) != 0) {
        GTEST_SKIP() << "needs Xvfb and openbox (scripts/test installs them)";
    }
    test::ChildProcess server;
    // Its warnings go nowhere: a pipe nobody drains would stop the server once it is full.
    // -noreset: each poll may be its only client, and a reset writes them all again.
    ASSERT_TRUE(server.Start("/bin/sh", {"-c", std::string("exec ") + kServer +
                                                   " -displayfd 1 -noreset -nolisten tcp"
                                                   " -screen 0 640x480x24 2>/dev/null"}));
    const auto number = server.ReadOutLine(60s);
    ASSERT_TRUE(number) << "Xvfb named no display";
    const std::string display = ":" + *number;
    const char* saved = std::getenv("DISPLAY");
    const std::string before = saved != nullptr ? saved : "";
    ::setenv("DISPLAY", display.c_str(), 1);

    EXPECT_FALSE(WindowsAreManaged("xcb")) << "a bare server";
    {
        test::ChildProcess manager;
        ASSERT_TRUE(manager.Start(kManager, {}, {"DISPLAY=" + display}));
        const bool announced = BecomesManaged(true);
        std::string said;
        while (auto line = manager.WaitErrLine("", 200ms)) said += *line + "\n";
        EXPECT_TRUE(announced) << "openbox running on " << display << "; it said:\n" << said;
        // Killed outright, it leaves its announcement on the root naming a window that is gone.
        ::kill(manager.Pid(), SIGKILL);
    }
    EXPECT_TRUE(BecomesManaged(false)) << "after openbox was killed";

    if (saved != nullptr)
        ::setenv("DISPLAY", before.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
    // Ended so that it removes its lock file: a server killed outright leaves it behind, and
    // the servers of tests running beside this one then race for the display it named.
    ::kill(server.Pid(), SIGTERM);
    server.Finish(10s);
}

}  // namespace
}  // namespace corvane
