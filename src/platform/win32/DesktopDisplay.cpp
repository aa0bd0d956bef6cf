#include "platform/DesktopDisplay.h"

namespace corvane {

// The windows plugin draws on the session's own desktop, which no variable names.
bool DefaultPluginNeedsDisplayVariable() {
    return false;
}

const char* DrawingOnlyPlatformPlugin() {
    return "windows";
}

}  // namespace corvane
