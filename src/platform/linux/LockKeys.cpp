/*
 * Reads the lock keys by asking the X server for its named keyboard indicators through Xkb.
 * MakeLockKeyReader opens the connection and checks for Xkb before it builds the reader, which
 * then owns the connection and closes it when destroyed; each Read asks the server again.
 */
#include "platform/LockKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace corvane {

namespace {

// A connection of its own to the program's display: the indicators are the server's, the
// same for every client.
class CX11LockKeys : public ILockKeyReader {
  public:
    explicit CX11LockKeys(Display* display)
        : m_pDisplay(display),
          m_caps(XInternAtom(display, "Caps Lock", False)),
          m_num(XInternAtom(display, "Num Lock", False)),
          m_scroll(XInternAtom(display, "Scroll Lock", False)) {}
    ~CX11LockKeys() override { XCloseDisplay(m_pDisplay); }
    // A copy would close the same connection a second time.
    CX11LockKeys(const CX11LockKeys&) = delete;
    CX11LockKeys& operator=(const CX11LockKeys&) = delete;

    LockKeyState Read() override {
        LockKeyState state;
        state.caps = IsOn(m_caps);
        state.num = IsOn(m_num);
        state.scroll = IsOn(m_scroll);
        return state;
    }

  private:
    bool IsOn(Atom indicator) const {
        Bool on = False;
        // A failed query, such as for an indicator the keyboard does not have, reads as off.
        return XkbGetNamedIndicator(m_pDisplay, indicator, nullptr, &on, nullptr, nullptr) && on;
    }

    Display* m_pDisplay;
    Atom m_caps;
    Atom m_num;
    Atom m_scroll;
};

}  // namespace

std::unique_ptr<ILockKeyReader> MakeLockKeyReader(const std::string& windowingSystem) {
    if (windowingSystem != "xcb") return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    // No reader exists yet to own the connection, so this path has to close it itself.
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<CX11LockKeys>(display);
}

}  // namespace corvane
