#pragma once
// The link and port write to the process-wide activity log. These helpers point the log at a
// temporary state folder (before its first use) and read back what it wrote.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "log/LogFile.h"

namespace corvane::test {

// Call from a namespace-scope initializer so it runs before the log is first used.
inline bool UseTemporaryStateFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-link-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) return false;
    return ::setenv("XDG_STATE_HOME", pattern.c_str(), 1) == 0;
}

// Everything the log holds so far, written out first.
inline std::string LogText() {
    g_LogFile.FlushPending();
    std::ifstream in(g_LogFile.LogPath(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

}  // namespace corvane::test
