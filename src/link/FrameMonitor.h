#pragma once
// A traffic monitor's queue: the link reports frames into a fixed ring of records and the
// reader takes them at its own pace. Reporting never allocates and never waits longer than
// one short copy under the ring's lock; when the ring is full the frame is counted as
// dropped instead.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "link/FrameCodec.h"
#include "link/FrameObserver.h"

namespace corvane {

struct FrameRecord {
    std::uint64_t timeMs = 0;  // from the monitor's clock
    FrameEvent::Direction direction = FrameEvent::kSent;
    FrameEvent::Fault fault = FrameEvent::kGood;
    std::vector<std::uint8_t> payload;
    std::uint8_t lengthByte = 0;  // as FrameEvent
};

class CFrameMonitor : public IFrameObserver {
  public:
    using Clock = std::function<std::uint64_t()>;  // milliseconds
    static constexpr std::size_t kDefaultCapacity = 2048;

    // Without a clock: milliseconds since the monitor was made (steady clock).
    explicit CFrameMonitor(std::size_t capacity = kDefaultCapacity, Clock clock = {});

    void OnFrame(const FrameEvent& event) noexcept override;

    // Every record queued since the last call, oldest first.
    std::vector<FrameRecord> Take();
    // Frames lost because the ring was full, since the monitor was made.
    std::uint64_t Dropped() const;

  private:
    struct Slot {
        std::uint64_t timeMs;
        FrameEvent::Direction direction;
        FrameEvent::Fault fault;
        std::uint8_t length;
        std::uint8_t lengthByte;
        std::array<std::uint8_t, CFrameCodec::kMaxPayload> bytes;
    };

    Clock m_clock;
    mutable std::mutex m_lock;  // guards the ring and the counts
    std::size_t m_nCapacity;
    // Left uninitialised, so that the pages of slots never used are never touched: the
    // program starts without writing 400 KiB it may never need.
    std::unique_ptr<Slot[]> m_ring;
    std::size_t m_nHead = 0;  // oldest
    std::size_t m_nCount = 0;
    std::uint64_t m_nDropped = 0;
};

}  // namespace corvane
