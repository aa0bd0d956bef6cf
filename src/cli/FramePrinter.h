#pragma once
// --frames: every frame sent and received as a traffic-monitor line (time in ms since the
// printer was made, direction, decoding, bytes). The link only queues a frame's record; the
// command's thread writes the lines whenever its loop wakes, so a terminal or pipe that stops
// taking output holds up the command but never the link thread. The session writes the lines
// queued so far before it hands on an item, and a frame is queued before its item, so a
// frame's line comes before the lines its reply produces.

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "link/FrameMonitor.h"
#include "link/FrameObserver.h"

namespace corvane::cli {

class CDeviceSession;

class CFramePrinter : public IFrameObserver {
  public:
    // Watches the session's link until destroyed; the destructor stops the link first, so no
    // frame is reported to a printer that is gone, and then prints what is still queued. At
    // most capacity records wait; frames past that are counted and one line says how many.
    CFramePrinter(CDeviceSession& session, std::ostream& out,
                  std::size_t capacity = CFrameMonitor::kDefaultCapacity);
    ~CFramePrinter() override;

    CFramePrinter(const CFramePrinter&) = delete;
    CFramePrinter& operator=(const CFramePrinter&) = delete;

    // Any thread: queues the frame and wakes the session's loop.
    void OnFrame(const FrameEvent& event) noexcept override;

    // The command's thread: writes the queued lines, oldest first, then a line for the frames
    // dropped since the last one.
    void Print();

  private:
    CDeviceSession& m_session;
    std::ostream& m_out;
    CFrameMonitor m_queue;
    std::uint64_t m_nDroppedPrinted = 0;
};

}  // namespace corvane::cli
