#pragma once
// One device handle of the USB bridge. Every operation makes at most one device call and turns
// its status into a result; some failures are only returned (quiet), others are also logged
// and handed to the failure sink (reported), which the link turns into a posted event: no box
// is raised here, on whatever thread failed.
//
// The link thread alone uses the port in the programs; the handle field is still guarded by a
// lock, covering only reading or changing the field, never a device call, so a call from
// another thread (tests) racing a close hands the backend either the handle being closed, which
// the backend then refuses cleanly, or the null handle; either way it fails with a report.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/D2xx.h"

namespace corvane {

class CUsbPort {
  public:
    // Told "USB function <op> failed: <text>" for each reported failure, on the failing
    // thread; must not block.
    using FailureSink = std::function<void(const std::string& text)>;

    CUsbPort(ID2xx& d2xx, FailureSink onFailure);
    virtual ~CUsbPort();  // closes an open device without any report

    CUsbPort(const CUsbPort&) = delete;
    CUsbPort& operator=(const CUsbPort&) = delete;

    bool Open();
    bool Close();
    std::uint32_t Read(void* buffer, std::uint32_t count);
    std::uint32_t Write(const void* buffer, std::uint32_t count);
    bool GetStatus(std::uint32_t* rxBytes, std::uint32_t* txBytes, std::uint32_t* eventStatus);
    bool SetBaudRate(std::uint32_t rate);
    bool SetDataParameters(std::uint8_t wordLength, std::uint8_t stopBits, std::uint8_t parity);
    bool PutFlowControl(std::uint16_t mode);
    bool PutDTR(bool on);
    std::uint32_t UserEESize();
    // Waits at most timeoutMs for bytes, a failure of the device or the backend's wake-up
    // (ID2xx::FT_WaitForEvent); quiet.
    bool WaitForEvent(std::uint32_t timeoutMs);
    void WakeWaiter();
    bool IsOpen() const;

    // True for FT_OK. Otherwise false, and unless quiet, "USB function <op> failed: <text>"
    // goes to the activity log and to the failure sink.
    bool CheckFtStatus(const char* operation, FT_STATUS status, bool quiet);
    static const char* FtStatusText(FT_STATUS status);

  private:
    FT_HANDLE Handle() const;

    ID2xx& m_d2xx;
    FailureSink m_onFailure;
    mutable std::mutex m_handleLock;  // guards m_hDevice only
    FT_HANDLE m_hDevice = nullptr;    // null while closed
};

}  // namespace corvane
