// Linked into every test program: before anything runs, the per-user state folder
// ($XDG_STATE_HOME) points at a fresh temporary folder, removed again when the program ends,
// so no test (nor a program it starts) writes the user's own log or backups.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class CTemporaryStateFolder {
  public:
    CTemporaryStateFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane-state-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ::abort();
        m_path = pattern;
        m_owner = ::getpid();
        ::setenv("XDG_STATE_HOME", m_path.c_str(), 1);
    }
    // Constructed before main, so destroyed after the process-wide log's last flush.
    ~CTemporaryStateFolder() {
        if (::getpid() != m_owner) return;  // a forked child that exits normally
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CTemporaryStateFolder(const CTemporaryStateFolder&) = delete;
    CTemporaryStateFolder& operator=(const CTemporaryStateFolder&) = delete;

  private:
    std::string m_path;
    pid_t m_owner = 0;
};

const CTemporaryStateFolder g_stateFolder;

}  // namespace
