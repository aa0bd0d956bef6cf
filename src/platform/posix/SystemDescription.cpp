/*
 * Describes the running system from uname and builds the path of a settings file in the user's
 * configuration folder, without creating or checking it.
 */
#include "platform/SystemDescription.h"

#include <sys/utsname.h>

#include <cstdlib>

namespace corvane {

std::string SystemDescription() {
    struct utsname name {};
    if (::uname(&name) != 0) return "unknown POSIX system";
    return std::string(name.sysname) + " " + name.release + " " + name.machine;
}

std::string SettingsFilePath(const std::string& organisation, const std::string& application) {
    std::string base;
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::string(home) + "/.config";
    } else {
        // Empty, rather than a path from the root.
        return {};
    }
    return base + "/" + organisation + "/" + application + ".conf";
}

}  // namespace corvane
