#pragma once
// One device handle of the USB bridge. Every operation makes at most one device call and turns
// its status into a result; some failures are only returned (quiet), others are also logged
// and shown to the user (reported).
//
// The link thread opens, polls, reads and closes the port while the user-interface thread
// writes through it, so the handle field is guarded by a lock. The lock covers only reading or
// changing the field: it is never held during a device call or while a failure box is up. A
// write that races a close hands the backend either the handle being closed, which the backend
// then refuses cleanly, or the null handle; either way it fails with a reported error.

#include <cstdint>
#include <mutex>

#include "platform/D2xx.h"

namespace corvane {

class IMessageBoxService;

class CUsbPort {
  public:
    CUsbPort(ID2xx& d2xx, IMessageBoxService& messageBox);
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
    bool IsOpen() const;

    // True for FT_OK. Otherwise false, and unless quiet, "USB function <op> failed: <text>"
    // goes to the activity log and to a modal box with an OK button.
    bool CheckFtStatus(const char* operation, FT_STATUS status, bool quiet);
    static const char* FtStatusText(FT_STATUS status);

  private:
    FT_HANDLE Handle() const;

    ID2xx& m_d2xx;
    IMessageBoxService& m_messageBox;
    mutable std::mutex m_handleLock;  // guards m_hDevice only
    FT_HANDLE m_hDevice = nullptr;    // null while closed
};

}  // namespace corvane
