#include "shell/ShellCommands.h"

#include <vector>

#include "link/LinkSender.h"
#include "log/LogFile.h"
#include "protocol/AppServices.h"
#include "protocol/Requests.h"
#include "shell/AboutBox.h"
#include "shell/HelpContexts.h"
#include "shell/HelpWindow.h"

namespace corvane {

namespace {

void SendQuery(CAppServices& services, const std::vector<std::uint8_t>& payload) {
    if (ILinkSender* link = services.GetLink()) link->Send(payload.data(), payload.size());
}

}  // namespace

CShellCommands::CShellCommands(CAppServices& services, CLogFile& log, QWidget* frame)
    : m_services(services), m_log(log), m_pFrame(frame) {}

CShellCommands::~CShellCommands() {
    delete m_pHelp.data();
}

CHelpWindow* CShellCommands::HelpWindow() const {
    return m_pHelp.data();
}

void CShellCommands::OnSysteminfoFirmware() {
    SendQuery(m_services, BuildVersionQuery());
    // Logged after the send, so with no controller the refusal box comes first.
    m_log.LogMsg("%s, line %d: (next)", __FILE__, __LINE__);
    m_log.LogMsg("%s", "OnSysteminfoFirmware");
}

void CShellCommands::OnSplitterSerialNumbers() {
    SendQuery(m_services, BuildSerialNumQuery());
}

void CShellCommands::OnSplitterStatus() {
    SendQuery(m_services, BuildDevStatesQuery());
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
    if (m_pHelp == nullptr) m_pHelp = new CHelpWindow(m_pFrame);
    m_pHelp->WinHelp(data, command);
}

}  // namespace corvane
