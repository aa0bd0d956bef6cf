// corvane ports: the FTDI serial ports an installer can pick with --port.

#include "cli/PortsCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/Commands.h"
#include "cli/SetupText.h"
#include "platform/TtyOpen.h"

namespace corvane::cli {

namespace {

std::string OrNone(const std::string& text) {
    return text.empty() ? "(none)" : PrintableName(text);
}

}  // namespace

int RunPorts(std::ostream& out, std::ostream& err, const PortDiscovery& discover,
             const PortProbe& probe) {
    const std::vector<PortListEntry> entries = ListSerialPorts(discover, probe);
    if (entries.empty()) {
        err << "error: " << NoPortProblem() << "\n";
        return 1;
    }
    bool first = true;
    for (const PortListEntry& entry : entries) {
        out << entry.info.devnode << (first ? "  (Automatic)" : "") << "\n";
        out << "  Description: " << OrNone(entry.info.description) << "\n";
        out << "  Serial:      " << OrNone(entry.info.serial) << "\n";
        out << "  By-id:       " << OrNone(entry.info.byIdLink) << "\n";
        out << "  State:       "
            << (entry.problem.empty() ? "ready" : "cannot be opened: " + entry.problem) << "\n";
        first = false;
    }
    return 0;
}

void RegisterPortsCommand(CLI::App& app, CliContext& context) {
    auto* ports = app.add_subcommand(
        "ports",
        "List the serial ports of FTDI USB bridges: description, serial number, "
        "/dev/serial/by-id name, and whether each can be opened now (and why not)");
    ports->footer(
        "The port marked (Automatic) is the one the device commands open without --port. Pass "
        "the By-id name to --port to keep the same bridge whichever USB socket it is in. Each "
        "port is opened for a moment to see whether it can be. Exit status 0 when a port is "
        "present, 1 when none is.");
    ports->callback([&context] {
        context.exitCode = RunPorts(std::cout, std::cerr, &FindFtdiSerialPorts, &ProbeSerialPort);
    });
}

}  // namespace corvane::cli
