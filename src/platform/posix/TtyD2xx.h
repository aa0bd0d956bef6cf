#pragma once
// The device calls over a POSIX terminal: the FTDI bridge as the kernel's USB serial device,
// or any tty given by path (a pseudo-terminal works, which is how the tests and the simulator
// talk to the link).
//
// Handles are numbers, never reused, each owning one descriptor (platform/PortTable.h): a
// write racing a close either finishes before the close or fails with FT_INVALID_HANDLE; it
// never touches a closed descriptor or one the system has since given to someone else.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/D2xx.h"
#include "platform/PortTable.h"
#include "platform/SerialPortDiscovery.h"
#include "platform/WatchedDiscovery.h"

namespace corvane {

class CTtyD2xx : public ID2xx {
  public:
    using Discovery = std::function<std::vector<SerialPortInfo>()>;

    // path: the device to open as device 0 (from --port or CORVANE_PORT, resolved by the
    // caller). Empty: device n is the n-th FTDI serial port that discovery finds, asked at
    // every open; without one, the FTDI ports, asked of the system again only when a serial
    // device came or went (WatchedFtdiDiscovery), so a bridge plugged in later is found at
    // the next open and waiting for one costs nothing.
    explicit CTtyD2xx(std::string path = {}, Discovery discover = {});
    ~CTtyD2xx() override;

    CTtyD2xx(const CTtyD2xx&) = delete;
    CTtyD2xx& operator=(const CTtyD2xx&) = delete;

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
    // poll() on the descriptor and on a wake-up pipe of this object's own.
    FT_STATUS FT_WaitForEvent(FT_HANDLE handle, std::uint32_t timeoutMs) override;
    void FT_WakeWaiter() override;

    std::string OpenProblem() const override;

    // Longest a write waits for room in the kernel's output queue before it gives up.
    static constexpr int kWriteTimeoutMs = 500;

  private:
    const std::string m_strPath;
    const Discovery m_discover;

    // The open descriptors. A call holds one's lock for each operation on it; a write waits
    // under it for room in the output queue, at most kWriteTimeoutMs, and FT_WaitForEvent for
    // bytes, at most its time-out (a close wakes it first); reads and status calls never wait.
    CPortTable<int> m_ports;

    // The wake-up pipe: FT_WakeWaiter writes a byte, the wait that sees it drains the pipe.
    // Both ends non-blocking; -1 when the system gave none (waits then end at their time-out).
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
};

}  // namespace corvane
