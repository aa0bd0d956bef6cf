/*
 * Drives the core's send sequence from Qt: questions become message boxes, reply waits become one
 * single-shot timer, and the view's send handler supplies the command. Start hands the command
 * over with the form's setup; from then on OnReply, OnTimeout and OnConnectionChanged move the
 * sequence forward. Those three share m_nInReply, the nesting depth of OnReply. While it is above
 * zero a time-out is dropped and connection changes are queued, so the sequence is not re-entered
 * from a question box's own event loop.
 */
#include "shell/SafeSendCommand.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <ctime>

#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "document/InstallationRecord.h"
#include "form/CvcconfigView.h"
#include "log/LogFile.h"
#include "platform/Paths.h"
#include "protocol/SafeSend.h"
#include "shell/MainFrame.h"
#include "ui/MessageBox.h"

namespace corvane {

namespace {

// The id is looked for in QAction::data; an item without data reads as 0 and so cannot match.
constexpr int kBackgroundMusicId = 32773;

QMenu* FindMenu(QMenuBar* bar, const QString& title) {
    for (QAction* top : bar->actions()) {
        // The mnemonic mark is stripped before comparing, so "&Zone Setup" is found as "Zone
        // Setup".
        if (top->menu() != nullptr && top->text().remove(QLatin1Char('&')) == title)
            return top->menu();
    }
    return nullptr;
}

// The item after Background Music, or null (the end).
QAction* AfterBackgroundMusic(const QMenu& menu) {
    const QList<QAction*> items = menu.actions();
    // Stops one short of the end because items[i + 1] is read; Background Music as the last item
    // therefore gives null.
    for (int i = 0; i + 1 < items.size(); ++i) {
        if (items[i]->data().toInt() == kBackgroundMusicId) return items[i + 1];
    }
    return nullptr;
}

}  // namespace

CSafeSendCommand::CSafeSendCommand(CMainFrame& frame, CAppContext& services, CCvcconfigView& view,
                                   std::unique_ptr<CSendSettings> settings)
    : QObject(&frame),
      m_services(services),
      m_pView(&view),
      m_pSettings(settings ? std::move(settings) : std::make_unique<CSendSettings>()) {
    SafeSendSettings sendSettings;
    // Read once here; later changes reach the send through OnReadBackToggled.
    sendSettings.verify = m_pSettings->ReadBack();
    sendSettings.recordPath = CInstallationRecord::DefaultPath();
    sendSettings.backupsFolder = [] { return BackupsFolder(); };
    sendSettings.clock = [] { return std::time(nullptr); };
    const auto confirm = [this](const std::string& question) {
        // Only IDOK counts as consent, so cancelling or closing the box means no.
        return m_services.MessageBox(question, MB_SENDCANCEL | MB_ICONEXCLAMATION) == IDOK;
    };
    const auto timer = [this](bool armed) {
        if (armed) {
            // Starting a running timer begins the wait afresh. The length is read at each arming,
            // so SetReplyWait applies from the next request on.
            m_replyTimer.start(m_nReplyWaitMs);
        } else {
            m_replyTimer.stop();
        }
    };
    m_pSend = std::make_unique<CSafeSend>(m_services, std::move(sendSettings), confirm, timer);
    m_replyTimer.setSingleShot(true);
    connect(&m_replyTimer, &QTimer::timeout, this, &CSafeSendCommand::OnTimeout);
    // Queued: the status bar shows the change first, and no box comes up inside the frame's
    // own handling of the link's message.
    connect(&frame, &CMainFrame::connectionChanged, this, &CSafeSendCommand::OnConnectionChanged,
            Qt::QueuedConnection);
    // The handler captures this object, which is why the destructor has to take it back from the
    // view.
    view.SetSendHandler([this](std::vector<std::uint8_t> command) { Start(std::move(command)); });

    QMenu* zoneSetup = FindMenu(frame.menuBar(), QStringLiteral("Zone Setup"));
    if (zoneSetup == nullptr) zoneSetup = frame.menuBar()->addMenu(tr("&Zone Setup"));
    m_pSendAction = new QAction(tr("&Send Configuration"), zoneSetup);
    m_pSendAction->setData(ID_ZONESETUPS_SEND_CONFIG);
    m_pSendAction->setStatusTip(
        tr("Program the setup into the Zone Controller, after showing "
           "what it would change"));
    // With a null position insertAction appends, so the item is still added when Background Music
    // is absent or last.
    zoneSetup->insertAction(AfterBackgroundMusic(*zoneSetup), m_pSendAction);
    connect(m_pSendAction, &QAction::triggered, this, [this] {
        // Goes through the view because Start needs the command's bytes; they come back through
        // the send handler set above.
        if (m_pView != nullptr) m_pView->OnSendConfig();
    });
    m_pReadBackAction = new QAction(tr("&Read Back After Sending"), zoneSetup);
    m_pReadBackAction->setData(ID_ZONESETUPS_READ_BACK);
    m_pReadBackAction->setStatusTip(
        tr("After the Zone Controller accepted a configuration, read "
           "it back and compare it with what was sent"));
    m_pReadBackAction->setCheckable(true);
    // Set before the toggled signal is connected, so showing the stored state neither writes the
    // settings nor logs a change.
    m_pReadBackAction->setChecked(m_pSend->Verify());
    zoneSetup->addAction(m_pReadBackAction);
    connect(m_pReadBackAction, &QAction::toggled, this, &CSafeSendCommand::OnReadBackToggled);
}

CSafeSendCommand::~CSafeSendCommand() {
    // The view may already be gone, in which case the QPointer is null. If it lives on, an emptied
    // handler keeps it from calling into a destroyed object.
    if (m_pView != nullptr) m_pView->SetSendHandler({});
}

QAction* CSafeSendCommand::Action(int id) const {
    switch (id) {
        case ID_ZONESETUPS_SEND_CONFIG:
            return m_pSendAction;
        case ID_ZONESETUPS_READ_BACK:
            return m_pReadBackAction;
        default:
            return nullptr;
    }
}

void CSafeSendCommand::Start(std::vector<std::uint8_t> command) {
    CCvcconfigDoc* doc = m_services.GetCurrentDoc();
    // A copy, so putting in the form's zone names leaves the document untouched; with no document
    // the names go into a default setup.
    CSetup formSetup = doc != nullptr ? doc->Setup() : CSetup{};
    // The names as the form shows them: the lists name the zones by them.
    for (int z = 0; z < kLogicalZones; ++z)
        formSetup.zoneNames[static_cast<std::size_t>(z)] = m_pView->ZoneNameText(z);
    const std::string path = doc != nullptr ? doc->GetPathName() : std::string();
    // A file's hash stands for what was sent only while the form holds nothing unsaved.
    const std::string sha256 = doc != nullptr && !doc->IsModified() ? FileSha256(path) : "";
    m_pSend->Start(path, sha256, formSetup, std::move(command));
}

// A reply can bring up a question box whose event loop delivers further events before this call
// returns. A counter rather than a flag lets nested replies be told from the outermost one, and
// only that one replays the waiting connection changes.
bool CSafeSendCommand::OnReply(Payload payload) {
    ++m_nInReply;
    const bool taken = m_pSend->OnReply(payload);
    --m_nInReply;
    if (m_nInReply == 0 && !m_pendingConnection.empty()) {
        // Taken into a local first, so a change queued during the replay cannot disturb the loop.
        // Order matters: a loss and a reconnection while a box was up replay as false, then true.
        const std::vector<bool> pending = std::move(m_pendingConnection);
        m_pendingConnection.clear();
        for (const bool connected : pending) OnConnectionChanged(connected);
    }
    return taken;
}

void CSafeSendCommand::OnConnectionChanged(bool connected) {
    if (m_nInReply != 0) {
        // Each change is kept, not just the latest, because a loss followed by a reconnection
        // still has to be seen as a loss.
        m_pendingConnection.push_back(connected);
        return;
    }
    if (connected) {
        m_pSend->OnConnected();
    } else {
        m_pSend->OnConnectionLost();
    }
}

void CSafeSendCommand::OnTimeout() {
    // Inside a reply's handling (its question is up) the step moves on when it is answered,
    // and the next request gets a wait of its own.
    if (m_nInReply != 0) return;
    m_pSend->OnTimeout();
}

void CSafeSendCommand::OnReadBackToggled(bool on) {
    // The send was given its setting at construction, so a change must reach it as well as the
    // file.
    m_pSend->SetVerify(on);
    m_pSettings->SetReadBack(on);
    g_LogFile.LogMsg("Read Back After Sending: %s", on ? "on" : "off");
}

}  // namespace corvane
