#include "shell/LockIndicators.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

namespace corvane {

namespace {

bool AnyLedOn(const QDir& leds, const QString& suffix) {
    const QStringList names = leds.entryList({QStringLiteral("*::") + suffix}, QDir::Dirs);
    for (const QString& name : names) {
        QFile brightness(leds.filePath(name + QStringLiteral("/brightness")));
        if (brightness.open(QIODevice::ReadOnly) && brightness.readAll().trimmed().toInt() > 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

LockKeyState ReadKeyboardLeds(const char* ledsFolder) {
    const QDir leds(QString::fromLocal8Bit(ledsFolder));
    LockKeyState state;
    if (!leds.exists()) return state;
    state.caps = AnyLedOn(leds, QStringLiteral("capslock"));
    state.num = AnyLedOn(leds, QStringLiteral("numlock"));
    state.scroll = AnyLedOn(leds, QStringLiteral("scrolllock"));
    return state;
}

CLockIndicators::CLockIndicators(QStatusBar& bar, Reader reader)
    : QObject(&bar),
      m_reader(reader ? std::move(reader) : Reader([] { return ReadKeyboardLeds(); })),
      m_pCaps(nullptr),
      m_pNum(nullptr),
      m_pScroll(nullptr) {
    QWidget* row = AddPaneRow(bar);
    m_pCaps = AddPane(*row, ID_INDICATOR_CAPS, QStringLiteral("CAP"));
    m_pNum = AddPane(*row, ID_INDICATOR_NUM, QStringLiteral("NUM"));
    m_pScroll = AddPane(*row, ID_INDICATOR_SCRL, QStringLiteral("SCRL"));
    qApp->installEventFilter(this);
    Refresh();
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
    pane->setProperty("indicatorText", text);
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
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
        Refresh();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace corvane
