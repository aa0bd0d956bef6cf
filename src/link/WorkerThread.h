#pragma once
// A background thread that runs a piece of work once per period until told to stop. A subclass
// supplies the work through three hooks, all called on the worker thread: once at start, once
// per period, once at the end.
//
// The period is a pause between ticks: the first tick comes one period after Start (at once for
// a subclass whose TickAtStart says so), each next one a period after the previous tick ended.
// The pause is the subclass's OnThreadWait, called with the time left until the next tick; it
// may return early, having done work of its own, and is called again for the rest. RequestStop
// also wakes the pause, so a stop takes effect at once; no tick starts after it.
//
// Shutdown: the owner calls RequestStop, then WaitStopped with a time-out, then destroys the
// object. A subclass whose hooks use its own members must call StopThread() in its destructor,
// since by the time this base is destroyed those members are gone.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace corvane {

class CWorkerThread {
  public:
    CWorkerThread() = default;
    virtual ~CWorkerThread();  // stops and joins a thread the owner left running

    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Starts the thread; true when a thread exists afterwards. While running, makes no second
    // thread and returns true.
    bool Start(std::uint32_t periodMs);
    virtual void RequestStop();  // does not wait
    bool IsRunning() const;
    // True once the thread has run its end hook and finished (or was never started).
    bool WaitStopped(std::chrono::milliseconds timeout);

  protected:
    void SetRunning(bool running);
    // Requests a stop and waits for the thread to end (or detaches when called on the worker
    // thread itself). For subclass destructors.
    void StopThread();

    virtual void OnThreadStart() {}
    virtual void OnThreadTick() = 0;
    virtual void OnThreadEnd() {}
    virtual bool TickAtStart() const { return false; }
    // The pause before the next tick, left long at most. This one waits until the time is up,
    // a stop is requested or WakeThread is called.
    virtual void OnThreadWait(std::chrono::milliseconds left);
    // Any thread: ends the pause in progress at once (or the next one, if none is).
    void WakeThread();
    bool StopRequested() const { return m_bStop != 0; }

  private:
    void ThreadMain();
    void SignalStopped(bool stopped);

    std::atomic<int> m_bStop{1};  // 0 while the thread should go on
    std::atomic<std::uint32_t> m_nPeriod{0};

    mutable std::mutex m_runningLock;  // guards m_bRunning
    bool m_bRunning = false;

    std::mutex m_wakeLock;  // guards the wake wait and m_bWoken
    std::condition_variable m_wake;
    bool m_bWoken = false;

    std::mutex m_stoppedLock;  // guards m_bStopped (the stopped event)
    std::condition_variable m_stoppedChanged;
    bool m_bStopped = true;

    std::mutex m_threadLock;  // guards m_thread between Start and the destructor
    std::thread m_thread;
};

}  // namespace corvane
