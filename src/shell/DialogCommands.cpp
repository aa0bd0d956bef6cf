/*
 * Each command builds its dialog on the stack, hands it the callback stored by the matching
 * setter, if there is one, and passes it to the virtual RunModal, which by default blocks until
 * the dialog closes. The background music and trace commands share OnProperties, which picks the
 * page by its type number. A setter takes effect from the next command on, because the callback is
 * handed over when the command runs.
 */
#include "shell/DialogCommands.h"

#include "dialogs/CommPropertyPage.h"
#include "dialogs/MyPropertySheet.h"
#include "dialogs/SinglePageSheet.h"
#include "document/CvcconfigDoc.h"
#include "lifecycle/DocumentLifecycle.h"
#include "log/LogFile.h"

namespace corvane {

// The returned setter holds the lifecycle by reference, so the lifecycle must outlive it; the
// document argument is ignored.
PathNameSetter RenameThroughLifecycle(CDocumentLifecycle& lifecycle) {
    // The lifecycle owns the one document: the path name is its business.
    return [&lifecycle](CCvcconfigDoc&, const std::string& path) {
        lifecycle.TakeWizardPathName(path);
    };
}

CDialogCommands::CDialogCommands(CAppContext& services, CLogFile& log, QWidget* parent)
    : m_services(services), m_log(log), m_pParent(parent) {}

void CDialogCommands::RunModal(QDialog& dialog) {
    dialog.exec();
}

void CDialogCommands::OnFileNew() {
    // The wizard rewrites the open document; no empty new document is made.
    CMyPropertySheet sheet(m_services, m_pParent);
    m_log.LogMsg("%s, line %d: (next)", __FILE__, __LINE__);
    m_log.LogMsg("OnFileNew");
    sheet.SetPathNameSetter(m_setPathName);
    RunModal(sheet);
}

void CDialogCommands::OnZonesetupsBackgroundmusic() {
    m_log.LogMsg("%s, line %d: (next)", __FILE__, __LINE__);
    m_log.LogMsg("OnZonesetupsBackgroundmusic");
    OnProperties(kBackgroundMusic);
}

void CDialogCommands::OnDiagnosticsTrace() {
    m_log.LogMsg("%s, line %d: (next)", __FILE__, __LINE__);
    m_log.LogMsg("OnDiagnosticsTrace");
    OnProperties(kDiagnostics);
}

void CDialogCommands::OnProperties(int type) {
    m_log.LogMsg("%s, line %d: (next)", __FILE__, __LINE__);
    m_log.LogMsg("OnProperties");
    CPropertyPage* page = nullptr;
    if (type == kBackgroundMusic)
        page = new CCommPropertyPage(m_services);
    else if (type == kDiagnostics) {
        auto* diagnostics = new CDiagnosticPropertyPage(m_services, m_log);
        diagnostics->SetTraceSentHandler(m_traceSent);
        page = diagnostics;
    }
    // A type other than 2 or 3 leaves the page null: the call is logged but no dialog opens.
    if (page == nullptr) return;
    CSinglePageSheet sheet(page, m_pParent);
    RunModal(sheet);
}

}  // namespace corvane
