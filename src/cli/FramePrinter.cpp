#include "cli/FramePrinter.h"

#include <ostream>
#include <string>

#include "cli/DeviceSession.h"
#include "link/ControllerLink.h"
#include "link/FrameMonitor.h"
#include "protocol/FrameLines.h"

namespace corvane::cli {

CFramePrinter::CFramePrinter(CDeviceSession& session, std::ostream& out)
    : m_session(session), m_out(out), m_start(std::chrono::steady_clock::now()) {
    m_session.Link().SetFrameObserver(this);
}

CFramePrinter::~CFramePrinter() {
    m_session.Stop();
    m_session.Link().SetFrameObserver(nullptr);
}

void CFramePrinter::OnFrame(const FrameEvent& event) noexcept {
    try {
        FrameRecord record;
        record.timeMs =
            static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - m_start)
                                           .count());
        record.direction = event.direction;
        record.fault = event.fault;
        record.lengthByte = event.lengthByte;
        if (event.payload != nullptr)
            record.payload.assign(event.payload, event.payload + event.length);
        const std::string line = FormatFrameLine(record) + "\n";
        std::lock_guard guard(m_mutex);
        m_out.write(line.data(), static_cast<std::streamsize>(line.size()));  // one write
        m_out.flush();
    } catch (...) {
        // Out of memory while watching: the frame goes unprinted; the link carries on.
    }
}

}  // namespace corvane::cli
