#include "cli/MonitorFrames.h"

#include <ostream>

#include "cli/DeviceRunners.h"
#include "cli/DeviceSession.h"
#include "link/ControllerLink.h"
#include "link/FrameMonitor.h"
#include "protocol/FrameLines.h"

namespace corvane::cli {

int RunMonitorFrames(CDeviceSession& session, const std::function<bool()>& stop,
                     std::ostream& out) {
    CFrameMonitor monitor;
    std::uint64_t dropped = 0;
    const auto print = [&] {
        for (const FrameRecord& record : monitor.Take()) out << FormatFrameLine(record) << "\n";
        if (const std::uint64_t now = monitor.Dropped(); now != dropped) {
            out << FormatDroppedLine(now - dropped) << "\n";
            dropped = now;
        }
        out.flush();
    };
    session.Link().SetFrameObserver(&monitor);
    const int result = RunMonitor(session, [&] {
        print();
        return stop();
    });
    session.Stop();
    session.Link().SetFrameObserver(nullptr);
    print();
    return result;
}

}  // namespace corvane::cli
