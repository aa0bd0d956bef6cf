#pragma once
// corvane monitor --frames: the monitor command with every frame sent and received printed
// as a traffic-monitor line.

#include <functional>
#include <iosfwd>

namespace corvane::cli {

class CDeviceSession;

// As RunMonitor, and each frame's line goes to out as it passes. Stops the session's link
// before it returns, so no frame is reported to a monitor that is gone.
int RunMonitorFrames(CDeviceSession& session, const std::function<bool()>& stop, std::ostream& out,
                     std::ostream* notice = nullptr);

}  // namespace corvane::cli
