#pragma once
// Requests from outside to end the desktop program: on Linux SIGINT, SIGTERM, SIGHUP (the
// terminal closed, a logout) and the other signals a user's session sends that would kill it;
// on Windows Ctrl+C, Ctrl+Break and the closing of its console. Each request calls onRequest
// on a thread of this object's own (never inside a signal handler) with the exit status a
// shell expects after it (128 + the signal's number), so the caller can pass it on to its
// event loop. One implementation per platform.

#include <functional>
#include <memory>

namespace corvane {

class CQuitRequests {
  public:
    // Starts catching. One at a time per program: a second one installs nothing.
    explicit CQuitRequests(std::function<void(int exitStatus)> onRequest);
    // Stops calling. A request that comes later, while the program ends, is ignored: it never
    // reaches the system's default action, which would end the program before its log is
    // written.
    ~CQuitRequests();

    CQuitRequests(const CQuitRequests&) = delete;
    CQuitRequests& operator=(const CQuitRequests&) = delete;

    bool IsInstalled() const;

    struct State;

  private:
    std::unique_ptr<State> m_pState;  // the POSIX side's signal reader
    bool m_bInstalled = false;
};

}  // namespace corvane
