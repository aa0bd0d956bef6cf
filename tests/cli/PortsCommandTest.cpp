// corvane ports on a faked set of FTDI ports: pseudo-terminals stand in for the bridges.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/PortsCommand.h"
#include "platform/posix/TtyOpen.h"
#include "support/PtyPair.h"

namespace corvane::cli {
namespace {

using test::PtyPair;

// RunPorts takes the port list and the open check as callables, so each test decides which ports
// exist and what each one answers, then compares both streams and the exit code. Pseudo-terminals
// serve where a port must really be opened, and keeping one open with OpenTty makes it busy for
// the next attempt. Expected reasons are built with InUseProblem, PermissionProblem, NoPortProblem
// and NoPortChecks, so their wording is not repeated here.
TEST(PortsCommandTest, ListsEachPortWithItsStateAndReason) {
    PtyPair free, busy;
    ASSERT_TRUE(free.Ok() && busy.Ok());
    // Another program holds this one, as the desktop program's link would.
    const TtyOpenResult held = OpenTty(busy.SlavePath());
    // If this open failed, the port would be free and the "in use" lines below would fail for the
    // wrong reason.
    ASSERT_EQ(held.status, FT_OK) << held.problem;

    const std::string locked = "/dev/ttyUSB7";
    // The fields are path, by-id name, description and serial. The FTDI mark is left at its
    // default, which counts the port as a bridge, so each of the three is probed.
    const auto discover = [&] {
        return std::vector<SerialPortInfo>{
            {free.SlavePath(), "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0",
             "FT232R USB UART", "A10K1234"},
            {busy.SlavePath(), "", "USB <-> Serial", "B2"},
            {locked, "", "", ""},
        };
    };
    // Root passes every permission check, so the one denied port is answered here; the
    // others are opened for real.
    const auto probe = [&](const std::string& path) {
        return path == locked ? PermissionProblem(path, "dialout") : ProbeSerialPort(path);
    };

    std::ostringstream out, err;
    // One usable port among three gives 0 here: ports that cannot be opened are reported in their
    // own State line and not on the error stream.
    EXPECT_EQ(RunPorts(out, err, discover, probe), 0);
    // The descriptor has to stay open until RunPorts returns, otherwise the busy port would be
    // listed as ready.
    CloseTty(held.fd);
    EXPECT_EQ(err.str(), "");
    // Only the first port is marked (Automatic), and an empty field is printed as (none) instead
    // of dropping its line.
    EXPECT_EQ(out.str(),
              free.SlavePath() +
                  "  (Automatic)\n"
                  "  Description: FT232R USB UART\n"
                  "  Serial:      A10K1234\n"
                  "  By-id:       /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0\n"
                  "  State:       ready\n" +
                  busy.SlavePath() +
                  "\n"
                  "  Description: USB <-> Serial\n"
                  "  Serial:      B2\n"
                  "  By-id:       (none)\n"
                  "  State:       cannot be opened: " +
                  InUseProblem(busy.SlavePath()) +
                  "\n"
                  "/dev/ttyUSB7\n"
                  "  Description: (none)\n"
                  "  Serial:      (none)\n"
                  "  By-id:       (none)\n"
                  "  State:       cannot be opened: " +
                  PermissionProblem(locked, "dialout") + "\n");
}

TEST(PortsCommandTest, ProbeLeavesTheFreePortFreeAndGivesTheBackendsReasons) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    // An empty answer means that the port could be opened; any other text is the reason it could
    // not.
    EXPECT_EQ(ProbeSerialPort(pty.SlavePath()), "");
    // Closed again: the link can still have it.
    const TtyOpenResult again = OpenTty(pty.SlavePath());
    EXPECT_EQ(again.status, FT_OK) << again.problem;
    // The hold counts even though both opens come from this same process.
    EXPECT_EQ(ProbeSerialPort(pty.SlavePath()), InUseProblem(pty.SlavePath()));
    CloseTty(again.fd);

    const std::string gone = "/dev/corvane-no-such-port";
    // Only the path is looked for, so the rest of the message may change freely.
    EXPECT_NE(ProbeSerialPort(gone).find(gone), std::string::npos);
}

TEST(PortsCommandTest, NoPortIsAnErrorWithTheBackendsText) {
    std::ostringstream out, err;
    int probes = 0;
    // With nothing found, the text form prints only to the error stream and returns 1. The counter
    // shows that the probe is not called for a port that does not exist.
    EXPECT_EQ(RunPorts(
                  out, err, [] { return std::vector<SerialPortInfo>{}; },
                  [&](const std::string&) {
                      ++probes;
                      return std::string();
                  }),
              1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "error: " + NoPortProblem() + ": " + NoPortChecks() + "\n");
    EXPECT_EQ(probes, 0);
}

TEST(PortsCommandTest, JsonCarriesEveryValueOfTheLines) {
    const auto discover = [] {
        return std::vector<SerialPortInfo>{
            {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0",
             "FT232R USB UART", "A10K1234"},
            {"/dev/ttyUSB1", "", "", ""},
        };
    };
    // The first port gets an empty answer and becomes ready with a null problem; the second gets a
    // reason and becomes not ready.
    const auto probe = [](const std::string& path) {
        return path == "/dev/ttyUSB1" ? PermissionProblem(path, "dialout") : std::string();
    };
    std::ostringstream out, err;
    // The fifth argument selects JSON. A port that cannot be opened leaves the exit code at 0, as
    // in the text form.
    EXPECT_EQ(RunPorts(out, err, discover, probe, true), 0);
    EXPECT_EQ(err.str(), "");
    // The whole document is compared, so field order and indentation are fixed as well. What the
    // text form shows as (none) is null here.
    EXPECT_EQ(
        out.str(),
        "{\n"
        "  \"ports\": [\n"
        "    {\n"
        "      \"path\": \"/dev/ttyUSB0\",\n"
        "      \"automatic\": true,\n"
        "      \"ftdi\": true,\n"
        "      \"description\": \"FT232R USB UART\",\n"
        "      \"serial\": \"A10K1234\",\n"
        "      \"byId\": \"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0\",\n"
        "      \"ready\": true,\n"
        "      \"problem\": null\n"
        "    },\n"
        "    {\n"
        "      \"path\": \"/dev/ttyUSB1\",\n"
        "      \"automatic\": false,\n"
        "      \"ftdi\": true,\n"
        "      \"description\": null,\n"
        "      \"serial\": null,\n"
        "      \"byId\": null,\n"
        "      \"ready\": false,\n"
        "      \"problem\": \"" +
            PermissionProblem("/dev/ttyUSB1", "dialout") +
            "\"\n"
            "    }\n"
            "  ]\n"
            "}\n");
    // No port: still one document, and the error.
    std::ostringstream none, noneErr;
    // Standard output stays parseable with an empty list, while the error text and the code 1 are
    // the same as without JSON.
    EXPECT_EQ(RunPorts(
                  none, noneErr, [] { return std::vector<SerialPortInfo>{}; },
                  [](const std::string&) { return std::string(); }, true),
              1);
    EXPECT_EQ(none.str(), "{\n  \"ports\": []\n}\n");
    EXPECT_EQ(noneErr.str(), "error: " + NoPortProblem() + ": " + NoPortChecks() + "\n");
}

TEST(PortsCommandTest, StablePathPrefersTheById) {
    // A ttyUSB number can change when adapters are plugged in again, while the by-id name follows
    // the adapter, so it wins when present; otherwise the plain path is used.
    EXPECT_EQ(StablePath({"/dev/ttyUSB0", "/dev/serial/by-id/x", "", ""}), "/dev/serial/by-id/x");
    EXPECT_EQ(StablePath({"/dev/ttyUSB0", "", "", ""}), "/dev/ttyUSB0");
}

}  // namespace
}  // namespace corvane::cli
