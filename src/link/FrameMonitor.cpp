/*
 * Queues copies of link frames in a fixed ring for a reader on another thread. OnFrame fills the
 * slot after the newest one or counts a drop, and Take empties the ring and turns the slots into
 * records; one mutex guards the head and the counts.
 */
#include "link/FrameMonitor.h"

#include <algorithm>
#include <chrono>

namespace corvane {

CFrameMonitor::CFrameMonitor(std::size_t capacity, Clock clock)
    : m_clock(std::move(clock)),
      m_nCapacity(std::max<std::size_t>(capacity, 1)),
      m_ring(std::make_unique_for_overwrite<Slot[]>(m_nCapacity)) {
    if (!m_clock) {
        const auto start = std::chrono::steady_clock::now();
        m_clock = [start] {
            return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - start)
                                                  .count());
        };
    }
}

void CFrameMonitor::OnFrame(const FrameEvent& event) noexcept {
    // Read before locking, so a slow clock does not hold up the other threads; frames from two
    // threads may therefore be queued slightly out of time order.
    const std::uint64_t now = m_clock();
    const std::size_t length = std::min(event.length, CFrameCodec::kMaxPayload);
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_nCount == m_nCapacity) {
        ++m_nDropped;
        return;
    }
    // With capacity 4, head 3 and count 2, the next slot is (3 + 2) % 4 = 1.
    Slot& slot = m_ring[(m_nHead + m_nCount) % m_nCapacity];
    slot.timeMs = now;
    slot.direction = event.direction;
    slot.fault = event.fault;
    slot.length = static_cast<std::uint8_t>(length);
    slot.lengthByte = event.lengthByte;
    if (event.payload != nullptr) std::copy_n(event.payload, length, slot.bytes.begin());
    ++m_nCount;
}

std::vector<FrameRecord> CFrameMonitor::Take() {
    std::vector<Slot> slots;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        slots.reserve(m_nCount);
        for (std::size_t i = 0; i < m_nCount; ++i)
            slots.push_back(m_ring[(m_nHead + i) % m_nCapacity]);
        m_nHead = (m_nHead + m_nCount) % m_nCapacity;
        m_nCount = 0;
    }
    // The payload vectors are built after the lock is released, so their allocations do not delay
    // OnFrame.
    std::vector<FrameRecord> records;
    records.reserve(slots.size());
    for (const Slot& slot : slots) {
        records.push_back(
            {slot.timeMs, slot.direction, slot.fault,
             std::vector<std::uint8_t>(slot.bytes.begin(), slot.bytes.begin() + slot.length),
             slot.lengthByte});
    }
    return records;
}

std::uint64_t CFrameMonitor::Dropped() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nDropped;
}

}  // namespace corvane
