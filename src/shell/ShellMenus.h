#pragma once
// The View, System Info and Help menus of the main frame, the F1 key and the next-pane keys
// (F6, Shift+F6). Items carry their command id in QAction::data like the other menus, so the
// menu tracker logs them by id and the help finds their topics.

#include <QHash>
#include <QObject>

class QAction;
class QMainWindow;
class QMenu;

namespace corvane {

class CShellCommands;

class CShellMenus : public QObject {
    Q_OBJECT

  public:
    // commands must outlive the frame's menus.
    CShellMenus(QMainWindow& frame, CShellCommands& commands);

    QAction* Action(int id) const { return m_actions.value(id, nullptr); }
    QAction* HelpKey() const { return m_pHelpKey; }
    QMenu* ViewMenu() const { return m_pViewMenu; }
    QMenu* SystemInfoMenu() const { return m_pSystemInfoMenu; }
    QMenu* HelpMenu() const { return m_pHelpMenu; }

  private:
    QAction* AddItem(QMenu* menu, int id, const QString& text, const QString& prompt);
    // Inserts a menu before the first of the named later menus present, else at the end.
    QMenu* AddMenu(const QString& title, const QStringList& laterMenus);
    void MoveFocus(bool next);

    QMainWindow& m_frame;
    QMenu* m_pViewMenu = nullptr;
    QMenu* m_pSystemInfoMenu = nullptr;
    QMenu* m_pHelpMenu = nullptr;
    QAction* m_pHelpKey = nullptr;
    QHash<int, QAction*> m_actions;
};

}  // namespace corvane
