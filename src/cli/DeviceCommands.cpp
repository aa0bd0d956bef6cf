// The command-line side of the device commands: options, help texts and exit status.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/Commands.h"
#include "cli/DeviceRunners.h"
#include "cli/DeviceSession.h"
#include "cli/FramePrinter.h"
#include "cli/MonitorFrames.h"
#include "cli/RunLog.h"
#include "cli/SessionRun.h"
#include "log/LogFile.h"
#include "platform/Interrupts.h"
#include "platform/Terminal.h"

namespace corvane::cli {

namespace {

// Declares the device subcommands on the CLI11 app and connects them to the runners. Parsing fills
// option objects held by shared pointers, and a subcommand's callback then opens a session and
// passes them to its runner, whose result ends up in the context. One DeviceCommand is shared by
// all the subcommands, while files, flags and queries of a single command have their own storage.
// Most go through RunOnSession; monitor uses RunUntilInterrupted, because being stopped is how it
// normally finishes.
CLI::App* AddCommand(CLI::App& app, const std::string& name, const std::string& description,
                     DeviceCommand& command, bool framesFlag = true) {
    CLI::App* sub = app.add_subcommand(name, description);
    AddDeviceOptions(*sub, command.device);
    // monitor passes false because it adds a --frames flag of its own with another meaning; CLI11
    // refuses the same option name twice on one subcommand.
    if (framesFlag) {
        sub->add_flag("--frames", command.frames,
                      "Print every frame sent and received on standard error, as the traffic "
                      "monitor shows it");
    }
    // A default text: a later footer() call on the returned subcommand replaces it, as send and
    // verify do.
    sub->footer(
        "Waits for the Zone Controller first. Result lines go to standard output; messages go "
        "to standard error as error:, warning: or info:. Exit status 0 when the controller "
        "answered as hoped, 1 when it refused, did not answer or was not found, 2 for usage "
        "errors.");
    return sub;
}

// monitor runs until interrupted: that is its normal end, and its waits are not cut short.
// Standard output that fails (its reader gone) ends it too: nobody is left to read what it
// prints, and the run reports the failed write.
template <typename Run>
void RunUntilInterrupted(CliContext& context, const DeviceCommand& command, Run run) {
    // Declared before the session so that it is destroyed after it, and signals stay caught while
    // the session shuts its link down.
    CInterruptCatcher interrupts;
    // A copy, so that setting the notice does not change the options the subcommands share.
    DeviceOptions options = command.device;
    if (StandardErrorIsTerminal()) options.waitingNotice = &std::cerr;
    CDeviceSession session(options);
    // The runner polls this function to learn when to end: it turns true after a caught signal or
    // once standard output has failed. The exit status is what the runner returns, not the
    // signal's.
    context.exitCode =
        run(session, [&interrupts] { return interrupts.ExitStatus() != 0 || !std::cout; });
    // Tells the two ways of stopping apart, so the log names a signal only when there was one.
    if (interrupts.ExitStatus() != 0)
        g_LogFile.LogMsg("info: stopped by %s", interrupts.Name().c_str());
}

}  // namespace

// The callbacks keep the context by reference and the option objects by shared pointer, so the
// caller's context must last until parsing has finished, while the options live as long as the
// callbacks do.
void RegisterDeviceCommands(CLI::App& app, CliContext& context) {
    // The options must outlive parsing: the callbacks run after it.
    auto state = std::make_shared<DeviceCommand>();
    auto file = std::make_shared<std::string>();
    // Starts as true, so a plain send reads the configuration back.
    auto verify = std::make_shared<bool>(true);
    auto verifyFile = std::make_shared<std::string>();
    auto get = std::make_shared<GetOptions>();
    auto trace = std::make_shared<TraceOptions>();
    auto traceName = std::make_shared<std::string>();
    auto traceState = std::make_shared<std::string>();

    CLI::App* send = AddCommand(app, "send",
                                "Send Configuration: program the setup in FILE.cvc into the Zone "
                                "Controller. What the controller holds is read first: when it "
                                "holds another configuration, the changes are listed and, on a "
                                "terminal, you are asked; it is kept as a backup either way. "
                                "Afterwards the configuration is read back. Repeated zone ids "
                                "within a logical zone are reset, with a warning",
                                *state);
    send->add_option("FILE", *file, "Setup file (.cvc)")->required();
    // The "!" makes --no-verify a negated name of the same flag: it stores false, --verify stores
    // true, and with neither the initial true remains.
    send->add_flag("--verify,!--no-verify", *verify,
                   "Read the configuration back once the controller accepted it and fail, "
                   "listing the differences, unless it holds exactly what was sent (the "
                   "default; --no-verify skips it)");
    // Stored in the shared state, in the same field that get's --yes sets; the flag is offered on
    // these two subcommands only.
    send->add_flag("--yes", state->yes,
                   "Send without asking when the controller holds another configuration "
                   "(without a terminal the send goes ahead anyway)");
    // Replaces the common footer because send has an extra exit status, 3, for a connection lost
    // after the command went out.
    send->footer(
        "Waits for the Zone Controller first. Result lines go to standard output; messages go "
        "to standard error as error:, warning: or info:. Exit status 0 when the controller was "
        "programmed (and read back as sent), 1 when it refused, the read-back differs, you "
        "cancelled, or it did not answer before the command went out, 3 when the connection was "
        "lost after the command went out (the outcome is unknown: run corvane verify FILE), 2 "
        "for usage errors.");
    // The outer lambda shares ownership of the options, since it runs after this function has
    // returned. The inner one only borrows them, so it must not be kept beyond the callback.
    send->callback([&context, state, file, verify] {
        RunOnSession(context, *state,
                     [&](CDeviceSession& s) { return RunSend(s, *file, *verify); });
    });

    CLI::App* verifyCmd = AddCommand(app, "verify",
                                     "Compare the configuration the Zone Controller holds with "
                                     "what FILE.cvc would send",
                                     *state);
    // Has its own string rather than sharing send's, so each positional argument is bound to one
    // command.
    verifyCmd->add_option("FILE", *verifyFile, "Setup file (.cvc)")->required();
    verifyCmd->footer(
        "Exit status 0 when the controller holds what FILE would send, 1 when it holds "
        "something else (each difference on standard output, sent -> held) or did not answer, "
        "2 for usage errors.");
    verifyCmd->callback([&context, state, verifyFile] {
        RunOnSession(context, *state, [&](CDeviceSession& s) { return RunVerify(s, *verifyFile); });
    });

    CLI::App* getCmd = AddCommand(app, "get",
                                  "Get Configuration: read the controller's configuration into "
                                  "the setup of --base (or a new setup) and write it to OUT",
                                  *state);
    getCmd->add_option("-o,--output", get->out, "Setup file to write (.cvc)")
        ->required()
        ->type_name("OUT");
    // Existence is checked while parsing, so a mistyped base is a usage error before any session
    // is opened. Left out, the string stays empty and RunGet starts from a new setup.
    getCmd->add_option("--base", get->base, "Setup the configuration is applied to")
        ->check(CLI::ExistingFile)
        ->option_text("FILE");
    getCmd->add_flag("--yes", state->yes,
                     "Answer Yes to the questions about doubtful data (without it they are "
                     "answered No unless standard input is a terminal)");
    getCmd->add_flag("--force", get->force, "Overwrite OUT when it exists");
    getCmd->callback([&context, state, get] {
        RunOnSession(context, *state, [&](CDeviceSession& s) { return RunGet(s, *get); });
    });

    // The three queries differ only in name, help text and InfoQuery value, so one loop registers
    // them and RunInfo tells them apart.
    const struct {
        const char* name;
        const char* description;
        InfoQuery query;
    } infos[] = {
        {"firmware", "Firmware versions of the Zone Controller and its splitters",
         InfoQuery::kFirmware},
        {"status", "Status of every splitter", InfoQuery::kStatus},
        {"serials", "Serial numbers of the splitters", InfoQuery::kSerials},
    };
    for (const auto& info : infos) {
        CLI::App* sub = AddCommand(app, info.name, info.description, *state);
        // Sets the shared device options, from which CDeviceSession takes its JSON mode; in that
        // mode its output list logs lines without printing them.
        sub->add_flag("--json", state->device.json,
                      "Print the reply as one JSON document instead of lines (its fields: "
                      "protocol.md in /usr/share/doc/corvane-programmer)");
        // Copied out because the table is local to this function and will be gone when the
        // callback runs.
        const InfoQuery query = info.query;
        // Made anew in each round, so firmware and status do not share one flag.
        auto check = std::make_shared<bool>(false);
        // serials has no health check to offer; its callback still passes the flag, which stays
        // false.
        if (query != InfoQuery::kSerials) {
            sub->add_flag("--check", *check,
                          query == InfoQuery::kStatus
                              ? "Exit status 1 when a splitter reports a fault or does not "
                                "answer, with one error line for each"
                              : "Exit status 1 when the splitters' firmware differs, with one "
                                "error line saying which runs what");
        }
        sub->callback([&context, state, query, check] {
            RunOnSession(context, *state,
                         [&](CDeviceSession& s) { return RunInfo(s, query, *check); });
        });
    }

    CLI::App* traceCmd = AddCommand(app, "trace",
                                    "Switch a diagnostic trace on or off and print the "
                                    "diagnostic messages that come back within the wait",
                                    *state);
    traceCmd
        ->add_option("NAME", *traceName,
                     "Trace label or code name: RS485 COM1, RS485 COM2, LED, Audio, App Level 1, "
                     "App Level 2, USB, DTMF (or DBG_CODE_COM1 ... DBG_CODE_DTMF)")
        ->required()
        ->check(CLI::Validator(
            [](std::string& name) {
                // A CLI11 validator reports success with an empty string and failure with a
                // message. The test is for below zero because bit 0 is a valid trace and -1 means
                // no match.
                return TraceBitFromArgument(name) < 0 ? "unknown trace: " + name : std::string();
            },
            "TRACE"))
        ->option_text("REQUIRED");
    // Accepts any letter case, but check() leaves the text as typed, so the callback still has to
    // lower it.
    traceCmd->add_option("STATE", *traceState, "on or off")
        ->required()
        ->check(CLI::IsMember({"on", "off"}, CLI::ignore_case))
        ->option_text("on|off REQUIRED");
    // Optional: an empty name means that the new state is not recorded in a setup file.
    traceCmd->add_option("--file", trace->file, "Setup file in which to record the new state")
        ->check(CLI::ExistingFile)
        ->option_text("FILE.cvc");
    traceCmd->callback([&context, state, trace, traceName, traceState] {
        // The name passed the validator during parsing, so this second lookup finds a bit.
        trace->bit = TraceBitFromArgument(*traceName);
        // With two words allowed, everything but "on" means off: "ON" becomes "on" and gives true,
        // "Off" gives false.
        trace->on = CLI::detail::to_lower(*traceState) == "on";
        RunOnSession(context, *state, [&](CDeviceSession& s) { return RunTrace(s, *trace); });
    });

    CLI::App* monitor =
        AddCommand(app, "monitor",
                   "Print every inbound line (diagnostic messages, other replies) until "
                   "interrupted",
                   *state, false);
    // Separate from the shared state's frames field, which the other subcommands' --frames sets;
    // here the flag chooses the runner instead.
    auto frames = std::make_shared<bool>(false);
    monitor->add_flag("--frames", *frames,
                      "Also print every frame sent and received: time in ms, direction, bytes "
                      "in hex and their decoding; frames dropped for a bad CRC or length are "
                      "marked");
    monitor->callback([&context, state, frames] {
        // The inner lambda copies the shared pointer, and the stop function comes from
        // RunUntilInterrupted, which owns the signal catcher.
        RunUntilInterrupted(
            context, *state, [frames](CDeviceSession& s, const std::function<bool()>& stop) {
                // A null notice keeps the hint on how to stop out of redirected standard error.
                std::ostream* notice = StandardErrorIsTerminal() ? &std::cerr : nullptr;
                // Both runners take the same session and stop function; the one for frames is also
                // given standard output to write to.
                return *frames ? RunMonitorFrames(s, stop, std::cout, notice)
                               : RunMonitor(s, stop, notice);
            });
    });
}

}  // namespace corvane::cli
