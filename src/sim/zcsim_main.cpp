// corvane-zcsim: the simulated Zone Controller on a pseudo-terminal. Options become the
// simulator's settings; CPtyServer does the rest.

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "product/Product.h"
#include "protocol/MessageCodes.h"
#include "sim/PtyServer.h"
#include "sim/SimConfigStore.h"
#include "sim/SimUnits.h"

namespace {

using namespace corvane;

// A status by number (decimal or 0x..) or by name (ZC_NO_DEVICES).
std::string ParseStatus(const std::string& text, std::uint8_t& status) {
    // Names are tried first and must match exactly. An empty result means success, a text is the
    // reason for failure, and status is written only on success.
    for (unsigned code = 0; code <= ZC_NET_CFG_PROB; ++code) {
        if (text == GetStatusCodeName(code)) {
            status = static_cast<std::uint8_t>(code);
            return {};
        }
    }
    char* end = nullptr;
    // Base 0 takes decimal, 0x hex and leading-zero octal, so 010 is 8. An input of -1 wraps to a
    // huge number and fails the range test.
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    // The empty text needs its own test: strtoul returns 0 for it with end on the terminator,
    // which would pass as status 0.
    if (text.empty() || *end != '\0' || value > 255) {
        return "a status is a number 0..255 or a name such as ZC_NO_DEVICES: " + text;
    }
    status = static_cast<std::uint8_t>(value);
    return {};
}

CLI::Validator StatusValidator() {
    // CLI11 takes an empty string as accepted and anything else as the error to show. The parsed
    // value is dropped here; StatusOption parses the text again once the command line is complete.
    return CLI::Validator(
        [](std::string& text) {
            std::uint8_t status = 0;
            return ParseStatus(text, status);
        },
        "STATUS");
}

// An empty text stands for an option not given, which leaves that fault off. Other text has passed
// StatusValidator, so the result of ParseStatus is not looked at.
std::optional<std::uint8_t> StatusOption(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::uint8_t status = 0;
    ParseStatus(text, status);
    return status;
}

// Held to a year (NaN to none) so that the deadlines made from it cannot overflow the clock.
std::chrono::milliseconds Seconds(double seconds) {
    constexpr double kMaxSeconds = 366.0 * 24 * 60 * 60;
    // Written as a negated comparison because NaN > 0 is false; NaN, zero and negatives all give 0
    // ms.
    if (!(seconds > 0.0)) return std::chrono::milliseconds(0);
    // The cap comes before the multiplication, so infinity too stays within long long. 2.5 becomes
    // 2500 ms, and fractions of a millisecond are cut off.
    return std::chrono::milliseconds(
        static_cast<long long>(std::min(seconds, kMaxSeconds) * 1000.0));
}

// Holds the values that need conversion as they were typed; ToSettings converts them into
// server.sim. Options that need none are bound straight to fields inside server, so one parse
// fills both places.
struct Options {
    PtyServerOptions server;
    std::string header = "0x01";
    int splitters = 2;
    std::string unitsFile;
    std::string controllerFirmware;
    int factoryClass = 0xFF;
    int factorySplitters = 0;
    std::string refuseCommand, refuseQuery, refuseInfo, badGroup;
    double unplugAfter = 0;
    double comeBackAfter = 2;
    int splitGapMs = 100;
    int unplugLingerMs = 500;
};

// CLI11 keeps references to these fields and writes them during parse, so o must stay alive and in
// place until parsing is over.
void AddOptions(CLI::App& app, Options& o) {
    SimSettings& sim = o.server.sim;
    SimFaults& f = sim.faults;
    app.add_option("--link", o.server.linkPath,
                   "Keep a symlink at PATH pointing at the current terminal (gone while "
                   "unplugged, made again when the controller comes back on a new one). PATH must "
                   "be free or a stale link to a pseudo-terminal that no program holds any "
                   "more; anything else, a running simulator's link included, is left alone "
                   "(exit status 2)");
    app.add_flag("--trace", o.server.trace,
                 "Print one line per frame received (rx) or sent (tx) and per plug change on "
                 "standard error");
    app.add_option("--header", o.header, "Header byte of every reply frame (default 0x01)")
        ->check([](const std::string& t) {
            // Same number rules as ParseStatus but without names. ToSettings relies on this check
            // and converts the text again without testing it.
            char* end = nullptr;
            const unsigned long v = std::strtoul(t.c_str(), &end, 0);
            return (!t.empty() && *end == '\0' && v <= 255) ? std::string() : "a byte 0..255: " + t;
        });

    auto* units = app.add_option_group("Installation");
    units->add_option("--splitters", o.splitters, "Number of installed splitters (default 2)")
        ->check(CLI::Range(0, SimUnits::kMaxSplitters));
    // ExistingFile only tests that the path is a file; the JSON is read in ToSettings, and an
    // error found there also ends with exit status 2.
    units
        ->add_option("--units", o.unitsFile,
                     "JSON description of the installed units (overrides --splitters): "
                     "{\"controller\":{\"firmware\":\"2.07\"}, \"audioClass\":0, "
                     "\"splitters\":[{\"firmware\":\"1.04\", \"serial\":\"20417-KS-311\", "
                     "\"reachable\":true, \"alarmIn\":0, \"alarmOut\":0, \"rs485In\":0, "
                     "\"rs485Out\":0, \"zones\":[0,0,0,0], \"expansionIn\":0, "
                     "\"expansionOut\":0}]}")
        ->check(CLI::ExistingFile)
        ->option_text("FILE");
    units->add_option("--controller-firmware", o.controllerFirmware,
                      "Controller firmware version MAJOR.MINOR (default 2.07)");
    units->add_option("--config-file", sim.configFile,
                      std::string("Keep the accepted configuration in FILE across runs (a name "
                                  "such as controller") +
                          kSimStoreExtension +
                          "). FILE must be missing or a store corvane-zcsim wrote; a setup, "
                          "its export or any other file is left alone (exit status 2)");
    // Held as int and limited to 0..255 here, so the narrowing casts in ToSettings lose nothing.
    units
        ->add_option("--factory-class", o.factoryClass,
                     "Class byte of the configuration query before programming (default 255)")
        ->check(CLI::Range(0, 255));
    units
        ->add_option("--factory-splitters", o.factorySplitters,
                     "Splitter byte of the configuration query before programming (default 0)")
        ->check(CLI::Range(0, 255));
    units->add_flag("--check-installation", sim.checkInstallation,
                    "Refuse configurations whose splitter count (or class, when --units names "
                    "one) differs from the installation");

    auto* faults = app.add_option_group("Faults");
    faults
        ->add_option("--refuse-command", o.refuseCommand,
                     "Answer the configuration command with STATUS and keep nothing")
        ->check(StatusValidator())
        ->option_text("STATUS");
    faults
        ->add_option("--refuse-query", o.refuseQuery,
                     "Answer the configuration query with STATUS (data still sent)")
        ->check(StatusValidator())
        ->option_text("STATUS");
    faults
        ->add_option("--refuse-info", o.refuseInfo,
                     "Answer the firmware, status and serial queries with STATUS, no records")
        ->check(StatusValidator())
        ->option_text("STATUS");
    faults->add_flag("--never-programmed", f.neverProgrammed,
                     "Accept configurations but always answer the query with ZC_NOT_PROGRAMMED");
    faults->add_flag("--alter-store", f.alterOnStore,
                     "Store something else: component 1 of logical zone 91 changes on store");
    // Takes a plain byte, not a status, but shares the validator, so status names are accepted
    // here as well.
    faults
        ->add_option("--bad-group", o.badGroup,
                     "The configuration reply's first group names BYTE, not logical zone 91")
        ->check(StatusValidator())
        ->option_text("BYTE");
    // HandleQuery reads 0 as no cut, and the lower limit of 5 keeps that value from being given by
    // hand. A length at or above the reply's own size changes nothing.
    faults
        ->add_option("--cut-config-reply", f.configReplyLength,
                     "Cut the configuration reply to LENGTH payload bytes (52 to 60 lose groups)")
        ->check(CLI::Range(std::size_t{5}, std::size_t{185}))
        ->option_text("LENGTH");
    faults->add_option("--bad-crc", f.badCrcReplies, "The next N replies carry a wrong CRC")
        ->check(CLI::NonNegativeNumber);
    faults->add_flag("--garbage", f.garbage, "Send bytes outside any frame before every reply");
    // The pieces are cut from everything Reply sends at once, garbage and second frame included; 0
    // means no split.
    faults->add_option("--split", f.splitSize,
                       "Send every reply in pieces of N bytes, each its own write");
    faults
        ->add_option("--split-gap", o.splitGapMs,
                     "Milliseconds between the pieces of a split reply (default 100)")
        ->check(CLI::NonNegativeNumber);
    faults->add_flag("--two-frames", f.twoFrames,
                     "Follow every reply, in the same write, with a second frame (a diagnostic "
                     "text)");
    faults->add_flag("--esc-stx", f.escStxInside, "Put an ESC STX pair inside every reply frame");
    // Counts all reply bytes since the last plug-in, garbage included, and fires once per run; 0
    // leaves it off.
    faults->add_option("--unplug-after-bytes", f.unplugAfterBytes,
                       "Unplug once N bytes have been sent (mid-frame if it falls there)");
    faults->add_option("--unplug-after", o.unplugAfter, "Unplug SECONDS after start")
        ->check(CLI::NonNegativeNumber);
    // No range check here, since a negative value has a meaning of its own; ToSettings turns it
    // into -1 ms.
    faults->add_option("--come-back-after", o.comeBackAfter,
                       "Come back on a new terminal SECONDS after an unplug (default 2; "
                       "negative: never)");
    faults
        ->add_option("--unplug-linger", o.unplugLingerMs,
                     "Milliseconds the bytes before a byte-count unplug stay readable "
                     "(default 500)")
        ->check(CLI::NonNegativeNumber);
    faults->add_flag("--wire-timing", f.wireTiming,
                     "Pace bytes as the serial line would: 19200 baud, 10 bits a byte");

    // Placeholders that say what each value is.
    const auto name = [](CLI::App* group, const char* option, const char* type) {
        // get_option throws for a name that was not added, so an option renamed above must be
        // renamed in these tables too, or the program fails at every start.
        group->get_option(option)->type_name(type);
    };
    // The first entry spells out std::pair so that the list's element type can be deduced; the
    // bare braces after it then convert to that type.
    for (const auto& [option, type] : {std::pair{"--link", "PATH"}, {"--header", "BYTE"}}) {
        name(&app, option, type);
    }
    for (const auto& [option, type] : {std::pair{"--splitters", "N"},
                                       {"--units", "FILE"},
                                       {"--controller-firmware", "MAJOR.MINOR"},
                                       {"--config-file", "FILE"},
                                       {"--factory-class", "BYTE"},
                                       {"--factory-splitters", "BYTE"}}) {
        name(units, option, type);
    }
    for (const auto& [option, type] : {std::pair{"--refuse-command", "STATUS"},
                                       {"--refuse-query", "STATUS"},
                                       {"--refuse-info", "STATUS"},
                                       {"--bad-crc", "N"},
                                       {"--split", "N"},
                                       {"--split-gap", "MS"},
                                       {"--unplug-after-bytes", "N"},
                                       {"--unplug-after", "SECONDS"},
                                       {"--come-back-after", "SECONDS"},
                                       {"--unplug-linger", "MS"}}) {
        name(faults, option, type);
    }
}

// Options to settings; false with a reason.
bool ToSettings(Options& o, std::string& error) {
    SimSettings& sim = o.server.sim;
    SimFaults& f = sim.faults;
    sim.headerByte = static_cast<std::uint8_t>(std::strtoul(o.header.c_str(), nullptr, 0));
    // Later steps win: the defaults for the splitter count, then the units file, then the
    // controller firmware, which therefore overrides a version in the file.
    sim.units = DefaultUnits(o.splitters);
    if (!o.unitsFile.empty() && !LoadUnitsJson(o.unitsFile, sim.units, error)) return false;
    if (!o.controllerFirmware.empty() &&
        !ParseVersion(o.controllerFirmware, sim.units.controllerFirmware)) {
        error = "--controller-firmware must be MAJOR.MINOR: " + o.controllerFirmware;
        return false;
    }
    sim.factoryClass = static_cast<std::uint8_t>(o.factoryClass);
    sim.factorySplitters = static_cast<std::uint8_t>(o.factorySplitters);
    f.commandStatus = StatusOption(o.refuseCommand);
    f.queryStatus = StatusOption(o.refuseQuery);
    f.badGroupByte = StatusOption(o.badGroup);
    f.infoStatus = StatusOption(o.refuseInfo);
    f.unplugAfterTime = Seconds(o.unplugAfter);
    // Any negative becomes -1, because Seconds would turn it into 0 and never would read as no
    // delay at all.
    f.comeBackAfter =
        o.comeBackAfter < 0 ? std::chrono::milliseconds(-1) : Seconds(o.comeBackAfter);
    f.splitGap = std::chrono::milliseconds(o.splitGapMs);
    f.unplugLinger = std::chrono::milliseconds(o.unplugLingerMs);
    return true;
}

}  // namespace

// Exit status 2 covers a bad command line, settings, store or link; 1 covers failures while
// setting up signals or starting the server; otherwise the result of Run is returned. The checks
// on what the user typed come before the server is started.
int main(int argc, char** argv) {
    CLI::App app{
        "corvane-zcsim: a simulated Zone Controller on a pseudo-terminal.\n"
        "Prints the terminal's path as the first line of standard output (and one more line "
        "each time it comes back after an unplug); point corvane --port or the desktop program "
        "at it. Ends on SIGINT or SIGTERM."};
    app.set_version_flag("--version", std::string("corvane-zcsim ") + kVersionText);
    Options options;
    AddOptions(app, options);
    app.footer(
        "STATUS is a number 0..255 or a status name such as ZC_NUM_DEVICES_MISMATCH.\n"
        "Example: corvane-zcsim --link /tmp/zc --refuse-command ZC_CLASS_MISMATCH --garbage");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests also arrive as ParseError; exit prints their text and returns
        // 0. CLI11's own error codes are folded into 2.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    std::string error;
    if (!ToSettings(options, error)) {
        std::cerr << "error: " << error << std::endl;
        return 2;
    }
    const std::string& store = options.server.sim.configFile;
    // Refused here because the controller itself would only note the problem and go on without the
    // file.
    if (!store.empty() && !MayKeepConfigIn(store, error)) {
        std::cerr << "error: --config-file " << error << "; give the name of a new file or of "
                  << "an earlier store" << std::endl;
        return 2;
    }
    if (!options.server.linkPath.empty() &&
        !CPtyServer::MayTakeLink(options.server.linkPath, error)) {
        std::cerr << "error: " << error << std::endl;
        return 2;
    }

    // Signals arrive on a descriptor the poll loop watches.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocking must come first: an unblocked SIGINT or SIGTERM would take its default action and
    // end the process instead of waiting for the descriptor. Doing it before the server is built
    // also lets threads started later inherit the mask.
    if (sigprocmask(SIG_BLOCK, &stopSignals, nullptr) != 0) {
        std::cerr << "error: cannot block signals" << std::endl;
        return 1;
    }
    // The flag keeps the descriptor out of programs started by exec. It belongs to main, which
    // closes it after Run returns.
    const int stopFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (stopFd < 0) {
        std::cerr << "error: cannot watch for signals" << std::endl;
        return 1;
    }

    CPtyServer server(options.server, std::cout, std::cerr);
    if (!server.Start(error)) {
        std::cerr << "error: " << error << std::endl;
        return 1;
    }
    const int status = server.Run(stopFd);
    close(stopFd);
    return status;
}
