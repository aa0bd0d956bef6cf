/*
 * Matches incoming replies to outstanding requests by type and code. Expect and Forget raise and
 * lower a count per kind, Admit uses one up or records the reply as unasked, and TakeUnasked hands
 * those records over.
 */
#include "link/ReplyCounter.h"

#include <utility>

namespace corvane {
namespace {

constexpr std::size_t kTypeAt = 2, kCodeAt = 3;  // in the payload

bool IsRequestType(std::uint8_t type) {
    return type == 5 || type == 6;
}

}  // namespace

void CReplyCounter::Expect(const std::uint8_t* payload, std::size_t length) {
    if (payload == nullptr || length <= kCodeAt || !IsRequestType(payload[kTypeAt])) return;
    std::lock_guard<std::mutex> guard(m_lock);
    // A new kind starts at 0. Call this before the request is written, or a quick reply could
    // reach Admit first and count as unasked.
    ++m_waiting[{payload[kTypeAt], payload[kCodeAt]}];
}

void CReplyCounter::Forget(const std::uint8_t* payload, std::size_t length) {
    if (payload == nullptr || length <= kCodeAt || !IsRequestType(payload[kTypeAt])) return;
    std::lock_guard<std::mutex> guard(m_lock);
    const auto waiting = m_waiting.find({payload[kTypeAt], payload[kCodeAt]});
    // Entries are erased at zero, so a stored count is at least 1 and the decrement cannot wrap.
    if (waiting != m_waiting.end() && --waiting->second == 0) m_waiting.erase(waiting);
}

bool CReplyCounter::Admit(const InboundItem& item) {
    if (!AnswersRequest(item)) return true;
    // After the length byte; a reply too short for its code counts under code 0.
    const Kind kind{item[1 + kTypeAt], item[0] > kCodeAt ? item[1 + kCodeAt] : std::uint8_t{0}};
    std::lock_guard<std::mutex> guard(m_lock);
    const auto waiting = m_waiting.find(kind);
    if (waiting != m_waiting.end()) {
        if (--waiting->second == 0) m_waiting.erase(waiting);
        return true;
    }
    ++m_unasked[kind];
    return false;
}

void CReplyCounter::Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    // The unasked counts stay, so they can still be reported after a reconnect.
    m_waiting.clear();
}

std::vector<CReplyCounter::Unasked> CReplyCounter::TakeUnasked() {
    std::map<Kind, std::size_t> taken;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Swapping empties the map in one step, and the list is built without the lock.
        taken.swap(m_unasked);
    }
    std::vector<Unasked> out;
    out.reserve(taken.size());
    for (const auto& [kind, count] : taken) out.push_back({kind, count});
    return out;
}

std::size_t CReplyCounter::Waiting() const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::size_t total = 0;
    for (const auto& [kind, count] : m_waiting) total += count;
    return total;
}

}  // namespace corvane
