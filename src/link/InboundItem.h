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

}  // namespace corvane
