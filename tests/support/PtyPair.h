#pragma once
// A pseudo-terminal for tests of the tty backend: the master end stays with the test, the
// slave path is what the backend opens. The master is raw so bytes pass unchanged.
// The path handed out is a link in a folder of the test's own, gone with the master: a
// program still trying the port after the test let go finds nothing there, never the
// terminal the system gives that number to next (another test's, a shell's).

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane::test {

class PtyPair {
  public:
    PtyPair() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return;
        const char* name = ::ptsname(m_master);
        std::string folder = "/tmp/corvane-pty-XXXXXX";
        if (name && ::mkdtemp(folder.data()) != nullptr) {
            m_folder = folder;
            m_terminal = name;
            ::chmod(folder.c_str(), 0755);  // others may follow the link (permission tests)
            const std::string link = folder + "/tty";
            if (::symlink(name, link.c_str()) == 0) m_slavePath = link;
        }
        termios tio{};
        if (::tcgetattr(m_master, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(m_master, TCSANOW, &tio);
        }
    }
    ~PtyPair() {
        CloseMaster();
        if (!m_folder.empty()) ::rmdir(m_folder.c_str());
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return m_master >= 0 && !m_slavePath.empty(); }
    int Master() const { return m_master; }
    const std::string& SlavePath() const { return m_slavePath; }
    // The terminal's own name, /dev/pts/N, for a test about such names.
    const std::string& TerminalName() const { return m_terminal; }

    // Also takes the path away, as a bridge's device goes when it is unplugged.
    void CloseMaster() {
        if (!m_slavePath.empty()) ::unlink(m_slavePath.c_str());
        if (m_master >= 0) ::close(m_master);
        m_master = -1;
    }

    bool WriteMaster(const std::vector<std::uint8_t>& bytes) {
        return ::write(m_master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    // Reads from the master until count bytes have come or the deadline passes.
    std::vector<std::uint8_t> ReadMaster(
        std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::vector<std::uint8_t> bytes;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (bytes.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd pfd{m_master, POLLIN, 0};
            if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
            std::uint8_t buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0) break;
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        return bytes;
    }

  private:
    int m_master = -1;
    std::string m_folder;
    std::string m_terminal;
    std::string m_slavePath;
};

}  // namespace corvane::test
