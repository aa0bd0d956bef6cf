#pragma once
// The link and port write to the process-wide activity log. These helpers check that the log
// goes to the test program's temporary state folder and read back what it wrote.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "log/LogFile.h"
#include "platform/Environment.h"

namespace corvane::test {

// Every test program starts with a temporary state folder (support/TemporaryStateFolder.cpp):
// true when the log is in it, so what a test reads back is its own and the user's is untouched.
inline bool UsesTemporaryStateFolder() {
    const char* state = std::getenv(StateHomeVariable());
    const std::string temp = std::filesystem::temp_directory_path().string();
    return state != nullptr && std::string(state).rfind(temp, 0) == 0 &&
           g_LogFile.LogPath().rfind(state, 0) == 0;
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
