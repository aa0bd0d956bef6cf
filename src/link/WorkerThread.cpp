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

void CWorkerThread::ThreadMain() {
    OnThreadStart();
    while (m_bStop == 0) {
        {
            std::unique_lock<std::mutex> lock(m_wakeLock);
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nPeriod.load());
            // Only a stop ends the pause early; spurious wake-ups wait on.
            m_wake.wait_until(lock, deadline, [&] { return m_bStop != 0; });
        }
        if (m_bStop != 0) break;
        OnThreadTick();
    }
    OnThreadEnd();
    SetRunning(false);
    SignalStopped(true);
}

}  // namespace corvane
