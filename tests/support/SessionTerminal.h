#pragma once
// A pseudo-terminal in use by a session, as a shell's terminal is: for the tests that show the
// tty backend never takes one.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test {

// A fresh pseudo-terminal, as a terminal window makes one (not raw), whose slave a child makes
// the controlling terminal of a session of its own. The child either waits there, as a shell
// does, or runs a program with the terminal as its standard input, output and error.
class SessionTerminal {
  public:
    SessionTerminal() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return;
        if (const char* name = ::ptsname(m_master)) m_slave = name;
    }
    ~SessionTerminal() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0) ::close(m_master);
    }
    SessionTerminal(const SessionTerminal&) = delete;
    SessionTerminal& operator=(const SessionTerminal&) = delete;

    bool Ok() const { return m_master >= 0 && !m_slave.empty(); }
    const std::string& SlavePath() const { return m_slave; }

    // The terminal's settings as the session sees them (the master shows the slave's).
    termios Settings() const {
        termios tio{};
        ::tcgetattr(m_master, &tio);
        return tio;
    }

    // Starts the session; returns once the child holds the terminal (or has run program).
    bool Start(const std::vector<std::string>& program = {}, const std::string& stateHome = {}) {
        int ready[2];
        if (!Ok() || ::pipe(ready) != 0) return false;
        m_pid = ::fork();
        if (m_pid < 0) return false;
        if (m_pid == 0) {
            ::close(ready[0]);
            if (::setsid() < 0) ::_exit(120);
            const int fd = ::open(m_slave.c_str(), O_RDWR);
            if (fd < 0 || ::ioctl(fd, TIOCSCTTY, 0) != 0) ::_exit(121);
            if (::write(ready[1], "1", 1) != 1) ::_exit(122);
            ::close(ready[1]);
            if (program.empty()) {
                for (;;) ::pause();
            }
            for (int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(fd, standard);
            if (!stateHome.empty()) ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
            std::vector<char*> argv;
            for (const std::string& a : program) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(ready[1]);
        char ok = 0;
        const bool started = ::read(ready[0], &ok, 1) == 1;
        ::close(ready[0]);
        return started;
    }

    // What the program wrote to the terminal until it ended, and its exit status (-1: killed
    // at the deadline).
    std::pair<std::string, int> Finish(
        std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::string shown;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        for (;;) {
            pollfd fd{m_master, POLLIN, 0};
            if (::poll(&fd, 1, 50) > 0 && (fd.revents & POLLIN) != 0) {
                char buffer[256];
                const ssize_t got = ::read(m_master, buffer, sizeof buffer);
                if (got > 0) {
                    shown.append(buffer, static_cast<std::size_t>(got));
                    continue;
                }
            }
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) break;
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                m_pid = -1;
                return {shown + "<killed>", -1};
            }
        }
        m_pid = -1;
        return {shown, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    }

  private:
    int m_master = -1;
    std::string m_slave;
    pid_t m_pid = -1;
};

}  // namespace corvane::test
