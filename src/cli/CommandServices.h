#pragma once
// What a corvane device command runs on: the application services wired to the session's
// terminal, and a loop that hands each inbound item to the shared dispatcher until the reply
// the command waits for has been handled. Counts what the handlers showed, so a command can
// still give a reason when a reply was passed over in silence.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/AppContext.h"
#include "protocol/InboundDispatcher.h"
#include "protocol/ReplyRouter.h"
#include "ui/MessageBox.h"
#include "ui/OutputList.h"

namespace corvane::cli {

class CDeviceSession;

class CCommandServices {
  public:
    explicit CCommandServices(CDeviceSession& session);

    CAppContext& App() { return m_app; }
    CReplyRouter& Router() { return m_router; }
    CDeviceSession& Session() { return m_session; }

    // Waits for the controller; prints the reason as an error when it does not come.
    bool Connect();

    // Sends a built request; false when it did not go out (the link said why).
    bool Send(const std::vector<std::uint8_t>& payload);

    // Dispatches every item that arrives until one for which awaited(payload) holds has been
    // handled (true, with a copy of its payload), or until timeout passes or the controller
    // goes away (false).
    using Predicate = std::function<bool(const std::vector<std::uint8_t>&)>;
    bool DispatchUntil(const Predicate& awaited, std::chrono::milliseconds timeout,
                       std::vector<std::uint8_t>* reply = nullptr);
    // Dispatches every item until keepGoing() turns false, polling it every pollInterval.
    void DispatchWhile(const std::function<bool()>& keepGoing,
                       std::chrono::milliseconds pollInterval);

    // After DispatchUntil gave up: the reason as an error, text when the wait ran out, or that
    // the controller went away while it was awaited.
    void ReportNoReply(const std::string& text);
    // The last DispatchUntil gave up because the controller went away.
    bool LostController() const { return m_bLostController; }

    // Boxes and lines shown so far by handlers (and by the link).
    int Shown() const { return m_boxes.count + m_lines.count; }

    // "error: TEXT" / "warning: TEXT" / "info: TEXT" on standard error.
    void Error(const std::string& text);
    void Warning(const std::string& text);
    void Info(const std::string& text);

  private:
    struct CountingBoxes : IMessageBoxService {
        explicit CountingBoxes(IMessageBoxService& wrapped) : inner(wrapped) {}
        int MessageBox(const std::string& text, unsigned type) override {
            ++count;
            return inner.MessageBox(text, type);
        }
        IMessageBoxService& inner;
        int count = 0;
    };
    struct CountingLines : IOutputList {
        explicit CountingLines(IOutputList& wrapped) : inner(wrapped) {}
        void AddOutputLine(const std::string& line) override {
            ++count;
            inner.AddOutputLine(line);
        }
        IOutputList& inner;
        int count = 0;
    };

    CDeviceSession& m_session;
    CountingBoxes m_boxes;
    CountingLines m_lines;
    CAppContext m_app;
    CReplyRouter m_router{m_app};
    std::chrono::steady_clock::time_point m_deadline;
    std::vector<std::uint8_t> m_lastPayload;
    bool m_bLostController = false;
    CInboundDispatcher m_dispatcher;
};

// Payload tests for DispatchUntil.
bool IsReplyOfType(const std::vector<std::uint8_t>& payload, std::uint8_t type);
bool IsQueryReply(const std::vector<std::uint8_t>& payload, std::uint8_t functionCode);
// The status byte, or -1 when the payload has none.
int ReplyStatus(const std::vector<std::uint8_t>& payload);

}  // namespace corvane::cli
