#include "platform/win32/ComD2xx.h"

#include <algorithm>

#include "platform/SerialD2xx.h"
#include "platform/win32/ComOpen.h"

namespace corvane {

std::unique_ptr<ID2xx> MakeSerialD2xx(const std::string& path) {
    return std::make_unique<win32::CComD2xx>(path);
}

namespace win32 {
namespace {

// FT_SetFlowControl modes.
constexpr std::uint16_t kFlowRtsCts = 0x0100;
constexpr std::uint16_t kFlowDtrDsr = 0x0200;
constexpr std::uint16_t kFlowXonXoff = 0x0400;

// FT_SetDataCharacteristics values.
constexpr std::uint8_t kBits7 = 7;
constexpr std::uint8_t kStopBits2 = 2;
constexpr std::uint8_t kParitySpace = 4;

// Reads, changes and writes back the whole DCB, so fields that change leaves alone keep their
// values: a new baud rate does not disturb the parity. When change returns anything but FT_OK, the
// port is not touched.
template <typename Change>
FT_STATUS ModifyState(HANDLE handle, Change change) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb)) return FT_IO_ERROR;
    const FT_STATUS status = change(dcb);
    if (status != FT_OK) return status;
    return SetCommState(handle, &dcb) ? FT_OK : FT_IO_ERROR;
}

// The bytes waiting, or false when the device is gone (unplugged, driver removed).
bool WaitingCount(HANDLE handle, COMSTAT* stat) {
    // ClearCommError is called for its COMSTAT; the line errors it also reports and resets are
    // dropped.
    DWORD errors = 0;
    return ClearCommError(handle, &errors, stat) != 0;
}

// Reads what is waiting, up to count, without blocking (the port's time-outs make it so).
bool ReadWaiting(HANDLE handle, unsigned char* buffer, DWORD count, DWORD* got) {
    *got = 0;
    // A count of zero succeeds without asking the device, so a read served wholly from peeked
    // bytes does not depend on the port.
    return count == 0 || ReadFile(handle, buffer, count, got, nullptr) != 0;
}

}  // namespace

CComD2xx::CComD2xx(std::string name, Discovery discover)
    : m_strName(std::move(name)),
      m_discover(std::move(discover)),
      m_ports([](Port& port) { CloseCom(port.port); }),
      m_wake(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

CComD2xx::~CComD2xx() {
    if (m_wake != nullptr) CloseHandle(m_wake);
}

void CComD2xx::FT_WakeWaiter() {
    if (m_wake != nullptr) SetEvent(m_wake);
}

FT_STATUS CComD2xx::FT_WaitForEvent(FT_HANDLE handle, std::uint32_t timeoutMs) {
    return m_ports.With(handle, [&](Port& port) {
        const ULONGLONG deadline = GetTickCount64() + timeoutMs;
        for (;;) {
            COMSTAT stat{};
            if (!WaitingCount(port.port.handle, &stat)) return FT_OK;  // the status call tells
            if (stat.cbInQue != 0 || !port.peeked.empty()) return FT_OK;
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline) return FT_OK;
            DWORD slice = static_cast<DWORD>(deadline - now);
            if (now < port.busyUntil && slice > kBusySliceMs) slice = kBusySliceMs;
            if (m_wake == nullptr) {
                Sleep(slice);
            } else if (WaitForSingleObject(m_wake, slice) == WAIT_OBJECT_0) {
                port.busyUntil = GetTickCount64() + kBusyForMs;  // a request is on its way
                return FT_OK;
            }
        }
    });
}

std::string CComD2xx::OpenProblem() const {
    return m_ports.OpenProblem();
}

FT_STATUS CComD2xx::FT_Open(int deviceNumber, FT_HANDLE* handle) {
    // The lambda turns OpenCom's result into the table's form, with nothing peeked yet.
    return m_ports.Open(deviceNumber, m_strName, m_discover, handle, [](const std::string& name) {
        ComOpenResult opened = OpenCom(name);
        return PortOpening<Port>{opened.status, Port{opened.port, {}}, std::move(opened.problem)};
    });
}

FT_STATUS CComD2xx::FT_Close(FT_HANDLE handle) {
    FT_WakeWaiter();  // a wait in progress holds the port
    return m_ports.Close(handle);
}

FT_STATUS CComD2xx::FT_Read(FT_HANDLE handle, void* buffer, std::uint32_t count,
                            std::uint32_t* bytesRead) {
    if (buffer == nullptr && count > 0) return FT_INVALID_PARAMETER;
    return m_ports.With(handle, [&](Port& port) {
        auto* bytes = static_cast<unsigned char*>(buffer);
        const std::uint32_t early =
            std::min<std::uint32_t>(count, static_cast<std::uint32_t>(port.peeked.size()));
        port.peeked.copy(reinterpret_cast<char*>(bytes), early);
        port.peeked.erase(0, early);
        DWORD got = 0;
        const bool ok = ReadWaiting(port.port.handle, bytes + early, count - early, &got);
        if (bytesRead) *bytesRead = early + got;
        if (early + got != 0) port.busyUntil = GetTickCount64() + kBusyForMs;
        return ok || early > 0 ? FT_OK : FT_IO_ERROR;
    });
}

FT_STATUS CComD2xx::FT_Write(FT_HANDLE handle, const void* buffer, std::uint32_t count,
                             std::uint32_t* bytesWritten) {
    if (buffer == nullptr && count > 0) return FT_INVALID_PARAMETER;
    return m_ports.With(handle, [&](Port& port) {
        // The write time-out set at open bounds this call; what did not go within it is a
        // failure, as when the tty backend's output queue stays full.
        DWORD sent = 0;
        const bool ok =
            count == 0 || WriteFile(port.port.handle, buffer, count, &sent, nullptr) != 0;
        if (bytesWritten) *bytesWritten = sent;
        port.busyUntil = GetTickCount64() + kBusyForMs;  // its answer is due
        return ok && sent == count ? FT_OK : FT_IO_ERROR;
    });
}

FT_STATUS CComD2xx::FT_GetStatus(FT_HANDLE handle, std::uint32_t* rxBytes, std::uint32_t* txBytes,
                                 std::uint32_t* eventStatus) {
    return m_ports.With(handle, [&](Port& port) {
        COMSTAT stat{};
        if (!WaitingCount(port.port.handle, &stat)) return FT_IO_ERROR;  // removed
        // The test read runs only while peeked is empty, so peeked never holds more than one byte.
        if (stat.cbInQue == 0 && port.peeked.empty()) {
            // Some drivers (and Wine over a pseudo-terminal) still count a line whose far end
            // is gone as empty; only a read tells. One that brings bytes keeps them.
            unsigned char byte = 0;
            DWORD got = 0;
            if (!ReadWaiting(port.port.handle, &byte, 1, &got)) return FT_IO_ERROR;
            if (got == 1) port.peeked.push_back(static_cast<char>(byte));
        }
        // cbInQue was taken before the test read, so a byte peeked just now is not counted twice:
        // 0 + 1 gives 1. If 5 more arrive before the next status call, it gives 5 + 1 = 6.
        if (rxBytes) *rxBytes = static_cast<std::uint32_t>(stat.cbInQue + port.peeked.size());
        if (txBytes) *txBytes = stat.cbOutQue;
        if (eventStatus) *eventStatus = 0;
        return FT_OK;
    });
}

FT_STATUS CComD2xx::FT_SetBaudRate(FT_HANDLE handle, std::uint32_t baudRate) {
    // Checked before the handle is looked up, so a zero rate gives this status whatever the
    // handle.
    if (baudRate == 0) return FT_INVALID_BAUD_RATE;
    return m_ports.With(handle, [&](Port& port) {
        return ModifyState(port.port.handle, [&](DCB& dcb) {
            dcb.BaudRate = baudRate;
            return FT_OK;
        });
    });
}

FT_STATUS CComD2xx::FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t wordLength,
                                              std::uint8_t stopBits, std::uint8_t parity) {
    if (wordLength != FT_BITS_8 && wordLength != kBits7) return FT_INVALID_PARAMETER;
    if (stopBits != FT_STOP_BITS_1 && stopBits != kStopBits2) return FT_INVALID_PARAMETER;
    // Parity codes run from 0 to 4; the check matters because the value goes into the DCB
    // unchanged.
    if (parity > kParitySpace) return FT_INVALID_PARAMETER;
    return m_ports.With(handle, [&](Port& port) {
        return ModifyState(port.port.handle, [&](DCB& dcb) {
            dcb.ByteSize = wordLength;
            // Mapped by name, since the value 1 in a DCB means one and a half stop bits.
            dcb.StopBits = stopBits == kStopBits2 ? TWOSTOPBITS : ONESTOPBIT;
            // The classic codes and Windows' agree: none, odd, even, mark, space.
            dcb.Parity = parity;
            dcb.fParity = parity != FT_PARITY_NONE;
            return FT_OK;
        });
    });
}

FT_STATUS CComD2xx::FT_SetFlowControl(FT_HANDLE handle, std::uint16_t flowControl, std::uint8_t xon,
                                      std::uint8_t xoff) {
    if (flowControl != FT_FLOW_NONE && flowControl != kFlowRtsCts && flowControl != kFlowDtrDsr &&
        flowControl != kFlowXonXoff)
        return FT_INVALID_PARAMETER;
    return m_ports.With(handle, [&](Port& port) {
        return ModifyState(port.port.handle, [&](DCB& dcb) {
            // Each mode sets the flags of all three, so choosing one switches the others off.
            dcb.fOutxCtsFlow = flowControl == kFlowRtsCts;
            // Without the handshake the line is held on, so a far end that waits for it can still
            // send; DTR below is treated the same way.
            dcb.fRtsControl =
                flowControl == kFlowRtsCts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
            dcb.fOutxDsrFlow = flowControl == kFlowDtrDsr;
            dcb.fDtrControl =
                flowControl == kFlowDtrDsr ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE;
            dcb.fOutX = dcb.fInX = flowControl == kFlowXonXoff;
            dcb.XonChar = static_cast<char>(xon);
            dcb.XoffChar = static_cast<char>(xoff);
            return FT_OK;
        });
    });
}

FT_STATUS CComD2xx::FT_SetDtr(FT_HANDLE handle) {
    return m_ports.With(handle, [](Port& port) {
        // Drives the line directly, without a round trip through the DCB.
        return EscapeCommFunction(port.port.handle, SETDTR) ? FT_OK : FT_IO_ERROR;
    });
}

FT_STATUS CComD2xx::FT_ClrDtr(FT_HANDLE handle) {
    return m_ports.With(handle, [](Port& port) {
        return EscapeCommFunction(port.port.handle, CLRDTR) ? FT_OK : FT_IO_ERROR;
    });
}

// The handle still goes through the table, so a closed one is reported as invalid rather than as
// unsupported.
FT_STATUS CComD2xx::FT_EE_UASize(FT_HANDLE handle, std::uint32_t* /*size*/) {
    // A COM port has no user area to size; the size is left as the caller preset it.
    return m_ports.With(handle, [](Port&) { return FT_NOT_SUPPORTED; });
}

}  // namespace win32
}  // namespace corvane
