/*
 * Joins two threads: OnFrame puts a record in a bounded queue and wakes the session, whose wake
 * job, Print, turns the queue into text on the command's thread.
 */
#include "cli/FramePrinter.h"

#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceSession.h"
#include "link/ControllerLink.h"
#include "protocol/FrameLines.h"

namespace corvane::cli {

CFramePrinter::CFramePrinter(CDeviceSession& session, std::ostream& out, std::size_t capacity)
    : m_session(session), m_out(out), m_queue(capacity) {
    m_session.SetWakeJob([this] { Print(); });
    m_session.Link().SetFrameObserver(this);
}

CFramePrinter::~CFramePrinter() {
    // The link stops before anything is detached, so no frame arrives during the steps below; the
    // wake job captures this and must not outlive it.
    m_session.Stop();
    m_session.Link().SetFrameObserver(nullptr);
    m_session.SetWakeJob({});
    try {
        Print();
    } catch (...) {
        // Out of memory at the end: the last lines go unprinted.
    }
}

void CFramePrinter::OnFrame(const FrameEvent& event) noexcept {
    m_queue.OnFrame(event);
    m_session.Wake();
}

void CFramePrinter::Print() {
    const std::vector<FrameRecord> records = m_queue.Take();
    std::string text;
    for (const FrameRecord& record : records) text += FormatFrameLine(record) + '\n';
    // The count is a running total and only its growth is printed: 12 after 5 reports 7.
    const std::uint64_t dropped = m_queue.Dropped();
    if (dropped != m_nDroppedPrinted) {
        text += FormatDroppedLine(dropped - m_nDroppedPrinted) + '\n';
        m_nDroppedPrinted = dropped;
    }
    if (text.empty()) return;
    m_out.write(text.data(), static_cast<std::streamsize>(text.size()));  // one write
    m_out.flush();
}

}  // namespace corvane::cli
