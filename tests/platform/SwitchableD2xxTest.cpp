// Replacing the device backend under a running link.

#include <gtest/gtest.h>

#include <thread>

#include "link/ControllerLink.h"
#include "link/LinkTestLog.h"
#include "platform/SwitchableD2xx.h"
#include "support/FakeD2xx.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingPoster.h"

namespace corvane {
namespace {

using test::FakeD2xx;

// Fakes owned by the test, handed to the switch through a forwarding wrapper so the test
// can still inspect them after the switch has let go.
class Borrowed : public ID2xx {
  public:
    // Keeps only a reference: destroying the wrapper leaves the fake and its call counts in place,
    // and the fake must live as long as calls can still be forwarded to it.
    explicit Borrowed(ID2xx& d) : m_d(d) {}
    FT_STATUS FT_Open(int n, FT_HANDLE* h) override { return m_d.FT_Open(n, h); }
    FT_STATUS FT_Close(FT_HANDLE h) override { return m_d.FT_Close(h); }
    FT_STATUS FT_Read(FT_HANDLE h, void* b, std::uint32_t c, std::uint32_t* r) override {
        return m_d.FT_Read(h, b, c, r);
    }
    FT_STATUS FT_Write(FT_HANDLE h, const void* b, std::uint32_t c, std::uint32_t* w) override {
        return m_d.FT_Write(h, b, c, w);
    }
    FT_STATUS FT_GetStatus(FT_HANDLE h, std::uint32_t* r, std::uint32_t* t,
                           std::uint32_t* e) override {
        return m_d.FT_GetStatus(h, r, t, e);
    }
    FT_STATUS FT_SetBaudRate(FT_HANDLE h, std::uint32_t b) override {
        return m_d.FT_SetBaudRate(h, b);
    }
    FT_STATUS FT_SetDataCharacteristics(FT_HANDLE h, std::uint8_t w, std::uint8_t s,
                                        std::uint8_t p) override {
        return m_d.FT_SetDataCharacteristics(h, w, s, p);
    }
    FT_STATUS FT_SetFlowControl(FT_HANDLE h, std::uint16_t f, std::uint8_t x,
                                std::uint8_t y) override {
        return m_d.FT_SetFlowControl(h, f, x, y);
    }
    FT_STATUS FT_SetDtr(FT_HANDLE h) override { return m_d.FT_SetDtr(h); }
    FT_STATUS FT_ClrDtr(FT_HANDLE h) override { return m_d.FT_ClrDtr(h); }
    FT_STATUS FT_EE_UASize(FT_HANDLE h, std::uint32_t* s) override {
        return m_d.FT_EE_UASize(h, s);
    }
    FT_STATUS FT_WaitForEvent(FT_HANDLE h, std::uint32_t t) override {
        return m_d.FT_WaitForEvent(h, t);
    }
    void FT_WakeWaiter() override { m_d.FT_WakeWaiter(); }
    std::string OpenProblem() const override { return m_d.OpenProblem(); }

  private:
    ID2xx& m_d;
};

// A handle stays tied to the backend that opened it. Switch does not close it; the holder still
// has to, and until then the other calls on it are refused.
TEST(SwitchableD2xxTest, OldHandlesFailExceptCloseWhichReachesTheOldBackend) {
    FakeD2xx a, b;
    CSwitchableD2xx device(std::make_unique<Borrowed>(a));
    FT_HANDLE first = nullptr;
    ASSERT_EQ(device.FT_Open(0, &first), FT_OK);
    std::uint32_t rx = 0, tx = 0, ev = 0;
    EXPECT_EQ(device.FT_GetStatus(first, &rx, &tx, &ev), FT_OK);

    device.Switch(std::make_unique<Borrowed>(b));
    // The backend given to the constructor is not counted, so one Switch gives 1.
    EXPECT_EQ(device.Generation(), 1u);
    // FT_IO_ERROR, not FT_INVALID_HANDLE: to the caller the old port looks like a device that
    // failed, and it still owes a close.
    EXPECT_EQ(device.FT_GetStatus(first, &rx, &tx, &ev), FT_IO_ERROR);
    const std::uint8_t byte = 0x55;
    std::uint32_t written = 0;
    EXPECT_EQ(device.FT_Write(first, &byte, 1, &written), FT_IO_ERROR);
    // The switch refused the write itself; the old backend never saw it.
    EXPECT_EQ(a.Calls(FakeD2xx::kWrite), 0);

    // This close has to reach a, or a's port would stay open. It also uses up the handle, so the
    // second close is refused as invalid.
    EXPECT_EQ(device.FT_Close(first), FT_OK);
    EXPECT_EQ(a.Calls(FakeD2xx::kClose), 1);
    EXPECT_EQ(device.FT_Close(first), FT_INVALID_HANDLE);

    FT_HANDLE second = nullptr;
    ASSERT_EQ(device.FT_Open(0, &second), FT_OK);
    EXPECT_EQ(b.Calls(FakeD2xx::kOpen), 1);
    EXPECT_EQ(device.FT_GetStatus(second, &rx, &tx, &ev), FT_OK);
    EXPECT_EQ(device.FT_Close(second), FT_OK);
    // One and not two: closing the first handle went to a alone.
    EXPECT_EQ(b.Calls(FakeD2xx::kClose), 1);
}

TEST(SwitchableD2xxTest, NoBackendOpensNothingAndSaysSo) {
    // Null is a valid backend here. The switch then answers for itself, with its own status and
    // problem text.
    CSwitchableD2xx device(nullptr);
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(device.FT_Open(0, &handle), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(device.OpenProblem(), "no device chosen");
    FakeD2xx a;
    a.SetOpenProblem("no FTDI serial port found");
    device.Switch(std::make_unique<Borrowed>(a));
    // The text now comes from the new backend, though nothing has been opened since the switch.
    EXPECT_EQ(device.OpenProblem(), "no FTDI serial port found");
}

TEST(SwitchableD2xxTest, TheLinkMovesToTheNewBackendOnItsNextTicks) {
    ASSERT_TRUE(test::UsesTemporaryStateFolder());
    FakeD2xx a, b;
    CSwitchableD2xx device(std::make_unique<Borrowed>(a));
    test::RecordingPoster poster;
    test::RecordingMessageBox boxes;
    CControllerLink link(device, poster, boxes);
    // The test calls the link's thread steps by hand on its own thread, so each open and close
    // falls on a known tick.
    link.OnThreadStart();
    link.OnThreadTick();
    EXPECT_EQ(poster.Count(WM_CONTROLLER_CONNECTED), 1u);

    device.Switch(std::make_unique<Borrowed>(b));
    link.OnThreadTick();  // the old port fails its poll: closed, disconnected
    EXPECT_EQ(poster.Count(WM_CONTROLLER_DISCONNECTED), 1u);
    EXPECT_EQ(a.Calls(FakeD2xx::kClose), 1);
    // Moving over takes two ticks: the one before only closes and reports the disconnect, this one
    // opens b.
    link.OnThreadTick();  // opened on the new backend
    EXPECT_EQ(poster.Count(WM_CONTROLLER_CONNECTED), 2u);
    EXPECT_EQ(b.Calls(FakeD2xx::kOpen), 1);
    EXPECT_EQ(boxes.Count(), 0u);  // a switch is no failure to report
    link.OnThreadEnd();
}

TEST(SwitchableD2xxTest, SwitchingWhileTheLinkThreadRuns) {
    ASSERT_TRUE(test::UsesTemporaryStateFolder());
    FakeD2xx a, b;
    CSwitchableD2xx device(std::make_unique<Borrowed>(a));
    test::RecordingPoster poster;
    test::RecordingMessageBox boxes;
    {
        // The link lives in an inner block, so it is gone before the counts are compared; a thread
        // still running could be between an open and its close.
        CControllerLink link(device, poster, boxes);
        ASSERT_TRUE(link.Start(1));
        for (int i = 0; i < 50; ++i) {
            // The link starts on a, so round 0 switches to b and round 49 ends on a. Each round
            // hands over a new wrapper and destroys none of the fakes, so their counts run on
            // through all 50 switches.
            device.Switch(std::make_unique<Borrowed>(i % 2 == 0 ? b : a));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        link.RequestStop();
        EXPECT_TRUE(link.WaitStopped(std::chrono::seconds(5)));
    }
    // Every port opened was closed again, on the backend that opened it.
    EXPECT_EQ(a.Calls(FakeD2xx::kOpen) - a.Calls(FakeD2xx::kClose), 0);
    // Only the difference is fixed, as the number of opens depends on how the ticks fall between
    // the switches. A close sent to the wrong backend would leave one fake at 1 and the other at
    // -1.
    EXPECT_EQ(b.Calls(FakeD2xx::kOpen) - b.Calls(FakeD2xx::kClose), 0);
}

}  // namespace
}  // namespace corvane
