/*
 * Forwards writes and closes to the C runtime's descriptor calls.
 */
#include "platform/AppendFile.h"

#include <io.h>

#include <climits>

namespace corvane {

long WriteToFile(int fd, const char* data, std::size_t size) {
    // _write returns an int, so one call takes at most INT_MAX bytes.
    const unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
    return static_cast<long>(::_write(fd, data, count));
}

int CloseFile(int fd) {
    return ::_close(fd);
}

}  // namespace corvane
