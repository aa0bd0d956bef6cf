#pragma once
// The one loop that hands queued replies to the dispatcher, shared by the desktop program
// (from a posted event or zero timer) and the command-line tool (from its wait loop).
//
// One item per pass, on the user-interface thread. A handler may show a modal box whose
// nested event loop calls DispatchNext again: such a nested call starts nothing, and the
// pass that is still running reports that another pass is needed once its handler returns,
// so no item is left waiting for an unrelated event.

#include <functional>

#include "link/InboundItem.h"

namespace corvane {

class CReplyRouter;

class CInboundDispatcher {
  public:
    // dequeue: the oldest waiting item, or null when none waits (CControllerLink::Dequeue).
    using DequeueFunction = std::function<InboundItem()>;

    CInboundDispatcher(CReplyRouter& router, DequeueFunction dequeue);

    // Takes at most one item, hands it to the router and frees it. True when
    // the caller should schedule another pass: an item was handled and more may wait.
    // False when the queue was empty, and for a nested call, which starts nothing (the
    // outer pass returns true when its handler is done).
    bool DispatchNext();

    // Runs passes until the queue is empty (or until called from inside a handler).
    // Returns the number of items handled.
    int DispatchAll();

    bool IsDispatching() const { return m_bDispatching; }

  private:
    CReplyRouter& m_router;
    DequeueFunction m_dequeue;
    bool m_bDispatching = false;
};

}  // namespace corvane
