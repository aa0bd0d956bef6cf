#include "platform/PrivateFolder.h"

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <vector>

#include "platform/SystemError.h"
#include "platform/win32/Wide.h"

namespace corvane {

namespace {

// The account this program runs as.
bool CurrentUser(std::vector<BYTE>& buffer, PSID* sid) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    buffer.resize(size);
    const bool ok = size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    if (ok) *sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    return ok;
}

// Folders an administrator made belong to the Administrators group or to the system; those
// are as much the user's as their own (as root's are on Linux).
bool IsAdministratorsOrSystem(PSID owner) {
    return IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
           IsWellKnownSid(owner, WinLocalSystemSid);
}

std::string OwnershipProblem(const std::string& folder) {
    const DWORD attributes = GetFileAttributesW(win32::ToWide(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return folder + ": " + SystemErrorText(static_cast<int>(GetLastError()));
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return folder + ": not a folder";
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return folder + ": a link to another folder, which is not followed; remove it";
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring wide = win32::ToWide(folder);
    const DWORD result =
        GetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &descriptor);
    std::string problem;
    std::vector<BYTE> buffer;
    PSID user = nullptr;
    if (result == ERROR_SUCCESS && owner != nullptr && CurrentUser(buffer, &user) &&
        !EqualSid(owner, user) && !IsAdministratorsOrSystem(owner)) {
        problem = folder +
                  ": the folder belongs to another user, who could redirect what is written "
                  "there; remove it or take ownership of it";
    }
    if (descriptor != nullptr) LocalFree(descriptor);
    return problem;
}

}  // namespace

std::string PrivateFolderProblem(const std::string& folder) {
    return OwnershipProblem(folder);
}

int OpenPrivateAppend(const std::string& folder, const std::string& name, std::string* pReason) {
    // A folder that cannot be looked at is left to the open, whose error names the file.
    if (GetFileAttributesW(win32::ToWide(folder).c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (std::string problem = OwnershipProblem(folder); !problem.empty()) {
            *pReason = std::move(problem);
            errno = EACCES;
            return -1;
        }
    }
    const std::string path = folder + name;
    const std::wstring widePath = win32::ToWide(path);
    // A folder in the file's place cannot be opened for appending at all; say what it is.
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        *pReason = path + ": not a regular file";
        errno = EISDIR;
        return -1;
    }
    // Append-only access, created when missing, never truncated; a link is opened as itself
    // and then refused rather than followed.
    HANDLE handle =
        CreateFileW(widePath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // The log tells its failures in the C library's words on every platform.
        const bool missing = error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND;
        errno = missing ? ENOENT : error == ERROR_ACCESS_DENIED ? EACCES : EIO;
        *pReason = path + ": " +
                   (errno == EIO ? SystemErrorText(static_cast<int>(error)) : ErrnoText(errno));
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        const bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        CloseHandle(handle);
        *pReason =
            path + (link ? ": a symbolic link, which is not followed" : ": not a regular file");
        errno = EINVAL;
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_APPEND | _O_WRONLY);
    if (fd < 0) {
        CloseHandle(handle);
        *pReason = path + ": " + ErrnoText(errno);
        return -1;
    }
    return fd;
}

}  // namespace corvane
