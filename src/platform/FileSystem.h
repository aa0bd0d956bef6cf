#pragma once
// The file system as the safe writer and the whole-file reader need it: what a name is
// (without following it), whether an existing file may be opened for writing, and writing a
// complete new file beside a target and moving it over. One implementation per platform
// (platform/posix/FileSystem.cpp), chosen by the build; what is refused and how it is said
// is decided above this layer (document/SaveTarget). Error codes are the platform's, for
// SystemErrorText.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvane::fsys {

enum class EntryKind {
    kMissing,
    kRegular,
    kFolder,
    kLink,
    kCharDevice,
    kBlockDevice,
    kFifo,
    kSocket,
    kOther,
};

struct EntryInfo {
    EntryKind kind = EntryKind::kMissing;
    // The owner is the user running the program, or the system's administrator (root).
    bool ownedByUserOrAdmin = false;
    // The owner is the owner of the folder holding the entry.
    bool ownedByFolderOwner = false;
    std::uint64_t hardLinks = 0;
    std::uint32_t permissions = 0;  // what a replacement keeps
    std::uint64_t volume = 0;       // volume and index together name the file itself
    std::uint64_t index = 0;
};

// What path is, a symbolic link itself rather than what it points at. A name that does not
// exist gives 0 and kMissing; other failures give the error code.
int LookUpEntry(const std::string& path, EntryInfo& info);

// As LookUpEntry, but following symbolic links (the file a name ends up at).
int LookUpTarget(const std::string& path, EntryInfo& info);

// The text of a symbolic link.
int ReadLink(const std::string& path, std::string& target);

// Others than the owner may add and remove names in folder, and only the owner of a name may
// remove it (a shared folder such as /tmp).
bool IsSharedFolder(const std::string& folder);

// Opens the existing regular file at path for writing (not following a link, not waiting,
// not truncating) and closes it again: 0 when the user may write it, else the platform's
// error, as an open for writing would give it.
int CheckWritable(const std::string& path);

// The error says the user lacks the right (as opposed to a missing name, a full disk...).
bool IsAccessDenied(int error);

// How far ReplaceWithNewFile got when it failed.
enum class ReplaceStep {
    kCreatingTemporary,
    kWriting,
    kSettingPermissions,
    kFlushing,
    kClosing,
    kReplacing,
};

// Writes bytes into a new temporary file in the folder of target (named ".NAME.XXXXXX"),
// gives it permissions (or the usual ones for a new file), flushes it to the disk and moves
// it over target in one step, so target is the old file or the new one, never a mix. On
// failure the temporary is removed, step says where it stopped and the error code is
// returned.
int ReplaceWithNewFile(const std::string& target, std::span<const std::uint8_t> bytes,
                       std::optional<std::uint32_t> permissions, ReplaceStep& step);

// How ReadRegularFile ended.
enum class ReadOutcome { kRead, kOpenFailed, kNotRegular, kTooLarge, kReadFailed };

struct ReadResult {
    ReadOutcome outcome = ReadOutcome::kRead;
    int error = 0;                         // kOpenFailed, kReadFailed
    EntryKind kind = EntryKind::kRegular;  // kNotRegular: what it is instead
    std::uint64_t size = 0;                // kTooLarge: the size, when known
};

// Reads the whole regular file at path (links followed) when it holds at most maxBytes.
// Anything else (a folder, a FIFO, a device) is refused without waiting for it.
ReadResult ReadRegularFile(const std::string& path, std::size_t maxBytes,
                           std::vector<std::uint8_t>& bytes);

}  // namespace corvane::fsys
