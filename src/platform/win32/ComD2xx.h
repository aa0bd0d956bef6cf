#pragma once
// The device calls over a Windows COM port: the FTDI bridge's virtual COM port, or any port
// given by name (under Wine, a pseudo-terminal mapped as a COM port works, which is how the
// tests talk to the simulator).
//
// Handles are numbers, never reused, each owning one port handle (platform/PortTable.h): a
// write racing a close either finishes before the close or fails with FT_INVALID_HANDLE.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/D2xx.h"
#include "platform/PortTable.h"
#include "platform/SerialPortDiscovery.h"
#include "platform/win32/ComOpen.h"

namespace corvane::win32 {

class CComD2xx : public ID2xx {
  public:
    using Discovery = std::function<std::vector<SerialPortInfo>()>;

    // name: the port to open as device 0 ("COM5"). Empty: device n is the n-th FTDI port
    // that discovery finds, asked afresh at every open.
    explicit CComD2xx(std::string name = {}, Discovery discover = &FindFtdiSerialPorts);
    ~CComD2xx() override;

    CComD2xx(const CComD2xx&) = delete;
    CComD2xx& operator=(const CComD2xx&) = delete;

    FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) override;
    FT_STATUS FT_Close(FT_HANDLE handle) override;
    FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, std::uint32_t count,
                      std::uint32_t* bytesRead) override;
    FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, std::uint32_t count,
                       std::uint32_t* bytesWritten) override;
    FT_STATUS FT_GetStatus(FT_HANDLE handle, std::uint32_t* rxBytes, std::uint32_t* txBytes,
                           std::uint32_t* eventStatus) override;
    FT_STATUS FT_SetBaudRate(FT_HANDLE handle, std::uint32_t baudRate) override;
    FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t wordLength,
                                        std::uint8_t stopBits, std::uint8_t parity) override;
    FT_STATUS FT_SetFlowControl(FT_HANDLE handle, std::uint16_t flowControl, std::uint8_t xon,
                                std::uint8_t xoff) override;
    FT_STATUS FT_SetDtr(FT_HANDLE handle) override;
    FT_STATUS FT_ClrDtr(FT_HANDLE handle) override;
    FT_STATUS FT_EE_UASize(FT_HANDLE handle, std::uint32_t* size) override;
    // Waits on the wake-up event and looks at the input queue between slices: short ones
    // while the line is busy (a second after bytes went either way), else one for the whole
    // time-out, so an idle port costs no wake-ups of its own. (Overlapped reads would end the
    // wait on the byte itself, but under Wine over a pseudo-terminal they never complete.)
    FT_STATUS FT_WaitForEvent(FT_HANDLE handle, std::uint32_t timeoutMs) override;
    void FT_WakeWaiter() override;

    // How often a wait looks at a busy line, and for how long after its last traffic.
    static constexpr DWORD kBusySliceMs = 5;
    static constexpr ULONGLONG kBusyForMs = 1000;

    std::string OpenProblem() const override;

  private:
    struct Port {
        ComPort port;
        // Bytes a status call took in to tell an empty line from a removed one; they are
        // counted as waiting and read first.
        std::string peeked;
        ULONGLONG busyUntil = 0;  // GetTickCount64 until which the line counts as busy
    };

    const std::string m_strName;
    const Discovery m_discover;

    // The open ports. A call holds one's lock for each operation on it; only a write waits
    // under it, bounded.
    CPortTable<Port> m_ports;

    // Auto-reset: set by FT_WakeWaiter, taken by the wait that sees it (or the next one).
    HANDLE m_wake = nullptr;
};

}  // namespace corvane::win32
