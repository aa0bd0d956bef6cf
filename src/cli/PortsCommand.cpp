// corvane ports: the serial ports an installer can pick with --port, and why each is used or not.

#include "cli/PortsCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/SetupText.h"
#include "log/LogFile.h"
#include "platform/SerialD2xx.h"

namespace corvane::cli {

namespace {

// An empty field still gets a visible value after its label; other text goes through PrintableName
// before it is printed.
std::string OrNone(const std::string& text) {
    return text.empty() ? "(none)" : PrintableName(text);
}

// A default-made JSON value is null, so a reader of the document can tell a missing value from a
// text.
nlohmann::ordered_json OrNull(const std::string& text) {
    return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
}

// {"ports": [{"path", "automatic", "ftdi", "description", "serial", "byId", "ready",
// "problem"}]}; "ready" and "problem" are null for a port that is no FTDI bridge (not opened).
std::string PortsJson(const std::vector<PortListEntry>& entries) {
    nlohmann::ordered_json ports = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PortListEntry& entry = entries[i];
        const bool ftdi = entry.info.ftdi;
        ports.push_back({{"path", entry.info.devnode},
                         {"automatic", IsAutomatic(entries, i)},
                         {"ftdi", ftdi},
                         {"description", OrNull(entry.info.description)},
                         {"serial", OrNull(entry.info.serial)},
                         {"byId", OrNull(entry.info.byIdLink)},
                         {"ready", ftdi ? nlohmann::ordered_json(entry.problem.empty())
                                        : nlohmann::ordered_json()},
                         {"problem", OrNull(entry.problem)}});
    }
    const nlohmann::ordered_json document = {{"ports", ports}};
    // Strings from USB descriptors need not be UTF-8: a bad byte becomes U+FFFD.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void PrintPorts(std::ostream& out, const std::vector<PortListEntry>& entries, bool byIdNames) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PortListEntry& entry = entries[i];
        out << entry.info.devnode << (IsAutomatic(entries, i) ? "  (Automatic)" : "") << "\n";
        out << "  Description: " << OrNone(entry.info.description) << "\n";
        out << "  Serial:      " << OrNone(entry.info.serial) << "\n";
        if (byIdNames) out << "  By-id:       " << OrNone(entry.info.byIdLink) << "\n";
        out << "  State:       " << PortStateText(entry) << "\n";
    }
}

}  // namespace

int RunPorts(std::ostream& out, std::ostream& err, const PortDiscovery& discover,
             const PortProbe& probe, bool json, bool byIdNames) {
    const std::vector<PortListEntry> entries = ListSerialPorts(discover, probe);
    if (json) {
        out << PortsJson(entries);
    } else {
        PrintPorts(out, entries, byIdNames);
    }
    // Without an FTDI bridge the other ports still come first: a COM port of the wrong kind is
    // a clue.
    if (IsAutomatic(entries, 0)) return 0;
    const std::string text = NoPortProblem() + ": " + NoPortChecks();
    err << "error: " << text << "\n";
    g_LogFile.LogMsg("error: %s", text.c_str());  // as every command logs its error
    return 1;
}

void RegisterPortsCommand(CLI::App& app, CliContext& context) {
    const bool byIdNames = SerialPortsHaveByIdNames();
    auto* ports = app.add_subcommand(
        "ports", std::string("List the serial ports: for each FTDI USB bridge its description, "
                             "serial number, ") +
                     (byIdNames ? "/dev/serial/by-id name, " : "") +
                     "and whether it can be opened now (and why not); the other ports with why "
                     "they are left alone");
    ports->footer(
        std::string("The port marked (Automatic) is the one the device commands open without "
                    "--port. ") +
        (byIdNames ? "Pass the By-id name to --port to keep the same bridge whichever USB "
                     "socket it is in. "
                   : "") +
        "Each FTDI bridge is opened for a moment to see whether it can be; other ports are not "
        "opened, since that can disturb the device on them. Exit status 0 when an FTDI bridge is "
        "present, 1 when none is.");
    auto json = std::make_shared<bool>(false);
    ports->add_flag("--json", *json,
                    "Print one JSON document instead (its fields: protocol.md in "
                    "/usr/share/doc/corvane-programmer)");
    ports->callback([&context, json] {
        context.exitCode =
            RunPorts(std::cout, std::cerr, &FindSerialPorts, &ProbeSerialPort, *json);
    });
}

}  // namespace corvane::cli
