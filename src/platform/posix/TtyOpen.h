#pragma once
// Opening a serial device the way the tty backend needs it: the path followed to the real
// device, read-write, no controlling terminal, non-blocking, never a terminal that a session
// uses, exclusive (TIOCEXCL and an advisory flock), raw 19200 8N1 without flow control. On
// failure, a status and a reason a user can act on.

#include <string>

#include "platform/D2xx.h"
#include "platform/SerialD2xx.h"

namespace corvane {

struct TtyOpenResult {
    FT_STATUS status = FT_OK;
    int fd = -1;          // owned by the caller when status is FT_OK
    std::string problem;  // empty on success
};

TtyOpenResult OpenTty(const std::string& path);

// Undoes the exclusive claim and closes the descriptor.
void CloseTty(int fd);

// The reasons OpenTty gives (and NoPortProblem from platform/SerialD2xx.h).
std::string PermissionProblem(const std::string& path, const std::string& group);
std::string InUseProblem(const std::string& path);
std::string SessionTerminalProblem(const std::string& path);

}  // namespace corvane
