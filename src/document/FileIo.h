#pragma once
// Whole-file reads and all-or-nothing writes for the setup file and its JSON form.
// Errors come back as one line that starts with the path.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// Files larger than this are refused instead of read into memory.
inline constexpr std::size_t kMaxReadBytes = 64u * 1024u * 1024u;

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   std::size_t maxBytes = kMaxReadBytes);

// Writes into a temporary file in the target's folder, syncs it and renames it over the
// target only when complete. On failure the temporary is removed and the old file stays.
// A new file gets the usual permissions (0666 less the umask); a replaced one keeps its mode.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& error);

}  // namespace corvane
