/*
 * Hooks the dialog commands into the frame's menu bar when constructed. It connects the File > New
 * item already there, then adds two menus of its own, and triggering an item calls the matching
 * CDialogCommands handler. Each item carries its command id as action data, the same key by which
 * an existing item is found.
 */
#include "shell/DialogMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "shell/DialogCommands.h"

namespace corvane {

namespace {

constexpr int kFileNewId = 57600;

QString Plain(QString title) {
    return title.remove(QLatin1Char('&'));
}

// Looks one level deep, in the items directly under each top menu, and returns null when none
// carries the id. Separators are passed over.
QAction* FindAction(QMenuBar* bar, int id) {
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        if (menu == nullptr) continue;
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator() && item->data().toInt() == id) return item;
        }
    }
    return nullptr;
}

}  // namespace

CDialogMenus::CDialogMenus(QMainWindow& frame, CDialogCommands& commands)
    : QObject(&frame), m_frame(frame) {
    // File > New opens the wizard on the open setup, never an empty document.
    m_pFileNew = FindAction(frame.menuBar(), kFileNewId);
    // Without the item nothing is connected, and Action(57600) returns null.
    if (m_pFileNew != nullptr) {
        connect(m_pFileNew, &QAction::triggered, this, [&commands] { commands.OnFileNew(); });
    }

    m_pZoneSetupMenu = AddMenu(tr("&Zone Setup"), {"System Info", "Diagnostics", "Help"});
    m_pBackgroundMusic = m_pZoneSetupMenu->addAction(tr("&Background Music"));
    m_pBackgroundMusic->setData(ID_ZONESETUPS_BACKGROUNDMUSIC);
    m_pBackgroundMusic->setStatusTip(tr("Setup zones to receive background music"));
    connect(m_pBackgroundMusic, &QAction::triggered, this,
            [&commands] { commands.OnZonesetupsBackgroundmusic(); });

    m_pDiagnosticsMenu = AddMenu(tr("&Diagnostics"), {"Help"});
    m_pTrace = m_pDiagnosticsMenu->addAction(tr("&Trace..."));
    m_pTrace->setData(ID_DIAGNOSTICS_TRACE);
    m_pTrace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    m_pTrace->setStatusTip(tr("turn debug tracing on or off"));
    connect(m_pTrace, &QAction::triggered, this, [&commands] { commands.OnDiagnosticsTrace(); });
}

QMenu* CDialogMenus::AddMenu(const QString& title, const QStringList& laterMenus) {
    QMenuBar* bar = m_frame.menuBar();
    // insertMenu and addMenu do not take ownership, so the bar is made the parent and deletes the
    // menu.
    auto* menu = new QMenu(title, bar);
    // The order of the bar decides, not that of the list. With File, View, System Info, Help, Zone
    // Setup goes before System Info and Diagnostics then goes before Help.
    for (QAction* top : bar->actions()) {
        if (top->menu() != nullptr && laterMenus.contains(Plain(top->text()))) {
            bar->insertMenu(top, menu);
            return menu;
        }
    }
    bar->addMenu(menu);
    return menu;
}

QAction* CDialogMenus::Action(int id) const {
    switch (id) {
        case kFileNewId:
            return m_pFileNew;
        case ID_ZONESETUPS_BACKGROUNDMUSIC:
            return m_pBackgroundMusic;
        case ID_DIAGNOSTICS_TRACE:
            return m_pTrace;
        default:
            return nullptr;
    }
}

}  // namespace corvane
