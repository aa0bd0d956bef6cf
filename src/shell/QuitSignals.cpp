#include "shell/QuitSignals.h"

#include <QCoreApplication>

namespace corvane {

CQuitSignals::CQuitSignals(QWidget& mainWindow)
    : QObject(&mainWindow),
      m_pWindow(&mainWindow),
      // Called on the requests' own thread: queued over to this object's.
      m_requests([this] {
          QMetaObject::invokeMethod(this, &CQuitSignals::OnSignal, Qt::QueuedConnection);
      }) {}

CQuitSignals::~CQuitSignals() = default;

bool CQuitSignals::IsInstalled() const {
    return m_requests.IsInstalled();
}

void CQuitSignals::OnSignal() {
    ++m_nSeen;
    if (m_nSeen == 1 && m_pWindow != nullptr && m_pWindow->isVisible()) {
        // Deferred, so that the save question does not run inside the request's delivery.
        QMetaObject::invokeMethod(m_pWindow, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    QCoreApplication::exit(0);
}

}  // namespace corvane
