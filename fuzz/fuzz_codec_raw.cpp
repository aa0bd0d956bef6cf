// Raw bytes from the wire through the receive side, exactly as the link's read loop feeds
// them: every byte through UnstuffByte, a frame start sets the header state, any other code
// goes to ReceiveByte, and an ended frame is delivered and the index cleared.

#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "link/FrameCodec.h"

using corvane::CFrameCodec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFrameCodec codec;
    codec.ResetCodec();
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint16_t code = codec.UnstuffByte(data[i]);
        FUZZ_CHECK(code == CFrameCodec::kNothing || code == CFrameCodec::kFrameStart ||
                   (code & 0xFF00) == CFrameCodec::kDataFlag);
        if (code == CFrameCodec::kFrameStart) {
            // Only an idle receiver may see a frame start: inside a frame ESC STX is dropped.
            FUZZ_CHECK(codec.ReceiveState() == CFrameCodec::kIdle);
            codec.SetReceiveState(CFrameCodec::kHeader);
        } else if (code != CFrameCodec::kNothing && codec.ReceiveByte(code) == 1) {
            FUZZ_CHECK(codec.ReceiveState() == CFrameCodec::kIdle);
            if (codec.CrcGood()) {
                const std::uint8_t length = codec.ReceiveIndex();
                FUZZ_CHECK(length >= CFrameCodec::kMinPayload &&
                           length <= CFrameCodec::kMaxPayload);
            }
            codec.SetFrameComplete(true);
            // DeliverFrame: clear the flag and the index whether the frame was good or bad.
            codec.SetFrameComplete(false);
            codec.SetReceiveIndex(0);
        }
        FUZZ_CHECK(codec.ReceiveIndex() <= CFrameCodec::kMaxPayload);
        FUZZ_CHECK(codec.ReceiveState() >= CFrameCodec::kIdle &&
                   codec.ReceiveState() <= CFrameCodec::kCrc);
    }
    return 0;
}
