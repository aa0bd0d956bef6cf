#include "platform/Interrupts.h"

#include <windows.h>

#include <atomic>

namespace corvane {

namespace {

// The exit status of the first request: 130 as after SIGINT for Ctrl+C, 143 as after SIGTERM
// for Ctrl+Break, 129 as after SIGHUP for the console's closing (a terminal's hang-up).
constexpr int kHungUp = 129;
constexpr int kInterrupted = 130;
constexpr int kTerminated = 143;

std::atomic<int> g_nCaught{0};
std::atomic<bool> g_bInstalled{false};

// Windows runs this on a thread of its own for each event.
BOOL WINAPI OnConsoleControl(DWORD event) {
    int status = 0;
    switch (event) {
        case CTRL_C_EVENT:
            status = kInterrupted;
            break;
        case CTRL_BREAK_EVENT:
            status = kTerminated;
            break;
        case CTRL_CLOSE_EVENT:
            status = kHungUp;
            break;
        default:
            return FALSE;  // log-off and shut-down: the system's handling
    }
    int expected = 0;
    g_nCaught.compare_exchange_strong(expected, status);  // the first request decides
    if (event == CTRL_CLOSE_EVENT) {
        // The process ends as soon as this returns; wait while the command ends its work
        // (its return from main ends the process, and this thread with it). Windows allows
        // a few seconds.
        Sleep(10000);
    }
    return TRUE;
}

}  // namespace

CInterruptCatcher::CInterruptCatcher() {
    if (g_bInstalled.exchange(true)) return;
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

int CInterruptCatcher::ExitStatus() const {
    return g_nCaught.load();
}

std::string CInterruptCatcher::Name() const {
    switch (g_nCaught.load()) {
        case kHungUp:
            return "SIGHUP";
        case kInterrupted:
            return "SIGINT";
        case kTerminated:
            return "SIGTERM";
        default:
            return {};
    }
}

}  // namespace corvane
