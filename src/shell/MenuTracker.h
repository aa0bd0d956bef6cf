#pragma once
// Watches the main frame's menus: every highlighted item, and every menu title opened, leaves
// "Menu Select ID: %d" in the activity log (items by command id, titles by their position in
// the menu bar). While a menu is open the status bar shows the highlighted item's prompt; when
// the last menu closes the prompt goes and the connection text shows again. F1 on a
// highlighted item asks for that command's help topic.

#include <QObject>
#include <QSet>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;

namespace corvane {

class CLogFile;

class CMenuTracker : public QObject {
    Q_OBJECT

  public:
    using HelpFunction = std::function<void(unsigned context)>;

    // Attaches to the menus already in the frame's menu bar and to those added later.
    CMenuTracker(QMainWindow& frame, CLogFile& log, HelpFunction help);

    // An item or title has been highlighted since the last menu close.
    bool IsMenuActive() const { return m_bMenuActive; }

  signals:
    void menuClosed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Attach(QMenu* menu);
    void OnHovered(QAction* action);
    void OnTitleShown(QMenu* menu);
    void OnMenuHidden();

    QMainWindow& m_frame;
    CLogFile& m_log;
    HelpFunction m_help;
    QSet<QMenu*> m_menus;
    bool m_bMenuActive = false;
};

}  // namespace corvane
