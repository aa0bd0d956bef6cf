#include "platform/QuitRequests.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace corvane {

namespace {

// The write end for the handler, which may only do async-signal-safe work.
int g_signalFds[2] = {-1, -1};

constexpr unsigned char kStop = 0;  // from the destructor, not from a signal

// Every signal that a terminal, a logout or a user's kill sends and that would end the
// program without its backup and its log. Faults (SIGSEGV and the like) keep their default.
constexpr int kQuitSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM};

void OnQuitSignal(int signal) {
    // Signal numbers start at 1, so a signal's byte cannot be taken for kStop.
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalFds[1], &byte, 1);
}

void SetHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

struct CQuitRequests::State {
    std::function<void(int)> onRequest;
    std::thread reader;
};

CQuitRequests::CQuitRequests(std::function<void(int)> onRequest) {
    if (g_signalFds[0] >= 0) return;  // one program, one set of handlers
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0) {
        g_signalFds[0] = g_signalFds[1] = -1;
        return;  // the default handling stays
    }
    m_pState = std::make_unique<State>();
    m_pState->onRequest = std::move(onRequest);
    m_pState->reader = std::thread([state = m_pState.get()] {
        const int fd = g_signalFds[0];
        for (;;) {
            unsigned char byte = kStop;
            const ssize_t n = ::read(fd, &byte, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || byte == kStop) return;
            state->onRequest(128 + byte);
        }
    });
    for (const int signal : kQuitSignals) SetHandler(signal, OnQuitSignal);
    // A reader gone from a pipe the program writes to is a failed write, not its end.
    SetHandler(SIGPIPE, SIG_IGN);
    m_bInstalled = true;
}

CQuitRequests::~CQuitRequests() {
    if (!m_bInstalled) return;
    for (const int signal : kQuitSignals) SetHandler(signal, SIG_IGN);
    [[maybe_unused]] const ssize_t written = ::write(g_signalFds[1], &kStop, 1);
    m_pState->reader.join();
    ::close(g_signalFds[0]);
    ::close(g_signalFds[1]);
    g_signalFds[0] = g_signalFds[1] = -1;
}

bool CQuitRequests::IsInstalled() const {
    return m_bInstalled;
}

}  // namespace corvane
