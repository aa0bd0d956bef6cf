/*
 * Builds a short text with the system's name, version and processor, such as "Windows 10.0.19045
 * x86_64". A part that cannot be found is left out, so the text is at least "Windows".
 * SettingsFilePath ignores its arguments and gives an empty path.
 */
#include "platform/SystemDescription.h"

#include <windows.h>

namespace corvane {

namespace {

// RtlGetVersion tells the real version; GetVersionEx answers what the manifest allows.
using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);

}  // namespace

std::string SystemDescription() {
    std::string text = "Windows";
    if (HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll")) {
        const auto get = reinterpret_cast<RtlGetVersionFn>(
            reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")));
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof info;
        // Zero is the success status; on anything else the version numbers are left out.
        if (get != nullptr && get(&info) == 0) {
            text += " " + std::to_string(info.dwMajorVersion) + "." +
                    std::to_string(info.dwMinorVersion) + "." + std::to_string(info.dwBuildNumber);
        }
    }
    // The native call tells of the machine, not the process: a 32-bit program on 64-bit Intel
    // Windows gets x86_64, not x86.
    SYSTEM_INFO system{};
    ::GetNativeSystemInfo(&system);
    switch (system.wProcessorArchitecture) {
        case PROCESSOR_ARCHITECTURE_AMD64:
            return text + " x86_64";
        case PROCESSOR_ARCHITECTURE_ARM64:
            return text + " arm64";
        case PROCESSOR_ARCHITECTURE_INTEL:
            return text + " x86";
        default:
            return text;
    }
}

std::string SettingsFilePath(const std::string&, const std::string&) {
    return {};
}

}  // namespace corvane
