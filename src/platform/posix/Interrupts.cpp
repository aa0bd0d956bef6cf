#include "platform/Interrupts.h"

#include <signal.h>

#include <csignal>

namespace corvane {

namespace {

// A signal handler can reach nothing but a static of this type.
volatile std::sig_atomic_t g_nCaught = 0;

struct sigaction g_previousInt;
struct sigaction g_previousTerm;

extern "C" void OnSignal(int number) {
    // The first request decides the status; a second Ctrl+C does not change it.
    if (g_nCaught == 0) g_nCaught = number;
}

}  // namespace

CInterruptCatcher::CInterruptCatcher() {
    g_nCaught = 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a write to the terminal in progress is not cut short
    sigaction(SIGINT, &action, &g_previousInt);
    sigaction(SIGTERM, &action, &g_previousTerm);
}

CInterruptCatcher::~CInterruptCatcher() {
    sigaction(SIGINT, &g_previousInt, nullptr);
    sigaction(SIGTERM, &g_previousTerm, nullptr);
}

int CInterruptCatcher::ExitStatus() const {
    const int number = g_nCaught;
    return number == 0 ? 0 : 128 + number;
}

std::string CInterruptCatcher::Name() const {
    switch (g_nCaught) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return {};
    }
}

}  // namespace corvane
