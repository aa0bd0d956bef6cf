#include "link/WorkerThread.h"

#include <system_error>

namespace corvane {

CWorkerThread::~CWorkerThread() {
    StopThread();
}

bool CWorkerThread::Start(std::uint32_t periodMs) {
    std::lock_guard<std::mutex> threadGuard(m_threadLock);
    if (IsRunning()) return m_thread.joinable();
    // A thread that ended earlier has finished its work; collect it before making the next.
    if (m_thread.joinable()) m_thread.join();

    SetRunning(true);
    m_nPeriod = periodMs;
    m_bStop = 0;
    SignalStopped(false);
    try {
        m_thread = std::thread(&CWorkerThread::ThreadMain, this);
    } catch (const std::system_error&) {
        // No thread: leave the object idle, so the owner's wait does not hang and a later
        // Start can try again.
        m_bStop = 1;
        SetRunning(false);
        SignalStopped(true);
        return false;
    }
    return true;
}

void CWorkerThread::RequestStop() {
    {
        // Set under the wake lock so the worker cannot miss it between its check and its wait.
        std::lock_guard<std::mutex> guard(m_wakeLock);
        m_bStop = 1;
    }
    m_wake.notify_all();
}

bool CWorkerThread::IsRunning() const {
    std::lock_guard<std::mutex> guard(m_runningLock);
    return m_bRunning;
}

void CWorkerThread::SetRunning(bool running) {
    std::lock_guard<std::mutex> guard(m_runningLock);
    m_bRunning = running;
}

bool CWorkerThread::WaitStopped(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_stoppedLock);
    return m_stoppedChanged.wait_for(lock, timeout, [&] { return m_bStopped; });
}

void CWorkerThread::SignalStopped(bool stopped) {
    {
        std::lock_guard<std::mutex> guard(m_stoppedLock);
        m_bStopped = stopped;
    }
    m_stoppedChanged.notify_all();
}

void CWorkerThread::StopThread() {
    CWorkerThread::RequestStop();
    std::lock_guard<std::mutex> threadGuard(m_threadLock);
    if (!m_thread.joinable()) return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();  // destroyed from its own hook: it cannot wait for itself
    else
        m_thread.join();
}

void CWorkerThread::WakeThread() {
    {
        std::lock_guard<std::mutex> guard(m_wakeLock);
        m_bWoken = true;
    }
    m_wake.notify_all();
}

void CWorkerThread::OnThreadWait(std::chrono::milliseconds left) {
    std::unique_lock<std::mutex> lock(m_wakeLock);
    // Spurious wake-ups wait on.
    m_wake.wait_for(lock, left, [&] { return m_bStop != 0 || m_bWoken; });
    m_bWoken = false;
}

void CWorkerThread::ThreadMain() {
    using Clock = std::chrono::steady_clock;
    OnThreadStart();
    const auto period = [this] { return std::chrono::milliseconds(m_nPeriod.load()); };
    auto nextTick = Clock::now() + (TickAtStart() ? std::chrono::milliseconds(0) : period());
    while (m_bStop == 0) {
        const auto now = Clock::now();
        if (now >= nextTick) {
            OnThreadTick();
            nextTick = Clock::now() + period();
            continue;
        }
        // Rounded up, so a wait never ends just short of the tick and comes round again.
        OnThreadWait(std::chrono::ceil<std::chrono::milliseconds>(nextTick - now));
    }
    OnThreadEnd();
    SetRunning(false);
    SignalStopped(true);
}

}  // namespace corvane
