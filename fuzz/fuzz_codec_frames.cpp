// Valid frames built from the input (correct CRCs, every ESC doubled), some of them damaged,
// some with harmless ESC pairs inside, with garbage between them, all in one stream through
// the link's read loop. A frame that starts while the receiver is known to be idle and that
// was not damaged must come out exactly once, at its own last byte, with its own payload.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "link/FrameCodec.h"

using corvane::CFrameCodec;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kStx = 0x02;
// Enough zero bytes to end any frame in progress (185 payload + 2 CRC + a pending ESC).
constexpr std::size_t kResyncFill = 190;

// The wire form as a list of units: the lead-in, then each byte in its escaped form. An
// insertion between two units cannot split an ESC ESC pair.
std::vector<Bytes> EncodeUnits(std::uint8_t header, const Bytes& payload) {
    std::vector<Bytes> units{{kEsc, kStx}};
    auto add = [&](std::uint8_t b) { units.push_back(b == kEsc ? Bytes{kEsc, kEsc} : Bytes{b}); };
    add(header);
    add(static_cast<std::uint8_t>(payload.size()));
    for (std::uint8_t b : payload) add(b);
    const std::uint16_t crc =
        CFrameCodec::Crc16(payload.data(), static_cast<std::uint8_t>(payload.size()));
    add(static_cast<std::uint8_t>(crc >> 8));
    add(static_cast<std::uint8_t>(crc & 0xFF));
    return units;
}

Bytes Flatten(const std::vector<Bytes>& units) {
    Bytes out;
    for (const Bytes& u : units) out.insert(out.end(), u.begin(), u.end());
    return out;
}

struct Expected {
    std::size_t start;  // offset of the frame's first byte in the stream
    std::size_t end;    // offset of its last byte
    std::uint8_t header;
    Bytes payload;
};

struct Ended {
    std::size_t offset;
    bool good;
    Bytes payload;
};

void Damage(FuzzedDataProvider& in, Bytes& frame) {
    const int ops = in.ConsumeIntegralInRange(1, 3);
    for (int i = 0; i < ops && !frame.empty(); ++i) {
        const std::size_t pos = in.ConsumeIntegralInRange<std::size_t>(0, frame.size() - 1);
        switch (in.ConsumeIntegralInRange(0, 3)) {
            case 0:
                frame[pos] ^= static_cast<std::uint8_t>(in.ConsumeIntegralInRange(1, 255));
                break;
            case 1:
                frame.erase(frame.begin() + static_cast<std::ptrdiff_t>(pos));
                break;
            case 2:
                frame.insert(frame.begin() + static_cast<std::ptrdiff_t>(pos),
                             in.ConsumeIntegral<std::uint8_t>());
                break;
            default:
                frame.resize(pos);
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Bytes stream;
    std::vector<Expected> expected;
    bool knownIdle = true;

    const int frames = in.ConsumeIntegralInRange(1, 8);
    for (int f = 0; f < frames; ++f) {
        // Garbage without ESC is ignored by an idle receiver and keeps it idle.
        const std::size_t garbage = in.ConsumeIntegralInRange<std::size_t>(0, 8);
        for (std::size_t g = 0; g < garbage; ++g) {
            const std::uint8_t b = in.ConsumeIntegral<std::uint8_t>();
            stream.push_back(b == kEsc ? 0x1C : b);
        }

        const std::uint8_t header = in.ConsumeIntegral<std::uint8_t>();
        const std::size_t length = in.ConsumeIntegralInRange<std::size_t>(CFrameCodec::kMinPayload,
                                                                          CFrameCodec::kMaxPayload);
        Bytes payload = in.ConsumeBytes<std::uint8_t>(length);
        payload.resize(length, kEsc);  // short input: pad with the byte that needs escaping

        std::vector<Bytes> units = EncodeUnits(header, payload);
        const int kind = in.ConsumeIntegralInRange(0, 3);
        if (kind == 1) {
            // ESC STX or ESC + other inside a frame is dropped: the frame still decodes.
            const int inserts = in.ConsumeIntegralInRange(1, 4);
            for (int i = 0; i < inserts; ++i) {
                const std::size_t at = in.ConsumeIntegralInRange<std::size_t>(1, units.size() - 1);
                std::uint8_t second = in.ConsumeBool() ? kStx : in.ConsumeIntegral<std::uint8_t>();
                if (second == kEsc) second = kStx;
                units.insert(units.begin() + static_cast<std::ptrdiff_t>(at), Bytes{kEsc, second});
            }
        }
        Bytes frame = Flatten(units);
        if (kind >= 2) Damage(in, frame);

        const std::size_t start = stream.size();
        stream.insert(stream.end(), frame.begin(), frame.end());
        if (kind <= 1) {
            if (knownIdle) expected.push_back({start, stream.size() - 1, header, payload});
            // A checked frame leaves the receiver idle; an unchecked one may have been
            // swallowed by what came before it, so nothing more is known after it either.
        } else {
            knownIdle = false;
            if (kind == 3) {
                stream.insert(stream.end(), kResyncFill, 0x00);
                knownIdle = true;
            }
        }
    }

    // The frame for a fresh codec (header 0) matches the reference encoding.
    if (!expected.empty()) {
        CFrameCodec tx;
        tx.ResetCodec();
        const Bytes& p = expected.front().payload;
        FUZZ_CHECK(tx.AssembleFrame(p.data(), p.size()));
        const Bytes ref = Flatten(EncodeUnits(0, p));
        FUZZ_CHECK(tx.TransmitLength() == ref.size());
        FUZZ_CHECK(std::equal(ref.begin(), ref.end(), tx.TransmitBuffer()));
    }

    CFrameCodec codec;
    codec.ResetCodec();
    std::vector<Ended> ended;
    std::size_t next = 0;  // next expected frame whose start we have not reached
    for (std::size_t i = 0; i < stream.size(); ++i) {
        if (next < expected.size() && expected[next].start == i) {
            FUZZ_CHECK(codec.ReceiveState() == CFrameCodec::kIdle);
            ++next;
        }
        codec.Receive(&stream[i], 1, [&](const CFrameCodec::Received& frame) {
            Ended e{i, frame.fault == CFrameCodec::Received::kGood, {}};
            if (e.good) e.payload.assign(frame.payload, frame.payload + frame.length);
            ended.push_back(std::move(e));
        });
        FUZZ_CHECK(codec.ReceiveIndex() <= CFrameCodec::kMaxPayload);
        FUZZ_CHECK(codec.ReceiveState() >= CFrameCodec::kIdle &&
                   codec.ReceiveState() <= CFrameCodec::kCrc);
    }

    // Each expected frame: exactly one ending inside its span, at its last byte, good, and
    // with its payload. Endings are in stream order, so the frames also come out in order.
    for (const Expected& x : expected) {
        int inside = 0;
        for (const Ended& e : ended) {
            if (e.offset < x.start || e.offset > x.end) continue;
            ++inside;
            FUZZ_CHECK(e.offset == x.end);
            FUZZ_CHECK(e.good);
            FUZZ_CHECK(e.payload == x.payload);
        }
        FUZZ_CHECK(inside == 1);
    }
    if (!expected.empty() && expected.back().end == stream.size() - 1) {
        FUZZ_CHECK(codec.HeaderByte() == expected.back().header);
    }
    return 0;
}
