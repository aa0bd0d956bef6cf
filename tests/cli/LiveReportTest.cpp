// corvane report --live end to end: the programs against corvane-zcsim describing a hotel
// (class B, four splitters) whose units report faults. The JSON carries the verdict and every
// marked fault, the HTML and the PDF the same fields, and typed names stay Unicode throughout.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "document/SetupFile.h"
#include "protocol/SafeSend.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace corvane::cli {
namespace {

using namespace std::chrono_literals;
using corvane::test::ChildProcess;
using corvane::test::CTempFolder;
using corvane::test::ProgramResult;
using corvane::test::ReadTextFile;
using corvane::test::RunProgram;
using Json = nlohmann::json;

// Each test runs the command-line program as a child process against a simulator that SetUp has
// already started, and the two meet at the path zc inside a temporary folder. The setup file, the
// unit description, the program's state and the reports all live in that folder. What one command
// records is therefore there for the next command of the same test, and the order of commands
// inside a test matters. A test sends a setup to the simulator, asks for reports, and compares the
// values it reads back with those in Hotel() and kHotelUnits.
const std::string kSite = "H\xC3\xB4tel du Lac \xE2\x80\x94 \xE6\x9D\xB1\xE9\xA4\xA8";
// A hex escape takes in every hex digit that follows it. These names work because each escape is
// followed by another escape, a space or a letter past f; a name with a letter from a to f there
// needs the literal split in two.
const std::string kCustomer = "Caf\xC3\xA9 \xC3\x89mile";
const std::string kInstaller = "J\xC3\xB6rg \xC3\x85str\xC3\xB6m";

// Unit 2 unreachable, unit 3's alarm contact in TROUBLE, unit 4 a short on zone 2 and newer
// firmware than the others.
constexpr const char* kHotelUnits = R"({
  "controller": {"firmware": "2.7"},
  "audioClass": 1,
  "splitters": [
    {"firmware": "1.4", "serial": "20417-KS-311"},
    {"firmware": "1.4", "serial": "20418-KS-312", "reachable": false},
    {"firmware": "1.4", "serial": "20419-KS-313", "alarmIn": 1},
    {"firmware": "1.5", "serial": "20420-KS-314", "zones": [0, 1, 0, 0]}
  ]
})";

// The audio class and the splitter count agree with kHotelUnits, so the faults in the report come
// from the units and not from a mismatch between setup and hardware.
CSetup Hotel() {
    CSetup setup;
    setup.settings[kSettingAudioClass] = 1;
    setup.settings[kSettingSplitters] = 4;
    setup.zoneNames[0] = "Lobby";
    setup.zoneNames[1] = "Caf\xE9";  // Latin-1 in the file
    // Zone arrays count from 0 while reports use the logical number: index 0 comes out as Zone 91.
    // Unused component places stay 0 and are printed too, as in "1 2 0 0 0".
    setup.zoneComponents[0] = {1, 2, 0, 0, 0};
    setup.zoneComponents[1] = {3, 4, 5, 0, 0};
    setup.backgroundMusic[0] = 1;
    setup.backgroundMusic[15] = 1;
    return setup;
}

// Returns empty text both when the pipe cannot be opened and when pdftotext fails, so callers must
// check for empty before searching. The path stands between single quotes in a shell command and
// must not contain one itself.
std::string PdfText(const std::string& path) {
    std::string text;
    FILE* pipe = ::popen(("pdftotext -layout '" + path + "' - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    // The buffer is not null-terminated, so the count from fread decides how much is appended:
    // 10000 bytes arrive as 4096, 4096 and 1808.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    // The exit status is known only after closing; text from a run that failed halfway is thrown
    // away rather than returned as if complete.
    if (::pclose(pipe) != 0) return {};
    return text;
}

class LiveReportTest : public ::testing::Test {
  protected:
    // The files must be complete before the simulator starts, because it is given the unit
    // description by path. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(WriteSetupFile(Path("hotel.cvc"), Hotel(), error)) << error;
        { std::ofstream(Path("hotel.json")) << kHotelUnits; }
        ASSERT_TRUE(
            m_sim.Start(CORVANE_ZCSIM_PATH, {"--units", Path("hotel.json"), "--config-file",
                                             Path("controller.zcsim"), "--link", Path("zc")}));
        // Holds the test back until the simulator has printed its first line, for at most five
        // seconds; without it a command could look for the link too early.
        ASSERT_TRUE(m_sim.ReadOutLine(5s).has_value());
    }
    // The simulator must also end with code 0, so a crash on its side fails the test even when
    // each report looked right.
    void TearDown() override { EXPECT_EQ(m_sim.Terminate(), 0); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // The port and the wait are added to each command, refused ones included. XDG_STATE_HOME keeps
    // the recorded state inside the test's folder, and the empty DISPLAY means reports have to
    // come out with no X server to connect to.
    ProgramResult Corvane(std::vector<std::string> args) {
        args.insert(args.end(), {"--port", Path("zc"), "--wait", "3"});
        return RunProgram(CORVANE_CLI_PATH, args,
                          {"XDG_STATE_HOME=" + Path("state"), "QT_QPA_PLATFORM=xcb", "DISPLAY="});
    }

    // Passes --force so that an earlier r.json does not block the report. A wrong exit code is
    // noted without stopping, and the extra options go in ahead of the port.
    Json ReportJson(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"report", "--live",       Path("hotel.cvc"),
                                         "-o",     Path("r.json"), "--force"};
        args.insert(args.end(), extra.begin(), extra.end());
        const ProgramResult result = Corvane(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // With exceptions turned off, unreadable JSON gives a discarded value instead of a throw;
        // the caller can test for it with is_discarded.
        return Json::parse(ReadTextFile(Path("r.json")), nullptr, false);
    }

    CTempFolder m_dir;
    ChildProcess m_sim;
};

TEST_F(LiveReportTest, HotelWithFaultsAfterASendAndATrace) {
    // The send and the trace come before the report because lastProgramming and the LED trace
    // state checked below stem from them.
    ASSERT_EQ(Corvane({"send", Path("hotel.cvc"), "--yes"}).exitCode, 0);
    ASSERT_EQ(Corvane({"trace", "LED", "on"}).exitCode, 0);

    const Json report =
        ReportJson({"--site", kSite, "--customer", kCustomer, "--installer", kInstaller});
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["site"], kSite);
    EXPECT_EQ(report["customer"], kCustomer);
    EXPECT_EQ(report["installer"], kInstaller);
    EXPECT_EQ(report["setup"]["name"], "hotel");
    EXPECT_EQ(report["setup"]["audioClass"], "B");
    EXPECT_EQ(report["setup"]["activeZones"], 16);
    // The single byte E9 of the setup file has become the two UTF-8 bytes C3 A9.
    EXPECT_EQ(report["setup"]["logicalZones"][1]["name"], "Caf\xC3\xA9");
    EXPECT_EQ(report["setup"]["sha256"], FileSha256(Path("hotel.cvc")));
    EXPECT_EQ(report["controller"]["held"], "verified");
    // Both parts of a version are padded to two digits: "2.7" is shown as "02.07", and unit 4's
    // "1.5" as "01.05".
    EXPECT_EQ(report["controller"]["firmware"], "02.07");

    EXPECT_EQ(report["verdict"]["healthy"], false);
    // Units 3 and 4 report faults and unit 2 is silent. The silent unit is counted separately,
    // which is why three problems are listed but only two splitters "report faults".
    EXPECT_EQ(report["verdict"]["summary"],
              "2 of 4 splitters report faults; 1 of 4 splitters does not answer.");
    EXPECT_EQ(
        report["verdict"]["problems"],
        Json({"Splitter Unit 2 does not answer the Zone Controller",
              "Splitter Unit 3: Alarm Contact In TROUBLE", "Splitter Unit 4: Zone 2 MINOR SHORT"}));
    // A firmware difference is a remark and not a problem. Unit 2 takes part in the comparison
    // although it does not answer.
    EXPECT_EQ(report["verdict"]["remarks"],
              Json({"The splitters' firmware differs: 01.04 on units 1, 2, 3; 01.05 on unit 4"}));
    const Json& splitters = report["splitters"];
    ASSERT_EQ(splitters.size(), 4u);
    // Index n holds unit n + 1. A unit without faults still has its list, empty rather than
    // absent.
    EXPECT_EQ(splitters[0]["faults"], Json::array());
    EXPECT_EQ(splitters[1]["reachable"], false);
    EXPECT_EQ(splitters[1]["faults"], Json({"not reachable"}));
    EXPECT_EQ(splitters[2]["faults"], Json({"Alarm Contact In: TROUBLE"}));
    EXPECT_EQ(splitters[2]["status"]["Alarm Contact In"], "TROUBLE");
    EXPECT_EQ(splitters[3]["faults"], Json({"Zone 2: MINOR SHORT"}));
    EXPECT_EQ(splitters[3]["firmware"], "01.05");
    EXPECT_EQ(splitters[3]["serial"], "20420-KS-314");

    EXPECT_EQ(report["traces"][2]["label"], "LED");
    EXPECT_EQ(report["traces"][2]["state"], "on");
    // A trace that was never switched in this test is "not known", which is different from off.
    EXPECT_EQ(report["traces"][0]["state"], "not known");
    const Json& last = report["lastProgramming"];
    ASSERT_TRUE(last.is_object()) << report.dump(2);
    EXPECT_EQ(last["result"], "programmed");
    EXPECT_EQ(last["readBack"], "matched");
    EXPECT_EQ(last["sha256"], FileSha256(Path("hotel.cvc")));
    EXPECT_EQ(report["program"]["name"], "RK7 Corvane Programmer");
    // "2027-01-03 14:02:11 +01:00"
    EXPECT_EQ(report["madeAt"].get<std::string>().size(), 26u) << report["madeAt"];

    // Entered once: the next reports of this installation know who it is for.
    const ProgramResult html = Corvane(
        {"report", "--live", Path("hotel.cvc"), "-o", Path("r.html"), "--installer", "Ann"});
    ASSERT_EQ(html.exitCode, 0) << html.err;
    EXPECT_NE(
        html.out.find("Verdict: 2 of 4 splitters report faults; 1 of 4 splitters does not answer."),
        std::string::npos)
        << html.out;
    const std::string page = ReadTextFile(Path("r.html"));
    // This run was given only the installer, so the site and the customer must come from what the
    // JSON run stored.
    for (const std::string& expected :
         {kSite, kCustomer, std::string("Ann"), std::string("verified"), std::string("02.07"),
          std::string("20420-KS-314"), std::string("FAULT: Alarm Contact In: TROUBLE"),
          std::string("FAULT: Zone 2: MINOR SHORT"),
          std::string("FAULT: does not answer the Zone Controller"),
          std::string("firmware differs"), std::string("Caf\xC3\xA9"), std::string("Signature:"),
          std::string("programmed"), FileSha256(Path("hotel.cvc"))})
        EXPECT_NE(page.find(expected), std::string::npos) << expected;
    EXPECT_EQ(page.find(kInstaller), std::string::npos);  // replaced by the one given

    // No names are given at all here, so "Ann" can only come from the HTML run before it; swapping
    // the two reports would break the check.
    const ProgramResult pdf = Corvane({"report", "--live", Path("hotel.cvc"), "-o", Path("r.pdf")});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err;
    const std::string text = PdfText(Path("r.pdf"));
    ASSERT_FALSE(text.empty());
    // A phrase is found only if it stays on one line of the extracted text, so a layout change
    // that wraps it fails here too.
    for (const std::string& expected :
         {std::string("Commissioning report"), kCustomer, std::string("Ann"),
          std::string("2 of 4 splitters report faults"), std::string("TROUBLE"),
          std::string("MINOR SHORT"), std::string("Signature")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The working copy of the page is gone.
    for (const auto& entry :
         std::filesystem::directory_iterator(m_dir.Path() / "state" / "RK7 Corvane Programmer"))
        EXPECT_NE(entry.path().extension(), ".html") << entry.path();
}

TEST_F(LiveReportTest, ControllerHoldingAnotherSetupListsTheDifferences) {
    CSetup other = Hotel();
    // Only the second component of the first zone differs from Hotel(), so exactly one difference
    // is expected.
    other.zoneComponents[0] = {1, 0, 0, 0, 0};
    std::string error;
    ASSERT_TRUE(WriteSetupFile(Path("other.cvc"), other, error)) << error;
    ASSERT_EQ(Corvane({"send", Path("other.cvc"), "--yes"}).exitCode, 0);
    const Json report = ReportJson();
    EXPECT_EQ(report["controller"]["held"], "differs");
    EXPECT_EQ(report["controller"]["differences"],
              Json({"Zone 91 \"Lobby\": controller 1 0 0 0 0, setup 1 2 0 0 0"}));
    // The last programming names the file that was sent, not the one the report compares against.
    EXPECT_TRUE(report["lastProgramming"]["file"].get<std::string>().ends_with("other.cvc"));
    EXPECT_EQ(report["site"], "");
}

TEST_F(LiveReportTest, RefusalsBeforeTheController) {
    ProgramResult result = Corvane({"report", "--live", Path("hotel.cvc"), "-o", Path("r.txt")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(".json, .html or .pdf"), std::string::npos) << result.err;
    result = Corvane({"report", "--live", Path("missing.cvc"), "-o", Path("r.json")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("missing.cvc"), std::string::npos) << result.err;
    { std::ofstream(Path("r.json")) << "keep"; }
    // Without --force an existing output file is refused, and its content must survive the
    // attempt.
    result = Corvane({"report", "--live", Path("hotel.cvc"), "-o", Path("r.json")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(ReadTextFile(Path("r.json")), "keep");
}

}  // namespace
}  // namespace corvane::cli
