#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "link/ControllerLink.h"
#include "link/LinkTestLog.h"
#include "support/FakeD2xx.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingPoster.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using test::FakeD2xx;
using Bytes = std::vector<std::uint8_t>;

const Bytes kPayloadA = {0x00, 0xFD, 0x06, 0x01};
// The 0x1B inside makes the wire form carry a doubled byte in its payload, so tests using it also
// cover unescaping.
const Bytes kPayloadB = {0x00, 0xFD, 0x02, 0x05, 0x00, 0x1B, 0x07};
// The frame of kPayloadA with header 0x00: its CRC high byte 0x1B is doubled.
const Bytes kFrameA = {0x1B, 0x02, 0x00, 0x04, 0x00, 0xFD, 0x06, 0x01, 0x1B, 0x1B, 0x84};

// The wire form of payload, as a controller using the given header byte would send it.
Bytes Frame(const Bytes& payload, std::uint8_t header = 0x00) {
    // A freshly reset codec puts 0x00 in the header, which needs no doubling. The header is
    // therefore a single byte at index 2, right after the two lead-in bytes, and can be
    // overwritten in place.
    CFrameCodec codec;
    codec.ResetCodec();
    EXPECT_TRUE(codec.AssembleFrame(payload.data(), payload.size()));
    Bytes frame(codec.TransmitBuffer(), codec.TransmitBuffer() + codec.TransmitLength());
    frame[2] = header;  // not covered by the CRC; keep it clear of 0x1B
    return frame;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void Append(Bytes& a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
}

// An item carries its payload length in byte 0 and the payload from byte 1 on; for kPayloadA that
// is a 4 followed by four bytes.
Bytes Payload(const InboundItem& item) {
    return Bytes(&item[1], &item[1] + item[0]);
}

class ControllerLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The link writes to a log that some tests read back, so nothing runs unless the state
        // folder is a temporary one.
        ASSERT_TRUE(test::UsesTemporaryStateFolder());
        m_link.OnThreadStart();
    }

    // Plugs the device in and runs the tick that connects.
    void Connect() {
        m_device.Plug();
        m_link.OnThreadTick();
        ASSERT_EQ(m_poster.Count(WM_CONTROLLER_CONNECTED), 1u);
        m_link.SetControllerDetected(1);  // as the main frame does on 0x8001
        // Forgets the connect notice, so later counts in a test cover just what happened after
        // connecting.
        m_poster.Clear();
    }

    // Sends the version query whose reply kPayloadA is, as the program would, so that a reply
    // of that kind is waited for.
    void Ask(int times = 1) {
        for (int i = 0; i < times; ++i)
            ASSERT_GT(m_link.Send(kPayloadA.data(), kPayloadA.size()), 0u);
        ASSERT_EQ(m_link.WriteWaiting(), static_cast<std::size_t>(times));
        m_device.ClearWritten();
    }

    // Starts unplugged, so a test decides when the first open can succeed.
    FakeD2xx m_device{false};
    test::RecordingPoster m_poster;
    test::RecordingMessageBox m_boxes;
    // Declared last because it holds on to the three objects above: members are destroyed in
    // reverse order, so the link goes first, while they still exist.
    CControllerLink m_link{m_device, m_poster, m_boxes};
};

// A missing controller is a normal state: five ticks make five open attempts, with no message and
// no box that would otherwise come back on every tick.
TEST_F(ControllerLinkTest, WithoutDeviceEveryTickRetriesOpenSilently) {
    for (int i = 0; i < 5; ++i) m_link.OnThreadTick();
    EXPECT_EQ(m_device.Calls(FakeD2xx::kOpen), 5);
    EXPECT_TRUE(m_poster.Messages().empty());
    EXPECT_EQ(m_boxes.Count(), 0u);
    EXPECT_EQ(m_link.IsControllerDetected(), 0);
}

TEST_F(ControllerLinkTest, PluggingInPostsConnectedOnceAndConfiguresTheLine) {
    m_link.OnThreadTick();
    m_device.Plug();
    m_link.OnThreadTick();
    EXPECT_EQ(m_poster.Messages(), std::vector<unsigned>{WM_CONTROLLER_CONNECTED});
    EXPECT_EQ(m_device.BaudRate(), 19200u);
    EXPECT_EQ(m_device.DataCharacteristics(), (std::array<int, 3>{8, 0, 0}));
    EXPECT_EQ(m_device.FlowControl(), 0);
    // The connecting tick reads nothing.
    EXPECT_EQ(m_device.Calls(FakeD2xx::kGetStatus), 0);

    for (int i = 0; i < 4; ++i) m_link.OnThreadTick();
    EXPECT_EQ(m_poster.Count(WM_CONTROLLER_CONNECTED), 1u);
    // One refused open before plugging in and one that succeeded. The four ticks after that add
    // none; they poll the status once each instead.
    EXPECT_EQ(m_device.Calls(FakeD2xx::kOpen), 2);
    EXPECT_EQ(m_device.Calls(FakeD2xx::kGetStatus), 4);
}

TEST_F(ControllerLinkTest, ConfigurationFailuresArePostedOnceButStillConnect) {
    m_device.Plug();
    m_device.Fail(FakeD2xx::kSetBaudRate, FT_INVALID_BAUD_RATE, 1);
    m_device.Fail(FakeD2xx::kSetDataCharacteristics, FT_IO_ERROR, 1);
    m_link.OnThreadTick();
    EXPECT_EQ(m_poster.Messages(),
              (std::vector<unsigned>{WM_CONTROLLER_FAILED, WM_CONTROLLER_CONNECTED}));
    // The first failure of the connection is told; the log has both. No box on this thread.
    EXPECT_EQ(m_link.TakeFailure(), "USB function SetBaudRate failed: FT_INVALID_BAUD_RATE");
    EXPECT_EQ(m_link.TakeFailure(), "");
    EXPECT_EQ(m_boxes.Count(), 0u);
    EXPECT_EQ(test::Occurrences(test::LogText(), "SetDataParameters failed: FT_IO_ERROR"), 1u);
}

TEST_F(ControllerLinkTest, UnpluggingPostsDisconnectedOnceThenRetriesSilently) {
    Connect();
    m_device.Unplug();
    m_link.OnThreadTick();
    EXPECT_EQ(m_poster.Messages(), std::vector<unsigned>{WM_CONTROLLER_DISCONNECTED});
    EXPECT_EQ(m_device.OpenHandles(), 0u);  // the port was closed

    // Counted from here because Connect and the tick that noticed the unplug have already used the
    // device. The three following ticks must each try one open, without posting a second
    // disconnect.
    const int opens = m_device.Calls(FakeD2xx::kOpen);
    for (int i = 0; i < 3; ++i) m_link.OnThreadTick();
    EXPECT_EQ(m_device.Calls(FakeD2xx::kOpen), opens + 3);
    EXPECT_EQ(m_poster.Messages().size(), 1u);
    EXPECT_EQ(m_boxes.Count(), 0u);

    m_device.Plug();
    m_link.OnThreadTick();
    // Connect cleared the first notice, so the one counted here belongs to the reconnect.
    EXPECT_EQ(m_poster.Count(WM_CONTROLLER_CONNECTED), 1u);
}

// Checks that a half-received frame is forgotten between two connections. If it were kept, the
// receiver would still want three payload bytes and a CRC. It would drop the new frame's lead-in,
// take 00 07 00 as payload and FD 02 as the CRC, fail the check, and ignore the rest of the new
// frame, so kPayloadB would be lost.
TEST_F(ControllerLinkTest, AFrameCutByAnUnplugDoesNotSwallowTheFirstFrameAfterReconnect) {
    Connect();
    const Bytes cut = Frame(kPayloadA);
    m_device.QueuePoll(Bytes(cut.begin(), cut.begin() + 5));  // lead-in, header, length, 1 byte
    m_link.OnThreadTick();
    EXPECT_FALSE(m_link.Dequeue());
    m_device.Unplug();
    m_link.OnThreadTick();
    m_device.Plug();
    m_link.OnThreadTick();
    ASSERT_EQ(m_poster.Count(WM_CONTROLLER_CONNECTED), 1u);

    m_device.QueuePoll(Frame(kPayloadB));
    m_link.OnThreadTick();
    InboundItem item = m_link.Dequeue();
    ASSERT_TRUE(item);
    EXPECT_EQ(Payload(item), kPayloadB);
}

TEST_F(ControllerLinkTest, AGoodFrameIsQueuedAndAnnounced) {
    Connect();
    Ask();
    m_device.QueuePoll(kFrameA);
    m_link.OnThreadTick();
    EXPECT_EQ(m_poster.Messages(), std::vector<unsigned>{WM_USER});
    InboundItem item = m_link.Dequeue();
    ASSERT_TRUE(item);
    EXPECT_EQ(item[0], 4);
    EXPECT_EQ(Payload(item), kPayloadA);
    EXPECT_FALSE(m_link.Dequeue());
}

// A diagnostic trace text or a query reply, numbered so that order shows.
Bytes Trace(std::uint8_t n) {
    // The letter repeats after 26 traces, but the raw number behind it keeps payloads distinct for
    // all 256 values. For n = 27 that number is 0x1B and gets doubled on the wire.
    return {0x00, 0xFD, 0x07, 0x08, 0x00, static_cast<std::uint8_t>('a' + n % 26), n, 0x00};
}
// Differs from a trace from the third byte on, 0x06 against 0x07; the overflow test needs the
// queue to tell the two kinds apart.
Bytes Reply(std::uint8_t n) {
    return {0x00, 0xFD, 0x06, 0x01, 0x00, n};
}

// Builds the wire bytes of count consecutive traces, back to back. The sum first + count must not
// exceed 255: it is an int, while n wraps to 0 after 255 and would never reach a larger limit.
Bytes Frames(std::uint8_t first, std::uint8_t count) {
    Bytes wire;
    for (std::uint8_t n = first; n < first + count; ++n) Append(wire, Frame(Trace(n)));
    return wire;
}

// The two vectors run in parallel, indexed by tick, and must have the same length; an empty inner
// list means that the tick delivers nothing.
struct BurstCase {
    const char* name;
    std::vector<Bytes> arrivals;                      // what arrives before each tick
    std::vector<std::vector<Bytes>> deliveredInTick;  // what each tick queues, in order
};

// The payloads expected from Frames called with the same arguments, so the same limit on first +
// count applies.
std::vector<Bytes> Traces(std::uint8_t first, std::uint8_t count) {
    std::vector<Bytes> payloads;
    for (std::uint8_t n = first; n < first + count; ++n) payloads.push_back(Trace(n));
    return payloads;
}

// Checks that one tick takes everything that has arrived, rather than one frame per tick, and that
// an incomplete frame waits for its remainder. In the last row the first tick sees half of trace 5
// and queues nothing; the second completes it and also delivers trace 6.
TEST_F(ControllerLinkTest, EveryFrameCompleteInATickIsQueuedInThatTickInOrder) {
    const Bytes cut = Frame(Trace(5));
    const std::size_t half = cut.size() / 2;
    const Bytes head(cut.begin(), cut.begin() + half), tail(cut.begin() + half, cut.end());
    const std::vector<BurstCase> cases = {
        {"one frame", {Frames(0, 1)}, {Traces(0, 1)}},
        {"two frames", {Frames(0, 2)}, {Traces(0, 2)}},
        {"five frames", {Frames(0, 5)}, {Traces(0, 5)}},
        {"five frames and a cut one",
         {Concat(Frames(0, 5), head), tail},
         {Traces(0, 5), Traces(5, 1)}},
        {"one frame over two ticks", {head, Concat(tail, Frames(6, 1))}, {{}, Traces(5, 2)}},
    };
    for (const BurstCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device, poster and link for each row, so that a half frame or an uncollected
        // notice cannot leak into the next one. The boxes are shared and checked once at the end.
        FakeD2xx device{false};
        test::RecordingPoster poster;
        CControllerLink link{device, poster, m_boxes};
        link.OnThreadStart();
        device.Plug();
        // Uses up the connecting tick, which reads nothing, so that index 0 of the arrivals is the
        // first tick that reads.
        link.OnThreadTick();
        poster.Clear();
        for (std::size_t tick = 0; tick < c.arrivals.size(); ++tick) {
            SCOPED_TRACE(tick);
            device.Feed(c.arrivals[tick]);
            link.OnThreadTick();
            EXPECT_EQ(device.Waiting(), 0u);  // nothing left behind in the device
            const std::vector<Bytes>& expected = c.deliveredInTick[tick];
            EXPECT_EQ(poster.Count(WM_USER), expected.size());  // one notice per item
            for (const Bytes& payload : expected) {
                InboundItem item = link.Dequeue();
                ASSERT_TRUE(item);
                EXPECT_EQ(Payload(item), payload);
            }
            EXPECT_FALSE(link.Dequeue());
            poster.Clear();
        }
    }
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(ControllerLinkTest, PastTheBoundOldDiagnosticsGoAndRepliesStay) {
    Connect();
    // Traces pile up while nothing is dequeued (a handler's box is open), two replies among them.
    const std::size_t bound = CInboundQueue::kDefaultBound;
    Bytes wire;
    for (std::size_t n = 0; n < bound - 4; ++n) Append(wire, Frame(Trace(std::uint8_t(n))));
    Append(wire, Frame(Reply(1)));
    for (std::size_t n = 0; n < 200; ++n) Append(wire, Frame(Trace(std::uint8_t(n))));
    Append(wire, Frame(Reply(2)));
    for (std::size_t n = 0; n < 5; ++n) Append(wire, Frame(Trace(std::uint8_t(n))));
    const std::size_t offered = bound - 4 + 1 + 200 + 1 + 5;
    Ask(2);  // the two replies are waited for
    const std::size_t dropped = offered - bound;

    const std::string line = std::to_string(dropped) +
                             " diagnostic messages from the Zone "
                             "Controller were dropped";
    const std::size_t before = test::Occurrences(test::LogText(), line);
    m_device.Feed(wire);
    m_link.OnThreadTick();
    EXPECT_EQ(m_poster.Count(WM_USER), offered);
    m_link.OnThreadTick();  // the spell of dropping is over: one line says how many
    m_link.OnThreadTick();
    EXPECT_EQ(test::Occurrences(test::LogText(), line), before + 1);

    std::vector<Bytes> kept;
    while (InboundItem item = m_link.Dequeue()) kept.push_back(Payload(item));
    ASSERT_EQ(kept.size(), bound);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), Reply(1)), 1);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), Reply(2)), 1);
    // The oldest traces went: what is left starts with the trace just after the dropped ones.
    EXPECT_EQ(kept.front(), Trace(std::uint8_t(dropped)));
    EXPECT_EQ(kept.back(), Trace(4));
}

// The program ends in the middle of a spell of dropping: the spell's line is written at the
// thread's end, not lost with it.
TEST_F(ControllerLinkTest, DiagnosticsDroppedJustBeforeTheEndAreStillLogged) {
    Connect();
    const std::size_t dropped = 37;
    Bytes wire;
    for (std::size_t n = 0; n < CInboundQueue::kDefaultBound + dropped; ++n)
        Append(wire, Frame(Trace(std::uint8_t(n))));
    const std::string line =
        std::to_string(dropped) + " diagnostic messages from the Zone Controller were dropped";
    const std::size_t before = test::Occurrences(test::LogText(), line);
    m_device.Feed(wire);
    m_link.OnThreadTick();  // drops; the spell is not over yet
    EXPECT_EQ(test::Occurrences(test::LogText(), line), before);
    m_link.OnThreadEnd();
    EXPECT_EQ(test::Occurrences(test::LogText(), line), before + 1);
}

// A controller that talks without being asked: a flood of ZC_OK command replies and a few
// version replies, none waited for. None is queued or announced, each kind gets one line once
// its spell is over and the later ones one more at the end, and a reply asked for still passes.
TEST_F(ControllerLinkTest, UnaskedRepliesGoNoFurtherAndAreLoggedOncePerKind) {
    Connect();
    const Bytes commandOk = {0x00, 0xFD, 0x05, 0x05, 0x00};
    constexpr std::size_t kFlood = 10000;
    Bytes wire;
    for (std::size_t n = 0; n < kFlood; ++n) Append(wire, Frame(commandOk));
    for (int n = 0; n < 3; ++n) Append(wire, Frame(kPayloadA));
    const auto line = [](std::size_t count, const char* kind) {
        return std::to_string(count) + " replies of message type " + kind +
               " came from the Zone Controller without a request and were ignored";
    };
    const std::string log = test::LogText();
    m_device.Feed(wire);
    m_link.OnThreadTick();
    EXPECT_EQ(m_poster.Count(WM_USER), 0u);
    EXPECT_FALSE(m_link.Dequeue());
    m_link.OnThreadTick();  // the spell is over
    EXPECT_EQ(test::Occurrences(test::LogText(), line(kFlood, "5, function code 5")),
              test::Occurrences(log, line(kFlood, "5, function code 5")) + 1);
    EXPECT_EQ(test::Occurrences(test::LogText(), line(3, "6, function code 1")),
              test::Occurrences(log, line(3, "6, function code 1")) + 1);

    // Later ones are counted, not logged one spell at a time.
    const std::string before = test::LogText();
    for (int n = 0; n < 5; ++n) m_device.Feed(Frame(commandOk));
    m_link.OnThreadTick();
    m_link.OnThreadTick();
    EXPECT_EQ(test::LogText().size(), before.size());

    // Asked for, the same kind of reply is handed on.
    ASSERT_GT(m_link.Send(commandOk.data(), commandOk.size()), 0u);
    m_link.WriteWaiting();
    m_device.Feed(Frame(commandOk));
    m_link.OnThreadTick();
    EXPECT_EQ(m_poster.Count(WM_USER), 1u);
    ASSERT_TRUE(m_link.Dequeue());

    m_link.OnThreadEnd();
    EXPECT_EQ(
        test::Occurrences(test::LogText(), "5 more replies of message type 5, function code 5"),
        test::Occurrences(before, "5 more replies of message type 5, function code 5") + 1);
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(ControllerLinkTest, BadCrcIsDroppedAndTheNextGoodFrameIsDelivered) {
    Connect();
    Bytes bad = Frame(kPayloadB);
    bad[4] ^= 0x01;  // a payload byte changed in transit
    m_device.QueuePoll(bad);
    m_link.OnThreadTick();
    EXPECT_EQ(m_poster.Count(WM_USER), 0u);
    EXPECT_FALSE(m_link.Dequeue());

    Ask();
    m_device.QueuePoll(Frame(kPayloadA));
    m_link.OnThreadTick();
    EXPECT_EQ(m_poster.Count(WM_USER), 1u);
    InboundItem item = m_link.Dequeue();
    ASSERT_TRUE(item);
    EXPECT_EQ(Payload(item), kPayloadA);
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(ControllerLinkTest, FrameSplitAcrossPollsAndReadsIsDeliveredOnce) {
    Connect();
    const Bytes frame = Concat({0x55, 0xAA}, Frame(kPayloadB));  // garbage first
    // One byte per Read within polls of three bytes. With the two garbage bytes in front, the
    // polls end after the 1B of the lead-in and between the two 1B of the doubled payload byte, so
    // a pending escape has to survive from one poll to the next.
    m_device.SetReadLimit(1);
    for (std::size_t at = 0; at < frame.size(); at += 3)
        m_device.QueuePoll(
            Bytes(frame.begin() + at, frame.begin() + std::min(at + 3, frame.size())));
    // One tick per byte is more than the number of polls queued, so the frame gets through however
    // little a single tick takes.
    for (std::size_t i = 0; i < frame.size(); ++i) m_link.OnThreadTick();
    EXPECT_EQ(m_poster.Count(WM_USER), 1u);
    InboundItem item = m_link.Dequeue();
    ASSERT_TRUE(item);
    EXPECT_EQ(Payload(item), kPayloadB);
}

// Covers a device that reports waiting bytes but hands over none. The link must give up for this
// tick instead of looping on the same status, and pick up the frame later where it stopped.
TEST_F(ControllerLinkTest, AReadThatYieldsNoByteEndsTheTicksReading) {
    Connect();
    const Bytes frame = Frame(kPayloadB);
    const std::size_t half = frame.size() / 2;
    m_device.QueuePoll(Bytes(frame.begin(), frame.begin() + half));
    m_link.OnThreadTick();

    // Bytes reported waiting but none delivered: one Read, and nothing made up for the codec.
    m_device.Feed(Bytes(frame.begin() + half, frame.end()));
    m_device.SetReadLimit(0);
    // Taken just before the tick, since the first half of the frame has already cost some reads.
    const int reads = m_device.Calls(FakeD2xx::kRead);
    m_link.OnThreadTick();
    EXPECT_EQ(m_device.Calls(FakeD2xx::kRead), reads + 1);
    EXPECT_EQ(m_boxes.Count(), 0u);

    // Had a byte been invented mid-frame, this frame would now fail its CRC.
    m_device.SetReadLimit(1000);
    m_link.OnThreadTick();
    InboundItem item = m_link.Dequeue();
    ASSERT_TRUE(item);
    EXPECT_EQ(Payload(item), kPayloadB);
}

// An open port is not enough for Send: the detected flag is separate, and connecting does not set
// it. The command is refused before it reaches the device, with one box and a return value of 0.
TEST_F(ControllerLinkTest, SendWhileNotDetectedShowsTheBoxAndWritesNothing) {
    m_device.Plug();
    m_link.OnThreadTick();  // the port is open, but the main frame has not said so yet
    EXPECT_EQ(m_link.Send(kPayloadA.data(), kPayloadA.size()), 0u);
    EXPECT_EQ(m_device.Calls(FakeD2xx::kWrite), 0);
    EXPECT_TRUE(m_device.Written().empty());
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Calls()[0].text, "Command failed. The Zone Controller was not detected.");
    EXPECT_EQ(m_boxes.Calls()[0].type, MB_OK | MB_ICONHAND);
}

TEST_F(ControllerLinkTest, SendWritesTheWholeFrameInOneCall) {
    Connect();
    EXPECT_EQ(m_link.Send(kPayloadA.data(), kPayloadA.size()), kFrameA.size());
    EXPECT_EQ(m_device.Calls(FakeD2xx::kWrite), 0) << "Send only hands the frame over";
    EXPECT_EQ(m_link.WriteWaiting(), 1u);
    EXPECT_EQ(m_device.Written(), kFrameA);
    EXPECT_EQ(m_device.Calls(FakeD2xx::kWrite), 1);

    // The longest payload, all escape bytes: far beyond 200 bytes on the wire, one write,
    // nothing cut.
    m_device.ClearWritten();
    const Bytes escapes(185, 0x1B);
    const Bytes frame = Frame(escapes);
    EXPECT_GE(frame.size(), 2u + 1 + 1 + 2 * 185 + 2);
    EXPECT_EQ(m_link.Send(escapes.data(), escapes.size()), frame.size());
    EXPECT_EQ(m_link.WriteWaiting(), 1u);
    EXPECT_EQ(m_device.Written(), frame);
    EXPECT_EQ(m_device.Calls(FakeD2xx::kWrite), 2);
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(ControllerLinkTest, SendEchoesTheHeaderOfTheLastReceivedFrame) {
    Connect();
    m_device.QueuePoll(Frame(kPayloadB, 0x07));
    m_link.OnThreadTick();
    ASSERT_TRUE(m_link.Dequeue());
    m_link.Send(kPayloadA.data(), kPayloadA.size());
    m_link.WriteWaiting();
    const Bytes written = m_device.Written();
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 3), (Bytes{0x1B, 0x02, 0x07}));
}

TEST_F(ControllerLinkTest, SendAfterTheLinkClosedThePortFailsWithAPostedReport) {
    Connect();
    m_device.Unplug();
    m_link.OnThreadTick();  // closes; the main frame has not yet handled 0x8002
    EXPECT_EQ(m_link.Send(kPayloadA.data(), kPayloadA.size()), kFrameA.size());
    EXPECT_EQ(m_link.WriteWaiting(), 0u);
    EXPECT_EQ(m_poster.Count(WM_CONTROLLER_FAILED), 1u);
    EXPECT_EQ(m_link.TakeFailure(), "USB function Write failed: FT_INVALID_HANDLE");
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(ControllerLinkTest, WriteFailuresAreToldOncePerConnection) {
    Connect();
    m_device.Fail(FakeD2xx::kWrite, FT_IO_ERROR);
    for (int i = 0; i < 3; ++i) {
        m_link.Send(kPayloadA.data(), kPayloadA.size());
        EXPECT_EQ(m_link.WriteWaiting(), 0u);
    }
    EXPECT_EQ(m_poster.Count(WM_CONTROLLER_FAILED), 1u);
    EXPECT_EQ(m_link.TakeFailure(), "USB function Write failed: FT_IO_ERROR");

    // A new connection tells its own first failure.
    m_device.Unplug();
    m_link.OnThreadTick();
    m_device.Plug();
    m_link.OnThreadTick();
    m_link.Send(kPayloadA.data(), kPayloadA.size());
    m_link.WriteWaiting();
    EXPECT_EQ(m_poster.Count(WM_CONTROLLER_FAILED), 2u);
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(ControllerLinkTest, FramesWaitingToBeWrittenAreBounded) {
    Connect();
    for (std::size_t i = 0; i < CControllerLink::kMaxWaitingFrames; ++i)
        ASSERT_EQ(m_link.Send(kPayloadA.data(), kPayloadA.size()), kFrameA.size());
    EXPECT_EQ(m_link.Send(kPayloadA.data(), kPayloadA.size()), 0u);
    EXPECT_EQ(m_link.WriteWaiting(), CControllerLink::kMaxWaitingFrames);
    EXPECT_EQ(m_link.Send(kPayloadA.data(), kPayloadA.size()), kFrameA.size());
}

TEST_F(ControllerLinkTest, OpenProblemIsExposedAndLoggedOncePerChange) {
    const std::string reason =
        "permission denied on /dev/ttyUSB7: add your user to the group "
        "dialout (usually dialout) and log in again";
    m_device.SetOpenProblem(reason);
    const std::size_t before = test::Occurrences(test::LogText(), reason);
    // Five refused opens with the same reason leave one log line; otherwise a lasting problem
    // would fill the log at the tick rate.
    for (int i = 0; i < 5; ++i) m_link.OnThreadTick();
    EXPECT_EQ(m_link.OpenProblem(), reason);
    EXPECT_EQ(test::Occurrences(test::LogText(), reason), before + 1);

    m_device.SetOpenProblem("");
    m_device.Plug();
    m_link.OnThreadTick();
    // A successful open clears the reason, which is what makes the same text count as a change
    // later on.
    EXPECT_EQ(m_link.OpenProblem(), "");

    // Gone and refused again: the reason is new once more, and logged once more.
    m_device.Unplug();
    m_device.SetOpenProblem(reason);
    // Enough ticks to notice the unplug and then be refused more than once, so that a repeated log
    // line would show.
    for (int i = 0; i < 4; ++i) m_link.OnThreadTick();
    EXPECT_EQ(m_link.OpenProblem(), reason);
    EXPECT_EQ(test::Occurrences(test::LogText(), reason), before + 2);
}

// No device is plugged in and no tick runs, so the value can come from the setter alone.
TEST_F(ControllerLinkTest, DetectedFlagFollowsTheMainFrame) {
    EXPECT_EQ(m_link.IsControllerDetected(), 0);
    m_link.SetControllerDetected(1);
    EXPECT_EQ(m_link.IsControllerDetected(), 1);
    m_link.SetControllerDetected(0);
    EXPECT_EQ(m_link.IsControllerDetected(), 0);
}

TEST_F(ControllerLinkTest, FramesHandedOverBeforeTheEndStillGoOut) {
    Connect();
    ASSERT_EQ(m_link.Send(kPayloadA.data(), kPayloadA.size()), kFrameA.size());
    m_link.OnThreadEnd();
    EXPECT_EQ(m_device.Written(), kFrameA);
    EXPECT_EQ(m_device.OpenHandles(), 0u);
}

TEST_F(ControllerLinkTest, ThreadEndClosesThePort) {
    Connect();
    m_link.OnThreadEnd();
    EXPECT_EQ(m_device.OpenHandles(), 0u);
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST(ControllerLinkLifetimeTest, ItemsLeftAtShutdownAreFreedNotDispatched) {
    FakeD2xx device;
    test::RecordingPoster poster;
    test::RecordingMessageBox boxes;
    {
        CControllerLink link(device, poster, boxes);
        link.OnThreadStart();
        link.OnThreadTick();
        link.SetControllerDetected(1);
        link.Send(kPayloadA.data(), kPayloadA.size());  // kPayloadA answers it
        link.WriteWaiting();
        device.QueuePoll(Concat(Frame(kPayloadA), Frame(kPayloadB)));
        link.OnThreadTick();
        link.OnThreadTick();
        ASSERT_EQ(poster.Count(WM_USER), 2u);
        // Never dequeued: the destructor frees both (the sanitizer builds check it).
    }
    EXPECT_EQ(device.OpenHandles(), 0u);
}

TEST(ControllerLinkThreadTest, RealThreadConnectsDeliversAndStops) {
    FakeD2xx device;
    test::RecordingPoster poster;
    test::RecordingMessageBox boxes;
    CControllerLink link(device, poster, boxes);
    ASSERT_TRUE(link.Start(10));
    ASSERT_TRUE(poster.WaitFor(WM_CONTROLLER_CONNECTED, 5s));
    link.SetControllerDetected(1);

    device.QueuePoll(Frame(kPayloadB));
    ASSERT_TRUE(poster.WaitFor(WM_USER, 5s));
    InboundItem item = link.Dequeue();
    ASSERT_TRUE(item);
    EXPECT_EQ(Payload(item), kPayloadB);

    // A burst arrives at once and is taken while this thread dequeues.
    device.QueuePoll(Frames(0, 40));
    for (std::uint8_t n = 0; n < 40; ++n) {
        ASSERT_TRUE(poster.WaitFor(WM_USER, 5s, 2u + n));
        InboundItem trace = link.Dequeue();
        ASSERT_TRUE(trace);
        EXPECT_EQ(Payload(trace), Trace(n));
    }

    // Sending from this thread while the link thread polls: the link thread writes them.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(link.Send(kPayloadA.data(), kPayloadA.size()), 11u);
    for (int i = 0; i < 500 && device.Written().size() < 20 * kFrameA.size(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(device.Written().size(), 20 * kFrameA.size());

    link.RequestStop();
    EXPECT_TRUE(link.WaitStopped(5s));
    EXPECT_FALSE(link.IsRunning());
    EXPECT_EQ(device.OpenHandles(), 0u);
    EXPECT_EQ(poster.Count(WM_CONTROLLER_CONNECTED), 1u);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST(ControllerLinkThreadTest, UnplugWhileRunningPostsDisconnectedOnce) {
    FakeD2xx device;
    test::RecordingPoster poster;
    test::RecordingMessageBox boxes;
    CControllerLink link(device, poster, boxes);
    ASSERT_TRUE(link.Start(10));
    ASSERT_TRUE(poster.WaitFor(WM_CONTROLLER_CONNECTED, 5s));
    device.Unplug();
    ASSERT_TRUE(poster.WaitFor(WM_CONTROLLER_DISCONNECTED, 5s));
    device.Plug();
    // Waits for a count of 2 because the first connect is still recorded; without it the wait
    // would end at once on the old notice.
    ASSERT_TRUE(poster.WaitFor(WM_CONTROLLER_CONNECTED, 5s, 2));
    link.RequestStop();
    ASSERT_TRUE(link.WaitStopped(5s));
    // The link may have ticked several times while the device was gone, yet one unplug gives one
    // notice.
    EXPECT_EQ(poster.Count(WM_CONTROLLER_DISCONNECTED), 1u);
    EXPECT_EQ(poster.Count(WM_CONTROLLER_CONNECTED), 2u);
}

}  // namespace
}  // namespace corvane
