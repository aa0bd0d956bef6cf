#include "link/ControllerLink.h"

#include <algorithm>
#include <array>

#include "log/LogFile.h"
#include "platform/D2xx.h"
#include "platform/FramePoster.h"
#include "platform/MessageBox.h"

namespace corvane {

CControllerLink::CControllerLink(ID2xx& d2xx, IFramePoster& poster, IMessageBoxService& messageBox)
    : m_d2xx(d2xx), m_poster(poster), m_messageBox(messageBox), m_port(d2xx, messageBox) {}

CControllerLink::~CControllerLink() {
    // The hooks use our members: the thread must be gone before they are.
    StopThread();
    // The port closes itself quietly; the queue frees the items left in it.
}

void CControllerLink::OnThreadStart() {
    std::lock_guard<std::mutex> guard(m_sendLock);
    m_codec.ResetCodec();
}

void CControllerLink::OnThreadEnd() {
    m_port.Close();
    NoteDropped(true);
}

void CControllerLink::OnThreadTick() {
    if (!m_port.IsOpen()) {
        if (!m_port.Open()) {
            NoteOpenProblem(m_d2xx.OpenProblem());
            return;  // quiet: the next tick tries again
        }
        NoteOpenProblem({});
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

    std::uint32_t rxBytes = 0, txBytes = 0, eventStatus = 0;
    if (!m_port.GetStatus(&rxBytes, &txBytes, &eventStatus)) {
        m_port.Close();
        m_poster.PostMessage(WM_CONTROLLER_DISCONNECTED);
        return;
    }
    if (rxBytes != 0) ReadBytes(rxBytes);
    NoteDropped(false);
}

std::size_t CControllerLink::ReadBytes(std::uint32_t count) {
    // A burst of traces at 19200 baud is about 480 bytes a tick; a few reads take it all.
    std::array<std::uint8_t, 512> buffer;
    std::size_t queued = 0;
    while (count > 0) {
        const std::uint32_t want = std::min<std::uint32_t>(count, buffer.size());
        // The device reported these bytes waiting; if none come, stop for this tick rather
        // than feed the codec a byte that was never read.
        const std::uint32_t got = std::min(m_port.Read(buffer.data(), want), want);
        if (got == 0) break;
        count -= got;
        for (std::uint32_t i = 0; i < got; ++i) {
            const std::uint16_t code = m_codec.UnstuffByte(buffer[i]);
            if (code == CFrameCodec::kFrameStart) {
                m_codec.SetReceiveState(CFrameCodec::kHeader);
            } else if (code != CFrameCodec::kNothing && m_codec.ReceiveByte(code) == 1) {
                // Every frame is delivered as it ends, so none waits behind another.
                m_codec.SetFrameComplete(true);
                if (DeliverFrame() != 0) ++queued;
            }
        }
    }
    return queued;
}

std::size_t CControllerLink::DeliverFrame() {
    if (!m_codec.FrameComplete()) return 0;
    m_codec.SetFrameComplete(false);
    if (!m_codec.CrcGood()) {
        // An index below the shortest payload means the length byte ended the frame.
        const std::size_t got = m_codec.ReceiveIndex();
        ReportFrame(FrameEvent::kReceived,
                    got < CFrameCodec::kMinPayload ? FrameEvent::kBadLength : FrameEvent::kBadCrc,
                    m_codec.ReceiveBuffer(), got < CFrameCodec::kMinPayload ? 0 : got,
                    m_codec.ReceiveLength());
        m_codec.SetReceiveIndex(0);  // dropped without a trace
        return 0;
    }
    const std::size_t length = m_codec.ReceiveIndex();
    ReportFrame(FrameEvent::kReceived, FrameEvent::kGood, m_codec.ReceiveBuffer(), length);
    Enqueue(MakeInboundItem(m_codec.ReceiveBuffer(), length));
    m_poster.PostMessage(WM_USER);
    m_codec.SetReceiveIndex(0);
    return length;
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
    const std::size_t dropped = m_queue.TakeDropped();
    m_nDroppedUnlogged += dropped;
    if (m_nDroppedUnlogged == 0 || (dropped != 0 && !flush)) return;
    g_LogFile.LogMsg(
        "%zu diagnostic messages from the Zone Controller were dropped: they came "
        "faster than they could be shown.",
        m_nDroppedUnlogged);
    m_nDroppedUnlogged = 0;
}

std::size_t CControllerLink::Send(const std::uint8_t* payload, std::size_t length) {
    if (m_bControllerDetected == 0) {
        m_messageBox.MessageBox("Command failed. The Zone Controller was not detected.",
                                MB_OK | MB_ICONHAND);
        return 0;
    }
    std::array<std::uint8_t, CFrameCodec::kTxBufferSize> frame;
    std::size_t frameLength = 0;
    {
        std::lock_guard<std::mutex> guard(m_sendLock);
        if (!m_codec.AssembleFrame(payload, length)) return 0;
        frameLength = m_codec.TransmitLength();
        std::copy_n(m_codec.TransmitBuffer(), frameLength, frame.begin());
    }
    // Outside the lock: a failed write shows a box.
    const std::size_t written = m_port.Write(frame.data(), static_cast<std::uint32_t>(frameLength));
    if (written != 0) ReportFrame(FrameEvent::kSent, FrameEvent::kGood, payload, length);
    return written;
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
