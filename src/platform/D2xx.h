#pragma once
// Our stand-in for the USB bridge driver calls the port wrapper needs. The calls keep their
// classic names and status codes; behind them sits one device backend chosen at start-up
// (a tty, the in-process simulator, or a test fake), passed to whoever needs it.

#include <cstdint>
#include <string>

namespace corvane {

using FT_STATUS = std::uint32_t;
using FT_HANDLE = void*;

inline constexpr FT_STATUS FT_OK = 0;
inline constexpr FT_STATUS FT_INVALID_HANDLE = 1;
inline constexpr FT_STATUS FT_DEVICE_NOT_FOUND = 2;
inline constexpr FT_STATUS FT_DEVICE_NOT_OPENED = 3;
inline constexpr FT_STATUS FT_IO_ERROR = 4;
inline constexpr FT_STATUS FT_INSUFFICIENT_RESOURCES = 5;
inline constexpr FT_STATUS FT_INVALID_PARAMETER = 6;
inline constexpr FT_STATUS FT_INVALID_BAUD_RATE = 7;
inline constexpr FT_STATUS FT_DEVICE_NOT_OPENED_FOR_ERASE = 8;
inline constexpr FT_STATUS FT_DEVICE_NOT_OPENED_FOR_WRITE = 9;
inline constexpr FT_STATUS FT_FAILED_TO_WRITE_DEVICE = 10;
inline constexpr FT_STATUS FT_EEPROM_READ_FAILED = 11;
inline constexpr FT_STATUS FT_EEPROM_WRITE_FAILED = 12;
inline constexpr FT_STATUS FT_EEPROM_ERASE_FAILED = 13;
inline constexpr FT_STATUS FT_EEPROM_NOT_PRESENT = 14;
inline constexpr FT_STATUS FT_EEPROM_NOT_PROGRAMMED = 15;
inline constexpr FT_STATUS FT_INVALID_ARGS = 16;
inline constexpr FT_STATUS FT_NOT_SUPPORTED = 17;
inline constexpr FT_STATUS FT_OTHER_ERROR = 18;

inline constexpr std::uint8_t FT_BITS_8 = 8;
inline constexpr std::uint8_t FT_STOP_BITS_1 = 0;
inline constexpr std::uint8_t FT_PARITY_NONE = 0;
inline constexpr std::uint16_t FT_FLOW_NONE = 0;

// One device backend. Implementations must be safe to call from two threads at once (the link
// thread uses the device; anyone may wake its wait, and tests call from both sides).
class ID2xx {
  public:
    virtual ~ID2xx() = default;
    virtual FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) = 0;
    virtual FT_STATUS FT_Close(FT_HANDLE handle) = 0;
    virtual FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, std::uint32_t count,
                              std::uint32_t* bytesRead) = 0;
    virtual FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, std::uint32_t count,
                               std::uint32_t* bytesWritten) = 0;
    virtual FT_STATUS FT_GetStatus(FT_HANDLE handle, std::uint32_t* rxBytes, std::uint32_t* txBytes,
                                   std::uint32_t* eventStatus) = 0;
    virtual FT_STATUS FT_SetBaudRate(FT_HANDLE handle, std::uint32_t baudRate) = 0;
    virtual FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t wordLength,
                                                std::uint8_t stopBits, std::uint8_t parity) = 0;
    virtual FT_STATUS FT_SetFlowControl(FT_HANDLE handle, std::uint16_t flowControl,
                                        std::uint8_t xon, std::uint8_t xoff) = 0;
    virtual FT_STATUS FT_SetDtr(FT_HANDLE handle) = 0;
    virtual FT_STATUS FT_ClrDtr(FT_HANDLE handle) = 0;
    virtual FT_STATUS FT_EE_UASize(FT_HANDLE handle, std::uint32_t* size) = 0;

    // Our form of the driver's event notification: waits at most timeoutMs until bytes wait
    // to be read on handle or the device has failed, so a reader need not poll. FT_WakeWaiter
    // (any thread) ends a wait at once; one that comes while no wait is in progress ends the
    // next wait at once, so a wake-up is never lost. FT_OK however the wait ended, unless the
    // handle itself is bad; the caller then asks FT_GetStatus what there is.
    virtual FT_STATUS FT_WaitForEvent(FT_HANDLE handle, std::uint32_t timeoutMs) = 0;
    virtual void FT_WakeWaiter() = 0;

    // Why the last FT_Open failed, in words a user can act on ("no FTDI serial port found",
    // "permission denied on /dev/ttyUSB0: ..."); empty after a successful open.
    virtual std::string OpenProblem() const { return {}; }
};

}  // namespace corvane
