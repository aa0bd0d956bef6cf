#pragma once
// An inbound item: byte 0 holds the payload length n (3..185), bytes 1..n the payload exactly
// as received. Owned by the queue until Dequeue hands it to the user-interface thread.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace corvane {

using InboundItem = std::unique_ptr<std::uint8_t[]>;

inline InboundItem MakeInboundItem(const std::uint8_t* payload, std::size_t length) {
    InboundItem item(new std::uint8_t[length + 1]);
    item[0] = static_cast<std::uint8_t>(length);
    for (std::size_t i = 0; i < length; ++i) item[i + 1] = payload[i];
    return item;
}

// Whether the item answers a request: a command reply (message type 5) or a query reply (6),
// the type being payload byte 2. Everything else the controller sends unasked, above all the
// text of its diagnostic traces (type 7).
inline bool AnswersRequest(const InboundItem& item) {
    constexpr std::size_t kMessageTypeByte = 1 + 2;  // after the length byte
    if (!item || item[0] < 3) return false;
    const std::uint8_t type = item[kMessageTypeByte];
    return type == 5 || type == 6;
}

}  // namespace corvane
