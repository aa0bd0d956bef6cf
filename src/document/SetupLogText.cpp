/*
 * Joins a path and its hash into one label; with both empty it gives "(untitled) (not as saved)".
 */
#include "document/SetupLogText.h"

namespace corvane {

std::string SetupLogText(const std::string& path, const std::string& sha256) {
    const std::string name = path.empty() ? std::string("(untitled)") : path;
    if (sha256.empty()) return name + " (not as saved)";
    return name + " (SHA-256 " + sha256 + ")";
}

}  // namespace corvane
