// Raw bytes from the wire through the receive side, fed one byte per call as the slowest
// line would deliver them and all at once, which must agree; every ended frame is checked.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "link/FrameCodec.h"

using corvane::CFrameCodec;

namespace {

struct Seen {
    int fault;
    std::vector<std::uint8_t> payload;
    bool operator==(const Seen&) const = default;
};

void Check(const CFrameCodec& codec, const CFrameCodec::Received& frame) {
    // A frame ends only where the receiver goes back to idle.
    FUZZ_CHECK(codec.ReceiveState() == CFrameCodec::kIdle);
    if (frame.fault == CFrameCodec::Received::kBadLength) {
        FUZZ_CHECK(frame.length == 0);
        FUZZ_CHECK(frame.lengthByte < CFrameCodec::kMinPayload ||
                   frame.lengthByte > CFrameCodec::kMaxPayload);
    } else {
        FUZZ_CHECK(frame.length >= CFrameCodec::kMinPayload &&
                   frame.length <= CFrameCodec::kMaxPayload);
        FUZZ_CHECK(frame.length == frame.lengthByte);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFrameCodec byByte;
    byByte.ResetCodec();
    std::vector<Seen> one;
    for (std::size_t i = 0; i < size; ++i) {
        byByte.Receive(data + i, 1, [&](const CFrameCodec::Received& frame) {
            Check(byByte, frame);
            one.push_back({frame.fault, {frame.payload, frame.payload + frame.length}});
        });
        FUZZ_CHECK(byByte.ReceiveIndex() <= CFrameCodec::kMaxPayload);
        FUZZ_CHECK(byByte.ReceiveState() >= CFrameCodec::kIdle &&
                   byByte.ReceiveState() <= CFrameCodec::kCrc);
    }
    CFrameCodec whole;
    whole.ResetCodec();
    std::vector<Seen> all;
    whole.Receive(data, size, [&](const CFrameCodec::Received& frame) {
        all.push_back({frame.fault, {frame.payload, frame.payload + frame.length}});
    });
    FUZZ_CHECK(one == all);
    return 0;
}
