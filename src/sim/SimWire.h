#pragma once
// The line between the simulated controller and the program, as seen by a transport: the
// controller's chunks become bytes that are readable from a given time on. Wire timing
// spaces bytes at 19200 baud; the pieces of a split frame are kept apart by the split gap;
// a chunk that ends with an unplug sets the time the line goes. No clock of its own: every
// call is told the time, so tests stay deterministic. Not thread-safe.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "sim/SimFaults.h"
#include "sim/ZoneControllerSim.h"

namespace corvane {

class CSimWire {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // 10 bits a byte at 19200 baud.
    static constexpr std::chrono::nanoseconds kByteTime{520833};

    explicit CSimWire(const SimFaults& faults);

    // How long n bytes from the program take to arrive (zero without wire timing).
    std::chrono::nanoseconds InputDelay(std::size_t n) const;

    // Queues chunks the controller produced at 'now' (the time its answer may start).
    void Push(std::vector<SimChunk> chunks, TimePoint now);
    // Bytes readable at 'now'.
    std::size_t ReadyCount(TimePoint now) const;
    std::size_t Read(std::uint8_t* out, std::size_t max, TimePoint now);
    // When the next byte not yet readable becomes readable.
    std::optional<TimePoint> NextReady() const;
    bool Empty() const { return m_bytes.empty(); }
    // Bytes queued, readable or not yet.
    std::size_t Size() const { return m_bytes.size(); }

    // When a chunk asked for the line to go: after its last byte plus the linger time.
    std::optional<TimePoint> TakeUnplugRequest();
    // Everything in flight is lost (the line went).
    void Clear();

  private:
    struct Byte {
        std::uint8_t value;
        TimePoint ready;
    };

    bool m_bWireTiming;
    std::chrono::milliseconds m_splitGap;
    std::chrono::milliseconds m_unplugLinger;
    std::deque<Byte> m_bytes;
    TimePoint m_last{};
    std::optional<TimePoint> m_unplugAt;
};

// Whether the line is plugged in at a given time: the timed unplug of the faults, unplugs
// asked for by the byte count or by hand, and coming back after the configured time.
class CSimPlugSchedule {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    CSimPlugSchedule(const SimFaults& faults, TimePoint start);

    // The line goes at 'when' and comes back after the configured time (if it ever does).
    void UnplugAt(TimePoint when);
    // By hand: the line goes now and stays out until Plug.
    void UnplugNow();
    void Plug();

    // Moves to 'now'; true while plugged in.
    bool Update(TimePoint now);
    bool IsPlugged() const { return m_bPlugged; }
    // Counts every return of the line, so a holder can tell a handle from an earlier plug.
    unsigned Generation() const { return m_nGeneration; }
    std::optional<TimePoint> NextChange() const;

  private:
    std::chrono::milliseconds m_comeBack;
    bool m_bPlugged = true;
    unsigned m_nGeneration = 0;
    std::optional<TimePoint> m_unplugAt;
    std::optional<TimePoint> m_replugAt;
};

}  // namespace corvane
