#pragma once
// The device commands run in-process: one session over a device of the test's choosing, with
// what the command prints to standard output and standard error captured.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "cli/DeviceSession.h"
#include "platform/D2xx.h"

namespace corvane::cli {

struct CapturedRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The activity log writes at process end, after a test's own folder is gone: its lines go to
// one folder that outlives every test.
inline void UseSharedTestStateFolder() {
    const auto state = std::filesystem::temp_directory_path() / "corvane-test-state";
    std::filesystem::create_directories(state);
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
}

// --simulator with a wait long enough for a loaded machine.
inline DeviceOptions SimulatorOptions() {
    DeviceOptions options;
    options.simulator = true;
    options.waitSeconds = 2;
    return options;
}

// Runs command(session) on a fresh session; the session has stopped its link by the time the
// output is collected.
template <typename Command>
CapturedRun RunInSession(const DeviceOptions& options, std::unique_ptr<ID2xx> device,
                         Command command) {
    CapturedRun run;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    {
        CDeviceSession session(options, std::move(device));
        run.exitCode = command(session);
    }
    run.out = ::testing::internal::GetCapturedStdout();
    run.err = ::testing::internal::GetCapturedStderr();
    return run;
}

}  // namespace corvane::cli
