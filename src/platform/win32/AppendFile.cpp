/*
 * Wraps the Windows C runtime's descriptor calls for writing, closing, measuring and resizing a
 * file.
 */
#include "platform/AppendFile.h"

#include <io.h>

#include <cerrno>
#include <climits>

namespace corvane {

long WriteToFile(int fd, const char* data, std::size_t size) {
    // A larger block is cut to INT_MAX, so the caller must compare the result with 'size'.
    const unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
    return static_cast<long>(::_write(fd, data, count));
}

int CloseFile(int fd) {
    return ::_close(fd);
}

long long FileLength(int fd) {
    return static_cast<long long>(::_filelengthi64(fd));
}

int TruncateFile(int fd, long long length) {
    const errno_t error = ::_chsize_s(fd, static_cast<__int64>(length));
    if (error == 0) return 0;
    errno = error;
    return -1;
}

}  // namespace corvane
