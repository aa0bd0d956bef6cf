#include "platform/Paths.h"

#include <shlobj.h>
#include <windows.h>

#include <cstdlib>

#include "platform/SystemError.h"
#include "platform/win32/Wide.h"

namespace corvane {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// %LOCALAPPDATA% when it names an absolute folder, else the known folder it stands for.
std::string LocalAppData() {
    if (const wchar_t* value = _wgetenv(L"LOCALAPPDATA"); value != nullptr && value[0] != L'\0') {
        std::string folder = win32::ToUtf8(value);
        if (folder.size() >= 3 && folder[1] == ':' && IsSeparator(folder[2])) return folder;
    }
    wchar_t* known = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known) == S_OK)
        folder = win32::ToUtf8(known);
    CoTaskMemFree(known);
    return folder;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(win32::ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

// The folders are made with the inherited permissions: below %LOCALAPPDATA% they are the
// user's alone already, so the mode (for POSIX systems) has nothing to add.
std::string CreateFolders(const std::string& path, unsigned /*mode*/) {
    if (path.empty()) return "no folder given";
    if (IsFolder(path)) return {};
    if (GetFileAttributesW(win32::ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return "cannot create folder " + path + ": a file of that name exists";
    // Walk the components after the drive ("C:\") or share ("\\server\share\"), making each
    // missing one; existing parents are left as they are.
    std::size_t pos = 0;
    if (path.size() >= 2 && path[1] == ':') pos = 2;
    while (pos != std::string::npos) {
        pos = path.find_first_of("\\/", pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty() || IsSeparator(part.back()) || (part.size() == 2 && part[1] == ':'))
            continue;
        if (!CreateDirectoryW(win32::ToWide(part).c_str(), nullptr)) {
            const DWORD error = GetLastError();
            if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED)
                return "cannot create folder " + part + ": " +
                       SystemErrorText(static_cast<int>(error));
            // A share's own name or a folder we may not list can refuse and still exist.
            if (error == ERROR_ACCESS_DENIED && !IsFolder(part))
                return "cannot create folder " + part + ": " +
                       SystemErrorText(static_cast<int>(error));
        }
    }
    if (!IsFolder(path)) return "cannot create folder " + path + ": not a folder";
    return {};
}

std::string SettingsFileInStateFolder() {
    const std::string state = StateFolder();
    return state.empty() ? std::string() : state + "\\settings.ini";
}

std::string StateHome(std::string* pWhy) {
    std::string base = LocalAppData();
    if (base.empty()) {
        *pWhy = "cannot find the state folder: LOCALAPPDATA is not set";
        return {};
    }
    while (base.size() > 3 && IsSeparator(base.back())) base.pop_back();
    return base;
}

}  // namespace corvane
