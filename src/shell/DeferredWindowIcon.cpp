/*
 * The window's first paint and a single-shot timer both lead to Apply; whichever gets there first
 * calls the icon source.
 */
#include "shell/DeferredWindowIcon.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace corvane {

CDeferredWindowIcon::CDeferredWindowIcon(QWidget& window, IconSource icon, int fallbackMs)
    : QObject(&window), m_window(window), m_icon(std::move(icon)) {
    m_fallback.setSingleShot(true);
    connect(&m_fallback, &QTimer::timeout, this, [this] { Apply(); });
    m_fallback.start(fallbackMs);
    m_window.installEventFilter(this);
}

bool CDeferredWindowIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::Paint) {
        m_window.removeEventFilter(this);
        // Queued, so that the painted frame reaches the screen before the icon is drawn.
        QTimer::singleShot(0, this, [this] { Apply(); });
    }
    return QObject::eventFilter(watched, event);
}

void CDeferredWindowIcon::Apply() {
    // A call queued by the paint may still be waiting when the timer fires, and stopping the timer
    // does not cancel it; the flag keeps the icon source from running twice.
    if (m_bApplied) return;
    m_bApplied = true;
    m_fallback.stop();
    m_window.removeEventFilter(this);
    QApplication::setWindowIcon(m_icon());
}

}  // namespace corvane
