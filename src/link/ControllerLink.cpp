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
    if (rxBytes == 0) return;
    if (ReadBytes(rxBytes)) DeliverFrame();
}

bool CControllerLink::ReadBytes(std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t byte = 0;
        // The device reported these bytes waiting; if one does not come, stop for this tick
        // rather than feed the codec a byte that was never read.
        if (m_port.Read(&byte, 1) != 1) break;
        const std::uint16_t code = m_codec.UnstuffByte(byte);
        if (code == CFrameCodec::kFrameStart) {
            m_codec.SetReceiveState(CFrameCodec::kHeader);
        } else if (code != CFrameCodec::kNothing && m_codec.ReceiveByte(code) == 1) {
            // Whatever follows stays in the device for the next tick.
            m_codec.SetFrameComplete(true);
            break;
        }
    }
    return m_codec.FrameComplete();
}

std::size_t CControllerLink::DeliverFrame() {
    if (!m_codec.FrameComplete()) return 0;
    m_codec.SetFrameComplete(false);
    if (!m_codec.CrcGood()) {
        // An index below the shortest payload means the length byte ended the frame.
        const std::size_t got = m_codec.ReceiveIndex();
        ReportFrame(FrameEvent::kReceived,
                    got < CFrameCodec::kMinPayload ? FrameEvent::kBadLength : FrameEvent::kBadCrc,
                    m_codec.ReceiveBuffer(), got < CFrameCodec::kMinPayload ? 0 : got);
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
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_queue.push_back(std::move(item));
    return true;
}

InboundItem CControllerLink::Dequeue() {
    std::lock_guard<std::mutex> guard(m_queueLock);
    if (m_queue.empty()) return nullptr;
    InboundItem item = std::move(m_queue.front());
    m_queue.pop_front();
    return item;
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
                                  const std::uint8_t* payload, std::size_t length) const {
    if (IFrameObserver* observer = m_pFrameObserver.load())
        observer->OnFrame({direction, fault, payload, length});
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
