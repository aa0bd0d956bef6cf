#pragma once
// platform_test_child, which CMake puts beside the test program that starts it.

#include <filesystem>

#include "platform/ChildProcess.h"

namespace corvane {

inline std::filesystem::path TestChildPath() {
    return RunningProgramPath().parent_path() / CORVANE_TEST_CHILD_NAME;
}

}  // namespace corvane
