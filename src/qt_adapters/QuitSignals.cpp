#include "qt_adapters/QuitSignals.h"

#include <QCoreApplication>

#include "log/LogFile.h"
#include "qt_adapters/QtMessageBoxService.h"

namespace corvane {

CQuitSignals::CQuitSignals(QWidget& mainWindow, CQtMessageBoxService* pBoxes)
    : QObject(&mainWindow),
      m_pWindow(&mainWindow),
      m_pBoxes(pBoxes),
      // Called on the requests' own thread: queued over to this object's.
      m_requests([this](int exitStatus) {
          QMetaObject::invokeMethod(
              this, [this, exitStatus] { OnSignal(exitStatus); }, Qt::QueuedConnection);
      }) {}

CQuitSignals::~CQuitSignals() = default;

bool CQuitSignals::IsInstalled() const {
    return m_requests.IsInstalled();
}

void CQuitSignals::HoldForStartUp() {
    m_bStartingUp = true;
}

void CQuitSignals::StartUpEnded() {
    m_bStartingUp = false;
    // Queued now, it runs in the main event loop, which the start-up hands over to next.
    if (m_nSeen > 0) QueueClose();
}

int CQuitSignals::ExitStatus() const {
    return m_bEnding ? m_nExitStatus : 0;
}

void CQuitSignals::OnSignal(int exitStatus) {
    ++m_nSeen;
    if (m_nExitStatus == 0) m_nExitStatus = exitStatus;  // the first request decides
    if (m_beforeQuit) m_beforeQuit();
    // A box up would hold the close (and a second request's exit) in its own event loop.
    const std::size_t closed = m_pBoxes != nullptr ? m_pBoxes->CloseOpenBoxes() : 0;
    // The log says why the program ended, and what the user never saw answered.
    g_LogFile.LogMsg(
        "Quit requested from outside the program%s (message boxes closed unanswered: %zu)",
        m_nSeen > 1 ? " again" : "", closed);
    if (m_bStartingUp) {
        // Nobody who asked to quit is there to answer the start-up's later boxes.
        if (m_pBoxes != nullptr) m_pBoxes->Shutdown();
        return;
    }
    if (m_nSeen == 1) {
        QueueClose();
    } else {
        m_bEnding = true;
        QCoreApplication::exit(0);
    }
}

void CQuitSignals::QueueClose() {
    // Deferred, so that the save question does not run inside the request's delivery (and an
    // exit at the start-up's end waits for the loop it ends).
    if (m_pWindow != nullptr && m_pWindow->isVisible()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cancelled by a user who is there after all, the request is over.
                if (m_pWindow != nullptr && m_pWindow->close()) m_bEnding = true;
            },
            Qt::QueuedConnection);
    } else {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_bEnding = true;
                QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
    }
}

}  // namespace corvane
