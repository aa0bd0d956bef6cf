#pragma once
// Whole-file reads and the one writer of every file the programs write (setups, JSON, sheets,
// backups, the traffic text, the simulator's store). Errors come back as one line that starts
// with the path.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// Files larger than this are refused instead of read into memory.
inline constexpr std::size_t kMaxReadBytes = 64u * 1024u * 1024u;

// Only a regular file is read: a folder, a FIFO or a device is refused at once, without
// waiting for a writer.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   std::size_t maxBytes = kMaxReadBytes);

// Writes into a temporary file in the target's folder, syncs it and renames it over the
// target only when complete. On failure the temporary is removed and the old file stays.
// A new file gets the usual permissions (0666 less the umask); a replaced one keeps its mode.
// Only a regular file the user may write is replaced, or written through a symbolic link
// (the link stays); everything else is refused (see SaveTarget.h).
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& error);

}  // namespace corvane
