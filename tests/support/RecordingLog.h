#pragma once
// An activity log for tests: keeps every logged line in memory instead of queuing it for the
// file.

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "log/LogFile.h"

namespace corvane::test {

// Keeps every logged line instead of queuing it for the file.
class RecordingLog : public CLogFile {
  public:
    RecordingLog() : CLogFile("/nonexistent-corvane-test-folder") {}

    void LogMsg(const char* format, ...) override {
        char text[4096];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        m_lines.emplace_back(text);
    }

    const std::vector<std::string>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

  private:
    std::vector<std::string> m_lines;
};

}  // namespace corvane::test
