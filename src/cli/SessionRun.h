#pragma once
// How a device command runs: on a fresh session of its own, answering prompts yes only when
// asked to, its frames printed when asked, and ended by Ctrl+C or SIGTERM with the status a
// shell expects.

#include <iostream>
#include <optional>

#include "cli/Commands.h"
#include "cli/DeviceSession.h"
#include "cli/FramePrinter.h"
#include "cli/RunLog.h"
#include "platform/Interrupts.h"
#include "platform/Terminal.h"

namespace corvane::cli {

struct DeviceCommand {
    DeviceOptions device;
    bool yes = false;
    bool frames = false;  // --frames: every frame on standard error
};

// Runs one command on a fresh session, answering prompts yes only when asked to. Ctrl+C or
// SIGTERM ends the command's wait; the run then ends as usual, its log written, with the
// status a shell expects (130, 143).
template <typename Run>
void RunOnSession(CliContext& context, const DeviceCommand& command, Run run) {
    CInterruptCatcher interrupts;
    DeviceOptions options = command.device;
    options.interrupts = &interrupts;
    if (StandardErrorIsTerminal()) options.waitingNotice = &std::cerr;
    try {
        CDeviceSession session(options);
        session.MessageBox().SetAssumeYes(command.yes);
        std::optional<CFramePrinter> frames;
        if (command.frames) frames.emplace(session, std::cerr);
        context.exitCode = run(session);
    } catch (const CommandInterrupted& interrupted) {
        PrintError("interrupted by " + interrupted.name);
        context.exitCode = interrupted.exitStatus;
    }
}

}  // namespace corvane::cli
