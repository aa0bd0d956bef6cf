// Running a program to its end through the platform layer: what the child gets as its
// arguments, the status it ends with, and why one that cannot be started was not. The child is
// platform_test_child, beside this test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcessTestSupport.h"
#include "platform/ChildProcess.h"
#include "support/TempFolder.h"

namespace corvane {
namespace {

TEST(RunningProgramPathTest, IsThisTestProgramsFile) {
    const std::filesystem::path self = RunningProgramPath();
    EXPECT_TRUE(self.is_absolute()) << self;
    EXPECT_EQ(self.filename(), std::filesystem::path(CORVANE_TEST_SELF_NAME));
    EXPECT_TRUE(std::filesystem::is_regular_file(self)) << self;
}

class ChildProcessTest : public ::testing::Test {
  protected:
    // What the child wrote: its arguments after OUTPUT and STATUS.
    std::vector<std::string> Received() const {
        const std::string bytes = test::ReadTextFile(Output());
        std::vector<std::string> arguments;
        std::string::size_type start = 0;
        for (std::string::size_type end; (end = bytes.find('\0', start)) != std::string::npos;
             start = end + 1)
            arguments.push_back(bytes.substr(start, end - start));
        EXPECT_EQ(start, bytes.size()) << "the last argument has no end mark";
        return arguments;
    }
    std::string Output() const { return (m_folder / "arguments").string(); }

    test::CTempFolder m_folder;
};

TEST_F(ChildProcessTest, ChildGetsEveryArgumentExactlyAndItsStatusComesBack) {
    // Each a case of the Windows command line's quoting; on Linux they pass untouched.
    const std::vector<std::string> arguments = {
        "plain",
        "two words",
        "",
        "tab\there",
        " leading and trailing ",
        R"(say "hi")",
        R"(")",
        R"(C:\dir\file.cvc)",
        R"(\\server\share\)",
        R"(C:\my dir\)",
        R"(back\"quote)",
        R"(two\\"q and more)",
        R"(mid\\dle x)",
        "Zon\xC3\xA9 \xCE\xA9",
    };
    std::vector<std::string> all = {"write", Output(), "7"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const ChildRun run = RunChildProgram(TestChildPath(), all);
    ASSERT_EQ(run.end, ChildRun::End::kExited) << run.problem;
    EXPECT_EQ(run.exitStatus, 7);
    EXPECT_EQ(run.problem, "");
    EXPECT_EQ(Received(), arguments);
}

TEST_F(ChildProcessTest, EachStatusComesBackAsItWas) {
    for (const int status : {0, 1, 2, 130, 255}) {
        const ChildRun run =
            RunChildProgram(TestChildPath(), {"write", Output(), std::to_string(status)});
        ASSERT_EQ(run.end, ChildRun::End::kExited) << run.problem;
        EXPECT_EQ(run.exitStatus, status);
        EXPECT_EQ(Received(), std::vector<std::string>());
    }
}

TEST_F(ChildProcessTest, AProgramThatCannotBeStartedSaysWhyAndRunsNothing) {
    const std::filesystem::path missing = m_folder / "no-such-program.exe";
    for (const std::filesystem::path& program : {missing, m_folder.Path()}) {
        const ChildRun run = RunChildProgram(program, {"write", Output(), "0"});
        EXPECT_EQ(run.end, ChildRun::End::kNotStarted) << program;
        EXPECT_EQ(run.exitStatus, -1) << program;
        // The system's own reason, not a bare number.
        EXPECT_FALSE(run.problem.empty()) << program;
        EXPECT_EQ(run.problem.find("error "), std::string::npos) << run.problem;
        EXPECT_NE(run.problem, "Unknown error") << program;
    }
    EXPECT_FALSE(std::filesystem::exists(Output()));
}

}  // namespace
}  // namespace corvane
