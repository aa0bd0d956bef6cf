/*
 * Exercises CUsbPort over a scripted device that counts calls and can be told to fail them. A
 * failed operation can surface in three places: its return value, a box recorded through the
 * port's failure sink, and a line in the activity log. The tests pin down which operations use the
 * last two and which fail quietly. They also follow the handle through opening, closing, a failing
 * close and destruction, checking the device's own counts where the port's answer would not show a
 * mistake.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/LinkTestLog.h"
#include "link/PortFailures.h"
#include "link/UsbPort.h"
#include "support/FakeD2xx.h"
#include "support/RecordingMessageBox.h"

namespace corvane {
namespace {

using test::FakeD2xx;
using test::RecordingMessageBox;

// Codes 1 to 18 have names. 19 is the first value past them, and 0xFFFFFFFF is the largest the
// last rows try, so the lookup has to be bounded for large unsigned values too.
TEST(FtStatusTextTest, NamesEveryStatusAndFlagsUnknownOnes) {
    ASSERT_TRUE(test::UsesTemporaryStateFolder());
    const std::vector<std::pair<FT_STATUS, std::string>> rows = {
        {1, "FT_INVALID_HANDLE"},
        {2, "FT_DEVICE_NOT_FOUND"},
        {3, "FT_DEVICE_NOT_OPENED"},
        {4, "FT_IO_ERROR"},
        {5, "FT_INSUFFICIENT_RESOURCES"},
        {6, "FT_INVALID_PARAMETER"},
        {7, "FT_INVALID_BAUD_RATE"},
        {8, "FT_DEVICE_NOT_OPENED_FOR_ERASE"},
        {9, "FT_DEVICE_NOT_OPENED_FOR_WRITE"},
        {10, "FT_FAILED_TO_WRITE_DEVICE"},
        {11, "FT_EEPROM_READ_FAILED"},
        {12, "FT_EEPROM_WRITE_FAILED"},
        {13, "FT_EEPROM_ERASE_FAILED"},
        {14, "FT_EEPROM_NOT_PRESENT"},
        {15, "FT_EEPROM_NOT_PROGRAMMED"},
        {16, "FT_INVALID_ARGS"},
        {17, "FT_NOT_SUPPORTED"},
        {18, "FT_OTHER_ERROR"},
        {19, "Unknown FT_STATUS enum."},
        {255, "Unknown FT_STATUS enum."},
        {0xFFFFFFFFu, "Unknown FT_STATUS enum."},
    };
    for (const auto& [status, text] : rows)
        EXPECT_EQ(CUsbPort::FtStatusText(status), text) << "status " << status;
}

// The port is declared last because it uses the device and the boxes: it is destroyed first, while
// both still exist for the close in its destructor. It starts out closed, so a test that needs a
// handle opens it.
class UsbPortTest : public ::testing::Test {
  protected:
    FakeD2xx m_device;
    RecordingMessageBox m_boxes;
    CUsbPort m_port{m_device, test::BoxFor(m_boxes)};
};

// The last argument asks for silence: with true a failure only shows in the result, with false it
// also makes a box and a log line.
TEST_F(UsbPortTest, CheckFtStatusReportsOrStaysQuiet) {
    EXPECT_TRUE(m_port.CheckFtStatus("Write", FT_OK, false));
    EXPECT_FALSE(m_port.CheckFtStatus("Write", FT_IO_ERROR, true));
    EXPECT_EQ(m_boxes.Count(), 0u);

    const std::string text = "USB function SetBaudRate failed: Unknown FT_STATUS enum.";
    // The log is shared by the whole process and may already hold this text, so the test compares
    // counts before and after instead of expecting exactly one.
    const std::size_t logged = test::Occurrences(test::LogText(), text);
    EXPECT_FALSE(m_port.CheckFtStatus("SetBaudRate", 42, false));
    ASSERT_EQ(m_boxes.Count(), 1u);
    const auto box = m_boxes.Calls()[0];
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.type, MB_OK | MB_ICONHAND);  // an OK button only, marked as an error
    EXPECT_EQ(test::Occurrences(test::LogText(), text), logged + 1);
}

// Each operation: its one device call, its name in the report, and whether it reports.
struct OperationRow {
    const char* name;
    FakeD2xx::Call call;
    bool reported;
    // The port is passed in, not captured, because each row is run twice on the fixture's port:
    // once to succeed and once to fail.
    std::function<bool(CUsbPort&)> run;  // true when the operation's result says success
};

std::vector<OperationRow> OperationRows() {
    // The lambdas capture this array by value, since it is gone when the function returns. Read's
    // lambda is mutable because it writes into its own copy.
    std::uint8_t buffer[4] = {1, 2, 3, 4};
    return {
        {"Read", FakeD2xx::kRead, true,
         [buffer](CUsbPort& p) mutable { return p.Read(buffer, 4) > 0; }},
        {"Write", FakeD2xx::kWrite, true,
         [buffer](CUsbPort& p) { return p.Write(buffer, 4) == 4; }},
        {"SetBaudRate", FakeD2xx::kSetBaudRate, true,
         [](CUsbPort& p) { return p.SetBaudRate(19200); }},
        {"SetDataParameters", FakeD2xx::kSetDataCharacteristics, true,
         [](CUsbPort& p) { return p.SetDataParameters(8, 0, 0); }},
        {"PutFlowControl", FakeD2xx::kSetFlowControl, true,
         [](CUsbPort& p) { return p.PutFlowControl(0); }},
        {"GetStatus", FakeD2xx::kGetStatus, false,
         [](CUsbPort& p) {
             std::uint32_t rx = 0, tx = 0, ev = 0;
             return p.GetStatus(&rx, &tx, &ev);
         }},
        {"PutDTR", FakeD2xx::kSetDtr, false, [](CUsbPort& p) { return p.PutDTR(true); }},
        {"PutDTR", FakeD2xx::kClrDtr, false, [](CUsbPort& p) { return p.PutDTR(false); }},
        {"UserEESize", FakeD2xx::kEeUaSize, false, [](CUsbPort& p) { return p.UserEESize() != 0; }},
        {"Close", FakeD2xx::kClose, false, [](CUsbPort& p) { return p.Close(); }},
    };
}

// Runs each row through a success and then a forced failure. PutDTR has two rows because switching
// the line on and off are different device calls.
TEST_F(UsbPortTest, EachOperationMakesOneCallAndReportsOnlyWhereItShould) {
    for (const OperationRow& row : OperationRows()) {
        SCOPED_TRACE(row.name);
        m_boxes.Clear();
        if (!m_port.IsOpen()) {
            ASSERT_TRUE(m_port.Open());
        }
        // Read counts as a success only when it returns more than 0 bytes, so something must be
        // waiting.
        m_device.Feed({0x55, 0x66});

        // Success: one call of its own, nothing shown.
        const int before = m_device.Calls(row.call);
        // Calls are compared with the count taken just before, which leaves out those made by
        // earlier rows or by opening the port.
        EXPECT_TRUE(row.run(m_port));
        EXPECT_EQ(m_device.Calls(row.call), before + 1);
        EXPECT_EQ(m_boxes.Count(), 0u);

        // Failure.
        const std::string text = std::string("USB function ") + row.name + " failed: FT_IO_ERROR";
        const std::size_t logged = test::Occurrences(test::LogText(), text);
        // The Close row has just closed the port by succeeding; without reopening, its second run
        // would never reach the device and the forced failure would go untested.
        if (!m_port.IsOpen()) {
            ASSERT_TRUE(m_port.Open());
        }
        // Set up after the reopening, so that the failure meets the operation under test.
        m_device.Fail(row.call, FT_IO_ERROR, 1);
        EXPECT_FALSE(row.run(m_port));
        if (row.reported) {
            ASSERT_EQ(m_boxes.Count(), 1u);
            EXPECT_EQ(m_boxes.Calls()[0].text, text);
            EXPECT_EQ(m_boxes.Calls()[0].type, MB_OK | MB_ICONHAND);
            EXPECT_EQ(test::Occurrences(test::LogText(), text), logged + 1);
        } else {
            EXPECT_EQ(m_boxes.Count(), 0u);
            EXPECT_EQ(test::Occurrences(test::LogText(), text), logged);
        }
    }
}

// A missing device is an ordinary condition and not a reported failure. The same port object can
// try again once the device is plugged in.
TEST_F(UsbPortTest, OpenWithoutDeviceFailsQuietlyAndStaysClosed) {
    m_device.Unplug();
    EXPECT_FALSE(m_port.Open());
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_EQ(m_boxes.Count(), 0u);
    m_device.Plug();
    EXPECT_TRUE(m_port.Open());
    EXPECT_TRUE(m_port.IsOpen());
}

// False here means there was nothing to close; the call count tells this apart from a close that
// the device refused.
TEST_F(UsbPortTest, CloseOnClosedPortMakesNoCallAndShowsNothing) {
    EXPECT_FALSE(m_port.Close());
    EXPECT_EQ(m_device.Calls(FakeD2xx::kClose), 0);
    EXPECT_EQ(m_boxes.Count(), 0u);
}

// The result tells how the device call went, but the port is closed either way, so a stale handle
// is not used again.
TEST_F(UsbPortTest, CloseForgetsTheHandleEvenWhenTheCallFails) {
    ASSERT_TRUE(m_port.Open());
    m_device.Fail(FakeD2xx::kClose, FT_IO_ERROR, 1);
    EXPECT_FALSE(m_port.Close());
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_EQ(m_boxes.Count(), 0u);
}

// Unlike Close, Write does not stop at a closed port: the call still goes to the device, which
// refuses it with FT_INVALID_HANDLE, and that status becomes the report.
TEST_F(UsbPortTest, WriteOnClosedPortFailsWithAReport) {
    const std::uint8_t bytes[3] = {1, 2, 3};
    EXPECT_EQ(m_port.Write(bytes, 3), 0u);
    EXPECT_EQ(m_device.Calls(FakeD2xx::kWrite), 1);
    EXPECT_TRUE(m_device.Written().empty());
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], "USB function Write failed: FT_INVALID_HANDLE");
}

TEST_F(UsbPortTest, ReadAndWriteMoveBytesAndTellTheCount) {
    ASSERT_TRUE(m_port.Open());
    // The zero in the middle shows that the length decides what is sent, not the content.
    const std::uint8_t out[4] = {0x1B, 0x02, 0x00, 0xFF};
    EXPECT_EQ(m_port.Write(out, 4), 4u);
    EXPECT_EQ(m_device.Written(), (FakeD2xx::Bytes{0x1B, 0x02, 0x00, 0xFF}));

    m_device.Feed({7, 8, 9});
    std::uint32_t rx = 0, tx = 0, ev = 0;
    // Asking for the status takes nothing from the input: rx says 3, and the Read after it still
    // gets all 3 bytes.
    ASSERT_TRUE(m_port.GetStatus(&rx, &tx, &ev));
    EXPECT_EQ(rx, 3u);
    std::uint8_t in[8] = {};
    EXPECT_EQ(m_port.Read(in, 8), 3u);  // no more than was waiting
    EXPECT_EQ(in[0], 7);
    EXPECT_EQ(in[2], 9);
    EXPECT_EQ(m_port.UserEESize(), FakeD2xx::kUserAreaSize);
}

// Zero doubles as the failure value, so a caller cannot tell a failed call from an empty user
// area.
TEST_F(UsbPortTest, UserEESizeIsZeroWhenTheCallFails) {
    ASSERT_TRUE(m_port.Open());
    m_device.Fail(FakeD2xx::kEeUaSize, FT_NOT_SUPPORTED);
    EXPECT_EQ(m_port.UserEESize(), 0u);
}

TEST(UsbPortLifetimeTest, DestroyingAnOpenPortClosesItWithoutReport) {
    FakeD2xx device;
    RecordingMessageBox boxes;
    device.Fail(FakeD2xx::kClose, FT_IO_ERROR);  // even a failing close is not reported
    {
        CUsbPort port(device, test::BoxFor(boxes));
        ASSERT_TRUE(port.Open());
    }
    // One attempt and no retry, although the close failed.
    EXPECT_EQ(device.Calls(FakeD2xx::kClose), 1);
    EXPECT_EQ(boxes.Count(), 0u);

    device.ClearFailure(FakeD2xx::kClose);
    { CUsbPort port(device, test::BoxFor(boxes)); }  // closed: nothing to do
    // Still 1, the call from the first port: destroying a port that was never opened does not
    // touch the device.
    EXPECT_EQ(device.Calls(FakeD2xx::kClose), 1);
}

// The port would look open whether or not the first handle was released, so the test asks the
// device how many handles are open: 2 would mean a leak.
TEST(UsbPortLifetimeTest, OpeningAnOpenPortDoesNotLeakTheOldHandle) {
    FakeD2xx device;
    RecordingMessageBox boxes;
    CUsbPort port(device, test::BoxFor(boxes));
    ASSERT_TRUE(port.Open());
    ASSERT_TRUE(port.Open());
    EXPECT_EQ(device.OpenHandles(), 1u);
}

}  // namespace
}  // namespace corvane
