#pragma once
// Whether a window manager places and sizes the program's windows. On a bare X server (a
// kiosk session, a remote or test display) nobody acts on a request to maximise, so the
// desktop program then gives its frame the screen's available area itself.

#include <string>

namespace corvane {

// windowingSystem: the GUI toolkit's name for the one in use, as for MakeLockKeyReader. True
// where the system always manages windows or cannot be asked; on X11, whether a window manager
// has announced itself on the display.
bool WindowsAreManaged(const std::string& windowingSystem);

}  // namespace corvane
