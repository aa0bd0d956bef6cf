/*
 * Thin wrappers over setenv, which here overwrites an existing value, and getpid, plus the state
 * folder variable's name.
 */
#include "platform/Environment.h"

#include <stdlib.h>
#include <unistd.h>

namespace corvane {

bool SetEnvironment(const std::string& name, const std::string& value) {
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

const char* StateHomeVariable() {
    return "XDG_STATE_HOME";
}

long ProcessId() {
    return static_cast<long>(::getpid());
}

}  // namespace corvane
