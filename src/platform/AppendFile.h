#pragma once
// Writing to and closing a descriptor opened for appending (OpenPrivateAppend), as the
// activity log does at each flush. Failures are told through errno on every platform (texts
// from ErrnoText), so the log reads the same everywhere.

#include <cstddef>

namespace corvane {

// Writes what it can; the count written, or -1 with errno set.
long WriteToFile(int fd, const char* data, std::size_t size);

// 0, or -1 with errno set.
int CloseFile(int fd);

// The file's length now, or -1 with errno set.
long long FileLength(int fd);

// Cuts the file back to length bytes (what a write that stopped short left behind); 0, or -1
// with errno set.
int TruncateFile(int fd, long long length);

}  // namespace corvane
