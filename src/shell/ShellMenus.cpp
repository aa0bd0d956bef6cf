/*
 * Builds the View, System Info and Help menus and the keys that have no menu item, and connects
 * each to a command or to a focus move. AddMenu finds a menu's place among those already on the
 * bar, so the result depends on what was added before. AddItem registers actions by id, which is
 * how Action finds them later. The handlers hold the commands by reference and use them only when
 * an item or key is triggered.
 */
#include "shell/ShellMenus.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "shell/ShellCommands.h"

namespace corvane {

namespace {

// Takes its argument by value because remove changes the string in place.
QString Plain(QString title) {
    return title.remove(QLatin1Char('&'));
}

}  // namespace

CShellMenus::CShellMenus(QMainWindow& frame, CShellCommands& commands)
    : QObject(&frame), m_frame(frame) {
    // The listed menus are those that belong to the right of the new one. On a bar holding Zone
    // Setup and Help, View lands before Zone Setup, and System Info below then lands before Help.
    m_pViewMenu = AddMenu(tr("&View"), {"Zone Setup", "System Info", "Diagnostics", "Help"});
    QAction* item = AddItem(m_pViewMenu, ID_VIEW_STATUS_BAR, tr("&Status Bar"),
                            tr("Show or hide the status bar"));
    item->setCheckable(true);
    // Checked before the connection is made, so the status bar is not touched during construction.
    item->setChecked(true);
    connect(item, &QAction::toggled, &frame,
            [&frame](bool shown) { frame.statusBar()->setVisible(shown); });

    m_pSystemInfoMenu = AddMenu(tr("&System Info"), {"Diagnostics", "Help"});
    item = AddItem(m_pSystemInfoMenu, ID_SYSTEMINFO_FIRMWARE, tr("&Firmware"),
                   tr("Retrieves the firmware version of the Zone Controller and splitters"));
    connect(item, &QAction::triggered, this, [&commands] { commands.OnSysteminfoFirmware(); });
    item = AddItem(m_pSystemInfoMenu, ID_SPLITTER_SERIALNUMBERS, tr("Splitter Serial &Numbers"),
                   tr("Retrieves the serial number of the splitters"));
    connect(item, &QAction::triggered, this, [&commands] { commands.OnSplitterSerialNumbers(); });
    item = AddItem(m_pSystemInfoMenu, ID_SPLITTER_STATUS, tr("Splitter &Status"),
                   tr("Retrieves the current state of the splitters"));
    connect(item, &QAction::triggered, this, [&commands] { commands.OnSplitterStatus(); });

    m_pHelpMenu = AddMenu(tr("&Help"), {});
    item = AddItem(m_pHelpMenu, ID_HELP, tr("&Contents"), tr("Show Help Topics..."));
    // The item shows F1 as its key; the key itself is the window's (below), which opens the
    // topic of where the user is. Bound to the menu alone, the two never compete.
    item->setShortcut(QKeySequence::HelpContents);
    item->setShortcutContext(Qt::WidgetShortcut);
    connect(item, &QAction::triggered, this, [&commands] { commands.OnHelpContents(); });
    m_pHelpMenu->addSeparator();
    item = AddItem(m_pHelpMenu, ID_APP_ABOUT, tr("&About"),
                   tr("Display program information, version number and copyright"));
    connect(item, &QAction::triggered, this, [&commands] { commands.OnAppAbout(); });

    // Keys without a menu item: F1 for the main window's help topic (F1 on a highlighted
    // menu item is the menu tracker's), F6 and Shift+F6 for the next and previous pane.
    m_pHelpKey = new QAction(&frame);
    m_pHelpKey->setShortcut(QKeySequence::HelpContents);
    // Carries the same id as the Contents item but is not put in m_actions, where it would replace
    // that item; HelpKey returns it instead.
    m_pHelpKey->setData(ID_HELP);
    connect(m_pHelpKey, &QAction::triggered, this, [&commands] { commands.OnHelp(); });
    // A shortcut works only for an action that belongs to a widget, and this one is in no menu.
    frame.addAction(m_pHelpKey);
    for (const bool next : {true, false}) {
        auto* pane = new QAction(&frame);
        pane->setShortcut(next ? QKeySequence(Qt::Key_F6) : QKeySequence(Qt::SHIFT | Qt::Key_F6));
        pane->setData(next ? ID_NEXT_PANE : ID_PREV_PANE);
        connect(pane, &QAction::triggered, this, [this, next] { MoveFocus(next); });
        frame.addAction(pane);
        m_actions.insert(next ? ID_NEXT_PANE : ID_PREV_PANE, pane);
    }
}

QAction* CShellMenus::AddItem(QMenu* menu, int id, const QString& text, const QString& prompt) {
    QAction* action = menu->addAction(text);
    action->setStatusTip(prompt);
    action->setData(id);
    // Ids must be unique among the items, since inserting one again replaces the earlier action.
    m_actions.insert(id, action);
    return action;
}

QMenu* CShellMenus::AddMenu(const QString& title, const QStringList& laterMenus) {
    QMenuBar* bar = m_frame.menuBar();
    auto* menu = new QMenu(title, bar);
    // The bar's order decides, not the list's: the leftmost menu that appears anywhere in
    // laterMenus is the one inserted before.
    for (QAction* top : bar->actions()) {
        if (top->menu() != nullptr && laterMenus.contains(Plain(top->text()))) {
            bar->insertMenu(top, menu);
            return menu;
        }
    }
    bar->addMenu(menu);
    return menu;
}

void CShellMenus::MoveFocus(bool next) {
    QWidget* start = QApplication::focusWidget();
    // With no focus, or focus in another window such as a dialog, the walk starts at the central
    // widget.
    if (start == nullptr || start->window() != &m_frame) start = m_frame.centralWidget();
    if (start == nullptr) return;
    QWidget* w = start;
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        // The chain can also hold hidden, disabled or click-only widgets and those of other
        // windows; such entries are stepped over.
        if (w->window() == &m_frame && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) != 0) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            // The focus chain is a ring, so the walk ends when it is back at the start. The start
            // is itself tested last, and if nothing qualifies the focus stays put.
            return;
        }
    } while (w != start);
}

}  // namespace corvane
