/*
 * Turns the controller's chunks into timed bytes and tracks whether the line is plugged in. Push
 * gives every byte a ready time; ReadyCount and Read look only at bytes whose time has come. A
 * chunk that ends in an unplug leaves a time, which the owner collects with TakeUnplugRequest and
 * hands to CSimPlugSchedule::UnplugAt. Timed changes take effect only in Update, so the owner
 * calls it before relying on IsPlugged or Generation.
 */
#include "sim/SimWire.h"

#include <algorithm>
#include <utility>

namespace corvane {

CSimWire::CSimWire(const SimFaults& faults)
    : m_bWireTiming(faults.wireTiming),
      m_splitGap(faults.splitGap),
      m_unplugLinger(faults.unplugLinger) {}

std::chrono::nanoseconds CSimWire::InputDelay(std::size_t n) const {
    return m_bWireTiming ? kByteTime * static_cast<long>(n) : std::chrono::nanoseconds(0);
}

void CSimWire::Push(std::vector<SimChunk> chunks, TimePoint now) {
    for (SimChunk& chunk : chunks) {
        TimePoint start = std::max(now, m_last);
        // The gap counts from the last byte queued: with a 100 ms gap and no wire timing, three
        // pieces pushed at 0 become readable at 0, 100 and 200 ms.
        if (chunk.separate) start = std::max(now, m_last + m_splitGap);
        TimePoint t = start;
        for (std::uint8_t value : chunk.bytes) {
            if (m_bWireTiming) t += kByteTime;
            m_bytes.push_back({value, t});
        }
        m_last = t;
        if (chunk.unplugAfter) m_unplugAt = t + m_unplugLinger;
    }
}

std::size_t CSimWire::ReadyCount(TimePoint now) const {
    // Ready times never decrease along the queue.
    const auto firstLater = std::find_if(m_bytes.begin(), m_bytes.end(),
                                         [now](const Byte& b) { return b.ready > now; });
    return static_cast<std::size_t>(firstLater - m_bytes.begin());
}

std::size_t CSimWire::Read(std::uint8_t* out, std::size_t max, TimePoint now) {
    std::size_t n = 0;
    while (n < max && !m_bytes.empty() && m_bytes.front().ready <= now) {
        out[n++] = m_bytes.front().value;
        m_bytes.pop_front();
    }
    return n;
}

std::optional<CSimWire::TimePoint> CSimWire::NextReady() const {
    if (m_bytes.empty()) return std::nullopt;
    return m_bytes.front().ready;
}

std::optional<CSimWire::TimePoint> CSimWire::TakeUnplugRequest() {
    return std::exchange(m_unplugAt, std::nullopt);
}

void CSimWire::Clear() {
    m_bytes.clear();
    m_unplugAt.reset();
}

CSimPlugSchedule::CSimPlugSchedule(const SimFaults& faults, TimePoint start)
    : m_comeBack(faults.comeBackAfter) {
    if (faults.unplugAfterTime.count() > 0) m_unplugAt = start + faults.unplugAfterTime;
}

void CSimPlugSchedule::UnplugAt(TimePoint when) {
    // The earliest time wins, so a later request cannot postpone an unplug already due.
    if (!m_unplugAt || when < *m_unplugAt) m_unplugAt = when;
}

void CSimPlugSchedule::UnplugNow() {
    if (m_bPlugged) {
        m_bPlugged = false;
        m_unplugAt.reset();
    }
    m_replugAt.reset();
}

void CSimPlugSchedule::Plug() {
    m_replugAt.reset();
    if (!m_bPlugged) {
        m_bPlugged = true;
        ++m_nGeneration;
    }
}

bool CSimPlugSchedule::Update(TimePoint now) {
    // One call may cross both changes: out at 10 s with a 2 s return, first asked at 15 s, it goes
    // out, comes back as of 12 s and raises the generation.
    for (;;) {
        if (m_bPlugged && m_unplugAt && now >= *m_unplugAt) {
            m_bPlugged = false;
            if (m_comeBack.count() >= 0) m_replugAt = *m_unplugAt + m_comeBack;
            m_unplugAt.reset();
            continue;
        }
        if (!m_bPlugged && m_replugAt && now >= *m_replugAt) {
            m_bPlugged = true;
            ++m_nGeneration;
            m_replugAt.reset();
            continue;
        }
        return m_bPlugged;
    }
}

std::optional<CSimPlugSchedule::TimePoint> CSimPlugSchedule::NextChange() const {
    return m_bPlugged ? m_unplugAt : m_replugAt;
}

}  // namespace corvane
