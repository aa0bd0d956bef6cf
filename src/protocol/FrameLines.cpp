/*
 * Turns a recorded frame into one line of monitor text. FormatFrameLine writes time and direction,
 * lets the record's fault choose between a decoding and an error text, pads that part to a fixed
 * width and appends the bytes from Hex. Names come from MessageTypeName and the lookups in
 * MessageCodes, which also return text for unknown codes.
 */
#include "protocol/FrameLines.h"

#include <cstdio>

#include "protocol/MessageCodes.h"
#include "protocol/Payload.h"

namespace corvane {

namespace {

constexpr std::size_t kDecodingWidth = 60;

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    text.reserve(bytes.size() * 3);
    // Room for a space, two hex digits and the terminating zero.
    char byte[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += byte;
    }
    return text;
}

// Each part is added only if its byte exists, so frames of any length can be decoded. An empty
// received payload gives "0 bytes", with no comma before it.
std::string Decoding(const FrameRecord& record) {
    const std::vector<std::uint8_t>& p = record.payload;
    std::string text;
    if (p.size() > kTypeByte) text += MessageTypeName(p[kTypeByte]);
    if (p.size() > kCodeByte) text += " " + GetFunctionCodeName(p[kCodeByte]);
    // Requests carry an argument at byte 4; replies their status.
    if (record.direction == FrameEvent::kReceived && p.size() > kStatusByte) {
        // "Unknown status code." ends in its own full stop; the comma follows here.
        std::string status = GetStatusCodeName(p[kStatusByte]);
        if (!status.empty() && status.back() == '.') status.pop_back();
        text += " " + status;
    }
    text += (text.empty() ? "" : ", ") + std::to_string(p.size()) +
            (p.size() == 1 ? " byte" : " bytes");
    return text;
}

}  // namespace

std::string MessageTypeName(unsigned type) {
    switch (type) {
        case MSG_TYPE_CMD:
            return "MSG_TYPE_CMD";
        case MSG_TYPE_QRY:
            return "MSG_TYPE_QRY";
        case MSG_TYPE_DBG:
            return "MSG_TYPE_DBG";
        default:
            return "type " + std::to_string(type);
    }
}

std::string FormatFrameLine(const FrameRecord& record) {
    char time[32];
    std::snprintf(time, sizeof time, "%9llu ms", static_cast<unsigned long long>(record.timeMs));
    std::string line = time;
    // Both labels have the same length, which keeps the decodings aligned.
    line += record.direction == FrameEvent::kSent ? "  sent      " : "  received  ";
    // The decoding first, padded, so it stays in view however long the bytes run.
    std::string decoding;
    std::string bytes = Hex(record.payload);
    switch (record.fault) {
        case FrameEvent::kGood:
            decoding = Decoding(record);
            break;
        case FrameEvent::kBadCrc:
            // The payload is still decoded, though its bytes may be damaged and the names wrong.
            decoding = "BAD CRC, dropped: " + Decoding(record);
            break;
        case FrameEvent::kBadLength:
            decoding = "BAD LENGTH, dropped: length byte " + std::to_string(record.lengthByte) +
                       " outside 3 to 185";
            // Replaces the hex text, as the bytes are not shown for this fault.
            bytes = "--";
            break;
    }
    // Only pads: a longer decoding is kept whole and pushes the bytes to the right.
    if (decoding.size() < kDecodingWidth) decoding.resize(kDecodingWidth, ' ');
    return line + decoding + "  |  " + bytes;
}

std::string FormatDroppedLine(std::uint64_t dropped) {
    return "(" + std::to_string(dropped) + (dropped == 1 ? " frame" : " frames") +
           " not shown: the monitor could not keep up)";
}

}  // namespace corvane
