/*
 * Looks up, reads and replaces files through POSIX calls, reporting failures mostly as errno
 * values with 0 for success. Lookups go through one helper that either follows a final link or
 * describes the link itself. Replacement writes a temporary file beside the target and renames it
 * over the target, so other programs see the old content or the new, not a mixture. Reading
 * accepts regular files alone, up to a size limit that is checked again while the bytes arrive.
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace corvane::fsys {

namespace {

// Closes a descriptor on every path out of a function.
class CFd {
  public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }
    // Hands the descriptor over and leaves -1 behind, so the destructor does not close the same
    // number again.
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

  private:
    int m_fd;
};

// kLink can come only from an lstat mode; stat reports what the link points to.
EntryKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::kRegular;
    if (S_ISDIR(mode)) return EntryKind::kFolder;
    if (S_ISLNK(mode)) return EntryKind::kLink;
    if (S_ISCHR(mode)) return EntryKind::kCharDevice;
    if (S_ISBLK(mode)) return EntryKind::kBlockDevice;
    if (S_ISFIFO(mode)) return EntryKind::kFifo;
    if (S_ISSOCK(mode)) return EntryKind::kSocket;
    return EntryKind::kOther;
}

// Purely textual: "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int FillInfo(const std::string& path, const struct stat& st, EntryInfo& info) {
    info.kind = KindOf(st.st_mode);
    info.ownedByUserOrAdmin = st.st_uid == ::geteuid() || st.st_uid == 0;
    struct stat folder {};
    // Stays false when the folder cannot be examined, so an unknown owner does not count as a
    // match.
    info.ownedByFolderOwner =
        ::stat(FolderOf(path).c_str(), &folder) == 0 && folder.st_uid == st.st_uid;
    info.hardLinks = st.st_nlink;
    // Keeps the setuid, setgid and sticky bits along with the nine access bits.
    info.permissions = st.st_mode & 07777;
    // Device and inode number together identify a file: two paths with the same pair name the same
    // one.
    info.volume = st.st_dev;
    info.index = st.st_ino;
    return 0;
}

int LookUp(const std::string& path, EntryInfo& info, bool follow) {
    info = EntryInfo{};
    struct stat st {};
    if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        // A missing entry is not an error: the result is 0 and info keeps its defaults. When
        // following, a dangling link ends here too.
        if (errno == ENOENT) return 0;
        return errno;
    }
    return FillInfo(path, st, info);
}

// The umask without changing it (umask() itself would race with other threads).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            // The six characters of "Umask:" are skipped and the rest is read as octal, so "Umask:
            // 0022" gives 022; strtoul passes over the white space.
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    // Without a readable Umask line, the common default stands in.
    return 022;
}

// Repeats until everything is written, since write may take only part of the bytes. An empty span
// succeeds without a call; error is set only on failure.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes, int& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int LookUpEntry(const std::string& path, EntryInfo& info) {
    return LookUp(path, info, false);
}

int LookUpTarget(const std::string& path, EntryInfo& info) {
    return LookUp(path, info, true);
}

int ReadLink(const std::string& path, std::string& target) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) return errno;
        // readlink cuts a long target silently and adds no terminator. A result that fills the
        // buffer may therefore be incomplete, so it is read again with twice the room.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(n));
            return 0;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// True for a sticky folder that its group or everyone can write to: 1777 qualifies, while 0777 and
// 1755 do not.
bool IsSharedFolder(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
           (st.st_mode & (S_IWOTH | S_IWGRP));
}

bool IsAccessDenied(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Tests by opening, without creating or truncating anything. A final symlink is refused by
// O_NOFOLLOW, and O_NONBLOCK keeps a FIFO with no reader from blocking the open.
int CheckWritable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    // The result is taken before close, which could change errno.
    const int result = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    ::close(fd);
    return result;
}

int ReplaceWithNewFile(const std::string& target, std::span<const std::uint8_t> bytes,
                       std::optional<std::uint32_t> permissions, ReplaceStep& step) {
    const std::string folder = FolderOf(target);
    // The temporary must share the target's folder because rename cannot cross file systems. For
    // "/x/a.txt" the template is "/x/.a.txt.XXXXXX", whose last six characters mkostemp replaces.
    std::string tempName = folder + "/." + BaseOf(target) + ".XXXXXX";
    step = ReplaceStep::kCreatingTemporary;
    CFd fd(::mkostemp(tempName.data(), O_CLOEXEC));
    if (fd.Get() < 0) return errno;

    // Without given permissions the file gets what an ordinary create would give: umask 022 yields
    // 0644. It has to be set explicitly because mkostemp creates the file with 0600.
    const mode_t mode = permissions ? static_cast<mode_t>(*permissions) : 0666 & ~CurrentUmask();
    int code = 0;
    // Each step says where it is; the first that fails keeps its error and stops the rest.
    const auto run = [&](ReplaceStep at, bool ok) {
        step = at;
        // WriteAll has already stored its own error in code, so only the other steps take theirs
        // from errno.
        if (!ok && code == 0) code = errno;
        return ok;
    };
    // The order matters: the data is flushed before the rename, so a crash should not leave the
    // target's name on unwritten content. Release lets close be checked here without a second
    // close by the destructor.
    const bool done = run(ReplaceStep::kWriting, WriteAll(fd.Get(), bytes, code)) &&
                      run(ReplaceStep::kSettingPermissions, ::fchmod(fd.Get(), mode) == 0) &&
                      run(ReplaceStep::kFlushing, ::fsync(fd.Get()) == 0) &&
                      run(ReplaceStep::kClosing, ::close(fd.Release()) == 0) &&
                      run(ReplaceStep::kReplacing, ::rename(tempName.c_str(), target.c_str()) == 0);
    if (!done) {
        ::unlink(tempName.c_str());
        return code;
    }
    // Make the rename itself durable; the data is safe either way.
    CFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The result is ignored, since the target has already been replaced by now.
    if (dir.Get() >= 0) ::fsync(dir.Get());
    return 0;
}

// bytes is changed only on success; each failure leaves the caller's content as it was.
ReadResult ReadRegularFile(const std::string& path, std::size_t maxBytes,
                           std::vector<std::uint8_t>& bytes) {
    ReadResult result;
    // The type first: opening a FIFO waits for a writer, opening a terminal can hang up a
    // line or take a controlling terminal.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        result.outcome = ReadOutcome::kOpenFailed;
        result.error = errno;
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.outcome = ReadOutcome::kNotRegular;
        result.kind = KindOf(st.st_mode);
        return result;
    }
    CFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        result.outcome = ReadOutcome::kOpenFailed;
        result.error = errno;
        return result;
    }
    // The name may have been swapped for something else since the look.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.outcome = ReadOutcome::kNotRegular;
        result.kind = KindOf(st.st_mode);
        return result;
    }
    // The limit is inclusive: a file of exactly maxBytes is accepted.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        result.outcome = ReadOutcome::kTooLarge;
        result.size = static_cast<std::uint64_t>(st.st_size);
        return result;
    }
    std::vector<std::uint8_t> content;
    content.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.outcome = ReadOutcome::kReadFailed;
            result.error = errno;
            return result;
        }
        if (n == 0) break;
        // Checked before the insert, so content does not grow past maxBytes whatever size fstat
        // gave.
        if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
            // It grew while being read.
            result.outcome = ReadOutcome::kTooLarge;
            return result;
        }
        content.insert(content.end(), buffer, buffer + n);
    }
    bytes = std::move(content);
    return result;
}

}  // namespace corvane::fsys
