#pragma once
// The support bundle: what someone helping an installer needs, in one ZIP written through the
// safe writer. It holds the activity logs of the last 14 days and the installation record
// (from the program's state folder), the desktop program's settings file, the setup (the one
// named, or the one open in the desktop program), the program's version and build, the
// platform and the port list, and bundle.txt saying what is in it and what was left out.
//
// Nothing else goes in: only regular files at the top of the state folder are taken, never a
// symbolic link (a link there pointing elsewhere is left out and named in bundle.txt), and
// the setup is the only file from outside it.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "document/ZipArchive.h"

namespace corvane {

inline constexpr int kBundleLogDays = 14;

struct SupportBundleInput {
    std::string program;       // "corvane", "corvane-programmer"
    std::string stateFolder;   // the program's own; logs and the installation record
    std::string settingsPath;  // the settings file; empty: none
    std::string setupPath;     // the setup file named or open; empty: none
    // The open setup as the form holds it, when that is not what its file holds (or it has
    // no file yet); goes in beside the file as "setup/NAME (unsaved).cvc".
    std::vector<std::uint8_t> unsavedSetup;
    std::string portsText;  // the port list, as the programs show it
    std::time_t now = 0;
};

struct SupportBundleContents {
    std::vector<ZipEntry> entries;     // bundle.txt first
    std::vector<std::string> leftOut;  // "NAME: why", also in bundle.txt
};

SupportBundleContents CollectSupportBundle(const SupportBundleInput& input);

// Collects and writes the bundle to path. False with a reason; the entries' names are given
// back in listing (when asked) on success.
bool WriteSupportBundle(const std::string& path, const SupportBundleInput& input,
                        std::string& error, std::vector<std::string>* listing = nullptr);

// The compiler and kind of build, for "Build:" lines.
std::string BuildDescription();

}  // namespace corvane
