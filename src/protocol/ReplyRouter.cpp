#include "protocol/ReplyRouter.h"

#include "document/AppContext.h"
#include "protocol/ConfigCommandReply.h"
#include "protocol/ConfigQueryReply.h"
#include "protocol/DebugReply.h"
#include "protocol/MessageCodes.h"
#include "protocol/SystemInfoReplies.h"

namespace corvane {

namespace {

using Handler = void (*)(CAppContext&, Payload);

constexpr int kAnyCode = -1;  // the function code plays no part in the choice

struct ReplyRoute {
    std::uint8_t type;
    int code;         // a query reply's function code, or kAnyCode
    Handler handler;  // null: a reply that asks for nothing to be shown
};

void CommandReply(CAppContext& app, Payload payload) {
    ProcessCommandResp(app, payload);
}

constexpr ReplyRoute kRoutes[] = {
    {MSG_TYPE_CMD, kAnyCode, CommandReply},
    {MSG_TYPE_DBG, kAnyCode, ProcessDebugResp},
    {MSG_TYPE_QRY, QRY_CODE_NONE, nullptr},
    {MSG_TYPE_QRY, QRY_CODE_VERS, ProcessVersionResp},
    {MSG_TYPE_QRY, QRY_CODE_CFG, ProcessConfigResp},
    {MSG_TYPE_QRY, QRY_DEV_STATES, ProcessDevStatesResp},
    {MSG_TYPE_QRY, QRY_DEV_SNUM, ProcessSerialNumResp},
};

}  // namespace

CReplyRouter::CReplyRouter(CAppContext& app) : m_app(app) {}

int CReplyRouter::ProcessIncomming(const std::uint8_t* item) {
    Route(PayloadOf(item));
    return 0;
}

void CReplyRouter::Route(Payload payload) {
    // Replies too short to carry a message type (or a query reply its function code) are
    // dropped without a line.
    if (payload.size() <= kTypeByte) return;
    if (m_replyFilter && m_replyFilter(payload)) return;
    const std::uint8_t type = payload[kTypeByte];
    const bool query = type == MSG_TYPE_QRY;
    if (query && payload.size() <= kCodeByte) return;
    for (const ReplyRoute& route : kRoutes) {
        if (route.type != type) continue;
        if (route.code != kAnyCode && route.code != payload[kCodeByte]) continue;
        if (route.handler != nullptr) route.handler(m_app, payload);
        return;
    }
    m_app.AddOutputLine(query ? "ProcessQueryResp: invalid function code."
                              : "ProcessIncomming: invalid message type.");
}

}  // namespace corvane
