#pragma once
// Whether a window can be opened at all: the desktop program checks this before it starts
// Qt's GUI, which otherwise aborts (and dumps core) when it finds no display.

#include <functional>
#include <string>

namespace corvane {

// Reads one environment variable; null when unset.
using EnvironmentReader = std::function<const char*(const char* name)>;

// platform: the Qt platform plugin asked for on the command line (-platform NAME), empty for
// none; then $QT_QPA_PLATFORM, then the system's own choice. True when that plugin has what it
// needs (xcb: $DISPLAY, wayland: $WAYLAND_DISPLAY, the default: either, unless
// DefaultPluginNeedsDisplayVariable() says it needs none); plugins that need no display
// (offscreen, vnc, a framebuffer, windows) are taken as able to start.
bool DesktopDisplayAvailable(const std::string& platform, const EnvironmentReader& env);

// Whether the system's own plugin needs $DISPLAY or $WAYLAND_DISPLAY: on Linux it does; the
// Windows desktop is always there. One implementation per platform.
bool DefaultPluginNeedsDisplayVariable();

// The Qt platform plugin for a program that draws but shows nothing (the sheet writer):
// "offscreen" on Linux, which needs no display; on Windows the system's own "windows", whose
// fonts are the system's (the offscreen plugin finds none there). One per platform.
const char* DrawingOnlyPlatformPlugin();

// The same for this process.
bool DesktopDisplayAvailable(const std::string& platform);

}  // namespace corvane
