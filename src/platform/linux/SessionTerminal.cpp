#include "platform/posix/SessionTerminal.h"

#include <dirent.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace corvane {
namespace {

// The controlling terminal of a process, from field 7 (tty_nr) of /proc/PID/stat; 0 for none
// or when the process has gone meanwhile.
unsigned long ControllingTerminalOf(const char* pid) {
    const std::string path = std::string("/proc/") + pid + "/stat";
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (file == nullptr) return 0;
    char text[1024];
    const std::size_t got = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[got] = '\0';
    // The name in parentheses may hold spaces and parentheses itself: the fields follow the
    // last ')'. After it: state, ppid, pgrp, session, tty_nr.
    const char* at = std::strrchr(text, ')');
    if (at == nullptr) return 0;
    char state = 0;
    long ppid = 0, group = 0, session = 0;
    unsigned long tty = 0;
    if (std::sscanf(at + 1, " %c %ld %ld %ld %lu", &state, &ppid, &group, &session, &tty) != 5)
        return 0;
    return tty;
}

bool SameDevice(unsigned long ttyNr, dev_t device) {
    const unsigned int major = (ttyNr >> 8) & 0xfff;
    const unsigned int minor = (ttyNr & 0xff) | ((ttyNr >> 12) & 0xfff00);
    return major == ::major(device) && minor == ::minor(device);
}

}  // namespace

bool IsSessionTerminal(int fd) {
    if (!::isatty(fd)) return false;
    // The kernel answers TIOCGSID only for the caller's own controlling terminal (and a
    // pseudo-terminal's master).
    pid_t session = 0;
    if (::ioctl(fd, TIOCGSID, &session) == 0) return true;
    // Another session's: the terminal is named as the controlling terminal of its processes.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(processes)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        const unsigned long tty = ControllingTerminalOf(entry->d_name);
        if (tty != 0 && SameDevice(tty, st.st_rdev)) {
            found = true;
            break;
        }
    }
    ::closedir(processes);
    return found;
}

}  // namespace corvane
