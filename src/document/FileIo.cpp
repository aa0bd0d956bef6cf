#include "document/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace corvane {

namespace {

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Closes a descriptor on every path out of a function.
class CFd {
  public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

  private:
    int m_fd;
};

// The umask without changing it (umask() itself would race with other threads).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    return 022;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes, int& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   std::size_t maxBytes) {
    CFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        error = path + ": cannot open the file: " + ErrnoText(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            error = path + ": is a folder, not a file";
            return false;
        }
        if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
            error = path + ": the file is too large (" + std::to_string(info.st_size) +
                    " bytes, at most " + std::to_string(maxBytes) + ")";
            return false;
        }
    }
    std::vector<std::uint8_t> content;
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = path + ": cannot read the file: " + ErrnoText(errno);
            return false;
        }
        if (n == 0) break;
        if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
            error =
                path + ": the file is too large (more than " + std::to_string(maxBytes) + " bytes)";
            return false;
        }
        content.insert(content.end(), buffer, buffer + n);
    }
    bytes = std::move(content);
    return true;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& error) {
    const auto fail = [&](const char* step, int code) {
        error = path + ": cannot save the file (" + step + "): " + ErrnoText(code);
        return false;
    };
    if (path.empty()) {
        error = "cannot save a file without a name";
        return false;
    }
    // Replace what a symbolic link points at, not the link itself.
    std::string target = path;
    struct stat linkInfo {};
    if (::lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
    }
    mode_t mode = 0666 & ~CurrentUmask();
    struct stat targetInfo {};
    if (::stat(target.c_str(), &targetInfo) == 0) {
        if (S_ISDIR(targetInfo.st_mode)) return fail("the name is a folder", EISDIR);
        mode = targetInfo.st_mode & 07777;
    }

    const std::string folder = FolderOf(target);
    std::string tempName = folder + "/." + BaseOf(target) + ".XXXXXX";
    CFd fd(::mkostemp(tempName.data(), O_CLOEXEC));
    if (fd.Get() < 0) return fail("creating a temporary file", errno);

    int code = 0;
    const char* step = nullptr;
    if (!WriteAll(fd.Get(), bytes, code)) {
        step = "writing";
    } else if (::fchmod(fd.Get(), mode) != 0) {
        code = errno;
        step = "setting permissions";
    } else if (::fsync(fd.Get()) != 0) {
        code = errno;
        step = "flushing to disk";
    } else if (::close(fd.Release()) != 0) {
        code = errno;
        step = "closing";
    } else if (::rename(tempName.c_str(), target.c_str()) != 0) {
        code = errno;
        step = "replacing the old file";
    }
    if (step != nullptr) {
        ::unlink(tempName.c_str());
        return fail(step, code);
    }
    // Make the rename itself durable; the data is safe either way.
    CFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
    return true;
}

}  // namespace corvane
