/*
 * Finds the base folder for the program's state and creates folder paths. The base is
 * XDG_STATE_HOME or else a folder under the user's home, and only absolute paths are accepted from
 * either source. Failures come back as text, through pWhy from StateHome and as the return value
 * from CreateFolders, where empty means success.
 */
#include "platform/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/SystemError.h"

namespace corvane {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    // No usable $HOME (a service account, a stripped environment): ask the user database.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no size, hence the fallback.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr && result->pw_dir != nullptr && result->pw_dir[0] == '/') {
        return result->pw_dir;
    }
    return {};
}

std::string XdgStateHome() {
    // Relative values are invalid for XDG base directories and are ignored.
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    std::string home = HomeFolder();
    if (home.empty()) return {};
    // A home of "/" becomes empty here, which gives "/.local/state" without a doubled slash.
    if (home.back() == '/') home.pop_back();
    return home + "/.local/state";
}

}  // namespace

std::string StateHome(std::string* pWhy) {
    std::string base = XdgStateHome();
    if (base.empty()) {
        *pWhy = "cannot find the state folder: neither XDG_STATE_HOME nor HOME is set";
        return {};
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base;
}

std::string SettingsFileInStateFolder() {
    return {};
}

std::string CreateFolders(const std::string& path, unsigned mode) {
    if (path.empty()) return "no folder given";
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return {};
        return "cannot create folder " + path + ": a file of that name exists";
    }
    // Walk the components, making each missing one; existing parents are left as they are.
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // For "/a/b" the parts are "/a" and then "/a/b": starting at pos + 1 passes over the
        // leading slash, and in the last round npos makes substr take the whole path.
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        // A doubled or trailing slash gives a part such as "/a/", already handled as "/a".
        if (part.empty() || part.back() == '/') continue;
        if (mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            return "cannot create folder " + part + ": " + SystemErrorText(errno);
        }
    }
    // EEXIST was accepted above even for a plain file, so the final path is checked to be a
    // folder.
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return "cannot create folder " + path + ": not a folder";
    }
    return {};
}

}  // namespace corvane
