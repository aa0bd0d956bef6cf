#pragma once
// SHA-256 of a file's bytes, to tell later whether a setup sent once is still the same file.

#include <cstdint>
#include <span>
#include <string>

namespace corvane {

// 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace corvane
