#include "platform/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/SystemError.h"

namespace corvane {

namespace {

// What is wrong with a folder that exists; empty when it is the user's alone.
std::string OwnershipProblem(const std::string& folder, const struct stat& info) {
    if (!S_ISDIR(info.st_mode)) return folder + ": not a folder";
    if (info.st_uid != ::geteuid()) {
        return folder + ": the folder belongs to another user (uid " + std::to_string(info.st_uid) +
               "), who could redirect what is written there; remove it or make it yours";
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return folder +
               ": other users may write in the folder and could redirect what is written "
               "there; make it yours alone (chmod 700)";
    }
    return {};
}

}  // namespace

std::string PrivateFolderProblem(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return folder + ": " + SystemErrorText(errno);
    return OwnershipProblem(folder, info);
}

int OpenPrivateAppend(const std::string& folder, const std::string& name, std::string* pReason) {
    // A folder that cannot be looked at is left to the open, whose error names the file.
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) == 0) {
        std::string problem = OwnershipProblem(folder, folderInfo);
        if (!problem.empty()) {
            *pReason = std::move(problem);
            errno = EACCES;
            return -1;
        }
    }
    const std::string path = folder + name;
    // Non-blocking, so a FIFO in its place cannot hold the program; a regular file ignores it.
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        const int error = errno;
        std::string why = SystemErrorText(error);
        if (error == ELOOP) why = "a symbolic link, which is not followed";
        if (error == ENXIO) why = "not a regular file";  // a FIFO nobody reads, a device
        *pReason = path + ": " + why;
        errno = error;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *pReason = path + ": not a regular file";
        errno = EINVAL;
        return -1;
    }
    return fd;
}

}  // namespace corvane
