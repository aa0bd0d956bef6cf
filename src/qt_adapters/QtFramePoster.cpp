/*
 * Turns a message number into a Qt event of one registered type and queues it for the current
 * target, if there is one.
 */
#include "qt_adapters/QtFramePoster.h"

#include <QCoreApplication>

namespace corvane {

QEvent::Type CFrameMessageEvent::EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void CQtFramePoster::PostMessage(unsigned message) {
    if (QObject* target = m_pTarget.load()) {
        QCoreApplication::postEvent(target, new CFrameMessageEvent(message));
    }
}

}  // namespace corvane
