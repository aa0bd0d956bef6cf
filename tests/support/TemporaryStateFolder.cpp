// Linked into every test program: before anything runs, the per-user state folder
// ($XDG_STATE_HOME, %LOCALAPPDATA% on Windows) and the settings folder ($XDG_CONFIG_HOME, where
// the desktop program keeps its recent files and connection) point into a fresh temporary
// folder, removed again when the program ends, so no test (nor a program it starts) reads or
// writes the user's own log, backups or settings.

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "platform/Environment.h"

namespace {

class CTemporaryStateFolder {
  public:
    CTemporaryStateFolder() {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100 && !error && m_path.empty(); ++attempt) {
            const std::filesystem::path candidate =
                base / ("corvane-state-" + std::to_string(random() % 1000000000000ULL));
            if (std::filesystem::create_directory(candidate, error)) m_path = candidate;
        }
        if (m_path.empty()) std::abort();
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, error);
        m_owner = corvane::ProcessId();
        if (!corvane::SetEnvironment(corvane::StateHomeVariable(), m_path.string())) std::abort();
        const std::filesystem::path config = m_path / "config";
        std::filesystem::create_directory(config, error);
        if (error || !corvane::SetEnvironment("XDG_CONFIG_HOME", config.string())) std::abort();
    }
    // Constructed before main, so destroyed after the process-wide log's last flush.
    ~CTemporaryStateFolder() {
        if (corvane::ProcessId() != m_owner) return;  // a forked child that exits normally
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CTemporaryStateFolder(const CTemporaryStateFolder&) = delete;
    CTemporaryStateFolder& operator=(const CTemporaryStateFolder&) = delete;

  private:
    std::filesystem::path m_path;
    long m_owner = 0;
};

const CTemporaryStateFolder g_stateFolder;

}  // namespace
