/*
 * Shows the caps, num and scroll lock states as three panes in the status bar. The constructor
 * builds the panes, installs a filter on the application and fills them once; after that, the
 * release of a lock key or the application becoming active reads all three states again. With an
 * empty reader no panes are added and no filter is installed.
 */
#include "shell/LockIndicators.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

namespace corvane {

CLockIndicators::CLockIndicators(QStatusBar& bar, Reader reader)
    : QObject(&bar), m_reader(std::move(reader)) {
    if (!m_reader) return;
    QWidget* row = AddPaneRow(bar);
    m_pCaps = AddPane(*row, ID_INDICATOR_CAPS, QStringLiteral("CAP"));
    m_pNum = AddPane(*row, ID_INDICATOR_NUM, QStringLiteral("NUM"));
    m_pScroll = AddPane(*row, ID_INDICATOR_SCRL, QStringLiteral("SCRL"));
    qApp->installEventFilter(this);
    Refresh();
}

CLockIndicators::Reader CLockIndicators::SystemReader() {
    std::shared_ptr<ILockKeyReader> reader =
        MakeLockKeyReader(QGuiApplication::platformName().toStdString());
    if (!reader) return {};
    // The lambda shares ownership of the reader, which keeps it alive as long as the lambda
    // exists.
    return [reader] { return reader->Read(); };
}

QWidget* CLockIndicators::AddPaneRow(QStatusBar& bar) {
    // One permanent item holding the three panes: the status bar rebuilds its whole layout for
    // each item added, which made these panes a noticeable part of the start-up.
    auto* row = new QWidget(&bar);
    row->setObjectName(QStringLiteral("lockKeyPanes"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(QMargins());
    bar.addPermanentWidget(row);
    return row;
}

QLabel* CLockIndicators::AddPane(QWidget& row, int id, const QString& text) {
    auto* pane = new QLabel(&row);
    pane->setObjectName(QStringLiteral("indicator%1").arg(id));
    // Refresh overwrites the label's own text, so the wording is kept here for when the lock comes
    // on again.
    pane->setProperty("indicatorText", text);
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Measured from the full text because the label is empty while its lock is off; without a
    // minimum the pane would shrink and its neighbours would shift.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text) + 12);
    row.layout()->addWidget(pane);
    return pane;
}

QLabel* CLockIndicators::Pane(int id) const {
    switch (id) {
        case ID_INDICATOR_CAPS:
            return m_pCaps;
        case ID_INDICATOR_NUM:
            return m_pNum;
        case ID_INDICATOR_SCRL:
            return m_pScroll;
        default:
            return nullptr;
    }
}

void CLockIndicators::Refresh() {
    if (!m_reader) return;
    const LockKeyState state = m_reader();
    const auto show = [](QLabel* pane, bool on) {
        pane->setText(on ? pane->property("indicatorText").toString() : QString());
    };
    show(m_pCaps, state.caps);
    show(m_pNum, state.num);
    show(m_pScroll, state.scroll);
}

bool CLockIndicators::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock) {
            Refresh();
        }
    } else if (event->type() == QEvent::ApplicationActivate) {
        // A lock key may have been pressed while another program had the focus, and this filter
        // does not see such key releases.
        Refresh();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace corvane
