#pragma once
// The connection to the Zone Controller. On its own thread, once a period, it either tries to
// open the USB bridge or polls it, feeds all that has arrived through the frame codec and queues
// every good payload for the user-interface thread (a frame cut at the end of what has arrived
// waits in the codec for the rest); it tells the main frame what happened only
// by posting 0x8001 (connected), 0x8002 (disconnected) and WM_USER (an item was queued).
// Send, on the user-interface thread, frames a payload and writes it to the bridge.
//
// Ownership: the link owns the port, the codec, the inbound queue and every queued item until
// Dequeue hands one over. Locks: the queue's own lock guards it for one list operation; the
// send lock guards the codec's transmit side; the open-problem lock guards the reason text.
// No lock is held while another is taken or while a box is up.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "link/FrameCodec.h"
#include "link/FrameObserver.h"
#include "link/InboundItem.h"
#include "link/InboundQueue.h"
#include "link/LinkSender.h"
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

    CControllerLink(ID2xx& d2xx, IFramePoster& poster, IMessageBoxService& messageBox);
    ~CControllerLink() override;  // stops the thread if still running, frees queued items

    // User-interface thread.
    std::size_t Send(const std::uint8_t* payload, std::size_t length) override;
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

    // Link thread. Public so that tests can drive the link one tick at a time.
    void OnThreadStart() override;  // resets the codec
    void OnThreadTick() override;
    void OnThreadEnd() override;  // closes the port
    bool Enqueue(InboundItem item);
    // Reads up to count bytes and delivers every frame that ends among them; the number of
    // items queued.
    std::size_t ReadBytes(std::uint32_t count);
    std::size_t DeliverFrame();  // payload length queued, or 0

  private:
    void NoteOpenProblem(const std::string& problem);
    void NoteDropped(bool flush);
    void ReportFrame(FrameEvent::Direction direction, FrameEvent::Fault fault,
                     const std::uint8_t* payload, std::size_t length,
                     std::uint8_t lengthByte = 0) const;

    ID2xx& m_d2xx;
    IFramePoster& m_poster;
    IMessageBoxService& m_messageBox;

    CUsbPort m_port;
    CFrameCodec m_codec;
    std::mutex m_sendLock;  // guards the codec's transmit side (and its reset)

    CInboundQueue m_queue;
    std::size_t m_nDroppedUnlogged = 0;  // link thread only

    std::atomic<int> m_bControllerDetected{0};

    mutable std::mutex m_problemLock;  // guards m_strOpenProblem
    std::string m_strOpenProblem;

    std::atomic<IFrameObserver*> m_pFrameObserver{nullptr};
};

}  // namespace corvane
