#include "platform/QuitRequests.h"

#include <windows.h>

#include <mutex>

namespace corvane {

struct CQuitRequests::State {
    std::function<void()> onRequest;
};

namespace {

// Shared with a handler call in progress, so the destructor never frees what it still runs.
std::mutex g_lock;
std::shared_ptr<CQuitRequests::State> g_pState;

// Windows runs this on a thread of its own for each event.
BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;  // log-off and shut-down: the system's handling
    std::shared_ptr<CQuitRequests::State> state;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        state = g_pState;
    }
    if (!state) return FALSE;
    state->onRequest();
    return TRUE;
}

}  // namespace

CQuitRequests::CQuitRequests(std::function<void()> onRequest) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_pState) return;  // one at a time
    auto state = std::make_shared<State>();
    state->onRequest = std::move(onRequest);
    if (!SetConsoleCtrlHandler(OnConsoleControl, TRUE)) return;
    g_pState = state;
    m_bInstalled = true;
}

CQuitRequests::~CQuitRequests() {
    if (!m_bInstalled) return;
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    std::lock_guard<std::mutex> guard(g_lock);
    g_pState.reset();
}

bool CQuitRequests::IsInstalled() const {
    return m_bInstalled;
}

}  // namespace corvane
