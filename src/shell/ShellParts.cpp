/*
 * Creates the shell's parts around the main frame and joins them: the menus, the menu tracker and
 * the dialogs' F1 key all lead to one command object. SetLink starts or stops a timer that keeps
 * the connection detail in the status display current.
 */
#include "shell/ShellParts.h"

#include <QStatusBar>

#include "link/ControllerLink.h"
#include "shell/DialogHelpKey.h"
#include "shell/HelpContexts.h"
#include "shell/LockIndicators.h"
#include "shell/MainFrame.h"
#include "shell/MenuTracker.h"
#include "shell/ShellCommands.h"
#include "shell/ShellMenus.h"

namespace corvane {

// Initialisation follows the order of declaration: the commands must exist before the menus, which
// are given a reference to them.
CShellParts::CShellParts(CMainFrame& frame, CAppContext& services, CLogFile& log)
    : QObject(&frame),
      m_frame(frame),
      m_pCommands(std::make_unique<CShellCommands>(services, log, &frame)),
      m_pMenus(new CShellMenus(frame, *m_pCommands)),
      m_pTracker(new CMenuTracker(
          frame, log, [this](unsigned context) { m_pCommands->WinHelp(context, HELP_CONTEXT); })),
      m_pLocks(new CLockIndicators(*frame.statusBar(), CLockIndicators::SystemReader())),
      m_pDialogHelp(new CDialogHelpKey(
          frame, [this](unsigned context) { m_pCommands->WinHelp(context, HELP_CONTEXT); })) {
    // Only the interval is set here; the timer runs once SetLink is given a link.
    m_problemTimer.setInterval(kProblemCheckMs);
    connect(&m_problemTimer, &QTimer::timeout, this, &CShellParts::CheckOpenProblem);
}

CShellParts::~CShellParts() = default;

void CShellParts::SetLink(CControllerLink* link) {
    m_pLink = link;
    if (m_pLink != nullptr) {
        m_problemTimer.start();
    } else {
        m_problemTimer.stop();
        // Clears the last problem, which no later tick would remove.
        m_frame.SetConnectionDetail(QString());
    }
}

void CShellParts::CheckOpenProblem() {
    // A detected controller has no problem to show, so any earlier text is cleared.
    if (m_pLink == nullptr || m_pLink->IsControllerDetected() != 0) {
        m_frame.SetConnectionDetail(QString());
        return;
    }
    m_frame.SetConnectionDetail(QString::fromStdString(m_pLink->OpenProblem()));
}

}  // namespace corvane
