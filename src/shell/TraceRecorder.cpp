/*
 * Trace requests queue up until one serial-number query is answered, then go into the installation
 * record together. OnTraceSent fills the queue and asks; OnReply takes the answer and empties it.
 * A failed send, a timeout or a lost connection ends in GiveUp, which drops the queue and reports
 * one line.
 */
#include "shell/TraceRecorder.h"

#include "document/AppContext.h"
#include "document/InstallationRecord.h"
#include "protocol/ControllerSetup.h"
#include "protocol/MessageCodes.h"
#include "protocol/Requests.h"
#include "shell/MainFrame.h"

namespace corvane {

CTraceRecorder::CTraceRecorder(CMainFrame& frame, CAppContext& services)
    : QObject(&frame), m_services(services) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { GiveUp("the Zone Controller did not name its splitters"); });
    connect(
        &frame, &CMainFrame::connectionChanged, this,
        [this](bool connected) {
            if (!connected && Waiting()) GiveUp("the connection was lost");
        },
        Qt::QueuedConnection);
}

void CTraceRecorder::OnTraceSent(int bit, bool on) {
    // Queued before asking, because GiveUp reports nothing when the queue is empty. The time is
    // taken here, so the record gets the moment of the request, not of the reply.
    m_pending.push_back({bit, on, std::time(nullptr)});
    // One question for all the requests of one Apply.
    if (m_bAsked) return;
    if (m_services.SendRequest(BuildSerialNumQuery()) == 0) {
        GiveUp("the serial numbers could not be asked for");
        return;
    }
    m_bAsked = true;
    // Three requests in a row share the first one's 5000 ms; the later ones return above and do
    // not extend it.
    m_timer.start(kReplyWaitMs);
}

bool CTraceRecorder::OnReply(Payload payload) {
    if (!m_bAsked || payload.size() <= kStatusByte || payload[kTypeByte] != MSG_TYPE_QRY ||
        payload[kCodeByte] != QRY_DEV_SNUM)
        return false;
    m_timer.stop();
    m_bAsked = false;
    const std::vector<std::string> serials = SerialNumbersFromReply(payload);
    const std::vector<Pending> pending = std::move(m_pending);
    m_pending.clear();
    for (const Pending& trace : pending) {
        std::string error;
        if (!KeepTraceSent(CInstallationRecord::DefaultPath(), serials, trace.bit, trace.on,
                           trace.when, error)) {
            m_services.AddOutputLine("The trace is not kept in the installation record: " + error +
                                     ".");
            // One failure ends the batch: the remaining requests are dropped and a single line is
            // reported.
            break;
        }
    }
    return true;
}

void CTraceRecorder::GiveUp(const char* why) {
    m_timer.stop();
    m_bAsked = false;
    if (m_pending.empty()) return;
    m_pending.clear();
    m_services.AddOutputLine(std::string("The trace is not kept in the installation record: ") +
                             why + ".");
}

}  // namespace corvane
