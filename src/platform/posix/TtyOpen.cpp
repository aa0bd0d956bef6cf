#include "platform/posix/TtyOpen.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/PortList.h"
#include "platform/SerialD2xx.h"
#include "platform/posix/SessionTerminal.h"

namespace corvane {
namespace {

std::string GroupOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "dialout";
    if (const group* entry = ::getgrgid(st.st_gid)) return entry->gr_name;
    return std::to_string(st.st_gid);
}

TtyOpenResult Failure(FT_STATUS status, std::string problem, int fd = -1) {
    if (fd >= 0) ::close(fd);
    return {status, -1, std::move(problem)};
}

std::string ErrnoProblem(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

}  // namespace

std::string NoPortProblem() {
    return "no FTDI serial port found";
}

std::string NoPortChecks() {
    return "check that the bridge is plugged in and that lsusb lists a device with id 0403:";
}

const char* ExamplePortName() {
    return "/dev/ttyUSB0";
}

std::string ProbeSerialPort(const std::string& path) {
    TtyOpenResult result = OpenTty(path);
    if (result.status != FT_OK) return result.problem;
    CloseTty(result.fd);
    return {};
}

std::string PermissionProblem(const std::string& path, const std::string& group) {
    std::string text = "permission denied on " + path + ": ";
    // Joining root is no advice to give; the package's udev rule opens the bridge to the user
    // at the seat whoever owns the device.
    if (!group.empty() && group != "root")
        text += "add your user to the group " + group + " and log in again, or ";
    return text +
           "install the udev rule 60-corvane-ftdi.rules of the package and plug the bridge in "
           "again";
}

std::string InUseProblem(const std::string& path) {
    return path + " is in use by another program";
}

std::string SessionTerminalProblem(const std::string& path) {
    return path + " is a session's terminal (a shell's or a login's), not the bridge; left alone";
}

TtyOpenResult OpenTty(const std::string& path) {
    // Follow a by-id link or a simulator's symlink to the device it names now.
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) == nullptr) {
        const int error = errno;
        const FT_STATUS status =
            (error == ENOENT || error == ENOTDIR) ? FT_DEVICE_NOT_FOUND : FT_DEVICE_NOT_OPENED;
        if (error == EACCES) return Failure(status, PermissionProblem(path, GroupOf(path)));
        return Failure(status, ErrnoProblem(path, error));
    }

    // A file or a folder named as the port (a setup file given in its place) is no port, whatever
    // opening it would have said (permission denied, or an ioctl it does not know).
    struct stat st {};
    if (::stat(real, &st) == 0 && !S_ISCHR(st.st_mode))
        return Failure(FT_DEVICE_NOT_OPENED, NotASerialPortProblem(path, S_ISDIR(st.st_mode)));

    int fd = -1;
    do {
        fd = ::open(real, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM)
            return Failure(FT_DEVICE_NOT_OPENED, PermissionProblem(path, GroupOf(real)));
        if (error == EBUSY) return Failure(FT_DEVICE_NOT_OPENED, InUseProblem(path));
        const FT_STATUS status = (error == ENOENT || error == ENODEV || error == ENXIO)
                                     ? FT_DEVICE_NOT_FOUND
                                     : FT_DEVICE_NOT_OPENED;
        return Failure(status, ErrnoProblem(path, error));
    }

    // A terminal that a session uses (a shell's, a login's, this program's own /dev/tty) is
    // someone's screen and keyboard: a link left behind by a simulator leads to one once the
    // system gives its number to a new terminal. Refused before anything about it changes.
    if (IsSessionTerminal(fd))
        return Failure(FT_DEVICE_NOT_OPENED, SessionTerminalProblem(path), fd);

    // The lock first: TIOCEXCL stays on the device after we close, so set it only once the
    // port is ours. flock also keeps out a second open by a privileged user or this process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) return Failure(FT_DEVICE_NOT_OPENED, InUseProblem(path), fd);
        return Failure(FT_DEVICE_NOT_OPENED, ErrnoProblem(path, error), fd);
    }

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return Failure(FT_DEVICE_NOT_OPENED, ErrnoProblem(path, errno), fd);
    if (::ioctl(fd, TIOCEXCL) != 0)
        return Failure(FT_DEVICE_NOT_OPENED, ErrnoProblem(path, errno), fd);

    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With O_NONBLOCK, VMIN 1 makes an empty read say EAGAIN, so a read of 0 means hang-up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B19200);
    ::cfsetospeed(&tio, B19200);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int error = errno;
        CloseTty(fd);
        return {FT_DEVICE_NOT_OPENED, -1, ErrnoProblem(path, error)};
    }
    // Bytes left unread by an earlier user of the port are not ours to decode.
    ::tcflush(fd, TCIFLUSH);
    return {FT_OK, fd, {}};
}

void CloseTty(int fd) {
    if (fd < 0) return;
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);  // also drops the flock
}

}  // namespace corvane
