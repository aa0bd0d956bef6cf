#include "platform/QuitRequests.h"

#include <windows.h>

#include <mutex>

namespace corvane {

struct CQuitRequests::State {
    std::function<void(int)> onRequest;
};

namespace {

// Shared with a handler call in progress, so the destructor never frees what it still runs.
std::mutex g_lock;
std::shared_ptr<CQuitRequests::State> g_pState;
bool g_bRegistered = false;  // once per process, so no request is handled twice

// Windows runs this on a thread of its own for each event.
// The exit status as after the signal a terminal would send: SIGINT for Ctrl+C, SIGTERM for
// Ctrl+Break, SIGHUP for the console's closing; 0 for what the system handles itself.
int ExitStatusOf(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            return 130;
        case CTRL_BREAK_EVENT:
            return 143;
        case CTRL_CLOSE_EVENT:
            return 129;
        default:
            return 0;  // log-off and shut-down
    }
}

BOOL WINAPI OnConsoleControl(DWORD event) {
    const int exitStatus = ExitStatusOf(event);
    if (exitStatus == 0) return FALSE;  // the system's handling
    std::shared_ptr<CQuitRequests::State> state;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        state = g_pState;
    }
    if (!state) return TRUE;  // the program is ending already: the request is ignored
    state->onRequest(exitStatus);
    return TRUE;
}

}  // namespace

CQuitRequests::CQuitRequests(std::function<void(int)> onRequest) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_pState) return;  // one at a time
    auto state = std::make_shared<State>();
    state->onRequest = std::move(onRequest);
    if (!g_bRegistered && !SetConsoleCtrlHandler(OnConsoleControl, TRUE)) return;
    g_bRegistered = true;
    g_pState = state;
    m_bInstalled = true;
}

// The handler stays registered, without a state: a later request is ignored.
CQuitRequests::~CQuitRequests() {
    if (!m_bInstalled) return;
    std::lock_guard<std::mutex> guard(g_lock);
    g_pState.reset();
}

bool CQuitRequests::IsInstalled() const {
    return m_bInstalled;
}

}  // namespace corvane
