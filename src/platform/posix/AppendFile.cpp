/*
 * Bare write and close calls: short counts and -1 reach the caller unchanged.
 */
#include "platform/AppendFile.h"

#include <unistd.h>

namespace corvane {

long WriteToFile(int fd, const char* data, std::size_t size) {
    return static_cast<long>(::write(fd, data, size));
}

int CloseFile(int fd) {
    return ::close(fd);
}

}  // namespace corvane
