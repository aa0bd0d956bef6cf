/*
 * Checks the life of a periodic worker thread: start, ticks one period apart, stop, restart and
 * destruction. A small subclass counts its hooks with atomics and keeps the first tick's time and
 * the thread ids under a mutex, so the test thread can read them while the worker runs. Tests wait
 * for ticks by polling with a deadline, then request a stop and wait for it before checking final
 * counts, since the worker could still change them until then.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "link/WorkerThread.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Counts its hooks and remembers when and on which thread they ran.
class CountingWorker : public CWorkerThread {
  public:
    // The optional counter belongs to the caller and must outlive the worker, which adds to it
    // when the thread ends.
    explicit CountingWorker(std::atomic<int>* endsSeen = nullptr) : m_endsSeen(endsSeen) {}
    // The thread is stopped here and not left to the base destructor: by then this class's
    // counters, mutex and overrides would be gone while a hook might still run.
    ~CountingWorker() override { StopThread(); }

    std::atomic<int> starts{0}, ticks{0}, ends{0};
    std::atomic<int> ticksAfterEnd{0};

    Clock::time_point FirstTick() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_firstTick;
    }
    bool RanOn(std::thread::id id) const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_threads.count(id) != 0;
    }
    std::size_t ThreadCount() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_threads.size();
    }
    // Polls with a deadline: true once ticks reached count.
    bool WaitForTicks(int count, std::chrono::milliseconds timeout = 5s) const {
        const auto deadline = Clock::now() + timeout;
        while (ticks < count && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
        return ticks >= count;
    }

  protected:
    void OnThreadStart() override {
        ++starts;
        Remember();
    }
    void OnThreadTick() override {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Runs before ticks goes up, so it is true only for the first tick, and once
            // WaitForTicks(1) succeeds the time is already stored.
            if (ticks == 0) m_firstTick = Clock::now();
        }
        if (ends > 0) ++ticksAfterEnd;
        ++ticks;
        Remember();
    }
    void OnThreadEnd() override {
        ++ends;
        if (m_endsSeen) ++*m_endsSeen;
    }

  private:
    // Called from the start and tick hooks. The set keeps each id once, so its size is the number
    // of different threads that ran them.
    void Remember() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_threads.insert(std::this_thread::get_id());
    }

    std::atomic<int>* m_endsSeen;
    mutable std::mutex m_lock;
    Clock::time_point m_firstTick{};
    std::set<std::thread::id> m_threads;
};

TEST(WorkerThreadTest, IdleWorkerIsStoppedAndNotRunning) {
    CountingWorker worker;
    EXPECT_FALSE(worker.IsRunning());
    // A worker that was never started counts as stopped, so even a wait of zero succeeds.
    EXPECT_TRUE(worker.WaitStopped(0ms));
}

TEST(WorkerThreadTest, FirstTickComesOnePeriodAfterStart) {
    CountingWorker worker;
    // Taken before Start, so the measured gap includes the whole period and can only be longer
    // than 60 ms, never shorter through timing.
    const auto started = Clock::now();
    ASSERT_TRUE(worker.Start(60));
    ASSERT_TRUE(worker.WaitForTicks(1));
    EXPECT_GE(worker.FirstTick() - started, 60ms);
    EXPECT_EQ(worker.starts, 1);
    worker.RequestStop();
    EXPECT_TRUE(worker.WaitStopped(5s));
}

TEST(WorkerThreadTest, StartWhileRunningMakesNoSecondThread) {
    CountingWorker worker;
    ASSERT_TRUE(worker.Start(10));
    // Start on a running worker returns true and changes nothing; the single start, end and thread
    // id below confirm it.
    EXPECT_TRUE(worker.Start(10));
    EXPECT_TRUE(worker.Start(10));
    ASSERT_TRUE(worker.WaitForTicks(3));
    worker.RequestStop();
    ASSERT_TRUE(worker.WaitStopped(5s));
    EXPECT_EQ(worker.starts, 1);
    EXPECT_EQ(worker.ends, 1);
    EXPECT_EQ(worker.ThreadCount(), 1u);
    EXPECT_FALSE(worker.RanOn(std::this_thread::get_id()));
}

TEST(WorkerThreadTest, StopEndsOnceAndNoTickFollows) {
    CountingWorker worker;
    ASSERT_TRUE(worker.Start(10));
    ASSERT_TRUE(worker.WaitForTicks(2));
    worker.RequestStop();
    ASSERT_TRUE(worker.WaitStopped(5s));
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.ends, 1);
    EXPECT_EQ(worker.ticksAfterEnd, 0);
    // Read after the stop was confirmed, so any later tick would show as a difference.
    const int ticks = worker.ticks;
    std::this_thread::sleep_for(30ms);  // three periods: nothing more may happen
    EXPECT_EQ(worker.ticks, ticks);
}

TEST(WorkerThreadTest, StopDuringALongPauseTakesEffectAtOnce) {
    CountingWorker worker;
    // The period is 60 seconds and the wait below allows 10, so the test passes only if the
    // request interrupts the pause. The end hook still runs although no tick did.
    ASSERT_TRUE(worker.Start(60'000));
    worker.RequestStop();
    // Well under the period: the pause was woken, not waited out.
    EXPECT_TRUE(worker.WaitStopped(10s));
    EXPECT_EQ(worker.ticks, 0);
    EXPECT_EQ(worker.ends, 1);
}

TEST(WorkerThreadTest, CanStartAgainAfterItEnded) {
    CountingWorker worker;
    ASSERT_TRUE(worker.Start(10));
    worker.RequestStop();
    ASSERT_TRUE(worker.WaitStopped(5s));
    // Only valid once WaitStopped has confirmed the end: a Start while the old thread still ran
    // would not make a new one.
    ASSERT_TRUE(worker.Start(10));
    EXPECT_TRUE(worker.IsRunning());
    ASSERT_TRUE(worker.WaitForTicks(1));
    worker.RequestStop();
    ASSERT_TRUE(worker.WaitStopped(5s));
    EXPECT_EQ(worker.starts, 2);
    EXPECT_EQ(worker.ends, 2);
}

TEST(WorkerThreadTest, DestroyingARunningWorkerStopsItCleanly) {
    // Kept outside the worker because its own ends counter is destroyed with it.
    std::atomic<int> ends{0};
    auto worker = std::make_unique<CountingWorker>(&ends);
    ASSERT_TRUE(worker->Start(10));
    ASSERT_TRUE(worker->WaitForTicks(1));
    EXPECT_EQ(ends, 0);
    worker.reset();  // the owner forgot to stop: no terminate, no hang
    // Already 1 when reset returns, so the destructor waited for the end hook.
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace corvane
