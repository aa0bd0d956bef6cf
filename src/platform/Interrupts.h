#pragma once
// Requests to end a command-line program while it works (Ctrl+C, a termination request, the
// terminal closing, and the other signals a user's session sends that would kill it): caught,
// so the program can end its work as it would otherwise end (every log line written) instead
// of dying in the middle. A reader of standard output that went away is a failed write, not a
// death. One implementation per platform.

#include <string>

namespace corvane {

class CInterruptCatcher {
  public:
    // The first one made in a process starts catching, and catching lasts until the process
    // ends: a request that comes while the program is already ending (a storm of Ctrl+C) can
    // never reach the system's default action. Later ones see the same requests, also those
    // that came before they were made. Make the first on the program's main thread: a request
    // is handled there, so it also cuts short a write of that thread that waits on a reader.
    CInterruptCatcher();
    ~CInterruptCatcher() = default;

    CInterruptCatcher(const CInterruptCatcher&) = delete;
    CInterruptCatcher& operator=(const CInterruptCatcher&) = delete;

    // 0 while nothing came; else the exit status a shell expects after the first request
    // (128 + the signal's number: 130 for Ctrl+C, 143 for a termination request, 129 for the
    // terminal's closing).
    int ExitStatus() const;
    // The first request's usual name ("SIGINT", "SIGTERM", "SIGHUP"); empty while nothing came.
    std::string Name() const;
};

}  // namespace corvane
