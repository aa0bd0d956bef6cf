#pragma once
// The system's text for an errno value, safe to call from any thread.

#include <string>

namespace corvane {

std::string SystemErrorText(int errorCode);

}  // namespace corvane
