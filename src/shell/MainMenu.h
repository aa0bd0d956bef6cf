#pragma once
// The main frame's menu bar: File and Edit here, each item under the command id of the menu
// resource, so later menus and handlers can find an item by its id. The file items go to the
// document lifecycle, the edit items to the main form's Edit commands and their enable rules.

#include <QHash>
#include <QList>
#include <QObject>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace corvane {

class CCvcconfigView;
class CDocumentLifecycle;

inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;

class CMainMenu : public QObject {
    Q_OBJECT

  public:
    explicit CMainMenu(QMainWindow& frame);

    void SetForm(QWidget* form);  // the edit commands act when it is the main form
    void SetLifecycle(CDocumentLifecycle* lifecycle);

    QAction* Action(int id) const { return m_actions.value(id, nullptr); }
    QMenu* FileMenu() const { return m_pFileMenu; }
    QMenu* EditMenu() const { return m_pEditMenu; }
    QList<QAction*> RecentFileActions() const { return m_recentActions; }

    // Enables the four edit items by the form's rules (as when the menu is shown).
    void UpdateEditActions();

  public slots:
    void RebuildRecentFiles();

  private:
    QAction* AddItem(QMenu* menu, int id, const QString& text, const QString& prompt);
    void BuildFileMenu();
    void BuildEditMenu();
    void RunEditCommand(int id);

    QMainWindow& m_frame;
    QMenu* m_pFileMenu = nullptr;
    QMenu* m_pEditMenu = nullptr;
    QAction* m_pRecentPlaceholder = nullptr;
    QAction* m_pRecentSeparator = nullptr;
    QList<QAction*> m_recentActions;
    QHash<int, QAction*> m_actions;
    CCvcconfigView* m_pForm = nullptr;
    CDocumentLifecycle* m_pLifecycle = nullptr;
};

}  // namespace corvane
