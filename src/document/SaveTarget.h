#pragma once
// Which file a save to a name may write, or why it must not: the one place that decides what
// the writer refuses (docs/file-format.md, "What a save replaces").

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

struct SaveTarget {
    // Where the new file goes: the name itself, or the regular file its links lead to.
    std::string path;
    // The permissions of the file being replaced; none for a new file.
    std::optional<std::uint32_t> permissions;
};

// Follows path's symbolic links (only those the protected-symlinks rule would follow) to a
// regular file the user may write or to a new name. Anything else (a device, a FIFO, a
// socket, a folder, a link that leads nowhere, a read-only file, another user's file in a
// shared folder) is refused: false, and error names path and the reason.
bool ResolveSaveTarget(const std::string& path, SaveTarget& target, std::string& error);

}  // namespace corvane
