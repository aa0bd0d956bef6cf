/*
 * Passes items between threads in arrival order through a locked list. At the bound Push makes
 * room by discarding unsolicited items, Pop takes from the front, and TakeDropped reports the
 * losses and resets their count.
 */
#include "link/InboundQueue.h"

#include <algorithm>
#include <utility>

namespace corvane {

void CInboundQueue::Push(InboundItem item) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_items.size() >= m_nBound) {
        // Replies are few, so the oldest diagnostic item is found near the front.
        const auto oldest =
            std::find_if(m_items.begin(), m_items.end(),
                         [](const InboundItem& queued) { return !AnswersRequest(queued); });
        // At bound 3 with reply, trace, trace queued, a newcomer removes the first trace; with
        // three replies queued, a new reply makes four.
        if (oldest != m_items.end()) {
            m_items.erase(oldest);
            ++m_nDropped;
        } else if (!AnswersRequest(item)) {
            ++m_nDropped;  // nothing older may go: the newcomer does
            return;
        }
    }
    m_items.push_back(std::move(item));
}

InboundItem CInboundQueue::Pop() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_items.empty()) return nullptr;
    InboundItem item = std::move(m_items.front());
    m_items.pop_front();
    return item;
}

std::size_t CInboundQueue::Size() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_items.size();
}

std::size_t CInboundQueue::TakeDropped() {
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_nDropped, 0);
}

}  // namespace corvane
