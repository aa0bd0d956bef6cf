/*
 * Runs one readout of the controller from the event loop and turns its result into a report
 * window. The menu action starts the readout; replies, reply timeouts and a lost connection then
 * each move it on and pass through AfterStep, which queues Present once the readout is no longer
 * busy. Present asks for the parties, records them, builds the report from the form's setup and
 * the readout, and opens the preview. The m_bStarted flag ties each successful start to a single
 * Present.
 */
#include "shell/CommissioningReportCommand.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <ctime>

#include "document/AppContext.h"
#include "document/Backups.h"
#include "document/CommissioningReportHtml.h"
#include "document/CvcconfigDoc.h"
#include "document/InstallationRecord.h"
#include "installer_tools/InstallerTools.h"
#include "log/LogFile.h"
#include "protocol/CommissioningReportMaker.h"
#include "protocol/ControllerReadout.h"
#include "protocol/SafeSend.h"
#include "shell/CommissioningReportPreview.h"
#include "shell/MainFrame.h"
#include "shell/ReportPartiesDialog.h"
#include "ui/MessageBox.h"

namespace corvane {

namespace {

// Matches the title with its mnemonic mark stripped, so "&File" is found as "File"; text() returns
// a copy, so the menu's own title keeps the mark. Without a match a new menu goes at the end of
// the bar.
QMenu* FileMenu(QMenuBar* bar) {
    for (QAction* top : bar->actions()) {
        if (top->menu() != nullptr && top->text().remove(QLatin1Char('&')) == QLatin1String("File"))
            return top->menu();
    }
    return bar->addMenu(QObject::tr("&File"));
}

// The item after Export PDF, or null (the end).
QAction* AfterExportPdf(const QMenu& menu) {
    const QList<QAction*> items = menu.actions();
    // Stops one short of the end because the result is the following item. With five items and
    // Export PDF at index 4, i ends at 3 and null is returned, which insertAction takes as
    // "append".
    for (int i = 0; i + 1 < items.size(); ++i) {
        if (items[i]->data().toInt() == ID_FILE_EXPORT_PDF) return items[i + 1];
    }
    return nullptr;
}

}  // namespace

CCommissioningReportCommand::CCommissioningReportCommand(CMainFrame& frame, CAppContext& services,
                                                         CCvcconfigDoc& doc)
    : QObject(&frame), m_frame(frame), m_services(services), m_doc(doc) {
    // The readout arms and disarms its reply wait through this callback. The wait is read at each
    // arming, so SetReplyWait takes effect from the next one, and arming a running timer restarts
    // it.
    const auto timer = [this](bool armed) {
        if (armed) {
            m_replyTimer.start(m_nReplyWaitMs);
        } else {
            m_replyTimer.stop();
        }
    };
    m_pReadout = std::make_unique<CControllerReadout>(m_services, timer);
    m_replyTimer.setSingleShot(true);
    connect(&m_replyTimer, &QTimer::timeout, this, &CCommissioningReportCommand::OnTimeout);
    // Queued, so the readout is stepped from the event loop and not inside the frame's own signal
    // emission.
    connect(&frame, &CMainFrame::connectionChanged, this,
            &CCommissioningReportCommand::OnConnectionChanged, Qt::QueuedConnection);

    QMenu* file = FileMenu(frame.menuBar());
    m_pAction = new QAction(tr("Commissioning &Report..."), file);
    m_pAction->setData(ID_FILE_COMMISSIONING_REPORT);
    m_pAction->setStatusTip(
        tr("Read the Zone Controller and its units and make the report to hand over: the "
           "setup, whether the controller holds it, every unit's status and a verdict"));
    file->insertAction(AfterExportPdf(*file), m_pAction);
    connect(m_pAction, &QAction::triggered, this,
            &CCommissioningReportCommand::OnCommissioningReport);
}

// Defined here because the header only forward-declares CControllerReadout, and unique_ptr needs
// the complete type to delete it.
CCommissioningReportCommand::~CCommissioningReportCommand() = default;

CCommissioningReportPreview* CCommissioningReportCommand::Preview() const {
    return m_pPreview.data();
}

bool CCommissioningReportCommand::Busy() const {
    return m_pReadout->Busy();
}

void CCommissioningReportCommand::OnCommissioningReport() {
    g_LogFile.LogMsg("%s, line %d: (next)", __FILE__, __LINE__);
    g_LogFile.LogMsg("%s", "OnCommissioningReport");
    if (Busy()) return;  // the readout under way ends in its own report
    // The report shows the setup as the form does, edits not yet saved included.
    m_doc.StoreViewEdits();
    // A start that fails leaves the flag false, so AfterStep presents nothing.
    m_bStarted = m_pReadout->Start();  // without a controller the link says so itself
}

// False leaves the payload to whoever is asked next. The step check runs only for a payload the
// readout took.
bool CCommissioningReportCommand::OnReply(Payload payload) {
    if (!Busy() || !m_pReadout->OnReply(payload)) return false;
    AfterStep();
    return true;
}

void CCommissioningReportCommand::OnTimeout() {
    if (!Busy()) return;
    m_pReadout->OnTimeout();
    AfterStep();
}

void CCommissioningReportCommand::OnConnectionChanged(bool connected) {
    if (connected || !Busy()) return;
    m_pReadout->OnConnectionLost();
    AfterStep();
}

void CCommissioningReportCommand::AfterStep() {
    // Still busy means more steps are to come. Clearing the flag before queuing keeps one readout
    // from presenting twice.
    if (Busy() || !m_bStarted) return;
    m_bStarted = false;
    // Shown once the reply's handling is over: a dialog's own event loop inside a reply
    // would hold the next one up.
    QTimer::singleShot(0, this, &CCommissioningReportCommand::Present);
}

void CCommissioningReportCommand::Present() {
    const std::string recordPath = CInstallationRecord::DefaultPath();
    const std::vector<std::string>& serials = m_pReadout->Serials();
    CReportPartiesDialog dialog(RecordedParties(recordPath, serials), &m_frame);
    // Cancelling ends here, before the parties are recorded or a report is made.
    if (dialog.exec() != QDialog::Accepted) {
        emit finished(false);
        return;
    }
    const InstallationParties parties = dialog.Parties();
    std::string error;
    // Failing to keep the parties only warns; the report below still carries what was entered.
    if (!RememberParties(recordPath, serials, parties, error))
        m_services.MessageBox("The site, customer and installer were not kept: " + error,
                              MB_OK | MB_ICONEXCLAMATION);
    ReportSetup setup;
    setup.setup = m_doc.Setup();
    setup.name = BackupSetupName(m_doc);
    setup.path = m_doc.GetPathName();
    // A file's hash stands for the setup only while the form holds nothing unsaved.
    if (!m_doc.IsModified()) setup.sha256 = FileSha256(setup.path);
    const CommissioningReport report =
        MakeCommissioningReport(setup, *m_pReadout, parties, recordPath, std::time(nullptr));
    m_services.AddOutputLine("Commissioning report: " + report.verdict.summary);
    // One preview at a time. The closed one is deleted later from the event loop, and as
    // m_pPreview already points to the new window by then, that deletion does not clear it.
    if (m_pPreview != nullptr) m_pPreview->close();
    m_pPreview = new CCommissioningReportPreview(CommissioningReportHtml(report),
                                                 QString::fromStdString(setup.name), &m_frame);
    m_pPreview->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal, so finished(true) goes out while the report is still open.
    m_pPreview->show();
    emit finished(true);
}

}  // namespace corvane
