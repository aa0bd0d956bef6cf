#include <grp.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/posix/TtyD2xx.h"
#include "platform/posix/TtyOpen.h"
#include "support/PtyPair.h"
#include "support/SessionTerminal.h"

namespace corvane {
namespace {

using test::PtyPair;
using Bytes = std::vector<std::uint8_t>;

class TtyD2xxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_pty.Ok());
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-tty-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // Waits until the backend reports at least count bytes waiting; returns what it reported.
    static std::uint32_t WaitForBytes(ID2xx& device, FT_HANDLE handle, std::uint32_t count) {
        std::uint32_t rx = 0, tx = 0, ev = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            if (device.FT_GetStatus(handle, &rx, &tx, &ev) != FT_OK) return rx;
            if (rx >= count) return rx;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return rx;
    }

    termios SlaveSettings() const {
        termios tio{};
        // A pseudo-terminal's master shows the settings of its slave.
        EXPECT_EQ(::tcgetattr(m_pty.Master(), &tio), 0);
        return tio;
    }

    speed_t OutSpeed() const {
        const termios tio = SlaveSettings();
        return ::cfgetospeed(&tio);
    }

    PtyPair m_pty;
    std::filesystem::path m_dir;
};

TEST_F(TtyD2xxTest, OpensRawAt19200EightNOneWithoutFlowControl) {
    CTtyD2xx device(m_pty.SlavePath());
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(device.FT_Open(0, &handle), FT_OK) << device.OpenProblem();
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(device.OpenProblem(), "");

    const termios tio = SlaveSettings();
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B19200));
    EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B19200));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(device.FT_Close(handle), FT_OK);
}

TEST_F(TtyD2xxTest, LineSettingsMapToTermios) {
    CTtyD2xx device(m_pty.SlavePath());
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(device.FT_Open(0, &handle), FT_OK) << device.OpenProblem();

    EXPECT_EQ(device.FT_SetBaudRate(handle, 9600), FT_OK);
    EXPECT_EQ(OutSpeed(), static_cast<speed_t>(B9600));
    EXPECT_EQ(device.FT_SetBaudRate(handle, 12345), FT_INVALID_BAUD_RATE);
    EXPECT_EQ(device.FT_SetBaudRate(handle, 19200), FT_OK);
    EXPECT_EQ(OutSpeed(), static_cast<speed_t>(B19200));

    // A pseudo-terminal forces CS8 and no parity on itself, so only the stop bits and the
    // parity kind (odd, mark, space) can be seen here.
    struct DataRow {
        std::uint8_t bits, stop, parity;
        FT_STATUS status;
        tcflag_t expected;  // of CSTOPB | PARODD | CMSPAR
    };
    const std::vector<DataRow> rows = {
        {8, 0, 0, FT_OK, 0},
        {7, 2, 2, FT_OK, CSTOPB},
        {8, 0, 1, FT_OK, PARODD},
        {8, 2, 3, FT_OK, CSTOPB | PARODD | CMSPAR},
        {8, 0, 4, FT_OK, CMSPAR},
        {6, 0, 0, FT_INVALID_PARAMETER, CMSPAR},  // refused: unchanged
        {8, 1, 0, FT_INVALID_PARAMETER, CMSPAR},
        {8, 0, 5, FT_INVALID_PARAMETER, CMSPAR},
        {FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE, FT_OK, 0},
    };
    for (const DataRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << int(row.bits) << "/" << int(row.stop) << "/" << int(row.parity));
        EXPECT_EQ(device.FT_SetDataCharacteristics(handle, row.bits, row.stop, row.parity),
                  row.status);
        EXPECT_EQ(SlaveSettings().c_cflag & (CSTOPB | PARODD | CMSPAR), row.expected);
    }

    EXPECT_EQ(device.FT_SetFlowControl(handle, 0x0100, 0, 0), FT_OK);
    EXPECT_NE(SlaveSettings().c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(device.FT_SetFlowControl(handle, 0x0400, 0x11, 0x13), FT_OK);
    EXPECT_EQ(SlaveSettings().c_cflag & CRTSCTS, 0u);
    EXPECT_NE(SlaveSettings().c_iflag & IXON, 0u);
    EXPECT_EQ(device.FT_SetFlowControl(handle, 0x0777, 0, 0), FT_INVALID_PARAMETER);
    EXPECT_EQ(device.FT_SetFlowControl(handle, FT_FLOW_NONE, 0, 0), FT_OK);
    EXPECT_EQ(SlaveSettings().c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(SlaveSettings().c_iflag & (IXON | IXOFF), 0u);

    // A pseudo-terminal has no modem lines: the device call fails as a driver would say.
    EXPECT_EQ(device.FT_SetDtr(handle), FT_IO_ERROR);
    EXPECT_EQ(device.FT_ClrDtr(handle), FT_IO_ERROR);

    std::uint32_t size = 0;
    EXPECT_EQ(device.FT_EE_UASize(handle, &size), FT_NOT_SUPPORTED);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(device.FT_Close(handle), FT_OK);
}

TEST_F(TtyD2xxTest, WritesReachTheOtherEndAndWaitingBytesAreCountedAndRead) {
    CTtyD2xx device(m_pty.SlavePath());
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(device.FT_Open(0, &handle), FT_OK) << device.OpenProblem();

    // Every byte value passes unchanged in both directions (raw mode).
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    std::uint32_t written = 0;
    ASSERT_EQ(device.FT_Write(handle, all.data(), 256, &written), FT_OK);
    EXPECT_EQ(written, 256u);
    EXPECT_EQ(m_pty.ReadMaster(256), all);

    std::uint8_t buffer[300] = {};
    std::uint32_t got = 99;
    EXPECT_EQ(device.FT_Read(handle, buffer, 10, &got), FT_OK);  // nothing waiting: at once
    EXPECT_EQ(got, 0u);

    ASSERT_TRUE(m_pty.WriteMaster(all));
    EXPECT_EQ(WaitForBytes(device, handle, 256), 256u);
    ASSERT_EQ(device.FT_Read(handle, buffer, 6, &got), FT_OK);
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(Bytes(buffer, buffer + 6), Bytes(all.begin(), all.begin() + 6));
    ASSERT_EQ(device.FT_Read(handle, buffer, 300, &got), FT_OK);  // more than waiting
    EXPECT_EQ(got, 250u);
    EXPECT_EQ(Bytes(buffer, buffer + 250), Bytes(all.begin() + 6, all.end()));
    EXPECT_EQ(device.FT_Close(handle), FT_OK);
}

TEST_F(TtyD2xxTest, StatusFailsOnceTheOtherEndHasGone) {
    CTtyD2xx device(m_pty.SlavePath());
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(device.FT_Open(0, &handle), FT_OK) << device.OpenProblem();
    std::uint32_t rx = 0, tx = 0, ev = 0;
    EXPECT_EQ(device.FT_GetStatus(handle, &rx, &tx, &ev), FT_OK);

    m_pty.CloseMaster();
    EXPECT_EQ(device.FT_GetStatus(handle, &rx, &tx, &ev), FT_IO_ERROR);
    const std::uint8_t byte = 0x55;
    std::uint32_t count = 0;
    EXPECT_NE(device.FT_Write(handle, &byte, 1, &count), FT_OK);
    EXPECT_EQ(device.FT_Close(handle), FT_OK);
}

TEST_F(TtyD2xxTest, HandlesAreRefusedOnceClosed) {
    CTtyD2xx device(m_pty.SlavePath());
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(device.FT_Open(0, &handle), FT_OK) << device.OpenProblem();
    ASSERT_EQ(device.FT_Close(handle), FT_OK);

    const std::uint8_t byte = 0x55;
    std::uint32_t count = 0, rx = 0;
    EXPECT_EQ(device.FT_Write(handle, &byte, 1, &count), FT_INVALID_HANDLE);
    EXPECT_EQ(device.FT_Write(nullptr, &byte, 1, &count), FT_INVALID_HANDLE);
    EXPECT_EQ(device.FT_GetStatus(handle, &rx, nullptr, nullptr), FT_INVALID_HANDLE);
    EXPECT_EQ(device.FT_SetBaudRate(handle, 19200), FT_INVALID_HANDLE);
    EXPECT_EQ(device.FT_SetDtr(handle), FT_INVALID_HANDLE);
    EXPECT_EQ(device.FT_Close(handle), FT_INVALID_HANDLE);

    // A new open never gets the old handle back, so a stale one cannot reach the new port.
    FT_HANDLE again = nullptr;
    ASSERT_EQ(device.FT_Open(0, &again), FT_OK) << device.OpenProblem();
    EXPECT_NE(again, handle);
    EXPECT_EQ(device.FT_Write(handle, &byte, 1, &count), FT_INVALID_HANDLE);
    EXPECT_EQ(device.FT_Close(again), FT_OK);
}

TEST_F(TtyD2xxTest, SecondOpenIsRefusedAsInUseUntilTheFirstCloses) {
    CTtyD2xx first(m_pty.SlavePath());
    CTtyD2xx second(m_pty.SlavePath());
    FT_HANDLE one = nullptr, two = nullptr;
    ASSERT_EQ(first.FT_Open(0, &one), FT_OK) << first.OpenProblem();
    EXPECT_NE(second.FT_Open(0, &two), FT_OK);
    EXPECT_EQ(second.OpenProblem(), m_pty.SlavePath() + " is in use by another program");
    EXPECT_NE(first.FT_Open(0, &two), FT_OK);  // the same backend is no exception

    ASSERT_EQ(first.FT_Close(one), FT_OK);
    ASSERT_EQ(second.FT_Open(0, &two), FT_OK) << second.OpenProblem();
    EXPECT_EQ(second.OpenProblem(), "");
    EXPECT_EQ(second.FT_Close(two), FT_OK);
}

TEST_F(TtyD2xxTest, EachOpenFollowsTheSymlinkAfresh) {
    const std::filesystem::path link = m_dir / "controller";
    std::filesystem::create_symlink(m_pty.SlavePath(), link);
    CTtyD2xx device(link.string());
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(device.FT_Open(0, &handle), FT_OK) << device.OpenProblem();
    ASSERT_EQ(device.FT_Close(handle), FT_OK);

    // The link now names another terminal (a simulator that came back): bytes go there.
    PtyPair other;
    ASSERT_TRUE(other.Ok());
    std::filesystem::remove(link);
    std::filesystem::create_symlink(other.SlavePath(), link);
    ASSERT_EQ(device.FT_Open(0, &handle), FT_OK) << device.OpenProblem();
    const std::uint8_t byte = 0x42;
    std::uint32_t count = 0;
    ASSERT_EQ(device.FT_Write(handle, &byte, 1, &count), FT_OK);
    EXPECT_EQ(other.ReadMaster(1), Bytes{0x42});
    EXPECT_EQ(device.FT_Close(handle), FT_OK);
}

TEST_F(TtyD2xxTest, OpenFailuresGiveReasons) {
    struct Row {
        std::string path;
        FT_STATUS status;
        std::string problem;
    };
    const std::string regular = (m_dir / "not-a-tty").string();
    std::ofstream(regular) << "x";
    // Another session's terminal, by a link as a simulator's stale link would lead to it.
    test::SessionTerminal shell;
    ASSERT_TRUE(shell.Start());
    const std::string link = (m_dir / "zc").string();
    std::filesystem::create_symlink(shell.SlavePath(), link);
    const std::vector<Row> rows = {
        {"/nonexistent/ttyUSB0", FT_DEVICE_NOT_FOUND,
         "/nonexistent/ttyUSB0: No such file or directory"},
        {regular, FT_DEVICE_NOT_OPENED, regular + " is not a serial port but a file"},
        {m_dir.string(), FT_DEVICE_NOT_OPENED,
         m_dir.string() + " is not a serial port but a folder"},
        {link, FT_DEVICE_NOT_OPENED, SessionTerminalProblem(link)},
    };
    for (const Row& row : rows) {
        CTtyD2xx device(row.path);
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(device.FT_Open(0, &handle), row.status) << row.path;
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(device.OpenProblem(), row.problem);
    }
}

TEST_F(TtyD2xxTest, WithoutAPathTheFirstDiscoveredPortIsDeviceZero) {
    std::vector<SerialPortInfo> ports;
    CTtyD2xx device({}, [&] { return ports; });
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(device.FT_Open(0, &handle), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(device.OpenProblem(), "no FTDI serial port found");

    // Plugged in later: found by the next open.
    ports.push_back({m_pty.SlavePath(), "", "FT232R USB UART", "A0001"});
    ASSERT_EQ(device.FT_Open(0, &handle), FT_OK) << device.OpenProblem();
    EXPECT_EQ(device.OpenProblem(), "");
    FT_HANDLE none = nullptr;
    EXPECT_EQ(device.FT_Open(1, &none), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(device.FT_Close(handle), FT_OK);
}

void InterruptOnly(int) {}

// Interrupts one thread with SIGUSR1 again and again until stopped. The handler does nothing
// and is installed without SA_RESTART, so each signal that lands in a system call makes it
// fail with EINTR instead of being resumed; the disposition before it comes back at the end.
class SignalStorm {
  public:
    // pause: between two signals; zero sends them as fast as they go.
    SignalStorm(pthread_t target, std::chrono::microseconds pause) {
        struct sigaction action = {};
        action.sa_handler = InterruptOnly;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        m_bInstalled = ::sigaction(SIGUSR1, &action, &m_previous) == 0;
        if (!m_bInstalled) return;
        m_thread = std::thread([this, target, pause] {
            while (!m_bStop.load()) {
                if (::pthread_kill(target, SIGUSR1) == 0) ++m_nSent;
                if (pause.count() > 0) std::this_thread::sleep_for(pause);
            }
        });
    }
    ~SignalStorm() { Stop(); }
    SignalStorm(const SignalStorm&) = delete;
    SignalStorm& operator=(const SignalStorm&) = delete;

    long Sent() const { return m_nSent.load(); }

    // Stops sending, puts the old disposition back; returns how many signals were sent.
    long Stop() {
        m_bStop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_bInstalled) ::sigaction(SIGUSR1, &m_previous, nullptr);
        m_bInstalled = false;
        return m_nSent.load();
    }

  private:
    struct sigaction m_previous = {};
    bool m_bInstalled = false;
    std::atomic<bool> m_bStop{false};
    std::atomic<long> m_nSent{0};
    std::thread m_thread;
};

Bytes Numbered(std::size_t count) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

// Nobody reads the other end at first, so the write fills the line and has to wait for room;
// signals keep breaking into that wait. They must change nothing: the write waits out its
// whole time-out when nobody comes, and finishes when a reader does.
TEST_F(TtyD2xxTest, SignalsDoNotCutABoundedWriteShort) {
    using Clock = std::chrono::steady_clock;
    struct Row {
        const char* name;
        bool readerComes;  // a reader drains the other end once the write is waiting
        FT_STATUS status;
    };
    const std::vector<Row> rows = {
        {"nobody reads", false, FT_IO_ERROR},
        {"a reader comes late", true, FT_OK},
    };
    const Bytes bytes = Numbered(64 * 1024);  // far more than a pseudo-terminal holds
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PtyPair pty;
        ASSERT_TRUE(pty.Ok());
        CTtyD2xx device(pty.SlavePath());
        FT_HANDLE handle = nullptr;
        ASSERT_EQ(device.FT_Open(0, &handle), FT_OK) << device.OpenProblem();

        Bytes arrived;
        std::thread reader;
        if (row.readerComes) {
            reader = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                arrived = pty.ReadMaster(bytes.size());
            });
        }
        SignalStorm storm(::pthread_self(), std::chrono::milliseconds(1));
        std::uint32_t written = 0;
        const auto start = Clock::now();
        const FT_STATUS status = device.FT_Write(
            handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written);
        const auto elapsed = Clock::now() - start;
        const long signals = storm.Stop();
        if (reader.joinable()) reader.join();

        EXPECT_EQ(status, row.status);
        EXPECT_GT(signals, 0);
        if (row.readerComes) {
            EXPECT_EQ(written, bytes.size());
        } else {
            // The time-out is counted in whole milliseconds, so it may end within its last one.
            EXPECT_GE(elapsed, std::chrono::milliseconds(CTtyD2xx::kWriteTimeoutMs - 1));
            EXPECT_GT(written, 0u);
            EXPECT_LT(written, bytes.size());
            arrived = pty.ReadMaster(bytes.size(), std::chrono::milliseconds(300));
        }
        // What the write says it sent is what came out at the other end, each byte once.
        ASSERT_EQ(arrived.size(), written);
        EXPECT_TRUE(arrived == Bytes(bytes.begin(), bytes.begin() + written));
        EXPECT_EQ(device.FT_Close(handle), FT_OK);
    }
}

// A signal can land in a call that does not wait, too, if it comes while the call is in the
// system: a write that finds room, the check for a hang-up behind the status. About one signal
// in ten does; the calls go on until a thousand have been sent, and none may fail for it.
// (Reads are not among them: the port is non-blocking, and a tty read that does not wait
// never sees a signal.)
TEST_F(TtyD2xxTest, SignalsDoNotFailWritesOrStatusCalls) {
    CTtyD2xx device(m_pty.SlavePath());
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(device.FT_Open(0, &handle), FT_OK) << device.OpenProblem();

    constexpr std::size_t kMinCalls = 1000, kMaxCalls = 1000000, kChunk = 8;
    constexpr long kMinSignals = 1000;
    constexpr std::size_t kUnknown = ~std::size_t{0};
    std::atomic<std::size_t> expected{kUnknown};  // bytes written, once all are
    Bytes arrived;
    std::thread reader([&] {  // keeps the line from filling up
        auto take = [&](const Bytes& got) {
            arrived.insert(arrived.end(), got.begin(), got.end());
        };
        while (expected.load() == kUnknown)
            take(m_pty.ReadMaster(1, std::chrono::milliseconds(20)));
        if (arrived.size() < expected.load())
            take(m_pty.ReadMaster(expected.load() - arrived.size()));
    });

    std::size_t calls = 0;
    int failedWrites = 0, shortWrites = 0, failedStatus = 0;
    SignalStorm storm(::pthread_self(), std::chrono::microseconds(20));
    std::uint8_t chunk[kChunk];
    for (; calls < kMaxCalls && (calls < kMinCalls || storm.Sent() < kMinSignals); ++calls) {
        for (std::size_t i = 0; i < kChunk; ++i)
            chunk[i] = static_cast<std::uint8_t>((calls * kChunk + i) % 251);
        std::uint32_t written = 0;
        if (device.FT_Write(handle, chunk, kChunk, &written) != FT_OK) ++failedWrites;
        if (written != kChunk) ++shortWrites;
        std::uint32_t rx = 0, tx = 0, ev = 0;
        if (device.FT_GetStatus(handle, &rx, &tx, &ev) != FT_OK) ++failedStatus;
    }
    const long signals = storm.Stop();
    expected = calls * kChunk;
    reader.join();

    EXPECT_GE(signals, kMinSignals);
    EXPECT_EQ(failedWrites, 0) << "of " << calls;
    EXPECT_EQ(shortWrites, 0) << "of " << calls;
    EXPECT_EQ(failedStatus, 0) << "of " << calls;
    ASSERT_EQ(arrived.size(), calls * kChunk);
    EXPECT_TRUE(arrived == Numbered(calls * kChunk));
    EXPECT_EQ(device.FT_Close(handle), FT_OK);
}

std::string GroupName(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "?";
    const group* entry = ::getgrgid(st.st_gid);
    return entry ? entry->gr_name : std::to_string(st.st_gid);
}

TEST(PermissionProblemTest, NamesTheGroupToJoinUnlessItIsRootAndTheUdevRule) {
    EXPECT_EQ(PermissionProblem("/dev/ttyUSB0", "dialout"),
              "permission denied on /dev/ttyUSB0: add your user to the group dialout and log in "
              "again, or install the udev rule 60-corvane-ftdi.rules of the package and plug the "
              "bridge in again");
    EXPECT_EQ(PermissionProblem("/dev/ttyUSB0", "root"),
              "permission denied on /dev/ttyUSB0: install the udev rule 60-corvane-ftdi.rules of "
              "the package and plug the bridge in again");
}

TEST_F(TtyD2xxTest, PermissionDeniedNamesTheGroupToJoin) {
    const std::string path = m_pty.SlavePath();
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    const std::string expected = PermissionProblem(path, GroupName(path));
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(path.c_str(), 0000), 0);
        CTtyD2xx device(path);
        FT_HANDLE handle = nullptr;
        EXPECT_NE(device.FT_Open(0, &handle), FT_OK);
        EXPECT_EQ(device.OpenProblem(), expected);
        return;
    }
    // Root opens anything: try as an unprivileged user in a child process.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        CTtyD2xx device(path);
        FT_HANDLE handle = nullptr;
        const int code = device.FT_Open(0, &handle) == FT_OK ? 1 : 0;
        const std::string problem = device.OpenProblem();
        if (::write(report[1], problem.data(), problem.size()) < 0) ::_exit(4);
        ::_exit(code);
    }
    ::close(report[1]);
    std::string problem;
    char buffer[512];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) problem.append(buffer, n);
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "an unprivileged user opened a 0600 root terminal";
    EXPECT_EQ(problem, expected);
}

}  // namespace
}  // namespace corvane
