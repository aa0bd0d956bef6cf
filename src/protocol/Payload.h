#pragma once
// A reply payload as the handlers see it: the bytes of one inbound item after its length
// byte. Handlers index it only below size().

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane {

using Payload = std::span<const std::uint8_t>;

// Payload byte offsets shared by every reply.
inline constexpr std::size_t kTypeByte = 2;
inline constexpr std::size_t kCodeByte = 3;
inline constexpr std::size_t kStatusByte = 4;
inline constexpr std::size_t kDataByte = 5;

// item: byte 0 the payload length n, bytes 1..n the payload.
inline Payload PayloadOf(const std::uint8_t* item) {
    return item == nullptr ? Payload{} : Payload{item + 1, item[0]};
}

}  // namespace corvane
