#pragma once
// Ctrl+C and a termination request while a command-line program works: caught, so the
// program can end its work as it would otherwise end (every log line written) instead of
// dying in the middle. One implementation per platform.

#include <string>

namespace corvane {

class CInterruptCatcher {
  public:
    // Starts catching; the destructor restores what was there before. One at a time.
    CInterruptCatcher();
    ~CInterruptCatcher();

    CInterruptCatcher(const CInterruptCatcher&) = delete;
    CInterruptCatcher& operator=(const CInterruptCatcher&) = delete;

    // 0 while nothing came; else the exit status a shell expects after the request
    // (130 for Ctrl+C, 143 for a termination request).
    int ExitStatus() const;
    // The request's usual name ("SIGINT", "SIGTERM"); empty while nothing came.
    std::string Name() const;
};

}  // namespace corvane
