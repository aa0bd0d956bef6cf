#pragma once
// Requests from outside to end the desktop program: SIGINT and SIGTERM on Linux; Ctrl+C,
// Ctrl+Break and the closing of its console on Windows. Each request calls onRequest on a
// thread of this object's own (never inside a signal handler), so the caller can pass it on
// to its event loop. One implementation per platform.

#include <functional>
#include <memory>

namespace corvane {

class CQuitRequests {
  public:
    // Starts catching. One at a time per program: a second one installs nothing.
    explicit CQuitRequests(std::function<void()> onRequest);
    // Gives the requests back to the system's default handling.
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
