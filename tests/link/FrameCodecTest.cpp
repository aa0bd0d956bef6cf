#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "link/FrameCodec.h"

namespace corvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAreArray;

// Tokens are separated by white space, and an empty text gives an empty vector, which the CRC
// table uses for its zero-length row.
Bytes Hex(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    std::string token;
    while (in >> token) out.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    return out;
}

// Leaves a space after each copy, so the result can be joined directly to the text that follows. A
// pair such as "1B 1B" works as well as a single byte.
std::string Repeat(const std::string& hexByte, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += hexByte + " ";
    return out;
}

struct Ended {
    bool good;
    std::uint8_t header;
    Bytes payload;  // compared for good frames only
};

// Feeds one read's raw bytes and collects every frame that ended among them.
std::vector<Ended> Feed(CFrameCodec& codec, const Bytes& raw) {
    std::vector<Ended> ended;
    codec.Receive(raw.data(), raw.size(), [&](const CFrameCodec::Received& frame) {
        const bool good = frame.fault == CFrameCodec::Received::kGood;
        ended.push_back({good, codec.HeaderByte(),
                         good ? Bytes(frame.payload, frame.payload + frame.length) : Bytes{}});
    });
    return ended;
}

// Lead-in 1B 02, header 00, length 04, four payload bytes, then CRC 0x1B84, whose high byte is
// doubled: 11 bytes on the wire.
const std::string kGolden = "1B 02 00 04 00 FD 06 01 1B 1B 84";
const Bytes kGoldenPayload = {0x00, 0xFD, 0x06, 0x01};

// The strings in feeds go through the same codec in turn, so splitting a stream there must not
// change the result.
struct RxCase {
    const char* name;
    std::vector<std::string> feeds;  // each string is one read from the port
    std::vector<Ended> expected;
};

const std::vector<RxCase>& RxCases() {
    // The accepted lengths are 3 to 185, and the rows test both sides of each limit. In the row
    // with the 0x1B length, 0x1B is 27, so the length byte and all 27 payload bytes are doubled.
    // In the row with the unpaired ESC, 1B 06 vanishes, the payload becomes 00 FD 01 1B, and 84 00
    // is taken as its CRC; the extra 00 is there to complete that bad frame before the good one
    // begins.
    static const std::vector<RxCase> cases = {
        {"golden frame", {kGolden}, {{true, 0x00, kGoldenPayload}}},
        {"length 2 is bad, then resync",
         {"1B 02 00 02", kGolden},
         {{false, 0x00, {}}, {true, 0x00, kGoldenPayload}}},
        {"length 3 accepted", {"1B 02 00 03 06 01 02 A1 D3"}, {{true, 0x00, {0x06, 0x01, 0x02}}}},
        {"length 185 accepted",
         {"1B 02 00 B9 " + Repeat("A5", 185) + "40 70"},
         {{true, 0x00, Bytes(185, 0xA5)}}},
        {"length 186 is bad; its bytes are ignored",
         {"1B 02 00 BA " + Repeat("A5", 186) + "DD 8B " + kGolden},
         {{false, 0x00, {}}, {true, 0x00, kGoldenPayload}}},
        {"ESC STX mid-payload is dropped",
         {"1B 02 00 04 00 FD 1B 02 06 01 1B 1B 84"},
         {{true, 0x00, kGoldenPayload}}},
        {"ESC STX in the CRC is dropped",
         {"1B 02 00 04 00 FD 06 01 1B 1B 1B 02 84"},
         {{true, 0x00, kGoldenPayload}}},
        {"ESC 41 mid-payload vanishes",
         {"1B 02 00 04 00 FD 1B 41 06 01 1B 1B 84"},
         {{true, 0x00, kGoldenPayload}}},
        {"lead-in and escape split across reads",
         {"1B", "02 00 04 00 FD 06 01 1B", "1B 84"},
         {{true, 0x00, kGoldenPayload}}},
        {"garbage before the frame",
         {"00 FF 02 41 1B 41 02 1B 1B 02 13 " + kGolden},
         {{true, 0x00, kGoldenPayload}}},
        {"0x1B header doubled",
         {"1B 02 1B 1B 04 00 FD 06 01 1B 1B 84"},
         {{true, 0x1B, kGoldenPayload}}},
        {"0x1B length doubled",
         {"1B 02 00 1B 1B " + Repeat("1B 1B", 27) + "D7 FF"},
         {{true, 0x00, Bytes(27, 0x1B)}}},
        {"0x1B payload byte doubled",
         {"1B 02 00 04 00 FD 1B 1B 01 6E AB"},
         {{true, 0x00, {0x00, 0xFD, 0x1B, 0x01}}}},
        {"0x1B CRC low byte doubled",
         {"1B 02 00 04 00 FD 00 19 22 1B 1B"},
         {{true, 0x00, {0x00, 0xFD, 0x00, 0x19}}}},
        {"several frames in one read",
         {kGolden + " 1B 02 07 05 00 FD 07 08 01 BA D3 1B 02 00 03 06 01 02 A1 D3"},
         {{true, 0x00, kGoldenPayload},
          {true, 0x07, {0x00, 0xFD, 0x07, 0x08, 0x01}},
          {true, 0x00, {0x06, 0x01, 0x02}}}},
        {"resync after bad CRC",
         {"1B 02 00 04 00 FD 06 01 1B 1B 85 " + kGolden},
         {{false, 0x00, {}}, {true, 0x00, kGoldenPayload}}},
        {"unpaired ESC in payload loses a byte: bad CRC",
         {"1B 02 00 04 00 FD 1B 06 01 1B 1B 84 00 " + kGolden},
         {{false, 0x00, {}}, {true, 0x00, kGoldenPayload}}},
        {"frame cut short ends nothing", {"1B 02 00 04 00 FD 06"}, {}},
    };
    return cases;
}

TEST(FrameCodecReceive, TableOfStreams) {
    for (const RxCase& row : RxCases()) {
        SCOPED_TRACE(row.name);
        CFrameCodec codec;
        codec.ResetCodec();
        std::vector<Ended> got;
        for (const std::string& feed : row.feeds) {
            for (Ended& e : Feed(codec, Hex(feed))) got.push_back(std::move(e));
        }
        // Must be fatal, since the loop below uses the same index in both lists.
        ASSERT_EQ(got.size(), row.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            EXPECT_EQ(got[i].good, row.expected[i].good);
            // Compared for bad frames too: the header arrives before the length and the CRC, so it
            // is known even when either of those is wrong.
            EXPECT_EQ(got[i].header, row.expected[i].header);
            if (row.expected[i].good) {
                EXPECT_EQ(got[i].payload, row.expected[i].payload);
            }
        }
    }
}

TEST(FrameCodecReceive, BadLengthReturnsToIdleAtOnce) {
    CFrameCodec codec;
    codec.ResetCodec();
    const auto ended = Feed(codec, Hex("1B 02 00 BA"));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_FALSE(ended[0].good);
    EXPECT_EQ(codec.ReceiveState(), CFrameCodec::kIdle);
    EXPECT_EQ(codec.ReceiveIndex(), 0u);
}

TEST(FrameCodecReceive, AnEndedFrameLeavesTheReceiverReadyForTheNext) {
    CFrameCodec codec;
    codec.ResetCodec();
    const auto ended = Feed(codec, Hex(kGolden));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended[0].good);
    EXPECT_THAT(ended[0].payload, ElementsAreArray(kGoldenPayload));
    EXPECT_EQ(codec.ReceiveIndex(), 0u);
    EXPECT_EQ(codec.ReceiveState(), CFrameCodec::kIdle);
}

TEST(FrameCodecReceive, EscapesOutsideAFrame) {
    struct Row {
        const char* name;
        std::string raw;
        std::size_t frames;  // good golden frames expected
    };
    const std::vector<Row> rows = {
        {"ESC and another byte are dropped", "1B 41 " + kGolden, 1},
        {"ESC ESC STX is data, not a frame start", "1B 1B 02 00 04 00 FD 06 01 1B 1B 84", 0},
        {"after ESC ESC the next ESC STX starts a frame", "1B 1B " + kGolden, 1},
        {"a lone ESC at the end waits for its partner", kGolden + " 1B", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFrameCodec codec;
        codec.ResetCodec();
        const auto ended = Feed(codec, Hex(row.raw));
        ASSERT_EQ(ended.size(), row.frames);
        for (const Ended& e : ended) EXPECT_TRUE(e.good);
    }
}

// An unplug right after an ESC: the escape must not outlive the reset, or it pairs with the
// first ESC of the next frame and that frame is lost.
TEST(FrameCodecReceive, ResetReceiverForgetsAPendingEscape) {
    for (const char* cut : {"1B", "1B 02 00 04 00 1B"}) {
        SCOPED_TRACE(cut);
        CFrameCodec codec;
        codec.ResetCodec();
        EXPECT_TRUE(Feed(codec, Hex(cut)).empty());
        codec.ResetReceiver();
        const auto ended = Feed(codec, Hex(kGolden));
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_TRUE(ended[0].good);
        EXPECT_THAT(ended[0].payload, ElementsAreArray(kGoldenPayload));
    }
}

// The rows match CRC-16 with polynomial 0x1021 and a start value of 0. The single byte 01 gives
// the polynomial itself, and an empty input and a lone 00 both give 0, so leading zero bytes do
// not change the result.
TEST(FrameCodecCrc, CheckValueAndRows) {
    struct Row {
        std::string bytes;
        std::uint16_t crc;
    };
    const std::vector<Row> rows = {
        {"31 32 33 34 35 36 37 38 39", 0x31C3},  // "123456789"
        {"", 0x0000},
        {"00", 0x0000},
        {"01", 0x1021},
        {"FF", 0x1EF0},
        {"00 FD 06 01", 0x1B84},
        {"41 42 43", 0x3994},
        {"01 02 03 04 05 06 07 08 09 0A", 0xCD4B},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        const Bytes data = Hex(row.bytes);
        EXPECT_EQ(CFrameCodec::Crc16(data.data(), static_cast<std::uint8_t>(data.size())), row.crc);
    }
}

// Each test gets a freshly reset codec, which matters because the last received header carries
// over into the frames it assembles.
class FrameCodecTransmit : public ::testing::Test {
  protected:
    void SetUp() override { codec.ResetCodec(); }

    Bytes Assemble(const Bytes& payload) {
        EXPECT_TRUE(codec.AssembleFrame(payload.data(), payload.size()));
        // Returns a copy, because the next AssembleFrame on this codec replaces the contents of
        // the buffer.
        return Bytes(codec.TransmitBuffer(), codec.TransmitBuffer() + codec.TransmitLength());
    }

    CFrameCodec codec;
};

TEST_F(FrameCodecTransmit, GoldenFrame) {
    EXPECT_THAT(Assemble(kGoldenPayload), ElementsAreArray(Hex(kGolden)));
}

TEST_F(FrameCodecTransmit, EchoesLastReceivedHeader) {
    EXPECT_THAT(Assemble(kGoldenPayload), ElementsAreArray(Hex(kGolden)));  // 1B 02 00 before any

    Feed(codec, Hex("1B 02 07 05 00 FD 07 08 01 BA D3"));
    // The header 07 came from a received frame; nothing was passed to AssembleFrame to ask for it.
    const Bytes after = Assemble(kGoldenPayload);
    ASSERT_GE(after.size(), 3u);
    EXPECT_THAT(Bytes(after.begin(), after.begin() + 3), ElementsAreArray(Hex("1B 02 07")));

    // A frame that later fails its CRC still sets the header byte.
    Feed(codec, Hex("1B 02 1B 1B 04 00 FD 06 01 00 00"));
    // The echoed header is now 0x1B and has to be doubled like any other byte after the lead-in,
    // which makes this frame 12 bytes long instead of 11.
    EXPECT_THAT(Assemble(kGoldenPayload),
                ElementsAreArray(Hex("1B 02 1B 1B 04 00 FD 06 01 1B 1B 84")));

    // A reset also forgets the remembered header, so the frame is the golden one again.
    codec.ResetCodec();
    EXPECT_THAT(Assemble(kGoldenPayload), ElementsAreArray(Hex(kGolden)));
}

TEST_F(FrameCodecTransmit, WorstCaseEscapingFitsAndDecodesIntact) {
    const Bytes payload(CFrameCodec::kMaxPayload, 0x1B);
    const Bytes frame = Assemble(payload);

    // Lead-in, header 00, length B9, 185 doubled ESCs, CRC 9B 43.
    Bytes expected = {0x1B, 0x02, 0x00, 0xB9};
    // 370 bytes, which with the six others makes 376 on the wire, about twice the payload. The
    // transmit buffer has to be sized for the escaped form, not for the payload limit.
    expected.insert(expected.end(), 2 * CFrameCodec::kMaxPayload, 0x1B);
    expected.insert(expected.end(), {0x9B, 0x43});
    EXPECT_THAT(frame, ElementsAreArray(expected));
    EXPECT_LE(frame.size(), CFrameCodec::kTxBufferSize);

    // A separate codec receives, so decoding cannot lean on anything left over from assembling.
    CFrameCodec peer;
    peer.ResetCodec();
    const auto ended = Feed(peer, frame);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended[0].good);
    EXPECT_EQ(ended[0].payload, payload);
}

// Covers the shortest and longest lengths the receiver accepts and two in between. The fill value
// for i = 1 is 7 + 0x14 = 0x1B, so each of these payloads contains a byte that must be escaped.
TEST_F(FrameCodecTransmit, LongestAndShortestPayloadsRoundTrip) {
    for (std::size_t length :
         {std::size_t{3}, std::size_t{62}, std::size_t{184}, std::size_t{185}}) {
        SCOPED_TRACE(length);
        Bytes payload(length);
        for (std::size_t i = 0; i < length; ++i)
            payload[i] = static_cast<std::uint8_t>(i * 7 + 0x14);
        CFrameCodec peer;
        peer.ResetCodec();
        const auto ended = Feed(peer, Assemble(payload));
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_TRUE(ended[0].good);
        EXPECT_EQ(ended[0].payload, payload);
    }
}

// A valid frame is assembled first so that the buffer is not empty. After the refusal its length
// must be 0, or a caller ignoring the result could send the old frame again.
TEST_F(FrameCodecTransmit, OverlongPayloadRefusedWithEmptyBuffer) {
    Assemble(kGoldenPayload);
    ASSERT_GT(codec.TransmitLength(), 0u);
    const Bytes payload(CFrameCodec::kMaxPayload + 1, 0x1B);
    EXPECT_FALSE(codec.AssembleFrame(payload.data(), payload.size()));
    EXPECT_EQ(codec.TransmitLength(), 0u);
}

TEST_F(FrameCodecTransmit, StuffBytePastAFullBufferWritesNothing) {
    // Each 0x1B takes two places, so half as many calls fill the buffer exactly.
    for (std::size_t i = 0; i < CFrameCodec::kTxBufferSize / 2; ++i) codec.StuffByte(0x1B);
    ASSERT_EQ(codec.TransmitLength(), CFrameCodec::kTxBufferSize);
    codec.StuffByte(0x41);
    // Tried after the single byte because an escape needs two places, which is the other way to
    // run past the end.
    codec.StuffByte(0x1B);
    EXPECT_EQ(codec.TransmitLength(), CFrameCodec::kTxBufferSize);
}

// The receive side runs on the link thread while the UI thread assembles frames; the
// header byte is the one field both touch. Run under ThreadSanitizer this shows the race
// is gone; on its own it checks every frame still comes out whole.
TEST(FrameCodecThreads, ReceiveAndTransmitConcurrently) {
    CFrameCodec codec;
    codec.ResetCodec();
    // Two frames with headers 07 and 00, so the remembered header keeps changing while the other
    // thread assembles.
    const Bytes stream = Hex("1B 02 07 05 00 FD 07 08 01 BA D3 " + kGolden);
    std::thread link([&] {
        for (int i = 0; i < 2000; ++i) Feed(codec, stream);
    });
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(codec.AssembleFrame(kGoldenPayload.data(), kGoldenPayload.size()));
        const std::uint8_t header = codec.TransmitBuffer()[2];
        // Either header may be current, and before the first frame arrives it is the 00 set by the
        // reset. Neither is 0x1B, so the header stays one byte and the length is 11 in both cases.
        EXPECT_TRUE(header == 0x00 || header == 0x07) << int(header);
        EXPECT_EQ(codec.TransmitLength(), 11u);
    }
    // The thread uses codec and stream by reference, so it has to finish before they go out of
    // scope.
    link.join();
}

}  // namespace
}  // namespace corvane
