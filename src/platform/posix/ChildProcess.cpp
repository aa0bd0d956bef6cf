/*
 * Runs another program to its end and reports how it ended, and finds the helper programs' folder
 * from the place of the running executable. RunChildProgram blocks until the child has been waited
 * for; the child gets this program's environment.
 */
#include "platform/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/SystemError.h"

extern char** environ;

namespace corvane {

ChildRun RunChildProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments) {
    // The program's path goes in as argv[0]. All strings must be in place before their pointers
    // are taken, since growing the vector could move them.
    std::vector<std::string> all = {program.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);

    ChildRun run;
    pid_t pid = 0;
    // glibc's posix_spawn reports a failed exec (a missing file, no permission) here, not as
    // an exit status of the child.
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns the error number itself, so errno is not consulted. No child is left to
    // wait for.
    if (spawned != 0) {
        run.problem = SystemErrorText(spawned);
        return run;
    }
    int status = 0;
    // A signal handled while waiting (SIGINT with a handler) interrupts the wait, not the child.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            run.end = ChildRun::End::kAbnormal;
            run.problem = "its end could not be seen: " + SystemErrorText(errno);
            return run;
        }
    }
    // A non-zero exit status is still a normal end; what it means is left to the caller.
    if (WIFEXITED(status)) {
        run.end = ChildRun::End::kExited;
        run.exitStatus = WEXITSTATUS(status);
        return run;
    }
    run.end = ChildRun::End::kAbnormal;
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = ::strsignal(signal);
        run.problem = "killed by signal " + std::to_string(signal) +
                      (name != nullptr ? std::string(" (") + name + ")" : std::string());
    }
    return run;
}

std::filesystem::path RunningProgramPath() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return self;
}

std::filesystem::path HelperProgramsFolder() {
    const std::filesystem::path self = RunningProgramPath();
    if (self.empty()) return {};
    // A program at /opt/x/bin/tool gives /opt/x/libexec/corvane. The ".." is resolved in the text
    // alone, without looking at the disk.
    return (self.parent_path() / ".." / "libexec" / "corvane").lexically_normal();
}

}  // namespace corvane
