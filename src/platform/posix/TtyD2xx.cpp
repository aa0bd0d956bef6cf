/*
 * Carries out the FT_ device calls on a tty descriptor with termios, poll and ioctl. Calls that
 * take a handle go through m_ports, which finds the descriptor and runs the given lambda on it;
 * FT_Open fills that table through OpenTty, and CloseTty is its way to let a descriptor go.
 * Changes to the line settings share one read, edit and write-back helper, so each call alters
 * only its own part. A pipe links FT_WaitForEvent to FT_WakeWaiter, so that another thread, or
 * FT_Close, can end a wait early.
 */
#include "platform/posix/TtyD2xx.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/SerialD2xx.h"
#include "platform/posix/TtyOpen.h"

namespace corvane {
namespace {

// FT_SetFlowControl modes.
constexpr std::uint16_t kFlowRtsCts = 0x0100;
constexpr std::uint16_t kFlowDtrDsr = 0x0200;
constexpr std::uint16_t kFlowXonXoff = 0x0400;

// FT_SetDataCharacteristics values.
constexpr std::uint8_t kBits7 = 7;
constexpr std::uint8_t kStopBits2 = 2;
constexpr std::uint8_t kParityOdd = 1, kParityEven = 2, kParityMark = 3, kParitySpace = 4;

struct BaudEntry {
    std::uint32_t rate;
    speed_t speed;
};
// The rates on offer. Nothing is rounded to a neighbour: 14400 is not listed, so FT_SetBaudRate
// refuses it.
constexpr BaudEntry kBaudRates[] = {
    {300, B300},         {600, B600},       {1200, B1200},       {2400, B2400},
    {4800, B4800},       {9600, B9600},     {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200}, {230400, B230400},   {460800, B460800},
    {500000, B500000},   {921600, B921600}, {1000000, B1000000}, {2000000, B2000000},
    {3000000, B3000000},
};

// Reads the line settings, lets change() edit them, writes them back.
template <typename Change>
FT_STATUS ModifyTermios(int fd, Change change) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return FT_IO_ERROR;
    const FT_STATUS status = change(tio);
    // A refused change returns before tcsetattr, so edits already made to the local copy never
    // reach the line.
    if (status != FT_OK) return status;
    // TCSANOW applies the settings at once, without waiting for queued output to leave.
    return ::tcsetattr(fd, TCSANOW, &tio) == 0 ? FT_OK : FT_IO_ERROR;
}

// EWOULDBLOCK is EAGAIN on Linux but need not be elsewhere; two tests, not one `||` of what
// may be equal expressions.
bool WouldBlock(int error) {
    if (error == EAGAIN) return true;
    return error == EWOULDBLOCK;
}

// Asks with a zero time-out, so it does not wait. Waiting bytes alone are no hang-up, but a poll
// that fails for a reason other than a signal counts as one.
bool HungUp(int fd) {
    pollfd pfd{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&pfd, 1, 0);
    } while (ready < 0 && errno == EINTR);  // a signal is no hang-up
    return ready < 0 || (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// The request is TIOCMBIS to raise the lines in 'bits' or TIOCMBIC to drop them; the other modem
// lines keep their state.
FT_STATUS ModemBits(int fd, unsigned long request, int bits) {
    // A pseudo-terminal has no modem lines and refuses; report it as a failed device call.
    return ::ioctl(fd, request, &bits) == 0 ? FT_OK : FT_IO_ERROR;
}

}  // namespace

std::unique_ptr<ID2xx> MakeSerialD2xx(const std::string& path) {
    return std::make_unique<CTtyD2xx>(path);
}

// The choice of discovery tests m_strPath because 'path' has been moved from by then, so m_strPath
// must stay declared before m_discover. With a path and no 'discover', m_discover is an empty
// function.
CTtyD2xx::CTtyD2xx(std::string path, Discovery discover)
    : m_strPath(std::move(path)),
      m_discover(discover            ? std::move(discover)
                 : m_strPath.empty() ? WatchedFtdiDiscovery()
                                     : Discovery{}),
      m_ports([](int& fd) { CloseTty(fd); }) {
    int fds[2] = {-1, -1};
    // Both ends must be non-blocking: the drain loop in FT_WaitForEvent ends when the empty pipe
    // refuses a read, and FT_WakeWaiter must not hang on a full pipe.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        m_wakeRead = fds[0];
        m_wakeWrite = fds[1];
    }
}

CTtyD2xx::~CTtyD2xx() {
    if (m_wakeRead >= 0) ::close(m_wakeRead);
    if (m_wakeWrite >= 0) ::close(m_wakeWrite);
}

// Uses neither a handle nor m_ports, so it can run while a wait holds a port. With no wait in
// progress the byte stays in the pipe, and the next wait returns at once.
void CTtyD2xx::FT_WakeWaiter() {
    if (m_wakeWrite < 0) return;
    const unsigned char byte = 1;
    // A full pipe already holds a wake-up; nothing more is needed.
    while (::write(m_wakeWrite, &byte, 1) < 0 && errno == EINTR) {
    }
}

// FT_OK says only that the wait is over, a time-out included; it does not promise bytes.
FT_STATUS CTtyD2xx::FT_WaitForEvent(FT_HANDLE handle, std::uint32_t timeoutMs) {
    return m_ports.With(handle, [&](int fd) {
        pollfd pfds[2] = {{fd, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        const nfds_t count = m_wakeRead >= 0 ? 2 : 1;
        using Clock = std::chrono::steady_clock;
        // Fixed once, so that signals cannot stretch the wait: of 100 ms, a signal after 30.4 ms
        // leaves 69.6, and poll is called again with 70.
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // Rounded up: a wait that ends just short of its deadline costs a second wake-up.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            const int ready =
                ::poll(pfds, count, left.count() > 0 ? static_cast<int>(left.count()) : 0);
            if (ready < 0 && errno == EINTR) continue;  // a signal: wait on
            break;
        }
        // Emptying the whole pipe merges several wake-ups into one. A byte left behind would end
        // the next wait too early.
        if (count == 2 && (pfds[1].revents & POLLIN) != 0) {
            unsigned char drain[64];
            while (::read(m_wakeRead, drain, sizeof drain) > 0) {
            }
        }
        return FT_OK;  // bytes, a hang-up or a wake-up: the caller asks what there is
    });
}

std::string CTtyD2xx::OpenProblem() const {
    return m_ports.OpenProblem();
}

FT_STATUS CTtyD2xx::FT_Open(int deviceNumber, FT_HANDLE* handle) {
    // The table gets both the fixed path and the discovery; the lambda only puts OpenTty's result
    // into the table's own type.
    return m_ports.Open(deviceNumber, m_strPath, m_discover, handle, [](const std::string& path) {
        TtyOpenResult opened = OpenTty(path);
        return PortOpening<int>{opened.status, opened.fd, std::move(opened.problem)};
    });
}

FT_STATUS CTtyD2xx::FT_Close(FT_HANDLE handle) {
    // A wait in progress on another thread holds the port: end it first. Then the close
    // waits for a call in progress, and no one can start one.
    FT_WakeWaiter();
    return m_ports.Close(handle);
}

// Takes what has already arrived and does not wait for 'count' bytes: asked for 64 with 10 there,
// it gives FT_OK and a bytesRead of 10.
FT_STATUS CTtyD2xx::FT_Read(FT_HANDLE handle, void* buffer, std::uint32_t count,
                            std::uint32_t* bytesRead) {
    // A null buffer is accepted only with a count of 0, when nothing is read into it.
    if (buffer == nullptr && count > 0) return FT_INVALID_PARAMETER;
    return m_ports.With(handle, [&](int fd) {
        auto* bytes = static_cast<unsigned char*>(buffer);
        std::uint32_t got = 0;
        FT_STATUS status = FT_OK;
        while (got < count) {
            const ssize_t n = ::read(fd, bytes + got, count - got);
            if (n > 0) {
                got += static_cast<std::uint32_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && WouldBlock(errno)) {
                // This is the usual end of a read, and FT_OK with 0 bytes is a normal result.
                break;  // no more waiting: give what we have
            } else if (n == 0 && !HungUp(fd)) {
                break;  // an empty read on a line set up for polling
            } else {
                // Bytes read before the failure are still handed over with FT_OK. If the failure
                // lasts, the next call starts with none and reports it.
                if (got == 0) status = FT_IO_ERROR;  // hung up, or the device failed
                break;
            }
        }
        if (bytesRead) *bytesRead = got;
        return status;
    });
}

// Keeps writing until the kernel has taken all the bytes or the time runs out; a partial write
// just moves the start forward.
FT_STATUS CTtyD2xx::FT_Write(FT_HANDLE handle, const void* buffer, std::uint32_t count,
                             std::uint32_t* bytesWritten) {
    if (buffer == nullptr && count > 0) return FT_INVALID_PARAMETER;
    return m_ports.With(handle, [&](int fd) {
        using Clock = std::chrono::steady_clock;
        // One deadline for the whole call, not for each wait: if the first wait takes 200 of the
        // 500 ms, 300 are left for the rest.
        const auto deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        std::uint32_t sent = 0;
        FT_STATUS status = FT_OK;
        while (sent < count) {
            const ssize_t n = ::write(fd, bytes + sent, count - sent);
            if (n > 0) {
                sent += static_cast<std::uint32_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && WouldBlock(errno)) {
                // Rounded down, so with less than a millisecond left the write gives up instead of
                // polling.
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                pollfd pfd{fd, POLLOUT, 0};
                const int ready =
                    left.count() > 0 ? ::poll(&pfd, 1, static_cast<int>(left.count())) : 0;
                if (ready < 0 && errno == EINTR) continue;  // interrupted: wait again
                // Only room without an error flag leads to another try; a time-out or a hang-up
                // falls through to the failure below.
                if (ready > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) continue;
            }
            status = FT_IO_ERROR;  // hung up, or no room within the time-out
            break;
        }
        // Set on failure too, so the caller can tell how much went out. It counts bytes the kernel
        // accepted, which may still be queued.
        if (bytesWritten) *bytesWritten = sent;
        return status;
    });
}

FT_STATUS CTtyD2xx::FT_GetStatus(FT_HANDLE handle, std::uint32_t* rxBytes, std::uint32_t* txBytes,
                                 std::uint32_t* eventStatus) {
    return m_ports.With(handle, [&](int fd) {
        // An unplugged bridge (or a pseudo-terminal whose other end closed) is hung up.
        if (HungUp(fd)) return FT_IO_ERROR;
        int waiting = 0;
        if (::ioctl(fd, FIONREAD, &waiting) != 0) return FT_IO_ERROR;
        int queued = 0;
        // The output count is optional: a device that cannot tell is reported as having 0 bytes
        // queued, whereas a failed FIONREAD fails the call.
        if (::ioctl(fd, TIOCOUTQ, &queued) != 0) queued = 0;
        if (rxBytes) *rxBytes = static_cast<std::uint32_t>(waiting);
        if (txBytes) *txBytes = static_cast<std::uint32_t>(queued);
        // No events are tracked here, so this is 0 on every successful call.
        if (eventStatus) *eventStatus = 0;
        return FT_OK;
    });
}

FT_STATUS CTtyD2xx::FT_SetBaudRate(FT_HANDLE handle, std::uint32_t baudRate) {
    return m_ports.With(handle, [&](int fd) {
        for (const BaudEntry& entry : kBaudRates) {
            if (entry.rate != baudRate) continue;
            return ModifyTermios(fd, [&](termios& tio) {
                ::cfsetispeed(&tio, entry.speed);
                ::cfsetospeed(&tio, entry.speed);
                return FT_OK;
            });
        }
        // Reached when no entry matched; the line keeps its former rate.
        return FT_INVALID_BAUD_RATE;
    });
}

FT_STATUS CTtyD2xx::FT_SetDataCharacteristics(FT_HANDLE handle, std::uint8_t wordLength,
                                              std::uint8_t stopBits, std::uint8_t parity) {
    return m_ports.With(handle, [&](int fd) {
        return ModifyTermios(fd, [&](termios& tio) {
            if (wordLength != FT_BITS_8 && wordLength != kBits7) return FT_INVALID_PARAMETER;
            if (stopBits != FT_STOP_BITS_1 && stopBits != kStopBits2) return FT_INVALID_PARAMETER;
            if (parity > kParitySpace) return FT_INVALID_PARAMETER;
            // Cleared first, or bits from an earlier call would mix with the new ones: going from
            // odd parity to even would leave PARODD set.
            tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
            tio.c_cflag |= (wordLength == FT_BITS_8) ? CS8 : CS7;
            if (stopBits == kStopBits2) tio.c_cflag |= CSTOPB;
            // CMSPAR turns odd into mark and even into space. Mark (3) thus sets PARENB, PARODD
            // and CMSPAR, while space (4) sets PARENB and CMSPAR.
            if (parity != FT_PARITY_NONE) tio.c_cflag |= PARENB;
            if (parity == kParityOdd || parity == kParityMark) tio.c_cflag |= PARODD;
            if (parity == kParityMark || parity == kParitySpace) tio.c_cflag |= CMSPAR;
            (void)kParityEven;  // even parity: PARENB alone
            return FT_OK;
        });
    });
}

FT_STATUS CTtyD2xx::FT_SetFlowControl(FT_HANDLE handle, std::uint16_t flowControl, std::uint8_t xon,
                                      std::uint8_t xoff) {
    return m_ports.With(handle, [&](int fd) {
        return ModifyTermios(fd, [&](termios& tio) {
            // Both kinds of flow control are cleared first, so choosing one switches the other
            // off, and FT_FLOW_NONE needs nothing more.
            tio.c_cflag &= ~CRTSCTS;
            tio.c_iflag &= ~(IXON | IXOFF | IXANY);
            switch (flowControl) {
                case FT_FLOW_NONE:
                    return FT_OK;
                case kFlowRtsCts:
                    tio.c_cflag |= CRTSCTS;
                    return FT_OK;
                case kFlowXonXoff:
                    tio.c_iflag |= IXON | IXOFF;
                    // The caller's xon and xoff characters matter in this mode only; the others
                    // ignore them.
                    tio.c_cc[VSTART] = xon;
                    tio.c_cc[VSTOP] = xoff;
                    return FT_OK;
                case kFlowDtrDsr:
                    // The flags cleared above are lost with the local copy, so the line keeps the
                    // flow control it had.
                    return FT_NOT_SUPPORTED;  // no termios equivalent
                default:
                    return FT_INVALID_PARAMETER;
            }
        });
    });
}

FT_STATUS CTtyD2xx::FT_SetDtr(FT_HANDLE handle) {
    return m_ports.With(handle, [](int fd) { return ModemBits(fd, TIOCMBIS, TIOCM_DTR); });
}

FT_STATUS CTtyD2xx::FT_ClrDtr(FT_HANDLE handle) {
    return m_ports.With(handle, [](int fd) { return ModemBits(fd, TIOCMBIC, TIOCM_DTR); });
}

FT_STATUS CTtyD2xx::FT_EE_UASize(FT_HANDLE handle, std::uint32_t* /*size*/) {
    // A tty has no user area to size; the size is left as the caller preset it.
    return m_ports.With(handle, [](int) { return FT_NOT_SUPPORTED; });
}

}  // namespace corvane
