/*
 * Thin wrappers over the POSIX calls on an open descriptor; failures come back as -1 with errno
 * set.
 */
#include "platform/AppendFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace corvane {

// May write fewer bytes than asked, and is not repeated after a signal: callers must check the
// result.
long WriteToFile(int fd, const char* data, std::size_t size) {
    return static_cast<long>(::write(fd, data, size));
}

int CloseFile(int fd) {
    return ::close(fd);
}

long long FileLength(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return -1;
    return static_cast<long long>(info.st_size);
}

int TruncateFile(int fd, long long length) {
    int result;
    do {
        result = ::ftruncate(fd, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace corvane
