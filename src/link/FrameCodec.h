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

    // A frame that ended among the bytes given to Receive: good, or refused for its CRC or
    // its length byte (lengthByte, outside kMinPayload..kMaxPayload; no payload then). The
    // payload points into the codec and is valid only during the call that reports it;
    // wireBytes counts the raw bytes from its ESC STX on.
    struct Received {
        enum Fault { kGood, kBadCrc, kBadLength };
        Fault fault;
        const std::uint8_t* payload;
        std::size_t length;
        std::uint8_t lengthByte;
        std::size_t wireBytes;
    };

    void ResetCodec();
    // Abandons a frame in progress (receive side only; the header byte stays). Used when the
    // port reopens: the rest of a frame cut off by the unplug will never come.
    void ResetReceiver();

    // Receive side (link thread). Takes bytes as they came off the wire and calls
    // onFrame(const Received&) for every frame that ends among them, in order; a frame cut at
    // the end waits in the codec for its rest. The number of frames that ended.
    template <typename OnFrame>
    std::size_t Receive(const std::uint8_t* bytes, std::size_t count, OnFrame&& onFrame) {
        std::size_t ended = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!TakeByte(bytes[i])) continue;
            onFrame(LastFrame());
            ++ended;
        }
        return ended;
    }
    // Where the receive side stands, for checks of its invariants.
    int ReceiveState() const;
    std::size_t ReceiveIndex() const;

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
    std::uint16_t UnstuffByte(std::uint8_t raw);
    int ReceiveByte(std::uint16_t code);  // 1 when a frame has ended (good or bad)
    // One raw byte; true when a frame ended with it (LastFrame tells which).
    bool TakeByte(std::uint8_t raw);
    Received LastFrame() const;

    // Receive side: touched only by the link thread.
    int m_nRxState = kIdle;
    std::uint8_t m_bEscPending = 0;
    std::uint8_t m_nRxLength = 0;
    std::uint8_t m_nRxIndex = 0;
    std::array<std::uint8_t, kRxBufferSize> m_aRxBuffer{};
    std::uint16_t m_wCrcAccum = 0;
    std::uint8_t m_nCrcCount = 0;
    std::uint8_t m_bCrcGood = 0;
    std::size_t m_nFrameLength = 0;  // payload bytes of the frame that ended last
    std::size_t m_nWireBytes = 0;    // raw bytes since the last frame start

    // Written by the receive side, echoed by the transmit side on the other thread.
    std::atomic<std::uint8_t> m_byHeader{0};

    // Transmit side: touched only by the user-interface thread, one frame at a time.
    std::array<std::uint8_t, kTxBufferSize> m_aTxBuffer{};
    std::size_t m_nTxLength = 0;
};

}  // namespace corvane
