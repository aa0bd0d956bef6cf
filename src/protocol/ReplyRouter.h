#pragma once
// Where every reply goes: one table from the message type (and, for a query reply, its
// function code) to the handler that shows it. Both programs hand each queued item to one
// router; a send in progress may take its own replies first (SetReplyFilter).

#include <cstdint>
#include <functional>

#include "link/InboundItem.h"
#include "protocol/Payload.h"

namespace corvane {

class CAppContext;

class CReplyRouter {
  public:
    explicit CReplyRouter(CAppContext& app);

    CReplyRouter(const CReplyRouter&) = delete;
    CReplyRouter& operator=(const CReplyRouter&) = delete;

    // Sees every inbound payload before its handler; true means it took the payload, which then
    // goes to no handler (a send in progress takes its own replies).
    using ReplyFilter = std::function<bool(Payload)>;
    void SetReplyFilter(ReplyFilter filter) { m_replyFilter = std::move(filter); }

    // Hands one inbound item to the handler of its message type. Always 0.
    int ProcessIncomming(const std::uint8_t* item);
    int ProcessIncomming(const InboundItem& item) { return ProcessIncomming(item.get()); }
    void Route(Payload payload);

  private:
    CAppContext& m_app;
    ReplyFilter m_replyFilter;
};

}  // namespace corvane
