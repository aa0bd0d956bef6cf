#pragma once
// Setting an environment variable of this process (the C++ library can only read them).

#include <string>

namespace corvane {

// Sets name to value, replacing what was there; false when the system refused.
bool SetEnvironment(const std::string& name, const std::string& value);

// The name of the variable that chooses the per-user state folder: XDG_STATE_HOME on Linux,
// LOCALAPPDATA on Windows (tests point it at a temporary folder).
const char* StateHomeVariable();

// This process's id.
long ProcessId();

}  // namespace corvane
