#pragma once
// --frames: every frame sent and received, printed as it passes as a traffic-monitor line
// (time in ms since the printer was made, direction, decoding, bytes). A frame's line is
// printed when the link reports it, so it comes before the lines its reply produces.

#include <chrono>
#include <iosfwd>
#include <mutex>

#include "link/FrameObserver.h"

namespace corvane::cli {

class CDeviceSession;

class CFramePrinter : public IFrameObserver {
  public:
    // Watches the session's link until destroyed; the destructor stops the link first, so no
    // frame is reported to a printer that is gone.
    CFramePrinter(CDeviceSession& session, std::ostream& out);
    ~CFramePrinter() override;

    CFramePrinter(const CFramePrinter&) = delete;
    CFramePrinter& operator=(const CFramePrinter&) = delete;

    void OnFrame(const FrameEvent& event) noexcept override;

  private:
    CDeviceSession& m_session;
    std::ostream& m_out;
    std::chrono::steady_clock::time_point m_start;
    std::mutex m_mutex;  // the link thread and the command's thread both report
};

}  // namespace corvane::cli
