#pragma once
// How the link thread tells the main frame something happened. The desktop program posts a
// QEvent to the main frame, the command-line tool wakes its own loop, tests record. Post
// must be thread-safe and must never block on the user.

namespace corvane {

inline constexpr unsigned WM_USER = 0x0400;                     // an inbound item was queued
inline constexpr unsigned WM_CONTROLLER_CONNECTED = 0x8001;     // WM_APP + 1
inline constexpr unsigned WM_CONTROLLER_DISCONNECTED = 0x8002;  // WM_APP + 2
// A device call failed (the link's TakeFailure says which); posted once per connection.
inline constexpr unsigned WM_CONTROLLER_FAILED = 0x8003;  // WM_APP + 3

class IFramePoster {
  public:
    virtual ~IFramePoster() = default;
    virtual void PostMessage(unsigned message) = 0;
};

}  // namespace corvane
