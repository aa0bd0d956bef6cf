/*
 * Follows the menus through Qt signals and an event filter that sits on the menu bar and, by way
 * of Attach, on each menu found below it. Highlights and openings set m_bMenuActive and write to
 * the log. A hide leads to a delayed check that clears the flag and emits menuClosed. The same
 * filter picks up menus added later and turns F1 on an item into a help call.
 */
#include "shell/MenuTracker.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include "log/LogFile.h"
#include "shell/HelpContexts.h"

namespace corvane {

CMenuTracker::CMenuTracker(QMainWindow& frame, CLogFile& log, HelpFunction help)
    : QObject(&frame), m_frame(frame), m_log(log), m_help(std::move(help)) {
    QMenuBar* bar = frame.menuBar();
    bar->installEventFilter(this);
    for (QAction* top : bar->actions()) {
        if (top->menu() != nullptr) Attach(top->menu());
    }
}

void CMenuTracker::Attach(QMenu* menu) {
    // The set keeps a menu from being connected twice, which would log each highlight twice.
    if (menu == nullptr || m_menus.contains(menu)) return;
    m_menus.insert(menu);
    menu->installEventFilter(this);
    connect(menu, &QMenu::hovered, this, &CMenuTracker::OnHovered);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { OnTitleShown(menu); });
    connect(menu, &QMenu::aboutToHide, this, &CMenuTracker::OnMenuHidden);
    // The QMenu part is already gone here, so the pointer serves only as a key. Left in the set,
    // it would be dereferenced by the F1 loop.
    connect(menu, &QObject::destroyed, this, [this, menu] { m_menus.remove(menu); });
    for (QAction* item : menu->actions()) {
        if (item->menu() != nullptr) Attach(item->menu());
    }
}

void CMenuTracker::OnHovered(QAction* action) {
    if (action == nullptr || action->isSeparator()) return;
    m_bMenuActive = true;
    m_log.LogMsg("Menu Select ID: %d", action->data().toInt());
}

void CMenuTracker::OnTitleShown(QMenu* menu) {
    // A title is known by its position, as a pop-up has no command id.
    QWidget* owner = menu->parentWidget();
    // The index counts from 0 and includes separators; a submenu gets its place in its parent
    // menu, and a menu without a parent widget gets -1.
    const QList<QAction*> siblings = owner != nullptr ? owner->actions() : QList<QAction*>();
    m_bMenuActive = true;
    m_log.LogMsg("Menu Select ID: %d", static_cast<int>(siblings.indexOf(menu->menuAction())));
}

void CMenuTracker::OnMenuHidden() {
    // Moving from one title to the next hides one menu and shows another: decide once the
    // menus have settled.
    QTimer::singleShot(0, this, [this] {
        // Closing a submenu and its parent queues this check twice: the first run clears the flag,
        // so the second returns and menuClosed is emitted once.
        if (QApplication::activePopupWidget() != nullptr || !m_bMenuActive) return;
        m_bMenuActive = false;
        m_frame.statusBar()->clearMessage();
        emit menuClosed();
    });
}

bool CMenuTracker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ActionAdded) {
        auto* added = static_cast<QActionEvent*>(event)->action();
        if (added != nullptr && added->menu() != nullptr) Attach(added->menu());
    } else if (event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        auto* menu = qobject_cast<QMenu*>(watched);
        QAction* item = menu != nullptr ? menu->activeAction() : nullptr;
        // Titles and separators have no command topic, so their F1 goes on to the default
        // handling.
        if (item != nullptr && item->menu() == nullptr && !item->isSeparator()) {
            const unsigned context = kHidBaseCommand + static_cast<unsigned>(item->data().toInt());
            // Close the menus first, as a command would.
            for (QMenu* open : std::as_const(m_menus)) {
                if (open->isVisible()) open->hide();
            }
            if (m_help) m_help(context);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace corvane
