#pragma once
// The in-process device backend (--simulator): the driver calls wired straight to a
// simulated Zone Controller. FT_Write feeds the controller; its answer becomes readable
// through FT_GetStatus and FT_Read as the wire would deliver it. While unplugged, FT_Open
// fails and a handle from before the unplug fails every call. Safe to call from any thread.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "platform/D2xx.h"
#include "sim/SimWire.h"
#include "sim/ZoneControllerSim.h"

namespace corvane {

class CSimulatedD2xx : public ID2xx {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    // The clock may be replaced so tests move time by hand.
    explicit CSimulatedD2xx(SimSettings settings = {}, Clock clock = {});

    // By hand: pull the device out (it stays out until Plug) and put it back.
    void Unplug();
    void Plug();
    bool IsPlugged();

    // Called, under the device's lock, for every frame the controller receives or sends.
    void SetObserver(std::function<void(const SimEvent&)> observer);
    // Runs f with the controller under the device's lock (inspection in tests).
    void WithController(const std::function<void(CZoneControllerSim&)>& f);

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
    // Waits on a condition of the device's lock, until the wire's next byte is due (with the
    // real clock; a clock moved by hand can only be waited out), a wake-up or the time-out.
    FT_STATUS FT_WaitForEvent(FT_HANDLE handle, std::uint32_t timeoutMs) override;
    void FT_WakeWaiter() override;
    std::string OpenProblem() const override;

  private:
    // Brings the plug state and the wire up to 'now'; the caller holds the lock.
    void AdvanceLocked(TimePoint now);
    void LoseLineLocked();
    // FT_OK when handle is the open handle of the current plug-in, else why not.
    FT_STATUS CheckHandleLocked(FT_HANDLE handle) const;
    FT_HANDLE CurrentHandleLocked() const;

    Clock m_clock;
    const bool m_bRealClock;  // m_clock is steady_clock's, so wire times can be waited for
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;  // a wake-up, a plug change, bytes put on the wire
    bool m_bWoken = false;
    CZoneControllerSim m_sim;
    CSimWire m_wire;
    CSimPlugSchedule m_plug;
    bool m_bOpen = false;
    unsigned m_nOpenGeneration = 0;
    std::string m_strOpenProblem;
};

}  // namespace corvane
