#pragma once
// The frame codec: ESC STX, header, length, payload, CRC-16/XMODEM high byte first, with
// every 0x1B after the lead-in doubled. One state serves both directions: the receive side
// runs on the link thread, the transmit side on the user-interface thread, and the only field
// they share is the header byte, which the transmit side echoes.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace corvane {

class CFrameCodec {
  public:
    static constexpr std::size_t kMinPayload = 3;
    static constexpr std::size_t kMaxPayload = 185;
    static constexpr std::size_t kRxBufferSize = 200;
    // Worst case on the wire: lead-in plus every escaped byte doubled.
    static constexpr std::size_t kTxBufferSize = 2 + 2 * (2 + kMaxPayload + 2);  // 380

    static constexpr std::uint16_t kNothing = 0x000;
    static constexpr std::uint16_t kDataFlag = 0x100;
    static constexpr std::uint16_t kFrameStart = 0x200;

    enum RxState : int { kIdle = 0, kHeader = 1, kLength = 2, kPayload = 3, kCrc = 4 };

    void ResetCodec();
    // Abandons a frame in progress (receive side only; the header byte stays). Used when the
    // port reopens: the rest of a frame cut off by the unplug will never come.
    void ResetReceiver();

    // Receive side (link thread).
    std::uint16_t UnstuffByte(std::uint8_t raw);
    int ReceiveByte(std::uint16_t code);  // 1 when a frame has ended (good or bad)
    void SetReceiveState(int state);
    int ReceiveState() const;
    bool CrcGood() const;
    bool FrameComplete() const;
    void SetFrameComplete(bool complete);
    std::uint8_t ReceiveIndex() const;
    // The length byte of the frame received last (also one the codec refused).
    std::uint8_t ReceiveLength() const;
    void SetReceiveIndex(std::uint8_t index);
    const std::uint8_t* ReceiveBuffer() const;

    // Shared.
    std::uint8_t HeaderByte() const;
    static std::uint16_t Crc16(const std::uint8_t* data, std::uint8_t count);

    // Transmit side (user-interface thread).
    void StuffByte(std::uint8_t byte);
    // Builds the frame for a payload of kMinPayload..kMaxPayload bytes (any length up to
    // kMaxPayload is framed; longer is refused and leaves the buffer empty).
    bool AssembleFrame(const std::uint8_t* payload, std::size_t length);
    const std::uint8_t* TransmitBuffer() const;
    std::size_t TransmitLength() const;

  private:
    // Receive side: touched only by the link thread.
    int m_nRxState = kIdle;
    std::uint8_t m_bEscPending = 0;
    std::uint8_t m_nRxLength = 0;
    std::uint8_t m_nRxIndex = 0;
    std::array<std::uint8_t, kRxBufferSize> m_aRxBuffer{};
    std::uint16_t m_wCrcAccum = 0;
    std::uint8_t m_nCrcCount = 0;
    std::uint8_t m_bCrcGood = 0;
    std::uint8_t m_bFrameComplete = 0;

    // Written by the receive side, echoed by the transmit side on the other thread.
    std::atomic<std::uint8_t> m_byHeader{0};

    // Transmit side: touched only by the user-interface thread, one frame at a time.
    std::array<std::uint8_t, kTxBufferSize> m_aTxBuffer{};
    std::size_t m_nTxLength = 0;
};

}  // namespace corvane
