// The Windows side of running a child: a program ending with an exception's code (what a crash
// leaves) ended abnormally, and the code is named.
#include <gtest/gtest.h>

#include "ChildProcessTestSupport.h"
#include "platform/ChildProcess.h"
#include "support/TempFolder.h"

namespace corvane {
namespace {

TEST(ChildProcessWin32Test, AnExceptionCodeIsAnAbnormalEnd) {
    test::CTempFolder folder;
    // 0xC0000005, an access violation.
    const ChildRun run =
        RunChildProgram(TestChildPath(), {"write", (folder / "out").string(), "3221225477"});
    EXPECT_EQ(run.end, ChildRun::End::kAbnormal);
    EXPECT_EQ(run.problem, "ended by exception 0xC0000005");
}

}  // namespace
}  // namespace corvane
