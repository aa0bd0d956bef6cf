/*
 * Centres the box on the top-level window of its parent whenever that window moves or resizes
 * while the box is visible, until the box is found away from where it was last put. Without a
 * parent nothing is watched.
 */
#include "shell/KeepCentred.h"

#include <QEvent>
#include <QWidget>

namespace corvane {

CKeepCentred::CKeepCentred(QWidget& box) : QObject(&box), m_box(box) {
    QWidget* parent = box.parentWidget();
    m_pOwner = parent != nullptr ? parent->window() : nullptr;
    if (m_pOwner != nullptr) m_pOwner->installEventFilter(this);
}

bool CKeepCentred::eventFilter(QObject* watched, QEvent* event) {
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
    // Read back from the box, since the filter compares this value with a later pos() to tell
    // whether the user moved it.
    m_placed = m_box.pos();
    m_bPlaced = true;
}

}  // namespace corvane
