#include "platform/DesktopDisplay.h"

namespace corvane {

// Qt's own choice here is xcb or wayland, each of which needs its display.
bool DefaultPluginNeedsDisplayVariable() {
    return true;
}

const char* DrawingOnlyPlatformPlugin() {
    return "offscreen";
}

}  // namespace corvane
