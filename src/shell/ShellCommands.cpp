/*
 * Carries out the shell's menu commands: queries go out through the application context, About
 * runs as a modal box, and both help commands end in WinHelp. One help window is created on first
 * use and then reused. It is reparented between the main window and whichever modal dialog is up,
 * so that it stays usable.
 */
#include "shell/ShellCommands.h"

#include <QApplication>
#include <QDialog>
#include <vector>

#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "log/LogFile.h"
#include "protocol/Requests.h"
#include "shell/AboutBox.h"
#include "shell/HelpContexts.h"
#include "shell/HelpWindow.h"

namespace corvane {

CShellCommands::CShellCommands(CAppContext& services, CLogFile& log, QWidget* frame)
    : m_services(services), m_log(log), m_pFrame(frame) {}

CShellCommands::~CShellCommands() {
    // The help window may already have been destroyed with its parent; the QPointer is then null
    // and the delete does nothing.
    delete m_pHelp.data();
}

CHelpWindow* CShellCommands::HelpWindow() const {
    return m_pHelp.data();
}

void CShellCommands::OnSysteminfoFirmware() {
    m_services.SendRequest(BuildVersionQuery());
    // Logged after the send, so with no controller the refusal box comes first.
    m_log.LogMsg("%s, line %d: (next)", __FILE__, __LINE__);
    m_log.LogMsg("%s", "OnSysteminfoFirmware");
}

void CShellCommands::OnSplitterSerialNumbers() {
    m_services.SendRequest(BuildSerialNumQuery());
}

void CShellCommands::OnSplitterStatus() {
    m_services.SendRequest(BuildDevStatesQuery());
}

void CShellCommands::OnAppAbout() {
    RunAbout();
}

void CShellCommands::RunAbout() {
    CAboutDlg about(m_pFrame);
    about.exec();
}

void CShellCommands::OnHelpContents() {
    WinHelp(kHelpContents, HELP_FINDER);
}

void CShellCommands::OnHelp() {
    WinHelp(kHidBaseResource + kMainFrameResource, HELP_CONTEXT);
}

void CShellCommands::WinHelp(unsigned data, unsigned command) {
    // A modal dialog blocks every window that is not its own: help asked for while one is up
    // opens over it, and goes back to the main window when the dialog closes.
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* owner = modal != nullptr ? modal : m_pFrame;
    // Also true after a dialog was destroyed with the help window still its child; a new window is
    // made then.
    if (m_pHelp == nullptr) {
        m_pHelp = new CHelpWindow(owner);
        // The facts are fetched through a callback, so they follow the current document instead of
        // the one open when the window was made.
        m_pHelp->SetSetupFacts([this] {
            const CCvcconfigDoc* doc = m_services.GetCurrentDoc();
            return doc != nullptr ? ValidZoneIdsText(doc->GetAudioClass(), doc->GetSplitterCount())
                                  : QString();
        });
    } else if (m_pHelp->parentWidget() != owner) {
        MoveHelpTo(owner);
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        // Asking twice in one dialog connects twice, which is harmless: the second MoveHelpTo
        // finds the parent already right and returns.
        QObject::connect(dialog, &QDialog::finished, m_pHelp.data(),
                         [this] { MoveHelpTo(m_pFrame); });
    }
    m_pHelp->WinHelp(data, command);
}

void CShellCommands::MoveHelpTo(QWidget* owner) {
    if (m_pHelp == nullptr || m_pHelp->parentWidget() == owner) return;
    // setParent hides a widget and may move it, so visibility and geometry are noted first and
    // restored after. The flags are passed along because setParent without them would turn the
    // window into an embedded child.
    const bool shown = m_pHelp->isVisible();
    const QRect where = m_pHelp->geometry();
    m_pHelp->setParent(owner, m_pHelp->windowFlags());
    m_pHelp->setGeometry(where);
    if (shown) m_pHelp->show();
}

}  // namespace corvane
