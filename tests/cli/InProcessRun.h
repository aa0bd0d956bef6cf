#pragma once
// The device commands run in-process: one session over a device of the test's choosing, with
// what the command prints to standard output and standard error captured.

#include <gtest/gtest.h>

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
