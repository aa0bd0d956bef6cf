#include "sim/PtyServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>

namespace corvane {

namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

std::string HexByte(std::uint8_t b) {
    return Hex({b});
}

std::string SystemText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

}  // namespace

// m_sim and m_wire are built from m_options, as the parameter has been moved from. The observer
// holds this, so the object must stay at its address.
CPtyServer::CPtyServer(PtyServerOptions options, std::ostream& out, std::ostream& err)
    : m_options(std::move(options)),
      m_out(out),
      m_err(err),
      m_sim(m_options.sim),
      m_wire(m_options.sim.faults) {
    m_sim.SetObserver([this](const SimEvent& event) { OnSimEvent(event); });
}

CPtyServer::~CPtyServer() {
    CloseTerminal();
    RemoveLink();
}

bool CPtyServer::Start(std::string& error) {
    if (!m_sim.FileProblem().empty()) {
        m_err << "warning: " << m_sim.FileProblem() << "; starting unprogrammed" << std::endl;
    }
    m_plug =
        std::make_unique<CSimPlugSchedule>(m_options.sim.faults, std::chrono::steady_clock::now());
    return OpenTerminal(error);
}

bool CPtyServer::OpenTerminal(std::string& error) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0) {
        error = SystemText("cannot open a pseudo-terminal");
        return false;
    }
    char name[128] = {};
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0) {
        error = SystemText("cannot set up the pseudo-terminal");
        ::close(master);
        return false;
    }
    // The keeper holds the client side open as long as the terminal exists. Without it the master
    // would report a hang-up whenever no client is there, and ppoll would return at once again and
    // again. ReadClientEvents also needs it for its ioctl calls.
    const int keeper = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (keeper < 0) {
        error = SystemText(std::string("cannot open ") + name);
        ::close(master);
        return false;
    }
    // Raw from the start, so nothing the program sends is echoed or translated before it
    // sets the line up itself.
    termios tio{};
    if (::tcgetattr(keeper, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B19200);
        ::cfsetospeed(&tio, B19200);
        ::tcsetattr(keeper, TCSANOW, &tio);
    }
    // Stored only now that the setup has succeeded: the failures above close their own
    // descriptors, and from here on CloseTerminal undoes the work.
    m_nMaster = master;
    m_nKeeper = keeper;
    m_strSlavePath = name;
    // The watch and the link come before the path is printed, so a script that waits for the line
    // finds the link already in place.
    WatchClients();
    if (!m_options.linkPath.empty() && !PointLink(error)) {
        CloseTerminal();
        return false;
    }
    m_out << m_strSlavePath << std::endl;  // flushed: scripts wait for this line
    Trace("plugged in: " + m_strSlavePath);
    return true;
}

void CPtyServer::WatchClients() {
    m_nWatch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_nWatch < 0) {
        m_err << "warning: " << SystemText("cannot watch " + m_strSlavePath)
              << "; a client that dies may leave the terminal exclusive" << std::endl;
        return;
    }
    // IN_CLOSE covers descriptors opened for reading only as well as those opened for writing.
    if (::inotify_add_watch(m_nWatch, m_strSlavePath.c_str(), IN_CLOSE) < 0) {
        m_err << "warning: " << SystemText("cannot watch " + m_strSlavePath)
              << "; a client that dies may leave the terminal exclusive" << std::endl;
        ::close(m_nWatch);
        m_nWatch = -1;
    }
}

namespace {

// Whether a process other than this one has path open. Processes of other users cannot be
// looked into and count as not holding it; the flock the programs take still keeps them out.
bool HeldByAnotherProcess(const std::string& path) {
    // Given an error code, a folder that cannot be opened yields an empty range in place of an
    // exception, so that process is passed over.
    std::error_code ec;
    const std::string self = std::to_string(::getpid());
    for (const auto& process : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = process.path().filename().string();
        // This process is left out because its own keeper has the terminal open. Names with a
        // non-digit, such as self, are not numbered process folders.
        if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code fdError;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", fdError)) {
            std::error_code linkError;
            if (std::filesystem::read_symlink(fd.path(), linkError).string() == path) return true;
        }
    }
    return false;
}

}  // namespace

// Lifts exclusive use left behind by a client. The kernel drops that flag with the last close, but
// the keeper prevents a last close, so the next client could be refused. The flag is cleared only
// after a close was seen, and only if no other process is found holding the terminal.
void CPtyServer::ReadClientEvents() {
    alignas(inotify_event) char buffer[4096];
    bool closed = false;
    for (;;) {
        const ssize_t n = ::read(m_nWatch, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Events are not counted: inotify merges two alike in a row (two opens, two
            // closes), so after any close, who still holds the terminal is looked up.
            if (event->mask & (IN_CLOSE | IN_Q_OVERFLOW)) closed = true;
        }
    }
    if (!closed || m_nKeeper < 0) return;
    int exclusive = 0;
    if (::ioctl(m_nKeeper, TIOCGEXCL, &exclusive) != 0 || exclusive == 0) return;
    if (HeldByAnotherProcess(m_strSlavePath)) return;
    ::ioctl(m_nKeeper, TIOCNXCL);
    Trace("last client gone: exclusive use cleared");
}

// May be called with nothing open. The -1 values make ppoll and WriteOutput skip the terminal, and
// the pending bytes go because they were meant for the old one.
void CPtyServer::CloseTerminal() {
    if (m_nWatch >= 0) ::close(m_nWatch);
    m_nWatch = -1;
    if (m_nKeeper >= 0) ::close(m_nKeeper);
    if (m_nMaster >= 0) ::close(m_nMaster);
    m_nKeeper = m_nMaster = -1;
    m_strSlavePath.clear();
    m_pending.clear();
}

namespace {

constexpr char kPtyFolder[] = "/dev/pts/";

// kStalePtyLink rests on the target's folder alone: a link to /dev/pts/7 qualifies whether or not
// that terminal still exists.
enum class LinkName { kFree, kStalePtyLink, kTaken, kUnknown };

// own: this server's current terminal, which the system may have given the number a stale
// link still names; such a link is taken like any stale one.
LinkName LookAtLinkName(const std::string& path, std::string& detail, const std::string& own = {}) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return LinkName::kFree;
        detail = std::strerror(errno);
        return LinkName::kUnknown;
    }
    if (!S_ISLNK(info.st_mode)) {
        detail = S_ISDIR(info.st_mode)   ? "a folder"
                 : S_ISREG(info.st_mode) ? "a file"
                                         : "not a link";
        return LinkName::kTaken;
    }
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(path, ec).string();
    if (!ec && !own.empty() && target == own) return LinkName::kStalePtyLink;
    if (!ec && target.rfind(kPtyFolder, 0) == 0) {
        // A pseudo-terminal's slave exists exactly as long as some process holds its master:
        // a link to one that exists leads to a live simulator's terminal or to whoever was
        // given that number since, and is left alone.
        struct stat slave {};
        if (::lstat(target.c_str(), &slave) != 0 && errno == ENOENT) return LinkName::kStalePtyLink;
        detail = "a link to " + target + ", a terminal in use";
        return LinkName::kTaken;
    }
    detail = "a link to " + (ec ? std::string("something unreadable") : target);
    return LinkName::kTaken;
}

}  // namespace

bool CPtyServer::MayTakeLink(const std::string& path, std::string& error,
                             const std::string& ownTerminal) {
    std::string detail;
    switch (LookAtLinkName(path, detail, ownTerminal)) {
        case LinkName::kFree:
        case LinkName::kStalePtyLink:
            return true;
        case LinkName::kTaken:
            error =
                "--link " + path + ": the name is taken (" + detail +
                "); only a missing name or a link to a pseudo-terminal that no program holds is "
                "replaced";
            return false;
        case LinkName::kUnknown:
            break;
    }
    error = "--link " + path + ": " + detail;
    return false;
}

bool CPtyServer::PointLink(std::string& error) {
    const std::string& path = m_options.linkPath;
    const auto fail = [&] {
        error = SystemText("cannot point " + path + " at " + m_strSlavePath);
        return false;
    };
    // Asked again on every plug-in: the name may have been taken while unplugged.
    if (!MayTakeLink(path, error, m_strSlavePath)) return false;
    std::string detail;
    if (LookAtLinkName(path, detail) == LinkName::kFree) {
        // Made in place, so a name that turned up meanwhile is left alone (EEXIST).
        if (::symlink(m_strSlavePath.c_str(), path.c_str()) != 0) return fail();
    } else {
        // A stale link of ours: the new one beside it, renamed over, never a moment without.
        const std::string temp = path + ".new." + std::to_string(::getpid());
        ::unlink(temp.c_str());
        if (::symlink(m_strSlavePath.c_str(), temp.c_str()) != 0 ||
            ::rename(temp.c_str(), path.c_str()) != 0) {
            ::unlink(temp.c_str());
            return fail();
        }
    }
    m_strLinkTarget = m_strSlavePath;
    return true;
}

void CPtyServer::RemoveLink() {
    if (m_options.linkPath.empty() || m_strLinkTarget.empty()) return;
    // Only our own link: another simulator may have taken the name over since.
    std::error_code ec;
    const auto target = std::filesystem::read_symlink(m_options.linkPath, ec);
    if (!ec && target.string() == m_strLinkTarget) std::filesystem::remove(m_options.linkPath, ec);
    m_strLinkTarget.clear();
}

void CPtyServer::Trace(const std::string& line) {
    if (m_options.trace) m_err << line << std::endl;
}

void CPtyServer::OnSimEvent(const SimEvent& event) {
    if (!m_options.trace) return;
    const std::string common =
        " header=" + HexByte(event.header) + " wire=" + std::to_string(event.wireBytes);
    switch (event.kind) {
        case SimEvent::kRequest:
            Trace("rx" + common + " payload=" + Hex(event.payload));
            break;
        case SimEvent::kBadFrame:
            Trace("rx bad frame" + common);
            break;
        case SimEvent::kReply:
            Trace("tx" + common + " payload=" + Hex(event.payload));
            break;
    }
}

bool CPtyServer::Advance(TimePoint now) {
    if (const auto unplugAt = m_wire.TakeUnplugRequest()) m_plug->UnplugAt(*unplugAt);
    const bool wasPlugged = m_plug->IsPlugged();
    const unsigned generation = m_plug->Generation();
    const bool plugged = m_plug->Update(now);
    // An unplug and a new plug-in can both fall between two calls. The schedule then reads as
    // plugged before and after, and only the changed generation shows that the old terminal must
    // go.
    if (wasPlugged && (!plugged || generation != m_plug->Generation())) {
        // The name goes first, as a by-id name goes with its bridge: left pointing at the
        // closed terminal, it would lead the program to whoever gets that terminal next.
        RemoveLink();
        CloseTerminal();
        m_wire.Clear();
        Trace("unplugged");
    }
    if (plugged && generation != m_plug->Generation()) {
        m_sim.OnPlugged();
        std::string error;
        if (!OpenTerminal(error)) {
            m_err << "error: " << error << std::endl;
            return false;
        }
    }
    return true;
}

bool CPtyServer::TakesInput() const {
    return m_pending.size() + m_wire.Size() < kPtyReplyBacklog;
}

void CPtyServer::ReadInput(TimePoint now) {
    std::uint8_t buffer[kPtyInputChunk];
    while (TakesInput()) {
        const ssize_t n = ::read(m_nMaster, buffer, sizeof buffer);
        if (n <= 0) return;  // EAGAIN, or no reader yet (EIO): nothing to take
        m_sim.Receive(buffer, static_cast<std::size_t>(n));
        const auto arrived = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       m_wire.InputDelay(static_cast<std::size_t>(n)));
        m_wire.Push(m_sim.TakeOutput(), arrived);
    }
}

// While unplugged nothing is taken from the wire. A partial write keeps the rest in order: if 60
// of 100 pending bytes are accepted, 40 stay, and Run then asks for POLLOUT.
void CPtyServer::WriteOutput(TimePoint now) {
    if (m_nMaster < 0) return;
    const std::size_t ready = m_wire.ReadyCount(now);
    if (ready > 0) {
        const std::size_t old = m_pending.size();
        m_pending.resize(old + ready);
        m_wire.Read(m_pending.data() + old, ready, now);
    }
    while (!m_pending.empty()) {
        const ssize_t n = ::write(m_nMaster, m_pending.data(), m_pending.size());
        if (n <= 0) return;  // the terminal is full: poll says when it has room
        m_pending.erase(m_pending.begin(), m_pending.begin() + n);
    }
}

// Gives the earlier of the next plug change and the next reply to fall due; empty means that ppoll
// may wait without limit. m_pending is not counted, as POLLOUT wakes the loop for it.
std::optional<CPtyServer::TimePoint> CPtyServer::NextWake() const {
    std::optional<TimePoint> wake = m_plug->NextChange();
    if (const auto ready = m_wire.NextReady()) {
        if (!wake || *ready < *wake) wake = ready;
    }
    return wake;
}

int CPtyServer::Run(int stopFd) {
    for (;;) {
        const TimePoint now = std::chrono::steady_clock::now();
        if (!Advance(now)) return 1;
        WriteOutput(now);

        // The master and the watch are -1 while unplugged, which poll skips.
        // While the replies' backlog is full the requests stay in the terminal, whose buffer
        // then holds the client's writes; poll wakes for the room the client makes by reading.
        pollfd fds[3] = {{stopFd, POLLIN, 0},
                         {m_nMaster, static_cast<short>(TakesInput() ? POLLIN : 0), 0},
                         {m_nWatch, POLLIN, 0}};
        if (!m_pending.empty()) fds[1].events |= POLLOUT;
        const nfds_t count = 3;
        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        if (const auto wake = NextWake()) {
            const auto wait = std::max(std::chrono::nanoseconds(0),
                                       std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           *wake - std::chrono::steady_clock::now()));
            timeout.tv_sec = static_cast<time_t>(wait.count() / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(wait.count() % 1'000'000'000);
            timeoutPtr = &timeout;
        }
        if (::ppoll(fds, count, timeoutPtr, nullptr) < 0) {
            if (errno == EINTR) continue;
            m_err << "error: " << SystemText("poll") << std::endl;
            return 1;
        }
        if (fds[0].revents != 0) return 0;
        if (fds[2].revents & POLLIN) ReadClientEvents();
        if (fds[1].revents & POLLIN) ReadInput(std::chrono::steady_clock::now());
    }
}

}  // namespace corvane
