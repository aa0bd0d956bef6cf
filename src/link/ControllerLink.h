#pragma once
// The connection to the Zone Controller. On its own thread, which alone uses the device, once a
// period (and at once when it starts) it either tries to open the USB bridge or checks it;
// between those ticks it waits on the device, so bytes are read as soon as they arrive and
// handed to the frame codec, and every good payload is queued for the user-interface thread (a
// frame cut at the end of what has arrived waits in the codec for the rest). Send, on the
// user-interface thread, frames a payload and hands it to the link thread, which writes it and
// wakes for it at once; the window never waits on the device. The link tells the main frame
// what happened only by posting 0x8001 (connected), 0x8002 (disconnected), 0x8003 (a device
// call failed; once per connection) and WM_USER (an item was queued); it raises no box.
//
// Ownership: the link owns the port, the codec, the inbound queue, the frames waiting to be
// written and every queued item until Dequeue hands one over. Locks: the queue's own lock
// guards it for one list operation; the send lock guards the codec's transmit side and the
// frames waiting to be written; the problem lock guards the reason texts. No lock is held
// while another is taken or while a box is up.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "link/FrameCodec.h"
#include "link/FrameObserver.h"
#include "link/InboundItem.h"
#include "link/InboundQueue.h"
#include "link/LinkSender.h"
#include "link/ReplyCounter.h"
#include "link/UsbPort.h"
#include "link/WorkerThread.h"

namespace corvane {

class ID2xx;
class IFramePoster;
class IMessageBoxService;

class CControllerLink : public CWorkerThread, public ILinkSender {
  public:
    static constexpr std::uint32_t kPeriodMs = 250;
    static constexpr std::uint32_t kBaudRate = 19200;
    // Frames waiting to be written at most; more are refused (a bridge that takes no bytes).
    static constexpr std::size_t kMaxWaitingFrames = 64;

    CControllerLink(ID2xx& d2xx, IFramePoster& poster, IMessageBoxService& messageBox);
    ~CControllerLink() override;  // stops the thread if still running, frees queued items

    // User-interface thread. Send frames the payload and hands it to the link thread: the
    // frame's length, or 0 when refused (the controller not detected, with its box; too long;
    // too many frames waiting). A failed write comes back as 0x8003.
    std::size_t Send(const std::uint8_t* payload, std::size_t length) override;
    // The failure 0x8003 announced ("USB function Write failed: FT_IO_ERROR"); empty when it
    // was taken already. Any thread.
    std::string TakeFailure();
    InboundItem Dequeue();  // the oldest item, or null
    void SetControllerDetected(int detected);
    int IsControllerDetected() const;  // may be read from any thread

    // Why the bridge could not be opened, as the backend put it; empty while open or before
    // the first attempt. Logged once each time it changes. Any thread.
    std::string OpenProblem() const;

    // Told of every frame sent and received (null: nobody). Any thread; an observer must
    // stay alive while the link thread runs, even after it was replaced (a report may be
    // under way), so remove one for good only once the thread has stopped.
    void SetFrameObserver(IFrameObserver* observer) { m_pFrameObserver.store(observer); }

    void RequestStop() override;  // also ends a wait on the device

    // Link thread. Public so that tests can drive the link one step at a time.
    void OnThreadStart() override;  // resets the codec
    void OnThreadTick() override;
    void OnThreadEnd() override;  // closes the port
    // Between ticks: writes what Send handed over, waits on the device and reads what came.
    void OnThreadWait(std::chrono::milliseconds left) override;
    bool TickAtStart() const override { return true; }
    bool Enqueue(InboundItem item);
    // Reads up to count bytes and delivers every frame that ends among them; the number of
    // items queued.
    std::size_t ReadBytes(std::uint32_t count);
    // Writes the frames Send handed over, in order; the number written.
    std::size_t WriteWaiting();

  private:
    struct WaitingFrame {
        std::vector<std::uint8_t> frame;
        std::vector<std::uint8_t> payload;  // for the frame observer
    };

    // Asks the device what waits and reads it; false when the device has gone (closed then).
    bool Poll(std::size_t* read = nullptr);
    void Deliver(const CFrameCodec::Received& frame);
    void NoteFailure(const std::string& text);
    void NoteOpenProblem(const std::string& problem);
    void NoteDropped(bool flush);
    // Logs the unasked replies: one line per kind once its first spell is over, and one with
    // those that came later when the connection ends (connectionEnds).
    void NoteUnasked(bool connectionEnds);
    void Disconnect();  // closes the port, posts 0x8002
    void ReportFrame(FrameEvent::Direction direction, FrameEvent::Fault fault,
                     const std::uint8_t* payload, std::size_t length,
                     std::uint8_t lengthByte = 0) const;

    ID2xx& m_d2xx;
    IFramePoster& m_poster;
    IMessageBoxService& m_messageBox;

    CUsbPort m_port;
    CFrameCodec m_codec;
    std::mutex m_sendLock;  // guards the codec's transmit side (and its reset), m_waiting
    std::vector<WaitingFrame> m_waiting;
    int m_nIdleWakes = 0;  // link thread: waits in a row that ended with nothing to do

    CInboundQueue m_queue;
    std::size_t m_nDroppedUnlogged = 0;         // link thread only
    std::size_t m_nDroppedRepliesUnlogged = 0;  // link thread only
    CReplyCounter m_replies;
    // Link thread only: unasked replies not yet logged, and the kinds logged on this connection.
    std::map<CReplyCounter::Kind, std::size_t> m_unaskedUnlogged;
    std::set<CReplyCounter::Kind> m_unaskedLogged;

    std::atomic<int> m_bControllerDetected{0};

    mutable std::mutex m_problemLock;  // guards the three below
    std::string m_strOpenProblem;
    std::string m_strFailure;     // announced by 0x8003, until taken
    bool m_bFailureTold = false;  // this connection's failure was announced

    std::atomic<IFrameObserver*> m_pFrameObserver{nullptr};
};

}  // namespace corvane
