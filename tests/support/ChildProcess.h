#pragma once
// Child programs for end-to-end tests: run one to completion and collect what it printed, or
// keep corvane-zcsim running beside the test, reading its terminal path and trace lines.
// Every wait has a deadline; a child still running at the end is killed and reaped.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test {

class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess() { Kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program with args; env entries "NAME=value" are added to (or replace) ours.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env = {}) {
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            const int devnull = ::open("/dev/null", O_RDONLY);
            if (devnull >= 0) ::dup2(devnull, STDIN_FILENO);
            for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        m_out = out[0];
        m_err = err[0];
        ::fcntl(m_out, F_SETFL, O_NONBLOCK);
        ::fcntl(m_err, F_SETFL, O_NONBLOCK);
        return m_pid > 0;
    }

    // The next whole line of standard output, or nothing by the deadline.
    std::optional<std::string> ReadOutLine(std::chrono::milliseconds timeout) {
        return ReadLine(m_out, m_outBuffer, timeout);
    }
    // The first line of standard error (read from now on) that contains text.
    std::optional<std::string> WaitErrLine(const std::string& text,
                                           std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            auto line = ReadLine(m_err, m_errBuffer, left);
            if (!line) return std::nullopt;
            m_errLines.push_back(*line);
            if (line->find(text) != std::string::npos) return line;
        }
    }
    const std::vector<std::string>& ErrLines() const { return m_errLines; }

    // Everything the child printed, once it has ended (at most timeout); exit status or -1.
    int Finish(std::chrono::milliseconds timeout, std::string* out = nullptr,
               std::string* err = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        bool outOpen = m_out >= 0, errOpen = m_err >= 0;
        while ((outOpen || errOpen) && std::chrono::steady_clock::now() < deadline) {
            pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
            ::poll(fds, 2, 50);
            outOpen = Drain(m_out, m_outBuffer) && outOpen;
            errOpen = Drain(m_err, m_errBuffer) && errOpen;
        }
        const int status = Reap(deadline);
        if (out) *out = m_outBuffer;
        if (err) *err = m_errBuffer;
        return status;
    }

    // SIGTERM, then the exit status (or -1 if it had to be killed).
    int Terminate(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        if (m_pid <= 0) return -1;
        ::kill(m_pid, SIGTERM);
        return Reap(std::chrono::steady_clock::now() + timeout);
    }

    pid_t Pid() const { return m_pid; }

    // Closes the test's end of the child's standard output, as a pager that quits does.
    void CloseOutput() {
        if (m_out >= 0) ::close(m_out);
        m_out = -1;
    }

  private:
    static bool Drain(int fd, std::string& buffer) {
        if (fd < 0) return false;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n > 0) {
                buffer.append(chunk, static_cast<std::size_t>(n));
                continue;
            }
            return n < 0;  // 0: end of file; -1 (EAGAIN): still open
        }
    }

    static std::optional<std::string> ReadLine(int fd, std::string& buffer,
                                               std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto nl = buffer.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || fd < 0) return std::nullopt;
            pollfd pfd{fd, POLLIN, 0};
            if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            if (!Drain(fd, buffer) && buffer.find('\n') == std::string::npos) return std::nullopt;
        }
    }

    int Reap(std::chrono::steady_clock::time_point deadline) {
        if (m_pid <= 0) return -1;
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                m_pid = -1;
                return -1;
            }
            ::usleep(10'000);
        }
        m_pid = -1;
        CloseFds();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Kill() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        CloseFds();
    }

    void CloseFds() {
        if (m_out >= 0) ::close(m_out);
        if (m_err >= 0) ::close(m_err);
        m_out = m_err = -1;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_outBuffer;
    std::string m_errBuffer;
    std::vector<std::string> m_errLines;
};

// Runs a program to its end (at most timeout) and returns its exit status with its output.
struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& env = {},
                                std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    ProgramResult result;
    ChildProcess child;
    if (!child.Start(program, args, env)) return result;
    result.exitCode = child.Finish(timeout, &result.out, &result.err);
    return result;
}

}  // namespace corvane::test
