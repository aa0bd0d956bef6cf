/*
 * Sets environment variables through wide strings and gives the process id.
 */
#include "platform/Environment.h"

#include <stdlib.h>
#include <windows.h>

#include "platform/win32/Wide.h"

namespace corvane {

bool SetEnvironment(const std::string& name, const std::string& value) {
    // _wputenv_s removes the variable when the value is empty.
    return ::_wputenv_s(win32::ToWide(name).c_str(), win32::ToWide(value).c_str()) == 0;
}

const char* StateHomeVariable() {
    return "LOCALAPPDATA";
}

long ProcessId() {
    return static_cast<long>(GetCurrentProcessId());
}

}  // namespace corvane
