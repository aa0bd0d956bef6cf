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
    ASSERT_TRUE(server.Start(
        kServer, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"}));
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
        EXPECT_TRUE(BecomesManaged(true)) << "openbox running";
        // Killed outright, it leaves its announcement on the root naming a window that is gone.
        ::kill(manager.Pid(), SIGKILL);
    }
    EXPECT_TRUE(BecomesManaged(false)) << "after openbox was killed";

    if (saved != nullptr)
        ::setenv("DISPLAY", before.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

}  // namespace
}  // namespace corvane
