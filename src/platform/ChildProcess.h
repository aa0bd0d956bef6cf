#pragma once
// Running another program to its end, and the running program's own file: how corvane starts
// its helpers (the setup sheet writer). One implementation per platform, chosen by CMake.

#include <filesystem>
#include <string>
#include <vector>

namespace corvane {

struct ChildRun {
    enum class End {
        kExited,      // it ran and ended by itself: exitStatus holds its status
        kNotStarted,  // it could not be started: problem says why
        kAbnormal,    // it was killed or crashed, or its end could not be seen: problem says how
    };
    End end = End::kNotStarted;
    int exitStatus = -1;
    // The system's reason ("No such file or directory") or how it ended ("killed by signal 9
    // (Killed)"), for a sentence of the caller's; empty when it exited.
    std::string problem;
};

// Starts program (a path: no search along PATH) with arguments after its own name, with this
// program's environment and standard streams, and waits for it to end.
ChildRun RunChildProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments);

// The running program's executable file; empty when the system cannot say.
std::filesystem::path RunningProgramPath();

// Where the running program's helper programs are, built and installed alike: libexec/corvane
// beside its bin/ folder on POSIX systems, its own folder on Windows. Empty when
// RunningProgramPath() is.
std::filesystem::path HelperProgramsFolder();

}  // namespace corvane
