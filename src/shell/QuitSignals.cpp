#include "shell/QuitSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace corvane {

namespace {

// The write end for the handler; the handler may only do async-signal-safe work.
int g_signalFds[2] = {-1, -1};

void OnQuitSignal(int signal) {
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

CQuitSignals::CQuitSignals(QWidget& mainWindow) : QObject(&mainWindow), m_pWindow(&mainWindow) {
    if (g_signalFds[0] >= 0) return;  // one program, one set of handlers
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalFds) != 0) {
        g_signalFds[0] = g_signalFds[1] = -1;
        return;  // the default handling stays
    }
    m_pNotifier = new QSocketNotifier(g_signalFds[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CQuitSignals::OnSignal);
    SetHandler(SIGINT, OnQuitSignal);
    SetHandler(SIGTERM, OnQuitSignal);
}

CQuitSignals::~CQuitSignals() {
    if (m_pNotifier == nullptr) return;
    SetHandler(SIGINT, SIG_DFL);
    SetHandler(SIGTERM, SIG_DFL);
    ::close(g_signalFds[0]);
    ::close(g_signalFds[1]);
    g_signalFds[0] = g_signalFds[1] = -1;
}

void CQuitSignals::OnSignal() {
    unsigned char bytes[16];
    while (::read(g_signalFds[0], bytes, sizeof bytes) > 0) {
        ++m_nSeen;
    }
    if (m_nSeen == 1 && m_pWindow != nullptr && m_pWindow->isVisible()) {
        // Deferred, so that the save question does not run inside the notifier.
        QMetaObject::invokeMethod(m_pWindow, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    QCoreApplication::exit(0);
}

}  // namespace corvane
