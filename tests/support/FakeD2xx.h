#pragma once
// A scripted device backend for tests. Bytes arrive per poll: each FT_GetStatus first moves the
// next scripted chunk (if any) into the receive queue, then reports what is waiting; Feed puts
// bytes there at once and ends a wait for them (FT_WaitForEvent), as a byte on the line would.
// Reads take from that queue and can be capped to split them anywhere. The device can be unplugged
// and plugged, any call can fail with any status (always or for the next n calls), and everything
// written and every call is recorded. Safe to call from any thread. Handles are numbers that are
// never reused.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/D2xx.h"

namespace corvane::test {

class FakeD2xx : public ID2xx {
  public:
    enum Call {
        kOpen,
        kClose,
        kRead,
        kWrite,
        kGetStatus,
        kSetBaudRate,
        kSetDataCharacteristics,
        kSetFlowControl,
        kSetDtr,
        kClrDtr,
        kEeUaSize,
        kWaitForEvent,
        kCallCount
    };
    using Bytes = std::vector<std::uint8_t>;

    explicit FakeD2xx(bool plugged = true) : m_bPlugged(plugged) {}

    // --- script -----------------------------------------------------------------------------
    void Plug() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_bPlugged = true;
    }
    // Open handles go dead: status, reads and writes fail; pending bytes are lost.
    void Unplug() {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_bPlugged = false;
            m_rx.clear();
            m_dead.insert(m_open.begin(), m_open.end());
        }
        m_changed.notify_all();
    }
    // Bytes that arrive at the next poll that finds the previous chunks delivered.
    void QueuePoll(Bytes chunk) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_chunks.push_back(std::move(chunk));
    }
    // Bytes waiting in the receive queue now.
    void Feed(const Bytes& bytes) {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_rx.insert(m_rx.end(), bytes.begin(), bytes.end());
        }
        m_changed.notify_all();
    }
    // Writes wait this long each before they fail with FT_IO_ERROR (0: they succeed): a
    // bridge that stopped taking bytes.
    void StallWrites(std::chrono::milliseconds stall) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stall = stall;
    }
    // At most limit bytes per FT_Read (0: reads yield nothing though bytes are waiting).
    void SetReadLimit(std::uint32_t limit) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_nReadLimit = limit;
    }
    // The call fails with status: the next `times` calls, or every call while times < 0.
    void Fail(Call call, FT_STATUS status, int times = -1) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_failures[call] = {status, times};
    }
    void ClearFailure(Call call) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_failures[call] = {};
    }
    void SetOpenProblem(std::string problem) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_strOpenProblem = std::move(problem);
    }

    // --- observation ------------------------------------------------------------------------
    Bytes Written() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_written;
    }
    void ClearWritten() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_written.clear();
    }
    int Calls(Call call) const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_calls[call];
    }
    std::size_t OpenHandles() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_open.size();
    }
    std::size_t Waiting() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_rx.size();
    }
    // The settings the last successful configuration calls made.
    std::uint32_t BaudRate() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_nBaud;
    }
    std::array<int, 3> DataCharacteristics() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_data;
    }
    int FlowControl() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_nFlow;
    }
    FT_HANDLE LastHandle() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return reinterpret_cast<FT_HANDLE>(m_nNextId - 1);
    }

    // --- ID2xx --------------------------------------------------------------------------------
    FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (FT_STATUS st = Begin(kOpen); st != FT_OK) return st;
        if (!m_bPlugged || deviceNumber != 0) return FT_DEVICE_NOT_FOUND;
        if (!handle) return FT_INVALID_PARAMETER;
        const std::uintptr_t id = m_nNextId++;
        m_open.insert(id);
        *handle = reinterpret_cast<FT_HANDLE>(id);
        return FT_OK;
    }
    FT_STATUS FT_Close(FT_HANDLE handle) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (FT_STATUS st = Begin(kClose); st != FT_OK) return st;
        const auto id = Id(handle);
        if (m_open.erase(id) == 0) return FT_INVALID_HANDLE;
        m_dead.erase(id);
        return FT_OK;
    }
    FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, std::uint32_t count,
                      std::uint32_t* bytesRead) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (FT_STATUS st = Live(kRead, handle); st != FT_OK) return st;
        std::uint32_t n = count;
        if (n > m_rx.size()) n = static_cast<std::uint32_t>(m_rx.size());
        if (n > m_nReadLimit) n = m_nReadLimit;
        auto* out = static_cast<std::uint8_t*>(buffer);
        for (std::uint32_t i = 0; i < n; ++i) {
            out[i] = m_rx.front();
            m_rx.pop_front();
        }
        if (bytesRead) *bytesRead = n;
        return FT_OK;
    }
    FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, std::uint32_t count,
                       std::uint32_t* bytesWritten) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (FT_STATUS st = Live(kWrite, handle); st != FT_OK) return st;
        if (m_stall.count() > 0) {
            const auto stall = m_stall;
            lock.unlock();  // the stall holds no one else up
            std::this_thread::sleep_for(stall);
            lock.lock();
            if (bytesWritten) *bytesWritten = 0;
            return FT_IO_ERROR;
        }
        const auto* in = static_cast<const std::uint8_t*>(buffer);
        m_written.insert(m_written.end(), in, in + count);
        if (bytesWritten) *bytesWritten = count;
        return FT_OK;
    }
    FT_STATUS FT_GetStatus(FT_HANDLE handle, std::uint32_t* rxBytes, std::uint32_t* txBytes,
                           std::uint32_t* eventStatus) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (FT_STATUS st = Live(kGetStatus, handle); st != FT_OK) return st;
        if (m_rx.empty() && !m_chunks.empty()) {
            m_rx.insert(m_rx.end(), m_chunks.front().begin(), m_chunks.front().end());
            m_chunks.pop_front();
        }
        if (rxBytes) *rxBytes = static_cast<std::uint32_t>(m_rx.size());
        if (txBytes) *txBytes = 0;
        if (eventStatus) *eventStatus = 0;
        return FT_OK;
    }
    FT_STATUS FT_SetBaudRate(FT_HANDLE handle, std::uint32_t baudRate) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (FT_STATUS st = Live(kSetBaudRate, handle); st != FT_OK) return st;
        m_nBaud = baudRate;
        return FT_OK;
    }
    FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t wordLength,
                                        std::uint8_t stopBits, std::uint8_t parity) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (FT_STATUS st = Live(kSetDataCharacteristics, handle); st != FT_OK) return st;
        m_data = {wordLength, stopBits, parity};
        return FT_OK;
    }
    FT_STATUS FT_SetFlowControl(FT_HANDLE handle, std::uint16_t flowControl, std::uint8_t,
                                std::uint8_t) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (FT_STATUS st = Live(kSetFlowControl, handle); st != FT_OK) return st;
        m_nFlow = flowControl;
        return FT_OK;
    }
    FT_STATUS FT_SetDtr(FT_HANDLE handle) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        return Live(kSetDtr, handle);
    }
    FT_STATUS FT_ClrDtr(FT_HANDLE handle) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        return Live(kClrDtr, handle);
    }
    FT_STATUS FT_EE_UASize(FT_HANDLE handle, std::uint32_t* size) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (FT_STATUS st = Live(kEeUaSize, handle); st != FT_OK) return st;
        if (size) *size = kUserAreaSize;
        return FT_OK;
    }
    FT_STATUS FT_WaitForEvent(FT_HANDLE handle, std::uint32_t timeoutMs) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (FT_STATUS st = Live(kWaitForEvent, handle); st != FT_OK)
            return st == FT_IO_ERROR ? FT_OK : st;  // a dead device ends the wait at once
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return m_bWoken || !m_rx.empty() || m_dead.count(Id(handle)) != 0;
        });
        m_bWoken = false;
        return FT_OK;
    }
    void FT_WakeWaiter() override {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_bWoken = true;
        }
        m_changed.notify_all();
    }
    std::string OpenProblem() const override {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_strOpenProblem;
    }

    static constexpr std::uint32_t kUserAreaSize = 128;

  private:
    struct Failure {
        FT_STATUS status = FT_OK;
        int times = 0;  // < 0: always
    };

    static std::uintptr_t Id(FT_HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }

    // Counts the call and applies a scripted failure. Caller holds m_mutex.
    FT_STATUS Begin(Call call) {
        ++m_calls[call];
        Failure& failure = m_failures[call];
        if (failure.status == FT_OK || failure.times == 0) return FT_OK;
        if (failure.times > 0) --failure.times;
        return failure.status;
    }
    // Begin, then the handle must be open and the device present. Caller holds m_mutex.
    FT_STATUS Live(Call call, FT_HANDLE handle) {
        if (FT_STATUS st = Begin(call); st != FT_OK) return st;
        if (m_open.count(Id(handle)) == 0) return FT_INVALID_HANDLE;
        if (m_dead.count(Id(handle)) != 0) return FT_IO_ERROR;
        return FT_OK;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;  // bytes fed, an unplug, a wake-up
    bool m_bWoken = false;
    std::chrono::milliseconds m_stall{0};
    bool m_bPlugged;
    std::deque<std::uint8_t> m_rx;
    std::deque<Bytes> m_chunks;
    std::uint32_t m_nReadLimit = std::numeric_limits<std::uint32_t>::max();
    std::array<Failure, kCallCount> m_failures{};
    std::array<int, kCallCount> m_calls{};
    std::set<std::uintptr_t> m_open;
    std::set<std::uintptr_t> m_dead;
    std::uintptr_t m_nNextId = 1;
    Bytes m_written;
    std::string m_strOpenProblem;
    std::uint32_t m_nBaud = 0;
    std::array<int, 3> m_data{-1, -1, -1};
    int m_nFlow = -1;
};

}  // namespace corvane::test
