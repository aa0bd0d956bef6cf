/*
 * Turns raw wire bytes into checked frames and payloads into wire bytes. On the receive side
 * TakeByte passes each byte to UnstuffByte, which undoes the escaping, and then to ReceiveByte,
 * which steps the state machine; when a frame ends, LastFrame describes it from the fields left
 * behind. On the transmit side AssembleFrame sends each field after the lead-in through StuffByte
 * into the transmit buffer. Both directions use the same CRC over the unescaped payload, and the
 * header byte received last is the one sent.
 */
#include "link/FrameCodec.h"

namespace corvane {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kStx = 0x02;

// CRC-16/XMODEM: polynomial 0x1021, initial 0, not reflected, no final XOR.
constexpr std::uint16_t kCrcPoly = 0x1021;

constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        // The index starts in the top byte, so eight shifts use it up. For i = 1, 0x0100 becomes
        // 0x8000 after seven shifts, and the eighth gives 0x10000 ^ 0x1021, which the final mask
        // cuts to 0x1021.
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000u) ? ((crc << 1) ^ kCrcPoly) : (crc << 1);
        }
        table[i] = static_cast<std::uint16_t>(crc & 0xFFFFu);
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kCrcTable = MakeCrcTable();

constexpr std::uint16_t CrcOver(const std::uint8_t* data, std::uint8_t count) {
    std::uint16_t crc = 0;
    for (std::uint8_t i = 0; i < count; ++i) {
        // One table step replaces eight bit steps: the high CRC byte XOR the data byte picks the
        // entry, and the low CRC byte moves up.
        crc = static_cast<std::uint16_t>(((crc << 8) & 0xFFFF) ^
                                         kCrcTable[((crc >> 8) ^ data[i]) & 0xFF]);
    }
    return crc;
}

static_assert(kCrcTable[1] == 0x1021);
static_assert([] {
    constexpr std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    return CrcOver(check, sizeof check) == 0x31C3;
}());

}  // namespace

// Clears both directions without a lock, so neither thread may be using the codec during the call.
void CFrameCodec::ResetCodec() {
    m_nRxState = kIdle;
    m_bEscPending = 0;
    m_nRxLength = 0;
    m_nRxIndex = 0;
    m_aRxBuffer.fill(0);
    m_wCrcAccum = 0;
    m_nCrcCount = 0;
    m_bCrcGood = 0;
    m_nFrameLength = 0;
    m_nWireBytes = 0;
    m_byHeader.store(0, std::memory_order_relaxed);
    m_aTxBuffer.fill(0);
    m_nTxLength = 0;
}

void CFrameCodec::ResetReceiver() {
    m_nRxState = kIdle;
    // A lone ESC left from before would otherwise pair with the first byte that arrives next and
    // swallow it.
    m_bEscPending = 0;
    m_nRxLength = 0;
    m_nRxIndex = 0;
    m_wCrcAccum = 0;
    m_nCrcCount = 0;
    m_bCrcGood = 0;
    m_nFrameLength = 0;
}

std::uint16_t CFrameCodec::UnstuffByte(std::uint8_t raw) {
    if (!m_bEscPending) {
        if (raw == kEsc) {
            m_bEscPending = 1;
            return kNothing;
        }
        // The flag keeps a data byte of 0 (code 0x100) distinct from kNothing (0x000).
        return kDataFlag | raw;
    }
    m_bEscPending = 0;
    if (raw == kEsc) return kDataFlag | kEsc;
    // An ESC STX inside a frame is dropped so the frame in progress carries on.
    if (raw == kStx && m_nRxState == kIdle) return kFrameStart;
    // ESC before any other byte yields nothing: both bytes are consumed and the receive state
    // stays as it was.
    return kNothing;
}

int CFrameCodec::ReceiveByte(std::uint16_t code) {
    const auto b = static_cast<std::uint8_t>(code & 0xFF);
    switch (m_nRxState) {
        case kHeader:
            m_byHeader.store(b, std::memory_order_relaxed);
            m_nRxState = kLength;
            return 0;
        case kLength:
            m_nRxLength = b;
            // This range check is what keeps the payload inside the 200-byte receive buffer.
            if (b < kMinPayload || b > kMaxPayload) {
                m_nRxState = kIdle;
                // Index 0 is how LastFrame later recognises a bad length, since TakeByte copies it
                // to m_nFrameLength.
                m_nRxIndex = 0;
                m_wCrcAccum = 0;
                m_nCrcCount = 0;
                m_bCrcGood = 0;
                return 1;
            }
            m_nRxIndex = 0;
            m_nRxState = kPayload;
            return 0;
        case kPayload:
            m_aRxBuffer[m_nRxIndex++] = b;
            // The length is at least 3 here, so testing for equality after the write always meets
            // the end.
            if (m_nRxIndex == m_nRxLength) {
                m_wCrcAccum = 0;
                m_nCrcCount = 0;
                m_nRxState = kCrc;
            }
            return 0;
        case kCrc:
            // The high byte comes first: 0x31 and then 0xC3 give 0x31C3.
            m_wCrcAccum = static_cast<std::uint16_t>(((m_wCrcAccum << 8) + b) & 0xFFFF);
            if (++m_nCrcCount < 2) return 0;
            m_bCrcGood = Crc16(m_aRxBuffer.data(), m_nRxIndex) == m_wCrcAccum ? 1 : 0;
            // m_nRxIndex keeps the payload length for TakeByte to pick up.
            m_nRxState = kIdle;
            return 1;
        // Data bytes that arrive while idle are ignored until the next ESC STX.
        default:
            m_nRxState = kIdle;
            return 0;
    }
}

bool CFrameCodec::TakeByte(std::uint8_t raw) {
    ++m_nWireBytes;
    const std::uint16_t code = UnstuffByte(raw);
    if (code == kFrameStart) {
        m_nRxState = kHeader;
        // The ESC and the STX are both counted, and anything before them is forgotten. A 3-byte
        // payload with nothing escaped ends at 2 + 1 + 1 + 3 + 2 = 9.
        m_nWireBytes = 2;
        return false;
    }
    if (code == kNothing || ReceiveByte(code) != 1) return false;
    // The payload stays in the buffer for the report; the next frame starts from index 0.
    m_nFrameLength = m_nRxIndex;
    m_nRxIndex = 0;
    return true;
}

CFrameCodec::Received CFrameCodec::LastFrame() const {
    // An index below the shortest payload means the length byte ended the frame.
    if (m_nFrameLength < kMinPayload)
        return {Received::kBadLength, nullptr, 0, m_nRxLength, m_nWireBytes};
    // A frame with a bad CRC still carries its payload, so the receiver of the report must look at
    // fault before using it.
    return {m_bCrcGood ? Received::kGood : Received::kBadCrc, m_aRxBuffer.data(), m_nFrameLength,
            m_nRxLength, m_nWireBytes};
}

int CFrameCodec::ReceiveState() const {
    return m_nRxState;
}
std::size_t CFrameCodec::ReceiveIndex() const {
    return m_nRxIndex;
}

// The header byte carries no other data with it, so relaxed ordering is enough.
std::uint8_t CFrameCodec::HeaderByte() const {
    return m_byHeader.load(std::memory_order_relaxed);
}

std::uint16_t CFrameCodec::Crc16(const std::uint8_t* data, std::uint8_t count) {
    return CrcOver(data, count);
}

void CFrameCodec::StuffByte(std::uint8_t byte) {
    // The buffer holds the worst-case frame, so this only bites on a caller that stuffs
    // past a frame; it never writes past the end.
    const std::size_t need = byte == kEsc ? 2 : 1;
    // An escaped pair goes in whole or not at all; half a pair would make the other end misread
    // the next byte.
    if (m_nTxLength + need > m_aTxBuffer.size()) return;
    m_aTxBuffer[m_nTxLength++] = byte;
    if (byte == kEsc) m_aTxBuffer[m_nTxLength++] = kEsc;
}

bool CFrameCodec::AssembleFrame(const std::uint8_t* payload, std::size_t length) {
    // Emptied before the checks, so a refused payload leaves no earlier frame to be sent again.
    m_nTxLength = 0;
    if (length > kMaxPayload || (payload == nullptr && length != 0)) return false;

    const auto count = static_cast<std::uint8_t>(length);
    const std::uint16_t crc = Crc16(payload, count);
    // The lead-in is written directly because StuffByte would double its ESC.
    m_aTxBuffer[0] = kEsc;
    m_aTxBuffer[1] = kStx;
    m_nTxLength = 2;
    StuffByte(HeaderByte());
    StuffByte(count);
    for (std::size_t i = 0; i < length; ++i) StuffByte(payload[i]);
    // A CRC byte can itself be 0x1B, so both are stuffed like the payload.
    StuffByte(static_cast<std::uint8_t>(crc >> 8));
    StuffByte(static_cast<std::uint8_t>(crc & 0xFF));
    return true;
}

const std::uint8_t* CFrameCodec::TransmitBuffer() const {
    return m_aTxBuffer.data();
}
std::size_t CFrameCodec::TransmitLength() const {
    return m_nTxLength;
}

}  // namespace corvane
