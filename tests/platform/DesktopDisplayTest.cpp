// Whether the desktop program can open a window: the platform plugin asked for (argument,
// then $QT_QPA_PLATFORM, then the default) against the display variables it needs.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/DesktopDisplay.h"

namespace corvane {
namespace {

// One row of the table. platform is the argument and env is the whole environment the lookup can
// see, so a variable left out of env counts as unset.
struct Case {
    const char* name;
    std::string platform;
    std::map<std::string, std::string> env;
    bool available;
};

TEST(DesktopDisplayTest, ThePluginInUseHasTheDisplayItNeeds) {
    // Without a display variable the system's own plugin starts only where it needs none.
    const bool bare = !DefaultPluginNeedsDisplayVariable();
    const Case cases[] = {
        {"nothing set", "", {}, bare},
        {"empty DISPLAY", "", {{"DISPLAY", ""}}, bare},
        {"X display", "", {{"DISPLAY", ":0"}}, true},
        {"Wayland display", "", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {"xcb forced without X", "", {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "w"}}, false},
        {"wayland forced without Wayland",
         "",
         {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}},
         false},
        {"offscreen needs none", "", {{"QT_QPA_PLATFORM", "offscreen"}}, true},
        {"a list falls back", "", {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":1"}}, true},
        {"a list with nothing to reach", "", {{"QT_QPA_PLATFORM", "wayland-egl;xcb"}}, false},
        {"plugin options", "", {{"QT_QPA_PLATFORM", "xcb:nograb"}, {"DISPLAY", ":0"}}, true},
        {"argument before the variable", "offscreen", {{"QT_QPA_PLATFORM", "xcb"}}, true},
        {"argument xcb without X", "xcb", {{"QT_QPA_PLATFORM", "offscreen"}}, false},
    };
    for (const Case& c : cases) {
        const auto env = [&c](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(DesktopDisplayAvailable(c.platform, env), c.available) << c.name;
    }
}

}  // namespace
}  // namespace corvane
