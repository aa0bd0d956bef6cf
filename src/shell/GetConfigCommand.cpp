/*
 * Ties the view's Get request, a timer and the inbound replies to one CGetConfigNames: a start
 * that returns true arms the timer, an accepted reply stops it, and a timeout gives up on the
 * serial numbers.
 */
#include "shell/GetConfigCommand.h"

#include "document/AppContext.h"
#include "document/InstallationRecord.h"
#include "form/CvcconfigView.h"

namespace corvane {

CGetConfigCommand::CGetConfigCommand(QObject& owner, CAppContext& services, CCvcconfigView& view)
    : QObject(&owner),
      m_services(services),
      m_pView(&view),
      m_names(services, CInstallationRecord::DefaultPath()) {
    m_serialsTimer.setSingleShot(true);
    connect(&m_serialsTimer, &QTimer::timeout, this, [this] { m_names.GiveUpSerials(); });
    view.SetGetHandler([this] {
        if (m_names.Start()) m_serialsTimer.start(kReplyWaitMs);
    });
    m_services.SetAfterApplyConfig([this](bool inFull) { m_names.OnConfigApplied(inFull); });
}

CGetConfigCommand::~CGetConfigCommand() {
    // The pointer is null if the view was destroyed first; otherwise its handler, which captures
    // this object, has to be cleared.
    if (m_pView != nullptr) m_pView->SetGetHandler({});
    m_services.SetAfterApplyConfig({});
}

bool CGetConfigCommand::OnReply(Payload payload) {
    if (!m_names.OnReply(payload)) return false;
    m_serialsTimer.stop();
    return true;
}

}  // namespace corvane
