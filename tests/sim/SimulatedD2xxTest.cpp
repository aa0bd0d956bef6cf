// The in-process simulated device: the driver calls against the simulated controller, with
// a hand-moved clock, plus one test of two threads using it at once.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SimTestSupport.h"
#include "sim/SimulatedD2xx.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;
using TimePoint = CSimulatedD2xx::TimePoint;

// Runs the simulated device through the FT_ calls a program would make, all in one process. The
// fixture builds the device from m_settings with a clock that reads m_nowNs, so timed faults wait
// until Advance moves it. ProgramSide frames the requests and decodes the bytes read back. A test
// sets its faults first, then calls Make, opens a handle, and writes, advances and reads. The last
// test does without the fixture and shares one device between two threads.
const Bytes kFirmwareQuery = {0x00, 0xFD, 6, 1};

class SimulatedDevice : public testing::Test {
  protected:
    // Faults have to be in m_settings before this call, because the device is built from them
    // here.
    void Make() {
        m_device = std::make_unique<CSimulatedD2xx>(m_settings, [this] { return Now(); });
    }
    TimePoint Now() const { return TimePoint{} + std::chrono::nanoseconds(m_nowNs.load()); }
    void Advance(std::chrono::nanoseconds d) { m_nowNs += d.count(); }

    FT_HANDLE Open() {
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(m_device->FT_Open(0, &handle), FT_OK);
        return handle;
    }
    // Frames with the shared m_program, so a header byte learned from an earlier decoded reply
    // goes out with this request. The count is compared only on success; tests that expect a
    // refusal check the returned status.
    FT_STATUS Write(FT_HANDLE handle, const Bytes& payload) {
        const Bytes frame = m_program.Frame(payload);
        std::uint32_t written = 0;
        const FT_STATUS status = m_device->FT_Write(
            handle, frame.data(), static_cast<std::uint32_t>(frame.size()), &written);
        if (status == FT_OK) {
            EXPECT_EQ(written, frame.size());
        }
        return status;
    }
    std::uint32_t Waiting(FT_HANDLE handle) {
        // Starting at 99 keeps a call that fills in nothing from passing as an empty queue.
        std::uint32_t rx = 99, tx = 99, events = 99;
        EXPECT_EQ(m_device->FT_GetStatus(handle, &rx, &tx, &events), FT_OK);
        return rx;
    }
    // Takes whatever is waiting, up to 400 bytes. If the read fails, got stays 0 and the result is
    // empty.
    Bytes ReadAll(FT_HANDLE handle) {
        Bytes bytes(400);
        std::uint32_t got = 0;
        EXPECT_EQ(m_device->FT_Read(handle, bytes.data(), 400, &got), FT_OK);
        bytes.resize(got);
        return bytes;
    }

    // Declared before m_device and so destroyed after it, since the device's clock callback reads
    // this value.
    std::atomic<long long> m_nowNs{5'000'000'000};
    SimSettings m_settings;
    std::unique_ptr<CSimulatedD2xx> m_device;
    ProgramSide m_program;
};

TEST_F(SimulatedDevice, RequestAndReplyThroughTheDriverCalls) {
    Make();
    FT_HANDLE handle = Open();
    EXPECT_EQ(m_device->FT_SetFlowControl(handle, FT_FLOW_NONE, 0, 0), FT_OK);
    EXPECT_EQ(m_device->FT_SetBaudRate(handle, 19200), FT_OK);
    EXPECT_EQ(
        m_device->FT_SetDataCharacteristics(handle, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE),
        FT_OK);
    EXPECT_EQ(Waiting(handle), 0u);
    ASSERT_EQ(Write(handle, kFirmwareQuery), FT_OK);
    const std::uint32_t waiting = Waiting(handle);
    // The reply's payload is 14 bytes long, so a whole frame must be longer than that.
    EXPECT_GT(waiting, 14u);
    const Bytes raw = ReadAll(handle);
    EXPECT_EQ(raw.size(), waiting);
    const auto frames = m_program.Decode(raw);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].payload[3], 1);
    // The reply's header byte is echoed in the next request.
    std::uint8_t seenHeader = 0;
    // Set only after the first exchange, so it records the header of the second request. That
    // header is 0x01 because Decode above saw it in the first reply.
    m_device->SetObserver([&](const SimEvent& e) {
        if (e.kind == SimEvent::kRequest) seenHeader = e.header;
    });
    ASSERT_EQ(Write(handle, kFirmwareQuery), FT_OK);
    EXPECT_EQ(seenHeader, 0x01);
    EXPECT_EQ(m_device->FT_Close(handle), FT_OK);
}

TEST_F(SimulatedDevice, OnlyDeviceZeroAndOnlyOnce) {
    Make();
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(m_device->FT_Open(1, &handle), FT_DEVICE_NOT_FOUND);
    handle = Open();
    FT_HANDLE second = nullptr;
    // A device already in use gives a different status from a missing one. OpenProblem then holds
    // a reason, which the next successful open clears.
    EXPECT_EQ(m_device->FT_Open(0, &second), FT_DEVICE_NOT_OPENED);
    EXPECT_FALSE(m_device->OpenProblem().empty());
    EXPECT_EQ(m_device->FT_Close(handle), FT_OK);
    Open();
    EXPECT_TRUE(m_device->OpenProblem().empty());
    std::uint32_t rx = 0, tx = 0, ev = 0;
    // A handle that was never given out is invalid, whereas one that outlived an unplug gives
    // FT_IO_ERROR.
    EXPECT_EQ(m_device->FT_GetStatus(reinterpret_cast<FT_HANDLE>(0x1234), &rx, &tx, &ev),
              FT_INVALID_HANDLE);
}

// Missing buffers are refused before the controller sees anything; missing counts are
// optional, as on a real port, and the call still does its work.
TEST_F(SimulatedDevice, NullArgumentsAreRefusedOrSkippedNeverFollowed) {
    Make();
    EXPECT_EQ(m_device->FT_Open(0, nullptr), FT_INVALID_PARAMETER);
    const FT_HANDLE handle = Open();
    // The value 7 shows whether a refused call wrote to the count.
    std::uint32_t count = 7;
    EXPECT_EQ(m_device->FT_Write(handle, nullptr, 4, &count), FT_INVALID_PARAMETER);
    EXPECT_EQ(m_device->FT_Read(handle, nullptr, 4, &count), FT_INVALID_PARAMETER);
    EXPECT_EQ(count, 7u);

    const Bytes frame = m_program.Frame(kFirmwareQuery);
    ASSERT_EQ(
        m_device->FT_Write(handle, frame.data(), static_cast<std::uint32_t>(frame.size()), nullptr),
        FT_OK);
    Advance(1s);
    EXPECT_EQ(m_device->FT_GetStatus(handle, nullptr, nullptr, nullptr), FT_OK);
    EXPECT_EQ(m_device->FT_EE_UASize(handle, nullptr), FT_OK);
    const std::uint32_t waiting = Waiting(handle);
    // Bytes waiting here prove that the write without a count did reach the controller.
    ASSERT_GT(waiting, 0u);
    Bytes reply(waiting);
    EXPECT_EQ(m_device->FT_Read(handle, reply.data(), waiting, nullptr), FT_OK);
    EXPECT_EQ(Waiting(handle), 0u);  // the read took the reply though nobody asked how much
}

TEST_F(SimulatedDevice, UnpluggedByHand) {
    Make();
    FT_HANDLE handle = Open();
    // The reply is left unread on purpose, so the unplug meets bytes in flight.
    ASSERT_EQ(Write(handle, kFirmwareQuery), FT_OK);
    m_device->Unplug();
    EXPECT_FALSE(m_device->IsPlugged());
    std::uint32_t rx = 0, tx = 0, ev = 0;
    EXPECT_EQ(m_device->FT_GetStatus(handle, &rx, &tx, &ev), FT_IO_ERROR);
    EXPECT_EQ(Write(handle, kFirmwareQuery), FT_IO_ERROR);
    FT_HANDLE again = nullptr;
    EXPECT_EQ(m_device->FT_Open(0, &again), FT_DEVICE_NOT_FOUND);
    EXPECT_NE(m_device->OpenProblem().find("unplugged"), std::string::npos);
    EXPECT_EQ(m_device->FT_Close(handle), FT_OK);

    m_device->Plug();
    again = Open();
    // The handle must be a new one, because the old one keeps failing even after the device is
    // back.
    EXPECT_NE(again, handle);
    EXPECT_EQ(m_device->FT_GetStatus(handle, &rx, &tx, &ev), FT_IO_ERROR);
    EXPECT_EQ(Waiting(again), 0u);  // the answer in flight was lost with the line
}

TEST_F(SimulatedDevice, UnplugMidFrameAndComeBack) {
    m_settings.faults.unplugAfterBytes = 9;
    m_settings.faults.unplugLinger = 500ms;
    m_settings.faults.comeBackAfter = 2s;
    Make();
    FT_HANDLE handle = Open();
    ASSERT_EQ(Write(handle, kFirmwareQuery), FT_OK);
    EXPECT_EQ(Waiting(handle), 9u);
    EXPECT_EQ(ReadAll(handle).size(), 9u);
    Advance(499ms);
    // Waiting also expects FT_OK, so this shows the port still answering 1 ms before the linger
    // ends.
    EXPECT_EQ(Waiting(handle), 0u);
    Advance(1ms);
    std::uint32_t rx = 0, tx = 0, ev = 0;
    EXPECT_EQ(m_device->FT_GetStatus(handle, &rx, &tx, &ev), FT_IO_ERROR);
    FT_HANDLE again = nullptr;
    EXPECT_EQ(m_device->FT_Open(0, &again), FT_DEVICE_NOT_FOUND);
    // The 2 s count from the unplug at 500 ms, not from the write, so the device is still missing
    // after 1999 ms.
    Advance(1999ms);
    EXPECT_EQ(m_device->FT_Open(0, &again), FT_DEVICE_NOT_FOUND);
    Advance(1ms);
    again = Open();
    ASSERT_EQ(Write(again, kFirmwareQuery), FT_OK);
    // A decoder with no earlier bytes, so the one good frame can only come from the new reply.
    ProgramSide fresh;
    const auto frames = fresh.Decode(ReadAll(again));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].good);
}

TEST_F(SimulatedDevice, TimedUnplug) {
    m_settings.faults.unplugAfterTime = 10s;
    m_settings.faults.comeBackAfter = 1s;
    Make();
    FT_HANDLE handle = Open();
    Advance(9s);
    // The 10 s run from the building of the device. The hand-moved clock began at 5 s and now
    // stands at 14 s, yet the port still answers.
    EXPECT_EQ(Waiting(handle), 0u);
    Advance(1s);
    std::uint32_t rx = 0, tx = 0, ev = 0;
    EXPECT_EQ(m_device->FT_GetStatus(handle, &rx, &tx, &ev), FT_IO_ERROR);
    Advance(1s);
    Open();
}

TEST_F(SimulatedDevice, WireTimingDeliversBytesAsTheLineWould) {
    m_settings.faults.wireTiming = true;
    Make();
    FT_HANDLE handle = Open();
    const std::size_t requestBytes = m_program.Frame(kFirmwareQuery).size();
    ASSERT_EQ(Write(handle, kFirmwareQuery), FT_OK);
    EXPECT_EQ(Waiting(handle), 0u);
    // The request takes its own time to arrive before the answer starts.
    Advance(CSimWire::kByteTime * static_cast<long>(requestBytes + 1));
    EXPECT_EQ(Waiting(handle), 1u);
    Advance(CSimWire::kByteTime * 4);
    EXPECT_EQ(Waiting(handle), 5u);
    Advance(1s);
    EXPECT_GT(Waiting(handle), 14u);
}

// Two threads, as the link uses it: one polls and reads, the other writes.
TEST(SimulatedDeviceThreads, PollingAndWritingAtOnce) {
    CSimulatedD2xx device;
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(device.FT_Open(0, &handle), FT_OK);
    constexpr int kRequests = 200;
    // Changes only how the reader waits; its loop ends on the reply count or the deadline.
    std::atomic<bool> done{false};
    int replies = 0;
    std::thread reader([&] {
        // Each thread has its own ProgramSide, so the device is the only object both sides call
        // into.
        ProgramSide program;
        // Keeps a lost reply from hanging the test; the final count then reports the shortfall.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (replies < kRequests && std::chrono::steady_clock::now() < deadline) {
            std::uint32_t rx = 0, tx = 0, ev = 0;
            // A failed ASSERT leaves only this lambda, so the reader ends early and the count
            // below falls short as well.
            ASSERT_EQ(device.FT_GetStatus(handle, &rx, &tx, &ev), FT_OK);
            if (rx == 0) {
                if (done) std::this_thread::yield();
                continue;
            }
            // No other thread reads, so the bytes just reported are still there to be taken.
            Bytes bytes(rx);
            std::uint32_t got = 0;
            ASSERT_EQ(device.FT_Read(handle, bytes.data(), rx, &got), FT_OK);
            bytes.resize(got);
            for (const auto& frame : program.Decode(bytes)) replies += frame.good;
        }
    });
    ProgramSide writer;
    for (int i = 0; i < kRequests; ++i) {
        const Bytes frame = writer.Frame(kFirmwareQuery);
        std::uint32_t written = 0;
        ASSERT_EQ(device.FT_Write(handle, frame.data(), static_cast<std::uint32_t>(frame.size()),
                                  &written),
                  FT_OK);
    }
    done = true;
    // The join must come before replies is read, since it is a plain int written by the reader
    // thread.
    reader.join();
    EXPECT_EQ(replies, kRequests);
}

}  // namespace
}  // namespace corvane::test
