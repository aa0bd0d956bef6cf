// Pacing of the simulated line and its plug-in schedule, with time moved by hand.

#include <gtest/gtest.h>

#include "sim/SimWire.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using TimePoint = CSimWire::TimePoint;

// Drives the line and the plug schedule with explicit time points, so no test sleeps or reads a
// clock. The line tests push chunks at one instant and ask how many bytes are readable at later
// ones. The schedule tests call Update with rising times and check the plugged state, the next
// change and the count of returns.
const TimePoint t0 = TimePoint{} + 1000s;

// With separate set, the chunk waits out the split gap behind the one before it; unplugAfter makes
// the line ask for an unplug after the linger.
SimChunk Chunk(std::size_t n, bool separate = false, bool unplugAfter = false) {
    SimChunk chunk;
    chunk.bytes.assign(n, 0x55);
    chunk.separate = separate;
    chunk.unplugAfter = unplugAfter;
    return chunk;
}

TEST(SimWire, WithoutTimingBytesAreReadableAtOnce) {
    CSimWire wire{SimFaults{}};
    wire.Push({Chunk(11)}, t0);
    EXPECT_EQ(wire.ReadyCount(t0), 11u);
    std::uint8_t buffer[32];
    EXPECT_EQ(wire.Read(buffer, 4, t0), 4u);
    EXPECT_EQ(wire.ReadyCount(t0), 7u);
    EXPECT_EQ(wire.InputDelay(100), 0ns);
}

TEST(SimWire, WireTimingSpacesBytesAt19200Baud) {
    SimFaults faults;
    faults.wireTiming = true;
    CSimWire wire{faults};
    // At ten bits a byte, 10 / 19200 s is 520833 ns, so ten bytes take 5208330 ns.
    EXPECT_EQ(wire.InputDelay(10), 5208330ns);
    wire.Push({Chunk(10)}, t0);
    EXPECT_EQ(wire.ReadyCount(t0), 0u);
    EXPECT_EQ(wire.ReadyCount(t0 + 521us), 1u);
    EXPECT_EQ(wire.ReadyCount(t0 + 2600us), 4u);
    EXPECT_EQ(wire.ReadyCount(t0 + 5209us), 10u);
    ASSERT_TRUE(wire.NextReady().has_value());
    EXPECT_EQ(*wire.NextReady(), t0 + CSimWire::kByteTime);
    // A second answer queues behind the first.
    wire.Push({Chunk(1)}, t0 + 1ms);
    EXPECT_EQ(wire.ReadyCount(t0 + 5209us), 10u);
    // Byte 11 is due at 11 x 520.833 = 5729.2 us, though on an idle line it would have come at
    // about 1.52 ms.
    EXPECT_EQ(wire.ReadyCount(t0 + 5730us), 11u);
}

TEST(SimWire, SplitPiecesAreKeptApartByTheGap) {
    SimFaults faults;
    faults.splitGap = 300ms;
    CSimWire wire{faults};
    wire.Push({Chunk(3), Chunk(3, true), Chunk(2, true)}, t0);
    EXPECT_EQ(wire.ReadyCount(t0), 3u);
    EXPECT_EQ(wire.ReadyCount(t0 + 299ms), 3u);
    EXPECT_EQ(wire.ReadyCount(t0 + 300ms), 6u);
    EXPECT_EQ(wire.ReadyCount(t0 + 600ms), 8u);
}

TEST(SimWire, UnplugRequestComesAfterTheLinger) {
    SimFaults faults;
    faults.unplugLinger = 400ms;
    CSimWire wire{faults};
    wire.Push({Chunk(5, false, true)}, t0);
    const auto when = wire.TakeUnplugRequest();
    ASSERT_TRUE(when.has_value());
    EXPECT_EQ(*when, t0 + 400ms);
    // Taking the request hands it out once; a second call finds none.
    EXPECT_FALSE(wire.TakeUnplugRequest().has_value());
    wire.Clear();
    EXPECT_TRUE(wire.Empty());
}

TEST(SimPlugSchedule, TimedUnplugComesBackAfterTheConfiguredTime) {
    SimFaults faults;
    faults.unplugAfterTime = 3s;
    faults.comeBackAfter = 2s;
    CSimPlugSchedule plug{faults, t0};
    EXPECT_TRUE(plug.Update(t0 + 2999ms));
    EXPECT_EQ(plug.NextChange(), t0 + 3s);
    EXPECT_FALSE(plug.Update(t0 + 3s));
    // The return is counted from the unplug: 3 s + 2 s.
    EXPECT_EQ(plug.NextChange(), t0 + 5s);
    EXPECT_FALSE(plug.Update(t0 + 4999ms));
    EXPECT_TRUE(plug.Update(t0 + 5s));
    EXPECT_EQ(plug.Generation(), 1u);
    EXPECT_FALSE(plug.NextChange().has_value());  // once only
    EXPECT_TRUE(plug.Update(t0 + 100s));
}

TEST(SimPlugSchedule, BothChangesPassedInOneStepStillCountAReturn) {
    SimFaults faults;
    faults.comeBackAfter = 1s;
    CSimPlugSchedule plug{faults, t0};
    plug.UnplugAt(t0 + 1s);
    // The unplug at 1 s and the return at 2 s both lie behind this single step. The plugged result
    // alone would hide them, so the generation is checked too.
    EXPECT_TRUE(plug.Update(t0 + 10s));
    EXPECT_EQ(plug.Generation(), 1u);
}

TEST(SimPlugSchedule, NegativeComeBackMeansNeverAndHandControlWorks) {
    SimFaults faults;
    faults.comeBackAfter = -1ms;
    CSimPlugSchedule plug{faults, t0};
    plug.UnplugAt(t0 + 1s);
    EXPECT_FALSE(plug.Update(t0 + 1h));
    EXPECT_FALSE(plug.NextChange().has_value());
    // With no change scheduled, only a call by hand brings the device back.
    plug.Plug();
    EXPECT_TRUE(plug.Update(t0 + 1h));
    plug.UnplugNow();
    EXPECT_FALSE(plug.Update(t0 + 2h));
}

}  // namespace
}  // namespace corvane
