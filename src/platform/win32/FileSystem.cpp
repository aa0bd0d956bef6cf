/*
 * Looks up, reads and replaces files through Win32 handles, reporting failures as Windows error
 * codes. Lookups open a path for its attributes alone, following a link or not, and take the kind
 * from the handle. ReadRegularFile starts with such a lookup, checks the type again on the handle
 * it reads from, and hands out bytes only after a complete read within the limit.
 * ReplaceWithNewFile fills a temporary file beside the target and renames it over the target as
 * its last step, so an earlier failure leaves the old content in place.
 */
#include "platform/FileSystem.h"

#include <windows.h>

#include <algorithm>
#include <random>

#include "platform/win32/Wide.h"

namespace corvane::fsys {

namespace {

// Closes a handle on every path out of a function.
class CHandle {
  public:
    explicit CHandle(HANDLE handle) : m_handle(handle) {}
    ~CHandle() { Close(); }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    // When nothing is held, Close makes no system call, so the error of a failed CreateFileW
    // passed in here is still there for GetLastError.
    void Reset(HANDLE handle) {
        Close();
        m_handle = handle;
    }
    HANDLE Get() const { return m_handle; }
    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    // The member is cleared before closing, so a second call or the destructor does nothing. The
    // result matters to ReplaceWithNewFile, which treats a failed close as a failed replacement.
    bool Close() {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || CloseHandle(handle) != 0;
    }

  private:
    HANDLE m_handle;
};

int LastError() {
    return static_cast<int>(GetLastError());
}

bool IsMissing(int error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::size_t LastSeparator(const std::string& path) {
    return path.find_last_of("\\/");
}

std::string FolderOf(const std::string& path) {
    const std::size_t at = LastSeparator(path);
    if (at == std::string::npos) return ".";
    // A root keeps its separator: "C:\a.txt" gives "C:\", because "C:" alone means the current
    // folder of that drive, and "\a.txt" gives "\". A plain "a.txt" has given "." above.
    if (at == 0 || (at == 2 && path[1] == ':')) return path.substr(0, at + 1);
    return path.substr(0, at);
}

std::string BaseOf(const std::string& path) {
    const std::size_t at = LastSeparator(path);
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Opens path only to look at it: no access asked, every sharing allowed, folders too.
CHandle OpenForLooking(const std::string& path, bool follow) {
    // CreateFileW opens folders only with this flag.
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    // Opens the link itself instead of what it points to.
    if (!follow) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    return CHandle(CreateFileW(win32::ToWide(path).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, flags, nullptr));
}

EntryKind KindOf(HANDLE handle, DWORD attributes) {
    switch (GetFileType(handle)) {
        case FILE_TYPE_CHAR:
            return EntryKind::kCharDevice;
        case FILE_TYPE_PIPE:
            return EntryKind::kFifo;
        case FILE_TYPE_DISK:
            break;
        default:
            return EntryKind::kOther;
    }
    // Tested before the folder attribute, since a link to a folder carries both.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::kLink;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::kFolder;
    return EntryKind::kRegular;
}

int LookUp(const std::string& path, EntryInfo& info, bool follow) {
    info = EntryInfo{};
    CHandle handle = OpenForLooking(path, follow);
    if (!handle.Valid()) {
        const int error = LastError();
        // A missing entry is not an error: the result is 0 and info keeps its defaults.
        return IsMissing(error) ? 0 : error;
    }
    BY_HANDLE_FILE_INFORMATION data{};
    // Devices and pipes have no file information; data stays zero for them and KindOf decides by
    // handle type alone.
    const bool disk = GetFileType(handle.Get()) == FILE_TYPE_DISK;
    if (disk && !GetFileInformationByHandle(handle.Get(), &data)) return LastError();
    info.kind = KindOf(handle.Get(), data.dwFileAttributes);
    // Windows guards files with access lists rather than owners; what the user may do is
    // asked by opening (CheckWritable).
    info.ownedByUserOrAdmin = true;
    info.ownedByFolderOwner = true;
    info.hardLinks = data.nNumberOfLinks;
    // The read-only attribute is all that is mapped, so the result is either 0444 or 0666.
    info.permissions = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    info.volume = data.dwVolumeSerialNumber;
    // Joins two 32-bit halves: high 1 and low 2 give 0x100000002. With the volume number this
    // identifies the file, whatever name led to it.
    info.index = (static_cast<std::uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow;
    return 0;
}

bool WriteAll(HANDLE handle, std::span<const std::uint8_t> bytes, int& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile takes a 32-bit count, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // is sent as 1, 1 and 0.5. Empty data makes no call and succeeds.
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + done, chunk, &written, nullptr)) {
            error = LastError();
            return false;
        }
        done += written;
    }
    return true;
}

std::string TemporaryName(const std::string& target) {
    // One generator for each thread, seeded once, so no lock is needed.
    static thread_local std::mt19937 random{std::random_device{}()};
    const std::string folder = FolderOf(target);
    const std::string separator =
        (folder.back() == '\\' || folder.back() == '/') ? std::string() : std::string("\\");
    // The name stays in the target's folder, so the later rename does not cross volumes.
    // "C:\a\b.txt" may become "C:\a\.b.txt.4711", and a bare "b.txt" becomes ".\.b.txt.4711".
    return folder + separator + "." + BaseOf(target) + "." + std::to_string(random() % 1000000);
}

}  // namespace

int LookUpEntry(const std::string& path, EntryInfo& info) {
    return LookUp(path, info, false);
}

// A link whose target is gone counts as missing here, while LookUpEntry still reports the link.
int LookUpTarget(const std::string& path, EntryInfo& info) {
    return LookUp(path, info, true);
}

int ReadLink(const std::string& path, std::string& target) {
    // Where the link leads now, as a full path: enough to follow it.
    CHandle handle = OpenForLooking(path, true);
    // Unlike the lookups, a missing target is returned as an error.
    if (!handle.Valid()) return LastError();
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(
            handle.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
        if (length == 0) return LastError();
        // On success the length leaves out the terminating null; when the buffer is too small it
        // is the size needed. For a path of 300 characters the first call returns 301, the buffer
        // grows to 302, and the second call returns 300.
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(length + 1);
    }
    // The UNC form is tested first because it also starts with the shorter prefix.
    // "\\?\UNC\server\share" becomes "\\server\share", and "\\?\C:\a" becomes "C:\a".
    if (buffer.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        buffer = L"\\\\" + buffer.substr(8);
    } else if (buffer.rfind(L"\\\\?\\", 0) == 0) {
        buffer = buffer.substr(4);
    }
    target = win32::ToUtf8(buffer);
    return 0;
}

bool IsSharedFolder(const std::string& /*folder*/) {
    // No sticky shared folders here; access lists decide who may replace a name.
    return false;
}

bool IsAccessDenied(int error) {
    // Sharing and lock violations count as denied too: another program is holding the file.
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ||
           error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

int CheckWritable(const std::string& path) {
    // Opening for writing makes Windows apply its access rules; OPEN_EXISTING neither creates nor
    // empties the file.
    CHandle handle(CreateFileW(win32::ToWide(path).c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.Valid()) return LastError();
    BY_HANDLE_FILE_INFORMATION data{};
    if (GetFileType(handle.Get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle.Get(), &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return ERROR_INVALID_PARAMETER;
    return 0;
}

int ReplaceWithNewFile(const std::string& target, std::span<const std::uint8_t> bytes,
                       std::optional<std::uint32_t> permissions, ReplaceStep& step) {
    step = ReplaceStep::kCreatingTemporary;
    std::string tempName;
    CHandle file(INVALID_HANDLE_VALUE);
    // CREATE_NEW refuses a name already taken, so an existing file is not overwritten; a collision
    // draws another name, up to 100 times. Other errors end the attempt at once.
    for (int attempt = 0; attempt < 100 && !file.Valid(); ++attempt) {
        tempName = TemporaryName(target);
        file.Reset(CreateFileW(win32::ToWide(tempName).c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid() && GetLastError() != ERROR_FILE_EXISTS) return LastError();
    }
    if (!file.Valid()) return ERROR_FILE_EXISTS;
    const std::wstring wideTemp = win32::ToWide(tempName);

    // The order matters: the content is flushed before it takes the target's name, and the handle,
    // which shares nothing, must be closed before the file can be moved.
    int code = 0;
    // Each condition sets step before its action, and the first failure ends the chain, so step
    // names the stage that failed. This branch is empty because WriteAll has already filled in
    // code.
    if (step = ReplaceStep::kWriting; !WriteAll(file.Get(), bytes, code)) {
    } else if (step = ReplaceStep::kSettingPermissions;
               permissions && (*permissions & 0222) == 0 &&
               !SetFileAttributesW(wideTemp.c_str(), FILE_ATTRIBUTE_READONLY)) {
        // The attribute is set only when no write bit is asked for: 0444 & 0222 is 0, while 0644 &
        // 0222 is 0200 and leaves the file writable.
        code = LastError();
    } else if (step = ReplaceStep::kFlushing; !FlushFileBuffers(file.Get())) {
        code = LastError();
    } else if (step = ReplaceStep::kClosing; !file.Close()) {
        code = LastError();
    } else if (step = ReplaceStep::kReplacing;
               !MoveFileExW(wideTemp.c_str(), win32::ToWide(target).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        code = LastError();
    }
    if (code != 0) {
        file.Close();
        // DeleteFileW refuses a read-only file, and the attribute may already be set. The first
        // error is kept in code, so these calls cannot replace it.
        SetFileAttributesW(wideTemp.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(wideTemp.c_str());
    }
    return code;
}

ReadResult ReadRegularFile(const std::string& path, std::size_t maxBytes,
                           std::vector<std::uint8_t>& bytes) {
    ReadResult result;
    // The type first, on a handle that asks for no data: a device or a pipe is not read.
    EntryInfo info;
    if (const int error = LookUpTarget(path, info);
        error != 0 || info.kind == EntryKind::kMissing) {
        result.outcome = ReadOutcome::kOpenFailed;
        // A lookup that found nothing returned 0, so an error code is supplied for it.
        result.error = error != 0 ? error : ERROR_FILE_NOT_FOUND;
        return result;
    }
    if (info.kind != EntryKind::kRegular) {
        result.outcome = ReadOutcome::kNotRegular;
        result.kind = info.kind;
        return result;
    }
    CHandle file(CreateFileW(win32::ToWide(path).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        result.outcome = ReadOutcome::kOpenFailed;
        result.error = LastError();
        return result;
    }
    // The name may have been swapped for something else since the look.
    BY_HANDLE_FILE_INFORMATION data{};
    if (GetFileType(file.Get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.Get(), &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        result.outcome = ReadOutcome::kNotRegular;
        result.kind = EntryKind::kOther;
        return result;
    }
    const std::uint64_t size =
        (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // Checked before reserving, so an oversized file costs no memory, and a size that passes fits
    // in size_t.
    if (size > maxBytes) {
        result.outcome = ReadOutcome::kTooLarge;
        result.size = size;
        return result;
    }
    std::vector<std::uint8_t> content;
    content.reserve(static_cast<std::size_t>(size));
    std::uint8_t buffer[64 * 1024];
    // Reads to the end of the file rather than to the size seen above, since others may write to
    // it meanwhile.
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) {
            result.outcome = ReadOutcome::kReadFailed;
            result.error = LastError();
            return result;
        }
        if (got == 0) break;
        if (content.size() + got > maxBytes) {
            // It grew while being read.
            result.outcome = ReadOutcome::kTooLarge;
            return result;
        }
        content.insert(content.end(), buffer, buffer + got);
    }
    // The caller's vector is changed only here, so a failed read leaves it as it was.
    bytes = std::move(content);
    return result;
}

}  // namespace corvane::fsys
