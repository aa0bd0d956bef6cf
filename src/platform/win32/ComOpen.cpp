#include "platform/win32/ComOpen.h"

#include <cwctype>
#include <optional>

#include "platform/PortList.h"
#include "platform/SerialD2xx.h"
#include "platform/SystemError.h"
#include "platform/win32/Wide.h"

namespace corvane {

std::string NoPortProblem() {
    return "no FTDI serial port found";
}

std::string NoPortChecks() {
    return "check that the bridge is plugged in and that Device Manager lists it under Ports "
           "(COM & LPT)";
}

const char* ExamplePortName() {
    return "COM3";
}

std::string ProbeSerialPort(const std::string& path) {
    win32::ComOpenResult result = win32::OpenCom(path);
    if (result.status != FT_OK) return result.problem;
    win32::CloseCom(result.port);
    return {};
}

namespace win32 {
namespace {

ComOpenResult Failure(FT_STATUS status, std::string problem, HANDLE handle = INVALID_HANDLE_VALUE) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return {status, {}, std::move(problem)};
}

std::wstring ClaimName(const std::string& name) {
    std::wstring port = ComDevicePath(name).substr(4);
    // A backslash would make the name a path in the object namespace, which has no such folder.
    for (wchar_t& c : port) c = c == L'\\' ? L'/' : static_cast<wchar_t>(towupper(c));
    return L"Local\\RK7 Corvane Programmer " + port;
}

// "C:\setups\hotel.cvc", "c:/x": a name with a folder or drive in it, which no port has.
bool IsFileLikeName(const std::string& name) {
    const std::string rest = name.rfind("\\\\.\\", 0) == 0 ? name.substr(4) : name;
    return rest.find_first_of("\\/:") != std::string::npos;
}

// For a name that failed to open: a file or folder it names, which another program may hold
// or this account may not open, is still no port.
std::optional<std::string> FileOrFolderProblem(const std::string& name) {
    if (!IsFileLikeName(name)) return std::nullopt;
    const DWORD attributes = GetFileAttributesW(ComDevicePath(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return std::nullopt;
    return NotASerialPortProblem(name, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
}

std::string ErrorProblem(const std::string& name, DWORD error) {
    return name + ": " + SystemErrorText(static_cast<int>(error));
}

ComOpenResult OpenFailure(const std::string& name, DWORD error) {
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) {
        if (auto problem = FileOrFolderProblem(name))
            return Failure(FT_DEVICE_NOT_OPENED, std::move(*problem));
    }
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DEV_NOT_EXIST:
            return Failure(FT_DEVICE_NOT_FOUND,
                           "there is no port " + name + ": check the name and the USB cable");
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY:
            return Failure(FT_DEVICE_NOT_OPENED, name + " is in use by another program");
        case ERROR_ACCESS_DENIED:
            // Windows says this both for a port another program holds and for one this
            // account may not open.
            return Failure(FT_DEVICE_NOT_OPENED,
                           "access denied on " + name +
                               ": close any other program using it (a terminal, another "
                               "programmer), or ask an administrator for access");
        default:
            return Failure(FT_DEVICE_NOT_OPENED, ErrorProblem(name, error));
    }
}

}  // namespace

std::wstring ComDevicePath(const std::string& name) {
    if (name.rfind("\\\\.\\", 0) == 0) return ToWide(name);
    return L"\\\\.\\" + ToWide(name);
}

ComOpenResult OpenCom(const std::string& name) {
    // No sharing: the port is ours alone while open, as the tty backend's lock makes it.
    HANDLE handle = CreateFileW(ComDevicePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return OpenFailure(name, GetLastError());
    // A file opens as well as a port does; only a character device can be one.
    if (GetFileType(handle) != FILE_TYPE_CHAR)
        return Failure(FT_DEVICE_NOT_OPENED, NotASerialPortProblem(name, false), handle);
    // The driver keeps other programs out; this keeps out a second copy of this program
    // where the driver does not (Wine's serial ports share, as a tty does without the lock).
    HANDLE claim = CreateMutexW(nullptr, FALSE, ClaimName(name).c_str());
    if (claim == nullptr)
        return Failure(FT_DEVICE_NOT_OPENED, ErrorProblem(name, GetLastError()), handle);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(claim);
        return Failure(FT_DEVICE_NOT_OPENED, name + " is in use by another program", handle);
    }
    const ComPort port{handle, claim};
    const auto fail = [&](DWORD error) {
        ComPort owned = port;
        CloseCom(owned);
        return ComOpenResult{FT_DEVICE_NOT_OPENED, {}, ErrorProblem(name, error)};
    };

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb)) return fail(GetLastError());
    dcb.BaudRate = CBR_19200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(handle, &dcb)) return fail(GetLastError());

    // A read returns at once with what is waiting, none included; a write gives up after the
    // bound whatever its length.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = kComWriteTimeoutMs;
    if (!SetCommTimeouts(handle, &timeouts)) return fail(GetLastError());

    // Bytes left unread by an earlier user of the port are not ours to decode.
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_RXABORT);
    return {FT_OK, port, {}};
}

void CloseCom(ComPort& port) {
    if (port.handle != INVALID_HANDLE_VALUE) CloseHandle(port.handle);
    if (port.claim != nullptr) CloseHandle(port.claim);
    port = ComPort{};
}

}  // namespace win32
}  // namespace corvane
