#pragma once
// A device backend that can be replaced while the link runs, so a connection chosen in the
// desktop program takes effect from the link's next tick without a restart. Handles opened
// on the old backend stop working at the switch (every call but FT_Close fails with
// FT_IO_ERROR, which the link takes as an unplug: it closes the port and opens again, now on
// the new backend). FT_Close still reaches the old backend so its port is released; the old
// backend is destroyed once no handle and no call in progress needs it.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/D2xx.h"

namespace corvane {

class CSwitchableD2xx : public ID2xx {
  public:
    explicit CSwitchableD2xx(std::unique_ptr<ID2xx> backend);

    // Any thread. A null backend stands for "no device": opens fail.
    void Switch(std::unique_ptr<ID2xx> backend);
    // How many switches so far.
    std::uint64_t Generation() const;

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
    FT_STATUS FT_WaitForEvent(FT_HANDLE handle, std::uint32_t timeoutMs) override;
    // Wakes the current backend; Switch wakes the one it replaces, whose wait is then over.
    void FT_WakeWaiter() override;
    std::string OpenProblem() const override;

  private:
    struct Opened {
        std::shared_ptr<ID2xx> backend;
        FT_HANDLE inner = nullptr;
        std::uint64_t generation = 0;
    };

    // The backend and inner handle of a handle of the current generation; null backend
    // when the handle is unknown or from before a switch.
    Opened Find(FT_HANDLE handle) const;
    template <typename Call>
    FT_STATUS Forward(FT_HANDLE handle, Call call) const;

    mutable std::mutex m_lock;  // guards everything below; never held during a device call
    std::shared_ptr<ID2xx> m_pBackend;
    std::uint64_t m_nGeneration = 0;
    std::map<std::uintptr_t, Opened> m_handles;
    std::uintptr_t m_nNextId = 1;
};

}  // namespace corvane
