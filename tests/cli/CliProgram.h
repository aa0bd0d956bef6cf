/*
 * Starts a program as a child process and waits for it, so that a test can compare its whole
 * output afterwards. RunProgram sends both outputs into two files of fixed name in the scratch
 * folder, reads them back into a ProgramResult and deletes them. CTempFolder can supply that
 * folder and removes it when it goes out of scope. Because the file names are fixed, runs that
 * overlap in time need different scratch folders.
 */
#pragma once
// Runs a built program with arguments and an optional environment, capturing its exit
// status, standard output and standard error (through files in a temporary folder).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. Inside the namespace it would name a different
// variable.
extern char** environ;

namespace corvane::testing {

struct ProgramResult {
    // Stays -1 when the program could not be started or was ended by a signal.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string.
inline std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh temporary folder, removed with the object.
class CTempFolder {
  public:
    CTempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
        // mkdtemp fills in the X's in place, so pattern then holds the real name.
        if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~CTempFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

  private:
    std::filesystem::path m_path;
};

// extraEnv entries ("NAME=value") are added to (and override) this process's environment.
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& scratch,
                                const std::vector<std::string>& extraEnv = {}) {
    const auto outPath = scratch / ".stdout";
    const auto errPath = scratch / ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // argv points into these strings, so they must outlive the spawn.
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool overridden = false;
        // The "=" makes the whole name count: an extra "AB=1" replaces "AB=0" but leaves "ABC=0".
        for (const auto& extra : extraEnv) overridden |= extra.rfind(name + "=", 0) == 0;
        if (!overridden) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    ProgramResult result;
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadTextFile(outPath);
    result.err = ReadTextFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

}  // namespace corvane::testing
