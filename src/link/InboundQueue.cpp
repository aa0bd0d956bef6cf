/*
 * Keeps replies and other items in two deques that share one bound and one sequence counter. Push
 * sorts by AnswersRequest and makes room at the bound, Pop merges the two by sequence, and the
 * drop counts wait until they are taken.
 */
#include "link/InboundQueue.h"

#include <utility>

namespace corvane {

void CInboundQueue::Push(InboundItem item) {
    // Decided while the item is still whole, as it is moved into the entry below.
    const bool reply = AnswersRequest(item);
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_replies.size() + m_others.size() >= m_nBound) {
        if (!m_others.empty()) {
            m_others.pop_front();
            ++m_nDropped;
        } else if (!reply) {
            ++m_nDropped;  // nothing older may go: the newcomer does
            return;
        } else {
            ++m_nDroppedReplies;  // full of replies: the newest waits behind too many
            return;
        }
    }
    (reply ? m_replies : m_others).push_back({m_nNext++, std::move(item)});
}

InboundItem CInboundQueue::Pop() {
    std::lock_guard<std::mutex> guard(m_lock);
    std::deque<Entry>* from = nullptr;
    if (m_replies.empty())
        from = &m_others;
    else if (m_others.empty())
        from = &m_replies;
    else
        from = m_replies.front().sequence < m_others.front().sequence ? &m_replies : &m_others;
    // With both deques empty, from points to m_others, so this one test covers the empty queue.
    if (from->empty()) return nullptr;
    InboundItem item = std::move(from->front().item);
    from->pop_front();
    return item;
}

std::size_t CInboundQueue::Size() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_replies.size() + m_others.size();
}

std::size_t CInboundQueue::TakeDropped() {
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_nDropped, 0);
}

std::size_t CInboundQueue::TakeDroppedReplies() {
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_nDroppedReplies, 0);
}

}  // namespace corvane
