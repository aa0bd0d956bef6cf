#pragma once
// The parts of the main frame that are the shell's own: the View, System Info and Help menus
// with their commands, the menu tracker (log lines, prompts, F1 on items), the lock-key panes
// of the status bar, F1 in the dialogs, and the watcher that shows why the controller cannot
// be reached.

#include <QObject>
#include <QTimer>
#include <memory>

namespace corvane {

class CAppContext;
class CControllerLink;
class CDialogHelpKey;
class CLockIndicators;
class CLogFile;
class CMainFrame;
class CMenuTracker;
class CShellCommands;
class CShellMenus;

class CShellParts : public QObject {
    Q_OBJECT

  public:
    static constexpr int kProblemCheckMs = 1000;

    CShellParts(CMainFrame& frame, CAppContext& services, CLogFile& log);
    ~CShellParts() override;

    // Null: no link (before start-up made it, after exit destroyed it).
    void SetLink(CControllerLink* link);
    // Shows the link's open problem after the connection text now (the watcher does this
    // once a second while not connected).
    void CheckOpenProblem();

    CShellCommands& Commands() const { return *m_pCommands; }
    CShellMenus& Menus() const { return *m_pMenus; }
    CMenuTracker& Tracker() const { return *m_pTracker; }
    CLockIndicators& Locks() const { return *m_pLocks; }

  private:
    CMainFrame& m_frame;
    std::unique_ptr<CShellCommands> m_pCommands;
    CShellMenus* m_pMenus;          // owned by the frame
    CMenuTracker* m_pTracker;       // owned by the frame
    CLockIndicators* m_pLocks;      // owned by the status bar
    CDialogHelpKey* m_pDialogHelp;  // owned by the frame
    CControllerLink* m_pLink = nullptr;
    QTimer m_problemTimer;
};

}  // namespace corvane
