#include "link/ControllerLink.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

#include "log/LogFile.h"
#include "platform/D2xx.h"
#include "ui/FramePoster.h"
#include "ui/MessageBox.h"

namespace corvane {

CControllerLink::CControllerLink(ID2xx& d2xx, IFramePoster& poster, IMessageBoxService& messageBox)
    : m_d2xx(d2xx),
      m_poster(poster),
      m_messageBox(messageBox),
      m_port(d2xx, [this](const std::string& text) { NoteFailure(text); }) {}

CControllerLink::~CControllerLink() {
    // The hooks use our members: the thread must be gone before they are.
    StopThread();
    // The port closes itself quietly; the queue frees the items left in it.
}

void CControllerLink::RequestStop() {
    CWorkerThread::RequestStop();
    m_port.WakeWaiter();
}

void CControllerLink::OnThreadStart() {
    std::lock_guard<std::mutex> guard(m_sendLock);
    m_codec.ResetCodec();
}

void CControllerLink::OnThreadEnd() {
    // What was handed over before the stop still goes out: a command that sends and ends at
    // once (a trace switched on) must not lose its request.
    if (m_port.IsOpen()) WriteWaiting();
    m_port.Close();
    NoteDropped(true);
    NoteUnasked(true);
}

void CControllerLink::Disconnect() {
    m_port.Close();
    NoteUnasked(true);
    m_replies.Reset();  // no reply can come for a request of the old connection
    m_unaskedLogged.clear();
    m_poster.PostMessage(WM_CONTROLLER_DISCONNECTED);
}

void CControllerLink::OnThreadTick() {
    if (!m_port.IsOpen()) {
        if (!m_port.Open()) {
            NoteOpenProblem(m_d2xx.OpenProblem());
            return;  // quiet: the next tick tries again
        }
        NoteOpenProblem({});
        m_replies.Reset();
        {
            // A new connection: its first failure is told again.
            std::lock_guard<std::mutex> guard(m_problemLock);
            m_bFailureTold = false;
        }
        // A frame cut off by the unplug can never complete; continuing it would swallow the
        // first reply after the reconnect. Only the receive side is reset.
        m_codec.ResetReceiver();
        // Failures are reported by the port itself and do not hold back the connection.
        m_port.PutFlowControl(FT_FLOW_NONE);
        m_port.SetBaudRate(kBaudRate);
        m_port.SetDataParameters(FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE);
        m_poster.PostMessage(WM_CONTROLLER_CONNECTED);
        return;
    }
    Poll();
    NoteDropped(false);
    NoteUnasked(false);
}

void CControllerLink::OnThreadWait(std::chrono::milliseconds left) {
    const bool wrote = WriteWaiting() != 0;
    // A device that keeps saying "ready" with nothing to read would turn the wait into a spin:
    // after two such wake-ups the rest of the pause waits for a stop or a Send only.
    if (!m_port.IsOpen() || m_nIdleWakes >= 2) {
        CWorkerThread::OnThreadWait(left);
        m_nIdleWakes = 0;
        return;
    }
    if (wrote) return;  // look again at once: more may have been handed over meanwhile
    const auto start = std::chrono::steady_clock::now();
    m_port.WaitForEvent(static_cast<std::uint32_t>(left.count()));
    if (StopRequested()) return;
    const bool wroteAfter = WriteWaiting() != 0;
    std::size_t read = 0;
    if (!Poll(&read)) return;
    const bool early = std::chrono::steady_clock::now() - start < left;
    m_nIdleWakes = (early && read == 0 && !wroteAfter) ? m_nIdleWakes + 1 : 0;
}

bool CControllerLink::Poll(std::size_t* read) {
    std::uint32_t rxBytes = 0, txBytes = 0, eventStatus = 0;
    if (!m_port.GetStatus(&rxBytes, &txBytes, &eventStatus)) {
        Disconnect();
        return false;
    }
    if (rxBytes != 0) ReadBytes(rxBytes);
    if (read != nullptr) *read = rxBytes;
    return true;
}

std::size_t CControllerLink::ReadBytes(std::uint32_t count) {
    // A burst of traces at 19200 baud is about 480 bytes a tick; a few reads take it all.
    std::array<std::uint8_t, 512> buffer;
    std::size_t queued = 0;
    while (count > 0) {
        const std::uint32_t want = std::min<std::uint32_t>(count, buffer.size());
        // The device reported these bytes waiting; if none come, stop for now rather than
        // feed the codec a byte that was never read.
        const std::uint32_t got = std::min(m_port.Read(buffer.data(), want), want);
        if (got == 0) break;
        count -= got;
        // Every frame is delivered as it ends, so none waits behind another.
        m_codec.Receive(buffer.data(), got, [&](const CFrameCodec::Received& frame) {
            if (frame.fault == CFrameCodec::Received::kGood) ++queued;
            Deliver(frame);
        });
    }
    return queued;
}

void CControllerLink::Deliver(const CFrameCodec::Received& frame) {
    switch (frame.fault) {
        case CFrameCodec::Received::kBadLength:
            ReportFrame(FrameEvent::kReceived, FrameEvent::kBadLength, nullptr, 0,
                        frame.lengthByte);
            return;  // dropped without a trace
        case CFrameCodec::Received::kBadCrc:
            ReportFrame(FrameEvent::kReceived, FrameEvent::kBadCrc, frame.payload, frame.length,
                        frame.lengthByte);
            return;
        case CFrameCodec::Received::kGood:
            break;
    }
    ReportFrame(FrameEvent::kReceived, FrameEvent::kGood, frame.payload, frame.length);
    InboundItem item = MakeInboundItem(frame.payload, frame.length);
    // A reply nobody waits for goes no further: counted and logged, never a box.
    if (!m_replies.Admit(item)) return;
    Enqueue(std::move(item));
    m_poster.PostMessage(WM_USER);
}

bool CControllerLink::Enqueue(InboundItem item) {
    m_queue.Push(std::move(item));
    return true;
}

InboundItem CControllerLink::Dequeue() {
    return m_queue.Pop();
}

void CControllerLink::NoteDropped(bool flush) {
    // One line for each spell of dropping, once it is over, rather than one a tick.
    const std::size_t droppedReplies = m_queue.TakeDroppedReplies();
    m_nDroppedRepliesUnlogged += droppedReplies;
    if (m_nDroppedRepliesUnlogged != 0 && (droppedReplies == 0 || flush)) {
        g_LogFile.LogMsg(
            "%zu replies from the Zone Controller were dropped: more than %zu items were "
            "waiting to be shown.",
            m_nDroppedRepliesUnlogged, CInboundQueue::kDefaultBound);
        m_nDroppedRepliesUnlogged = 0;
    }
    const std::size_t dropped = m_queue.TakeDropped();
    m_nDroppedUnlogged += dropped;
    if (m_nDroppedUnlogged == 0 || (dropped != 0 && !flush)) return;
    g_LogFile.LogMsg(
        "%zu diagnostic messages from the Zone Controller were dropped: they came "
        "faster than they could be shown.",
        m_nDroppedUnlogged);
    m_nDroppedUnlogged = 0;
}

void CControllerLink::NoteUnasked(bool connectionEnds) {
    std::set<CReplyCounter::Kind> fresh;
    for (const CReplyCounter::Unasked& unasked : m_replies.TakeUnasked()) {
        m_unaskedUnlogged[unasked.kind] += unasked.count;
        fresh.insert(unasked.kind);
    }
    for (auto it = m_unaskedUnlogged.begin(); it != m_unaskedUnlogged.end();) {
        const auto [kind, count] = *it;
        const bool first = m_unaskedLogged.count(kind) == 0;
        // A spell still going on is told when it is over; later spells at the connection's end.
        if (!connectionEnds && (fresh.count(kind) != 0 || !first)) {
            ++it;
            continue;
        }
        g_LogFile.LogMsg(
            "%zu %sreplies of message type %u, function code %u came from the Zone Controller "
            "without a request and were ignored%s.",
            count, first ? "" : "more ", unsigned{kind.type}, unsigned{kind.code},
            first && !connectionEnds ? " (any more on this connection are counted)" : "");
        m_unaskedLogged.insert(kind);
        it = m_unaskedUnlogged.erase(it);
    }
}

std::size_t CControllerLink::Send(const std::uint8_t* payload, std::size_t length) {
    if (m_bControllerDetected == 0) {
        m_messageBox.MessageBox("Command failed. The Zone Controller was not detected.",
                                MB_OK | MB_ICONHAND);
        return 0;
    }
    // Counted before the frame can go out, so its reply cannot come first.
    m_replies.Expect(payload, length);
    std::size_t frameLength = 0;
    {
        std::lock_guard<std::mutex> guard(m_sendLock);
        if (m_waiting.size() < kMaxWaitingFrames && m_codec.AssembleFrame(payload, length)) {
            frameLength = m_codec.TransmitLength();
            const std::uint8_t* frame = m_codec.TransmitBuffer();
            m_waiting.push_back({std::vector<std::uint8_t>(frame, frame + frameLength),
                                 std::vector<std::uint8_t>(payload, payload + length)});
        }
    }
    if (frameLength == 0) {
        m_replies.Forget(payload, length);
        return 0;
    }
    // Both waits: on the device while open, the plain pause while closed.
    WakeThread();
    m_port.WakeWaiter();
    return frameLength;
}

std::size_t CControllerLink::WriteWaiting() {
    std::vector<WaitingFrame> frames;
    {
        std::lock_guard<std::mutex> guard(m_sendLock);
        frames.swap(m_waiting);
    }
    std::size_t written = 0;
    for (const WaitingFrame& waiting : frames) {
        // A failure is reported through the port's sink: logged, then posted once.
        const auto length = static_cast<std::uint32_t>(waiting.frame.size());
        if (m_port.Write(waiting.frame.data(), length) != length) {
            m_replies.Forget(waiting.payload.data(), waiting.payload.size());  // none will come
            // Each write on a stalled bridge waits for its bound: a stop does not wait for all.
            if (IsRunning() && StopRequested()) break;
            continue;
        }
        ReportFrame(FrameEvent::kSent, FrameEvent::kGood, waiting.payload.data(),
                    waiting.payload.size());
        ++written;
    }
    return written;
}

std::string CControllerLink::TakeFailure() {
    std::lock_guard<std::mutex> guard(m_problemLock);
    return std::exchange(m_strFailure, {});
}

void CControllerLink::NoteFailure(const std::string& text) {
    {
        std::lock_guard<std::mutex> guard(m_problemLock);
        if (m_bFailureTold) return;  // the log has every one; the user hears of the first
        m_bFailureTold = true;
        m_strFailure = text;
    }
    m_poster.PostMessage(WM_CONTROLLER_FAILED);
}

void CControllerLink::ReportFrame(FrameEvent::Direction direction, FrameEvent::Fault fault,
                                  const std::uint8_t* payload, std::size_t length,
                                  std::uint8_t lengthByte) const {
    if (IFrameObserver* observer = m_pFrameObserver.load())
        observer->OnFrame({direction, fault, payload, length, lengthByte});
}

void CControllerLink::SetControllerDetected(int detected) {
    m_bControllerDetected = detected;
}

int CControllerLink::IsControllerDetected() const {
    return m_bControllerDetected;
}

std::string CControllerLink::OpenProblem() const {
    std::lock_guard<std::mutex> guard(m_problemLock);
    return m_strOpenProblem;
}

void CControllerLink::NoteOpenProblem(const std::string& problem) {
    {
        std::lock_guard<std::mutex> guard(m_problemLock);
        if (problem == m_strOpenProblem) return;
        m_strOpenProblem = problem;
    }
    if (!problem.empty()) g_LogFile.LogMsg("%s", problem.c_str());
}

}  // namespace corvane
