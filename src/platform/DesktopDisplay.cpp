/*
 * Forecasts from plugin names and environment variables whether Qt can open a window; no display
 * is contacted, so a stale DISPLAY still gives true.
 */
#include "platform/DesktopDisplay.h"

#include <cstdlib>
#include <sstream>

namespace corvane {

namespace {

// Empty counts as unset, and the null test keeps a null pointer out of the std::string assignment
// below.
bool IsSet(const EnvironmentReader& env, const char* name) {
    const char* value = env(name);
    return value != nullptr && *value != '\0';
}

// One plugin name, without its options ("xcb:opt" is xcb).
bool PluginCanStart(std::string name, const EnvironmentReader& env) {
    name = name.substr(0, name.find(':'));
    if (name == "xcb") return IsSet(env, "DISPLAY");
    // A prefix match, so "wayland-egl" counts too.
    if (name.rfind("wayland", 0) == 0) return IsSet(env, "WAYLAND_DISPLAY");
    return true;
}

}  // namespace

bool DesktopDisplayAvailable(const std::string& platform, const EnvironmentReader& env) {
    std::string chosen = platform;
    if (chosen.empty() && IsSet(env, "QT_QPA_PLATFORM")) chosen = env("QT_QPA_PLATFORM");
    if (chosen.empty()) {
        return !DefaultPluginNeedsDisplayVariable() || IsSet(env, "DISPLAY") ||
               IsSet(env, "WAYLAND_DISPLAY");
    }
    // A list is tried in order until one plugin starts.
    std::istringstream list(chosen);
    std::string name;
    while (std::getline(list, name, ';')) {
        // For "wayland;xcb" with only DISPLAY set, the first name fails and the second gives true.
        // Empty entries are skipped because PluginCanStart would accept them.
        if (!name.empty() && PluginCanStart(name, env)) return true;
    }
    return false;
}

bool DesktopDisplayAvailable(const std::string& platform) {
    return DesktopDisplayAvailable(platform, [](const char* name) { return std::getenv(name); });
}

}  // namespace corvane
