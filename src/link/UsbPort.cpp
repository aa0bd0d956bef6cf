/*
 * Wraps the D2XX calls for a single device. Each operation copies the handle under the lock, makes
 * its device call without the lock, and passes the status to CheckFtStatus, which turns it into a
 * bool and reports it unless the operation is quiet. Open and Close change the handle under the
 * same lock but close devices outside it. Read and Write return byte counts instead of the bool.
 */
#include "link/UsbPort.h"

#include <iterator>
#include <string>
#include <utility>

#include "log/LogFile.h"

namespace corvane {
namespace {

// Indexed by the numeric FT_STATUS, so the order must follow the D2XX values: 4 gives FT_IO_ERROR.
constexpr const char* kStatusTexts[] = {
    "FT_OK",
    "FT_INVALID_HANDLE",
    "FT_DEVICE_NOT_FOUND",
    "FT_DEVICE_NOT_OPENED",
    "FT_IO_ERROR",
    "FT_INSUFFICIENT_RESOURCES",
    "FT_INVALID_PARAMETER",
    "FT_INVALID_BAUD_RATE",
    "FT_DEVICE_NOT_OPENED_FOR_ERASE",
    "FT_DEVICE_NOT_OPENED_FOR_WRITE",
    "FT_FAILED_TO_WRITE_DEVICE",
    "FT_EEPROM_READ_FAILED",
    "FT_EEPROM_WRITE_FAILED",
    "FT_EEPROM_ERASE_FAILED",
    "FT_EEPROM_NOT_PRESENT",
    "FT_EEPROM_NOT_PROGRAMMED",
    "FT_INVALID_ARGS",
    "FT_NOT_SUPPORTED",
    "FT_OTHER_ERROR",
};

constexpr bool kQuiet = true;
constexpr bool kReported = false;

}  // namespace

CUsbPort::CUsbPort(ID2xx& d2xx, FailureSink onFailure)
    : m_d2xx(d2xx), m_onFailure(std::move(onFailure)) {}

CUsbPort::~CUsbPort() {
    if (FT_HANDLE handle = Handle()) m_d2xx.FT_Close(handle);
}

// Returns a copy, so the lock is free again before the device call and a long wait or read does
// not block Close.
FT_HANDLE CUsbPort::Handle() const {
    std::lock_guard<std::mutex> guard(m_handleLock);
    return m_hDevice;
}

bool CUsbPort::IsOpen() const {
    return Handle() != nullptr;
}

bool CUsbPort::Open() {
    FT_HANDLE handle = nullptr;
    // Device index 0 is the first device the driver lists. A failed open leaves the handle already
    // held in place.
    const FT_STATUS status = m_d2xx.FT_Open(0, &handle);
    if (status == FT_OK) {
        FT_HANDLE previous = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_handleLock);
            previous = m_hDevice;
            m_hDevice = handle;
        }
        // Opening an open port must not leak the older handle.
        if (previous) m_d2xx.FT_Close(previous);
    }
    return CheckFtStatus("Open", status, kQuiet);
}

bool CUsbPort::Close() {
    FT_HANDLE handle = nullptr;
    {
        // Null first: a write from now on sees a closed port instead of a dying handle.
        std::lock_guard<std::mutex> guard(m_handleLock);
        handle = m_hDevice;
        m_hDevice = nullptr;
    }
    // Closing a closed port makes no device call and returns false.
    const FT_STATUS status = handle ? m_d2xx.FT_Close(handle) : FT_OTHER_ERROR;
    return CheckFtStatus("Close", status, kQuiet);
}

std::uint32_t CUsbPort::Read(void* buffer, std::uint32_t count) {
    // Starts at 0 so that a failed call that stores no count returns 0. A caller cannot tell a
    // reported failure from a read of no bytes by the result alone.
    std::uint32_t bytesRead = 0;
    CheckFtStatus("Read", m_d2xx.FT_Read(Handle(), buffer, count, &bytesRead), kReported);
    return bytesRead;
}

std::uint32_t CUsbPort::Write(const void* buffer, std::uint32_t count) {
    std::uint32_t bytesWritten = 0;
    CheckFtStatus("Write", m_d2xx.FT_Write(Handle(), buffer, count, &bytesWritten), kReported);
    return bytesWritten;
}

bool CUsbPort::GetStatus(std::uint32_t* rxBytes, std::uint32_t* txBytes,
                         std::uint32_t* eventStatus) {
    return CheckFtStatus("GetStatus", m_d2xx.FT_GetStatus(Handle(), rxBytes, txBytes, eventStatus),
                         kQuiet);
}

bool CUsbPort::SetBaudRate(std::uint32_t rate) {
    return CheckFtStatus("SetBaudRate", m_d2xx.FT_SetBaudRate(Handle(), rate), kReported);
}

bool CUsbPort::SetDataParameters(std::uint8_t wordLength, std::uint8_t stopBits,
                                 std::uint8_t parity) {
    return CheckFtStatus("SetDataParameters",
                         m_d2xx.FT_SetDataCharacteristics(Handle(), wordLength, stopBits, parity),
                         kReported);
}

bool CUsbPort::PutFlowControl(std::uint16_t mode) {
    // The two zeros are the XON and XOFF characters, which matter only for software flow control.
    return CheckFtStatus("PutFlowControl", m_d2xx.FT_SetFlowControl(Handle(), mode, 0, 0),
                         kReported);
}

bool CUsbPort::PutDTR(bool on) {
    const FT_HANDLE handle = Handle();
    // D2XX sets and clears DTR with separate calls, so the flag picks the function.
    const FT_STATUS status = on ? m_d2xx.FT_SetDtr(handle) : m_d2xx.FT_ClrDtr(handle);
    return CheckFtStatus("PutDTR", status, kQuiet);
}

std::uint32_t CUsbPort::UserEESize() {
    std::uint32_t size = 0;
    // A result of 0 means either a failed query or no user area.
    if (!CheckFtStatus("UserEESize", m_d2xx.FT_EE_UASize(Handle(), &size), kQuiet)) return 0;
    return size;
}

bool CUsbPort::WaitForEvent(std::uint32_t timeoutMs) {
    return CheckFtStatus("WaitForEvent", m_d2xx.FT_WaitForEvent(Handle(), timeoutMs), kQuiet);
}

void CUsbPort::WakeWaiter() {
    // Needs no handle, so it does not depend on the port being open.
    m_d2xx.FT_WakeWaiter();
}

bool CUsbPort::CheckFtStatus(const char* operation, FT_STATUS status, bool quiet) {
    if (status == FT_OK) return true;
    if (quiet) return false;
    const std::string text =
        std::string("USB function ") + operation + " failed: " + FtStatusText(status);
    // The text goes in as an argument, not as the format, so a percent sign in it would be printed
    // as it is.
    g_LogFile.LogMsg("%s", text.c_str());
    // The sink may be empty. It runs on the calling thread, before the failed operation returns.
    if (m_onFailure) m_onFailure(text);
    return false;
}

const char* CUsbPort::FtStatusText(FT_STATUS status) {
    // The table covers 0 to 18; a status of 19 or more gets the fallback text instead of reading
    // past the end.
    if (status >= std::size(kStatusTexts)) return "Unknown FT_STATUS enum.";
    return kStatusTexts[status];
}

}  // namespace corvane
