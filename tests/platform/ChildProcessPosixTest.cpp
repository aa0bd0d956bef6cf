// The POSIX side of running a child: a signal that ends the child is its abnormal end, and a
// signal that reaches us while we wait does not end the wait.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "ChildProcessTestSupport.h"
#include "platform/ChildProcess.h"

namespace corvane {
namespace {

TEST(ChildProcessPosixTest, AChildKilledByASignalEndedAbnormallyAndSaysWhich) {
    const ChildRun run = RunChildProgram(TestChildPath(), {"abort"});
    EXPECT_EQ(run.end, ChildRun::End::kAbnormal);
    EXPECT_EQ(run.problem.rfind("killed by signal " + std::to_string(SIGABRT) + " (", 0), 0u)
        << run.problem;
}

void InterruptOnly(int) {}

// A handler installed without SA_RESTART makes waitpid fail with EINTR each time it runs.
TEST(ChildProcessPosixTest, ASignalHandledWhileWaitingDoesNotEndTheWait) {
    struct sigaction action = {};
    action.sa_handler = InterruptOnly;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    struct sigaction old = {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &old), 0);

    std::atomic<bool> done{false};
    const pthread_t waiter = ::pthread_self();
    std::thread interrupter([&] {
        while (!done) {
            ::pthread_kill(waiter, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const ChildRun run = RunChildProgram(TestChildPath(), {"sleep", "300", "5"});
    done = true;
    interrupter.join();
    ::sigaction(SIGUSR1, &old, nullptr);

    ASSERT_EQ(run.end, ChildRun::End::kExited) << run.problem;
    EXPECT_EQ(run.exitStatus, 5);
}

}  // namespace
}  // namespace corvane
