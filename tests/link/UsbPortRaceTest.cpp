// A write from the user-interface thread racing a close on the link thread, over a real tty:
// the write either goes out whole before the close or fails cleanly with a report. It never
// reaches a descriptor the system has reused after the close.

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "link/LinkTestLog.h"
#include "link/PortFailures.h"
#include "link/UsbPort.h"
#include "platform/posix/TtyD2xx.h"
#include "support/PtyPair.h"
#include "support/RecordingMessageBox.h"

namespace corvane {
namespace {

std::size_t PendingBytes(int fd) {
    std::size_t total = 0;
    std::uint8_t buffer[512];
    pollfd pfd{fd, POLLIN, 0};
    while (::poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLIN)) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        total += static_cast<std::size_t>(n);
    }
    return total;
}

TEST(UsbPortRaceTest, WriteRacingCloseFailsCleanly) {
    ASSERT_TRUE(test::UsesTemporaryStateFolder());
    test::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    CTtyD2xx device(pty.SlavePath());
    test::RecordingMessageBox boxes;
    CUsbPort port(device, test::BoxFor(boxes));
    const std::uint8_t frame[8] = {0x1B, 0x02, 0x00, 0x03, 0x00, 0xFD, 0x01, 0x02};

    for (int round = 0; round < 200; ++round) {
        ASSERT_TRUE(port.Open()) << device.OpenProblem();
        std::atomic<bool> go{false};
        std::atomic<int> whole{0}, refused{0}, other{0};
        std::thread writer([&] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < 20; ++i) {
                const std::uint32_t n = port.Write(frame, sizeof frame);
                if (n == sizeof frame)
                    ++whole;
                else if (n == 0)
                    ++refused;
                else
                    ++other;
            }
        });
        go = true;
        EXPECT_TRUE(port.Close());
        // The descriptor number just freed is likely to be handed to this pipe at once.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        writer.join();

        EXPECT_EQ(other, 0);
        EXPECT_EQ(whole + refused, 20);
        EXPECT_EQ(PendingBytes(pipeFds[0]), 0u) << "a stale write reached a reused descriptor";
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        EXPECT_EQ(PendingBytes(pty.Master()), static_cast<std::size_t>(whole) * sizeof frame);
        EXPECT_EQ(boxes.Count(), static_cast<std::size_t>(refused.load()));
        for (const std::string& text : boxes.Texts())
            EXPECT_EQ(text, "USB function Write failed: FT_INVALID_HANDLE");
        boxes.Clear();
    }
}

}  // namespace
}  // namespace corvane
