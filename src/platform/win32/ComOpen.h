#pragma once
// Opening a COM port the way the Windows serial backend needs it: exclusive, 19200 8N1 without
// flow control, reads that return what is waiting at once, writes bounded in time. On failure,
// a status and a reason a user can act on.

#include <windows.h>

#include <string>

#include "platform/D2xx.h"

namespace corvane::win32 {

// Longest a write may take before it gives up (the tty backend's bound).
inline constexpr DWORD kComWriteTimeoutMs = 500;

// An open port: its handle and the claim that keeps this program's other instances off it.
struct ComPort {
    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE claim = nullptr;
};

struct ComOpenResult {
    FT_STATUS status = FT_OK;
    ComPort port;         // owned by the caller when status is FT_OK
    std::string problem;  // empty on success
};

// name: "COM5", "com5" or "\\.\COM5".
ComOpenResult OpenCom(const std::string& name);

void CloseCom(ComPort& port);

// The device path for a port name: "COM12" -> "\\.\COM12" (the only form that reaches COM10
// and above).
std::wstring ComDevicePath(const std::string& name);

}  // namespace corvane::win32
