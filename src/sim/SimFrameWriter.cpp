/*
 * Wraps a reply payload into one wire frame, escaping as it goes. Length and CRC are taken from
 * the payload before escaping, so a doubled 0x1B counts once in both. The length field is one
 * byte, so a payload must not exceed 255 bytes.
 */
#include "sim/SimFrameWriter.h"

#include <algorithm>

#include "link/FrameCodec.h"

namespace corvane {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kStx = 0x02;

void Stuff(std::vector<std::uint8_t>& out, std::uint8_t byte) {
    out.push_back(byte);
    if (byte == kEsc) out.push_back(kEsc);
}

}  // namespace

std::vector<std::uint8_t> BuildSimFrame(std::uint8_t header, const SimPayload& payload,
                                        SimFrameOptions options) {
    std::uint16_t crc =
        CFrameCodec::Crc16(payload.data(), static_cast<std::uint8_t>(payload.size()));
    if (options.corruptCrc) crc ^= 0x5A5A;

    std::vector<std::uint8_t> frame = {kEsc, kStx};
    Stuff(frame, header);
    Stuff(frame, static_cast<std::uint8_t>(payload.size()));
    // The inserted pair goes between whole escaped bytes, after the first two payload bytes.
    const std::size_t insertAt =
        options.escStxInside ? std::min<std::size_t>(2, payload.size()) : payload.size() + 1;
    for (std::size_t i = 0; i < payload.size(); ++i) {
        // Added without Stuff and left out of length and CRC, so a receiver that drops the pair
        // gets the payload intact. Payloads of two bytes or fewer never get one.
        if (i == insertAt) frame.insert(frame.end(), {kEsc, kStx});
        Stuff(frame, payload[i]);
    }
    // High byte first, each escaped on its own: CRC 0x1B02 goes out as 1B 1B 02.
    Stuff(frame, static_cast<std::uint8_t>(crc >> 8));
    Stuff(frame, static_cast<std::uint8_t>(crc & 0xFF));
    return frame;
}

const std::vector<std::uint8_t>& SimGarbageBytes() {
    static const std::vector<std::uint8_t> kGarbage = {0x55, 0xAA, 0x00, 0xFF,
                                                       0x02, 0x1B, 0x41, 0x13};
    return kGarbage;
}

}  // namespace corvane
