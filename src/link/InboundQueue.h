#pragma once
// The inbound queue between the link thread and the user-interface thread, oldest first, with
// a bound. While the user-interface thread cannot take items (a handler's box is open) a
// controller with its traces on keeps sending; past the bound the oldest diagnostic item goes
// to make room. Replies to requests are never dropped: there are only as many of them as
// requests sent, and the user is waiting for each one.
//
// Safe to call from any thread; each call holds the lock for one list operation.

#include <cstddef>
#include <list>
#include <mutex>

#include "link/InboundItem.h"

namespace corvane {

class CInboundQueue {
  public:
    static constexpr std::size_t kDefaultBound = 4096;

    explicit CInboundQueue(std::size_t bound = kDefaultBound) : m_nBound(bound) {}

    // Appends item. When the queue is full, the oldest item that does not answer a request is
    // dropped first (which may be item itself); a reply goes in even past the bound.
    void Push(InboundItem item);
    InboundItem Pop();  // the oldest item, or null
    std::size_t Size() const;

    // Items dropped since the last call.
    std::size_t TakeDropped();

  private:
    const std::size_t m_nBound;
    mutable std::mutex m_lock;  // guards the members below
    std::list<InboundItem> m_items;
    std::size_t m_nDropped = 0;
};

}  // namespace corvane
