#include "platform/WindowManager.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace corvane {

namespace {

// The window named by window's _NET_SUPPORTING_WM_CHECK, or none. A stale name (the manager
// has gone) comes back as an error in the reply, which xcb keeps to this connection.
xcb_window_t CheckWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t check) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    xcb_window_t named = XCB_WINDOW_NONE;
    if (reply != nullptr && reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
        xcb_get_property_value_length(reply) >= static_cast<int>(sizeof named)) {
        std::memcpy(&named, xcb_get_property_value(reply), sizeof named);
    }
    std::free(reply);
    return named;
}

xcb_window_t RootWindow(xcb_connection_t* connection, int screenNumber) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; screens.rem > 0; ++i, xcb_screen_next(&screens)) {
        if (i == screenNumber) return screens.data->root;
    }
    return XCB_WINDOW_NONE;
}

// A manager that follows the window manager hints names a window of its own on the root, and
// that window names itself; a leftover property of one that has ended does not.
bool ManagerAnnounced(xcb_connection_t* connection, int screenNumber) {
    static constexpr char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof kCheck - 1, kCheck), nullptr);
    xcb_atom_t check = XCB_ATOM_NONE;
    if (atom != nullptr) check = atom->atom;
    std::free(atom);
    if (check == XCB_ATOM_NONE) return false;
    const xcb_window_t root = RootWindow(connection, screenNumber);
    if (root == XCB_WINDOW_NONE) return false;
    const xcb_window_t named = CheckWindow(connection, root, check);
    return named != XCB_WINDOW_NONE && CheckWindow(connection, named, check) == named;
}

}  // namespace

bool WindowsAreManaged(const std::string& windowingSystem) {
    if (windowingSystem != "xcb") return true;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // Without an answer, leave the window to the system as any program would.
    const bool managed =
        xcb_connection_has_error(connection) != 0 || ManagerAnnounced(connection, screenNumber);
    xcb_disconnect(connection);
    return managed;
}

}  // namespace corvane
