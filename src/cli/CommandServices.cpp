/*
 * Runs a device command's exchange with the controller: a request goes out through the application
 * context, then inbound items are pulled from the session and handed to the reply handlers one at
 * a time. The dispatcher fetches items through a callback that shares two members with the wait
 * loops: they set the deadline before dispatching, and it leaves a copy of the payload for them to
 * test. Connect comes before the first Send.
 */
#include "cli/CommandServices.h"

#include "cli/DeviceSession.h"
#include "link/ControllerLink.h"
#include "protocol/MessageCodes.h"

namespace corvane::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero once the deadline has passed. Fractions are cut off, so 0.4 ms left already
// counts as none.
std::chrono::milliseconds Remaining(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? left : std::chrono::milliseconds(0);
}

}  // namespace

CCommandServices::CCommandServices(CDeviceSession& session)
    : m_session(session),
      m_boxes(session.Boxes()),
      m_lines(session.Output()),
      m_app(m_boxes, &m_lines, &session.Link()),
      m_deadline(Clock::now()),
      m_dispatcher(m_router, [this]() -> InboundItem {
          InboundItem item = m_session.NextItem(Remaining(m_deadline));
          m_lastPayload.clear();
          // Byte 0 holds the length and the payload follows: with item[0] = 3, bytes 1 to 3 are
          // copied. The copy is needed because the item itself goes to the dispatcher.
          if (item) m_lastPayload.assign(item.get() + 1, item.get() + 1 + item[0]);
          return item;
      }) {}

bool CCommandServices::Connect() {
    std::string reason;
    if (m_session.WaitConnected(reason)) return true;
    Error(reason);
    return false;
}

bool CCommandServices::Send(const std::vector<std::uint8_t>& payload) {
    return m_app.SendRequest(payload) != 0;
}

// One deadline covers the whole wait; other items are handled too but do not extend it.
bool CCommandServices::DispatchUntil(const Predicate& awaited, std::chrono::milliseconds timeout,
                                     std::vector<std::uint8_t>* reply) {
    m_deadline = Clock::now() + timeout;
    m_bLostController = false;
    for (;;) {
        if (!m_dispatcher.DispatchNext()) {
            // Tested before the deadline, so a lost connection is not reported as a timeout.
            if (!m_session.IsConnected()) {
                m_bLostController = true;
                return false;
            }
            if (Remaining(m_deadline).count() == 0) return false;
            continue;  // woken without an item (a connection notice): keep waiting
        }
        if (awaited(m_lastPayload)) {
            if (reply != nullptr) *reply = m_lastPayload;
            return true;
        }
    }
}

void CCommandServices::DispatchWhile(const std::function<bool()>& keepGoing,
                                     std::chrono::milliseconds pollInterval) {
    // Tested only between dispatches; neither a timeout nor a disconnection ends the loop by
    // itself.
    while (keepGoing()) {
        m_deadline = Clock::now() + pollInterval;
        m_dispatcher.DispatchNext();
    }
}

void CCommandServices::ReportNoReply(const std::string& text) {
    Error(m_bLostController ? "the Zone Controller was disconnected while waiting for its reply"
                            : text);
}

void CCommandServices::Error(const std::string& text) {
    // Bypasses the counting wrapper, so the command's own messages do not add to Shown().
    m_session.Boxes().MessageBox(text, MB_ICONHAND);
}

void CCommandServices::Warning(const std::string& text) {
    m_session.Boxes().MessageBox(text, MB_ICONEXCLAMATION);
}

void CCommandServices::Info(const std::string& text) {
    m_session.Boxes().MessageBox(text, MB_ICONINFORMATION);
}

bool IsReplyOfType(const std::vector<std::uint8_t>& payload, std::uint8_t type) {
    return payload.size() > 2 && payload[2] == type;
}

bool IsQueryReply(const std::vector<std::uint8_t>& payload, std::uint8_t functionCode) {
    return IsReplyOfType(payload, MSG_TYPE_QRY) && payload.size() > 3 && payload[3] == functionCode;
}

int ReplyStatus(const std::vector<std::uint8_t>& payload) {
    // A status byte is 0 to 255, so -1 cannot be mistaken for one.
    return payload.size() > 4 ? payload[4] : -1;
}

}  // namespace corvane::cli
