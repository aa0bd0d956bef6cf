#include "platform/ChildProcess.h"

#include <windows.h>

#include <cstdio>

#include "platform/SystemError.h"
#include "platform/win32/Wide.h"
#include "platform/win32/WindowsCommandLine.h"

namespace corvane {

namespace {

class CHandle {
  public:
    explicit CHandle(HANDLE handle = nullptr) : m_handle(handle) {}
    ~CHandle() {
        if (m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    HANDLE Get() const { return m_handle; }

  private:
    HANDLE m_handle;
};

// An inheritable copy of one of our standard handles, for the child's same stream; none when
// we have none (a program without a console).
HANDLE InheritableCopy(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

std::string WaitProblem() {
    return "its end could not be seen: " + SystemErrorText(static_cast<int>(GetLastError()));
}

// A program that crashed ends with the exception's code (0xC0000005 for an access violation),
// which no program returns as its own status.
bool IsExceptionCode(DWORD code) {
    return (code & 0xF0000000u) == 0xC0000000u;
}

}  // namespace

ChildRun RunChildProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {win32::ToUtf8(program.wstring())};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::wstring commandLine = win32::ToWide(WindowsCommandLine(all));

    const CHandle input(InheritableCopy(STD_INPUT_HANDLE));
    const CHandle output(InheritableCopy(STD_OUTPUT_HANDLE));
    const CHandle error(InheritableCopy(STD_ERROR_HANDLE));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.Get();
    startup.hStdOutput = output.Get();
    startup.hStdError = error.Get();

    ChildRun run;
    PROCESS_INFORMATION process{};
    // The program's own path as the application name: no search, no ".exe" added.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
        run.problem = SystemErrorText(static_cast<int>(GetLastError()));
        return run;
    }
    const CHandle child(process.hProcess);
    CloseHandle(process.hThread);

    run.end = ChildRun::End::kAbnormal;
    if (WaitForSingleObject(child.Get(), INFINITE) != WAIT_OBJECT_0) {
        run.problem = WaitProblem();
        return run;
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(child.Get(), &code)) {
        run.problem = WaitProblem();
        return run;
    }
    if (IsExceptionCode(code)) {
        char text[32];
        std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
        run.problem = std::string("ended by exception ") + text;
        return run;
    }
    run.end = ChildRun::End::kExited;
    run.exitStatus = static_cast<int>(code);
    return run;
}

std::filesystem::path RunningProgramPath() {
    // Long paths (up to 32,767 characters) need more than MAX_PATH; a full buffer means cut.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer);
        }
        if (buffer.size() > 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::filesystem::path HelperProgramsFolder() {
    // A Windows program's files lie in one folder, as installed and as unpacked from the ZIP.
    return RunningProgramPath().parent_path();
}

}  // namespace corvane
