// The per-user state folder and where it comes from.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/Paths.h"

namespace corvane {
namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    // An empty optional removes the variable, while an optional holding "" sets it to nothing; the
    // tests need both states.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        // The old value is copied before anything is set, since setenv may invalidate the pointer
        // getenv returned.
        if (const char* old = getenv(name)) m_old = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            // A variable that was unset before must become unset again, not empty.
            unsetenv(m_name);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Gives each test a fresh temporary folder, so state folders are created there and not in the
// user's own.
class PathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path() / "corvane-paths-XXXXXX";
        // mkdtemp overwrites the X's in place, so it needs a writable buffer, and pattern holds
        // the real path only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        // With an error_code a failed removal does not throw out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    static unsigned ModeOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        // Drops the file type bits and keeps the permissions: 040700 becomes 0700.
        return info.st_mode & 0777;
    }

    std::filesystem::path m_dir;
};

TEST_F(PathsTest, StateFolderUnderXdgStateHomeIsCreatedWithItsParentsOwnerOnly) {
    const std::string base = (m_dir / "deep/state").string();
    // Neither "deep" nor "state" exists yet, and the trailing slash must not show up doubled in
    // the result.
    ScopedEnv xdg("XDG_STATE_HOME", base + "/");
    // Filled beforehand to prove that success clears the message.
    std::string error = "stale";
    const std::string folder = StateFolder(&error);
    EXPECT_EQ(folder, base + "/RK7 Corvane Programmer");
    EXPECT_EQ(error, "");
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(base), 0700u);

    // A second call finds it and leaves what is inside alone.
    std::ofstream(folder + "/keep.txt") << "x";
    EXPECT_EQ(StateFolder(&error), folder);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(std::filesystem::exists(folder + "/keep.txt"));
}

TEST_F(PathsTest, WithoutAnAbsoluteXdgStateHomeTheFolderIsUnderHome) {
    ScopedEnv home("HOME", m_dir.string());
    // Unset, empty and relative values must all lead to the folder under HOME.
    for (std::optional<std::string> xdg :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{"relative/state"}}) {
        ScopedEnv env("XDG_STATE_HOME", xdg);
        std::string error;
        EXPECT_EQ(StateFolder(&error), m_dir.string() + "/.local/state/RK7 Corvane Programmer")
            << (xdg ? *xdg : "(unset)");
        EXPECT_EQ(error, "");
    }
}

TEST_F(PathsTest, BackupsFolderIsCreatedInsideTheStateFolder) {
    ScopedEnv xdg("XDG_STATE_HOME", m_dir.string());
    std::string error;
    const std::string backups = BackupsFolder(&error);
    EXPECT_EQ(backups, m_dir.string() + "/RK7 Corvane Programmer/backups");
    EXPECT_EQ(error, "");
    EXPECT_TRUE(std::filesystem::is_directory(backups));
}

TEST_F(PathsTest, AFolderThatCannotBeCreatedIsReportedByName) {
    // A plain file in the path makes creation fail even for root, which a permission bit would
    // not.
    std::ofstream(m_dir / "file") << "not a folder";
    struct Row {
        std::string stateHome;
        std::string blocked;  // the path the error names
    };
    const std::string file = (m_dir / "file").string();
    // In the first row the state home is itself the file, so creating the folder inside it fails;
    // in the second the parent "below" fails first and is the path named.
    for (const Row& row :
         {Row{file, file + "/RK7 Corvane Programmer"}, Row{file + "/below", file + "/below"}}) {
        ScopedEnv xdg("XDG_STATE_HOME", row.stateHome);
        std::string error;
        const std::string folder = StateFolder(&error);
        // The path is returned even on failure, so a caller has to look at the error to know.
        EXPECT_EQ(folder, row.stateHome + "/RK7 Corvane Programmer");
        EXPECT_NE(error.find(row.blocked), std::string::npos) << error;
        EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
    }
    // The state folder is a file: neither it nor backups can be used.
    std::ofstream(m_dir / "RK7 Corvane Programmer") << "in the way";
    ScopedEnv xdg("XDG_STATE_HOME", m_dir.string());
    std::string error;
    StateFolder(&error);
    EXPECT_NE(error.find("a file of that name exists"), std::string::npos) << error;
    // Cleared so that the next message can only come from BackupsFolder.
    error.clear();
    BackupsFolder(&error);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace corvane
