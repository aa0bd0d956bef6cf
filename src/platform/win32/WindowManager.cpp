#include "platform/WindowManager.h"

namespace corvane {

// The desktop always places and maximises windows on Windows.
bool WindowsAreManaged(const std::string&) {
    return true;
}

}  // namespace corvane
