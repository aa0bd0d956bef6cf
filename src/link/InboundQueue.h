#pragma once
// The inbound queue between the link thread and the user-interface thread, oldest first, with
// a bound that holds for every kind of item. While the user-interface thread cannot take items
// (a handler's box is open) a controller with its traces on keeps sending; past the bound the
// oldest diagnostic item goes to make room. A reply goes only when the queue is full of
// replies: the link lets in only replies the program waits for (CReplyCounter), so that takes
// more requests waiting than the bound.
//
// Replies and the rest are kept apart, each in arrival order with a sequence number, so a
// push and a drop are constant time and a pop takes the older of the two fronts.
//
// Safe to call from any thread; each call holds the lock for one queue operation.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "link/InboundItem.h"

namespace corvane {

class CInboundQueue {
  public:
    static constexpr std::size_t kDefaultBound = 4096;

    explicit CInboundQueue(std::size_t bound = kDefaultBound) : m_nBound(bound) {}

    // Appends item. When the queue is full, the oldest diagnostic item is dropped first (which
    // may be item itself); a reply that finds only replies is dropped itself.
    void Push(InboundItem item);
    InboundItem Pop();  // the oldest item, or null
    std::size_t Size() const;

    // Items dropped since the last call: diagnostics (and other unasked items), and replies.
    std::size_t TakeDropped();
    std::size_t TakeDroppedReplies();

  private:
    struct Entry {
        std::uint64_t sequence;
        InboundItem item;
    };

    const std::size_t m_nBound;
    mutable std::mutex m_lock;  // guards the members below
    std::deque<Entry> m_replies;
    std::deque<Entry> m_others;
    std::uint64_t m_nNext = 0;
    std::size_t m_nDropped = 0;
    std::size_t m_nDroppedReplies = 0;
};

}  // namespace corvane
