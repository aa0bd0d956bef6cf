#include "platform/Interrupts.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <csignal>

namespace corvane {

namespace {

struct CaughtSignal {
    int number;
    const char* name;
};

// Every signal that a terminal, a logout or a user's kill sends and that would end the
// program without its log. Faults (SIGSEGV and the like) keep their default handling.
constexpr CaughtSignal kCaught[] = {
    {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGTERM, "SIGTERM"},
    {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"},
};

// A signal handler can reach nothing but statics of these types.
volatile std::sig_atomic_t g_nCaught = 0;
pthread_t g_mainThread;

std::atomic<bool> g_bInstalled{false};

extern "C" void OnSignal(int number) {
    // The first request decides the status; a second Ctrl+C does not change it.
    if (g_nCaught == 0) g_nCaught = number;
    // The request is the main thread's to act on: sent on to it, it also cuts short a write
    // of that thread that waits on a reader (the handler is installed without SA_RESTART).
    if (!pthread_equal(pthread_self(), g_mainThread)) pthread_kill(g_mainThread, number);
}

}  // namespace

CInterruptCatcher::CInterruptCatcher() {
    if (g_bInstalled.exchange(true)) return;
    g_mainThread = pthread_self();
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const CaughtSignal& caught : kCaught) sigaddset(&action.sa_mask, caught.number);
    action.sa_flags = 0;  // no SA_RESTART: a write blocked on a reader that takes nothing ends
    for (const CaughtSignal& caught : kCaught) sigaction(caught.number, &action, nullptr);
    // A reader gone (a pager quit, head satisfied) is a write that fails with EPIPE.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

int CInterruptCatcher::ExitStatus() const {
    const int number = g_nCaught;
    return number == 0 ? 0 : 128 + number;
}

std::string CInterruptCatcher::Name() const {
    const int number = g_nCaught;
    for (const CaughtSignal& caught : kCaught) {
        if (caught.number == number) return caught.name;
    }
    return {};
}

}  // namespace corvane
