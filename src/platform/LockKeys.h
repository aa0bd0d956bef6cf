#pragma once
// The lock keys' state as the windowing system keeps it (X11's keyboard indicators, Windows'
// key state), for the desktop program's CAP, NUM and SCRL panes. Where the state cannot be
// known (another windowing system, no display, an X server without its keyboard extension)
// there is no reader, and the panes are left out rather than shown off.

#include <memory>
#include <string>

namespace corvane {

struct LockKeyState {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

class ILockKeyReader {
  public:
    virtual ~ILockKeyReader() = default;
    virtual LockKeyState Read() = 0;
};

// windowingSystem: the GUI toolkit's name for the one in use ("xcb" for X11, "windows", or
// another such as "wayland" or "offscreen"). Null where this system cannot tell the state.
std::unique_ptr<ILockKeyReader> MakeLockKeyReader(const std::string& windowingSystem);

}  // namespace corvane
