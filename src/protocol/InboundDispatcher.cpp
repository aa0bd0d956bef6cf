#include "protocol/InboundDispatcher.h"

#include <utility>

#include "protocol/ReplyRouter.h"

namespace corvane {

CInboundDispatcher::CInboundDispatcher(CReplyRouter& router, DequeueFunction dequeue)
    : m_router(router), m_dequeue(std::move(dequeue)) {}

bool CInboundDispatcher::DispatchNext() {
    if (m_bDispatching) return false;
    InboundItem item = m_dequeue ? m_dequeue() : nullptr;
    if (!item) return false;

    // The flag is cleared however the handler leaves, so one failure cannot stop dispatch.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_bDispatching};
    m_bDispatching = true;
    m_router.Route(PayloadOf(item.get()));
    item.reset();
    return true;
}

int CInboundDispatcher::DispatchAll() {
    int handled = 0;
    while (!m_bDispatching && DispatchNext()) ++handled;
    return handled;
}

}  // namespace corvane
