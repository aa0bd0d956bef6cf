#include "cli/MonitorFrames.h"

#include <ostream>

#include "cli/DeviceRunners.h"
#include "cli/DeviceSession.h"
#include "cli/FramePrinter.h"

namespace corvane::cli {

int RunMonitorFrames(CDeviceSession& session, const std::function<bool()>& stop, std::ostream& out,
                     std::ostream* notice) {
    CFramePrinter printer(session, out);
    return RunMonitor(session, stop, notice);
}

}  // namespace corvane::cli
