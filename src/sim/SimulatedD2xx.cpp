/*
 * Stands in for the D2XX driver with one simulated controller behind it. FT_Write feeds the
 * controller and queues its answer on a timed wire, from which FT_Read takes the bytes that are
 * due. There is no background thread: unplugs and returns take effect when a call looks at the
 * clock through AdvanceLocked, so a call that depends on the line advances first and checks its
 * handle second. m_mutex guards the controller, wire, plug schedule and open flag together, and
 * methods ending in Locked expect it to be held.
 */
#include "sim/SimulatedD2xx.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace corvane {

namespace {

// Handles are tokens naming the plug-in they were opened in; never dereferenced.
constexpr std::uintptr_t kHandleBase = 0x5A000;

}  // namespace

// An empty clock selects steady_clock. m_plug takes its start time from m_clock, so the class must
// declare m_clock before it.
CSimulatedD2xx::CSimulatedD2xx(SimSettings settings, Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      m_bRealClock(!clock),
      m_sim(settings),
      m_wire(settings.faults),
      m_plug(settings.faults, m_clock()) {}

void CSimulatedD2xx::Unplug() {
    {
        std::lock_guard lock(m_mutex);
        AdvanceLocked(m_clock());
        if (m_plug.IsPlugged()) {
            m_plug.UnplugNow();
            LoseLineLocked();
        }
    }
    // Notified after the lock is released, so a woken waiter does not run straight into a held
    // mutex.
    m_changed.notify_all();
}

void CSimulatedD2xx::Plug() {
    {
        std::lock_guard lock(m_mutex);
        AdvanceLocked(m_clock());
        if (!m_plug.IsPlugged()) {
            m_plug.Plug();
            // Called here because AdvanceLocked reports only the returns that happen inside its
            // own Update; a return by hand would go unnoticed there.
            m_sim.OnPlugged();
        }
    }
    m_changed.notify_all();
}

void CSimulatedD2xx::FT_WakeWaiter() {
    {
        std::lock_guard lock(m_mutex);
        // The flag stays set until a wait consumes it, so a wake sent just before the wait begins
        // is not lost.
        m_bWoken = true;
    }
    m_changed.notify_all();
}

// FT_OK covers data, a wake, a timeout and a lost line alike; only a handle that was never issued
// gives an error. The caller learns which it was from FT_GetStatus or FT_Read, which report
// FT_IO_ERROR once the line is gone.
FT_STATUS CSimulatedD2xx::FT_WaitForEvent(FT_HANDLE handle, std::uint32_t timeoutMs) {
    using Steady = std::chrono::steady_clock;
    // Measured on the steady clock even when another clock was supplied, so a timeout still runs
    // out while that clock stands still.
    const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(m_mutex);
    for (;;) {
        const TimePoint now = m_clock();
        AdvanceLocked(now);
        const FT_STATUS status = CheckHandleLocked(handle);
        if (status == FT_INVALID_HANDLE) return status;
        // The caller looks at everything after a wait, so one look answers every wake-up.
        if (status != FT_OK || std::exchange(m_bWoken, false) || m_wire.ReadyCount(now) > 0)
            return FT_OK;
        auto until = deadline;
        // Wire and plug times are on m_clock's scale and can be compared with this deadline only
        // if that is the steady clock. With 100 ms allowed and a byte due in 30, the sleep lasts
        // 30.
        if (m_bRealClock) {
            if (const auto next = m_wire.NextReady(); next && *next < until) until = *next;
            if (const auto change = m_plug.NextChange(); change && *change < until) until = *change;
        }
        const auto steadyNow = Steady::now();
        // Tested after the look above, so a timeout of 0 still sees bytes that are ready.
        if (steadyNow >= deadline) return FT_OK;
        // A change due already is taken at the next look; never spin on it.
        if (until <= steadyNow)
            until = std::min(deadline, steadyNow + std::chrono::milliseconds(1));
        // The mutex is free during the sleep, which lets FT_Write queue an answer. A spurious
        // wake-up only costs another round.
        m_changed.wait_until(lock, until);
    }
}

// Asking can itself carry out an unplug or a return that has fallen due.
bool CSimulatedD2xx::IsPlugged() {
    std::lock_guard lock(m_mutex);
    AdvanceLocked(m_clock());
    return m_plug.IsPlugged();
}

void CSimulatedD2xx::SetObserver(std::function<void(const SimEvent&)> observer) {
    std::lock_guard lock(m_mutex);
    m_sim.SetObserver(std::move(observer));
}

// f runs with m_mutex held, so it must keep to the controller it is given and not call this
// object's locking methods. Time is not advanced first.
void CSimulatedD2xx::WithController(const std::function<void(CZoneControllerSim&)>& f) {
    std::lock_guard lock(m_mutex);
    f(m_sim);
}

void CSimulatedD2xx::AdvanceLocked(TimePoint now) {
    // A request from the wire goes to the schedule before Update, so an unplug already due takes
    // effect in this same look.
    if (const auto unplugAt = m_wire.TakeUnplugRequest()) m_plug.UnplugAt(*unplugAt);
    const bool wasPlugged = m_plug.IsPlugged();
    const unsigned generation = m_plug.Generation();
    const bool plugged = m_plug.Update(now);
    // The line can go and come back between two looks. If it goes at 1 s, returns at 3 s and the
    // next look is at 5 s, it is plugged both before and after; only the generation shows that
    // queued bytes and the open handle must be dropped.
    if (wasPlugged && (!plugged || generation != m_plug.Generation())) LoseLineLocked();
    if (generation != m_plug.Generation()) m_sim.OnPlugged();
}

void CSimulatedD2xx::LoseLineLocked() {
    m_wire.Clear();
    // Without this, a device that came back would count as in use until the old handle was closed.
    m_bOpen = false;
}

FT_HANDLE CSimulatedD2xx::CurrentHandleLocked() const {
    return reinterpret_cast<FT_HANDLE>(kHandleBase + m_plug.Generation());
}

// Tells a handle that has gone stale from one never issued. In generation 2, 0x5A000 and 0x5A001
// belong to earlier plug-ins and give FT_IO_ERROR, while 0x5A003 gives FT_INVALID_HANDLE.
// Reopening within one plug-in yields the same token again.
FT_STATUS CSimulatedD2xx::CheckHandleLocked(FT_HANDLE handle) const {
    const auto token = reinterpret_cast<std::uintptr_t>(handle);
    if (token < kHandleBase || token > kHandleBase + m_plug.Generation()) {
        return FT_INVALID_HANDLE;
    }
    if (!m_bOpen || handle != CurrentHandleLocked() || !m_plug.IsPlugged()) return FT_IO_ERROR;
    return FT_OK;
}

FT_STATUS CSimulatedD2xx::FT_Open(int deviceNumber, FT_HANDLE* handle) {
    if (handle == nullptr) return FT_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    AdvanceLocked(m_clock());
    // Only device 0 exists; any other number is answered as if the line were out.
    if (deviceNumber != 0 || !m_plug.IsPlugged()) {
        m_strOpenProblem = "the simulated Zone Controller is unplugged";
        return FT_DEVICE_NOT_FOUND;
    }
    if (m_bOpen) {
        m_strOpenProblem = "the simulated Zone Controller is in use";
        return FT_DEVICE_NOT_OPENED;
    }
    m_bOpen = true;
    m_strOpenProblem.clear();
    *handle = CurrentHandleLocked();
    return FT_OK;
}

FT_STATUS CSimulatedD2xx::FT_Close(FT_HANDLE handle) {
    std::lock_guard lock(m_mutex);
    AdvanceLocked(m_clock());
    const FT_STATUS status = CheckHandleLocked(handle);
    if (status == FT_INVALID_HANDLE) return status;
    // A handle from an earlier plug-in does not reach this, so closing it late leaves the current
    // opening alone.
    if (status == FT_OK) m_bOpen = false;
    return FT_OK;  // closing a device that has gone away succeeds
}

FT_STATUS CSimulatedD2xx::FT_Read(FT_HANDLE handle, void* buffer, std::uint32_t count,
                                  std::uint32_t* bytesRead) {
    // As with a real port, the counts are optional; a buffer is not.
    if (buffer == nullptr && count > 0) return FT_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    // One reading of the clock serves both the plug state and the bytes due. The call does not
    // wait for count bytes; zero bytes with FT_OK is a normal result.
    const TimePoint now = m_clock();
    AdvanceLocked(now);
    if (const FT_STATUS status = CheckHandleLocked(handle); status != FT_OK) return status;
    const auto got =
        static_cast<std::uint32_t>(m_wire.Read(static_cast<std::uint8_t*>(buffer), count, now));
    if (bytesRead != nullptr) *bytesRead = got;
    return FT_OK;
}

FT_STATUS CSimulatedD2xx::FT_Write(FT_HANDLE handle, const void* buffer, std::uint32_t count,
                                   std::uint32_t* bytesWritten) {
    if (buffer == nullptr && count > 0) return FT_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    const TimePoint now = m_clock();
    AdvanceLocked(now);
    if (const FT_STATUS status = CheckHandleLocked(handle); status != FT_OK) return status;
    // The controller handles the request at once; the delay is put on its answer instead. With
    // wire timing 100 bytes take about 52 ms, and the answer starts no sooner than that after now.
    m_sim.Receive(static_cast<const std::uint8_t*>(buffer), count);
    const auto arrived = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   m_wire.InputDelay(count));
    m_wire.Push(m_sim.TakeOutput(), arrived);
    if (bytesWritten != nullptr) *bytesWritten = count;
    m_changed.notify_all();  // a wait elsewhere learns when the answer is due
    return FT_OK;
}

FT_STATUS CSimulatedD2xx::FT_GetStatus(FT_HANDLE handle, std::uint32_t* rxBytes,
                                       std::uint32_t* txBytes, std::uint32_t* eventStatus) {
    std::lock_guard lock(m_mutex);
    const TimePoint now = m_clock();
    AdvanceLocked(now);
    if (const FT_STATUS status = CheckHandleLocked(handle); status != FT_OK) return status;
    // Bytes still on their way are left out, so the count matches what a read at this moment could
    // take. Nothing is ever pending to send, because FT_Write hands everything over at once.
    if (rxBytes != nullptr) *rxBytes = static_cast<std::uint32_t>(m_wire.ReadyCount(now));
    if (txBytes != nullptr) *txBytes = 0;
    if (eventStatus != nullptr) *eventStatus = 0;
    return FT_OK;
}

// The rate is ignored, as the wire has its own fixed timing. This call and the four after it bring
// the line up to date and report whether the handle still works.
FT_STATUS CSimulatedD2xx::FT_SetBaudRate(FT_HANDLE handle, std::uint32_t /*baudRate*/) {
    std::lock_guard lock(m_mutex);
    AdvanceLocked(m_clock());
    return CheckHandleLocked(handle);
}

FT_STATUS CSimulatedD2xx::FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t /*wordLength*/,
                                                    std::uint8_t /*stopBits*/,
                                                    std::uint8_t /*parity*/) {
    std::lock_guard lock(m_mutex);
    AdvanceLocked(m_clock());
    return CheckHandleLocked(handle);
}

FT_STATUS CSimulatedD2xx::FT_SetFlowControl(FT_HANDLE handle, std::uint16_t /*flowControl*/,
                                            std::uint8_t /*xon*/, std::uint8_t /*xoff*/) {
    std::lock_guard lock(m_mutex);
    AdvanceLocked(m_clock());
    return CheckHandleLocked(handle);
}

FT_STATUS CSimulatedD2xx::FT_SetDtr(FT_HANDLE handle) {
    std::lock_guard lock(m_mutex);
    AdvanceLocked(m_clock());
    return CheckHandleLocked(handle);
}

FT_STATUS CSimulatedD2xx::FT_ClrDtr(FT_HANDLE handle) {
    std::lock_guard lock(m_mutex);
    AdvanceLocked(m_clock());
    return CheckHandleLocked(handle);
}

FT_STATUS CSimulatedD2xx::FT_EE_UASize(FT_HANDLE handle, std::uint32_t* size) {
    std::lock_guard lock(m_mutex);
    AdvanceLocked(m_clock());
    if (const FT_STATUS status = CheckHandleLocked(handle); status != FT_OK) return status;
    if (size != nullptr) *size = 64;  // a typical user area
    return FT_OK;
}

// Returns a copy, since the next FT_Open may rewrite the text as soon as the lock is released.
std::string CSimulatedD2xx::OpenProblem() const {
    std::lock_guard lock(m_mutex);
    return m_strOpenProblem;
}

}  // namespace corvane
