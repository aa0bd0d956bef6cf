#include "qt_adapters/KeepCentred.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace corvane {

CKeepCentred::CKeepCentred(QWidget& box, bool centreOnShow)
    : QObject(&box), m_box(box), m_bCentreOnShow(centreOnShow) {
    QWidget* parent = box.parentWidget();
    m_pOwner = parent != nullptr ? parent->window() : nullptr;
    if (m_pOwner == nullptr) return;
    m_pOwner->installEventFilter(this);
    box.installEventFilter(this);
}

bool CKeepCentred::eventFilter(QObject* watched, QEvent* event) {
    // The toolkit places a new box allowing for a title bar it guesses; without a window
    // manager there is none, and nothing moves the box later.
    if (watched == &m_box && event->type() == QEvent::Show && m_bCentreOnShow && !m_bPlaced) {
        // Once the box has taken its size, which it does as it is shown.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_bPlaced && m_pOwner != nullptr) Centre();
            },
            Qt::QueuedConnection);
    }
    if (watched == m_pOwner && (event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        m_box.isVisible()) {
        // A box the user moved is left where it is.
        if (!m_bPlaced || m_box.pos() == m_placed) Centre();
    }
    return QObject::eventFilter(watched, event);
}

void CKeepCentred::Centre() {
    QRect mine(QPoint(0, 0), m_box.frameGeometry().size());
    mine.moveCenter(m_pOwner->frameGeometry().center());
    m_box.move(mine.topLeft());
    m_placed = m_box.pos();
    m_bPlaced = true;
}

}  // namespace corvane
