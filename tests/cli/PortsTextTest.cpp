// corvane ports on a given port list, on every system: the by-id line only where the system
// has such names, the JSON document's fields the same everywhere.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/PortsCommand.h"
#include "platform/SerialD2xx.h"

namespace corvane::cli {
namespace {

// The port lists are fixed and the probes answer from memory, so no real port is touched and the
// same text is expected on each system. The two flags after the probe choose JSON and say whether
// the system has by-id names; leaving the second out takes the system's own answer. Between them
// the tests cover the order of ports, which ones are probed, and the exit code.
const auto kDiscover = [] {
    return std::vector<SerialPortInfo>{{"COM5", "", "FT232R USB UART", "A10K1234"}};
};
// Each port asked about counts as ready, since an empty answer means no problem.
const auto kProbe = [](const std::string&) { return std::string(); };

TEST(PortsTextTest, WithoutByIdNamesTheLineIsLeftOutAndTheJsonKeepsItsField) {
    std::ostringstream out, err;
    EXPECT_EQ(RunPorts(out, err, kDiscover, kProbe, false, false), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(),
              "COM5  (Automatic)\n"
              "  Description: FT232R USB UART\n"
              "  Serial:      A10K1234\n"
              "  State:       ready\n");

    std::ostringstream json;
    EXPECT_EQ(RunPorts(json, err, kDiscover, kProbe, true, false), 0);
    // Searching for three neighbouring fields at once also fixes the place of byId between serial
    // and ready.
    EXPECT_NE(json.str().find("      \"serial\": \"A10K1234\",\n"
                              "      \"byId\": null,\n"
                              "      \"ready\": true,\n"),
              std::string::npos)
        << json.str();
}

TEST(PortsTextTest, TheSystemsOwnListShowsTheLineExactlyWhereItHasByIdNames) {
    std::ostringstream out, err;
    EXPECT_EQ(RunPorts(out, err, kDiscover, kProbe), 0);
    // Comparing the two truth values catches both a missing line and one too many. The port has no
    // by-id name, so the line, where shown, reads (none).
    EXPECT_EQ(out.str().find("  By-id:       (none)\n") != std::string::npos,
              SerialPortsHaveByIdNames())
        << out.str();
}

// Windows lists every COM port: the FTDI bridges come first and are tried; the others are
// listed with why they are left alone and never opened (that can reset the device on them).
TEST(PortsTextTest, EveryPortIsListedAndOnlyTheFtdiBridgesAreOpened) {
    std::vector<SerialPortInfo> found = {
        {"COM10", "", "USB Serial Port", "A10K1234", true},
        {"COM1", "", "Communications Port", "", false},
        {"COM4", "", "USB Serial Port", "A10K9999", true},
        {"COM12", "", "", "", false},
    };
    // Bridges go ahead of other ports, and within each group the number counts, not the spelling:
    // COM4 comes before COM10, which a plain text comparison would turn round.
    SortSerialPorts(found);
    std::vector<std::string> probed;
    const auto probe = [&](const std::string& name) {
        probed.push_back(name);
        return name == "COM10" ? "COM10 is in use by another program" : "";
    };
    std::ostringstream out, err;
    EXPECT_EQ(RunPorts(
                  out, err, [&] { return found; }, probe, false, false),
              0);
    // The recorded names prove that COM1 and COM12 were never handed to the probe, and that
    // probing follows the sorted order.
    EXPECT_EQ(probed, (std::vector<std::string>{"COM4", "COM10"}));
    EXPECT_EQ(err.str(), "");
    // COM4 is the automatic choice only because sorting put it first; COM10 led the list as found.
    EXPECT_EQ(out.str(),
              "COM4  (Automatic)\n"
              "  Description: USB Serial Port\n"
              "  Serial:      A10K9999\n"
              "  State:       ready\n"
              "COM10\n"
              "  Description: USB Serial Port\n"
              "  Serial:      A10K1234\n"
              "  State:       cannot be opened: COM10 is in use by another program\n"
              "COM1\n"
              "  Description: Communications Port\n"
              "  Serial:      (none)\n"
              "  State:       not an FTDI bridge: left alone unless named as the port\n"
              "COM12\n"
              "  Description: (none)\n"
              "  Serial:      (none)\n"
              "  State:       not an FTDI bridge: left alone unless named as the port\n");
}

TEST(PortsTextTest, OtherPortsWithoutAnFtdiBridgeAreListedBeforeTheError) {
    const auto others = [] {
        return std::vector<SerialPortInfo>{{"COM1", "", "Communications Port", "", false}};
    };
    std::ostringstream out, err;
    // Ports are listed, yet the result is 1 because none of them is an FTDI bridge.
    EXPECT_EQ(RunPorts(out, err, others, kProbe, false, false), 1);
    // A find at position 0 means "starts with". The line break straight after the name also shows
    // that COM1 is not marked (Automatic).
    EXPECT_EQ(out.str().rfind("COM1\n", 0), 0u) << out.str();
    EXPECT_NE(err.str().find("error: " + NoPortProblem()), std::string::npos);

    std::ostringstream json, jsonErr;
    EXPECT_EQ(RunPorts(json, jsonErr, others, kProbe, true, false), 1);
    EXPECT_NE(json.str().find("      \"automatic\": false,\n"
                              "      \"ftdi\": false,\n"),
              std::string::npos)
        << json.str();
    // Here ready has a third value: null for a port that was not tried. The problem is null as
    // well, so a null problem alone does not mean that a port is ready.
    EXPECT_NE(json.str().find("      \"ready\": null,\n"
                              "      \"problem\": null\n"),
              std::string::npos)
        << json.str();
}

}  // namespace
}  // namespace corvane::cli
