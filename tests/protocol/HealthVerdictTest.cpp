/*
 * Checks how raw splitter status and firmware replies become findings, summaries and a pass or
 * fail result in CHealthVerdict. Each test starts an empty verdict, adds one or more replies as
 * bytes, and reads the results back. Findings pile up in the verdict across the calls, so the
 * table tests build a new one for each row. A status reply carries four bytes per splitter from
 * offset 5, and a firmware reply carries three bytes per unit from the same offset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/HealthVerdict.h"

namespace corvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps the order of the findings, so the comparisons below also fix the order in which they are
// reported.
std::vector<std::string> Texts(const CHealthVerdict& verdict) {
    std::vector<std::string> texts;
    for (const HealthFinding& f : verdict.Findings()) texts.push_back(f.text);
    return texts;
}

TEST(HealthVerdictTest, FieldCodes) {
    // Alarm contacts: NORMAL, TROUBLE, ACTIVE, no text.
    EXPECT_EQ(AlarmContactHealth(0), Health::kNormal);
    EXPECT_EQ(AlarmContactHealth(1), Health::kFault);
    EXPECT_EQ(AlarmContactHealth(2), Health::kRemark);
    // Code 3 counts as a fault although it has no text of its own; only ACTIVE is the milder
    // remark.
    EXPECT_EQ(AlarmContactHealth(3), Health::kFault);
    // For these two fields each nonzero code up to 3 is a fault, with no remark level.
    for (unsigned code = 1; code < 4; ++code) {
        EXPECT_EQ(Rs485PortHealth(code), Health::kFault) << code;
        EXPECT_EQ(LineStateHealth(code), Health::kFault) << code;
    }
    EXPECT_EQ(Rs485PortHealth(0), Health::kNormal);
    EXPECT_EQ(LineStateHealth(0), Health::kNormal);
}

TEST(HealthVerdictTest, StatusReplies) {
    struct Row {
        const char* what;
        Bytes payload;
        std::vector<std::string> findings;
        std::string summary;
        // Kept apart from passes because an active alarm is no fault and still fails the check.
        bool faults;
        bool passes;
    };
    // In a record the first byte is 1 when the splitter does not answer, the second holds alarm
    // contacts and RS485 ports, the third the zones and the fourth the expansion lines, two bits
    // per field from the low end. So 0x04 in the third byte is code 1 for zone 2, a minor short,
    // and 0x80 is code 2 for zone 4, open. A reply without a usable record still gives a finding
    // and fails the check.
    const std::vector<Row> rows = {
        {"four normal splitters",
         {0, 0xFD, 6, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {},
         "All 4 splitters answer without faults",
         false,
         true},
        {"one normal splitter",
         {0, 0xFD, 6, 3, 0, 0, 0, 0, 0},
         {},
         "The splitter answers without faults",
         false,
         true},
        {"unreachable, alarm trouble, short, normal",
         {0, 0xFD, 6, 3, 0, 1, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0x04, 0x04, 0, 0, 0, 0},
         {"Splitter Unit 1 does not answer the Zone Controller",
          "Splitter Unit 2: Alarm Contact In TROUBLE", "Splitter Unit 3: Zone 2 MINOR SHORT",
          "Splitter Unit 3: Expansion Out MINOR SHORT"},
         "2 of 4 splitters report faults; 1 of 4 splitters does not answer",
         true,
         false},
        {"active alarm only",
         {0, 0xFD, 6, 3, 0, 0, 0x08, 0, 0, 0, 0, 0, 0},
         {"Splitter Unit 1: Alarm Contact Out ACTIVE"},
         "1 of 2 splitters reports an active alarm",
         false,
         false},
        {"RS485 trouble and an open zone",
         {0, 0xFD, 6, 3, 0, 0, 0xC0, 0x80, 0},
         {"Splitter Unit 1: RS485 Out Port TROUBLE", "Splitter Unit 1: Zone 4 OPEN"},
         "1 of 1 splitters reports faults",
         true,
         false},
        {"record cut short",
         {0, 0xFD, 6, 3, 0, 0, 0},
         {"Splitter Unit 1: its status record is cut short"},
         "1 of 1 splitters reports faults",
         true,
         false},
        {"no splitters detected",
         {0, 0xFD, 6, 3, 2},
         {"The Zone Controller detected no splitters"},
         "No splitters were reported",
         true,
         false},
        {"no records",
         {0, 0xFD, 6, 3, 0},
         {"The splitter status reply lists no splitters"},
         "No splitters were reported",
         true,
         false},
        {"refused",
         {0, 0xFD, 6, 3, 5},
         {"The splitter status query was answered with status "
          "ZC_NUM_DEVICES_MISMATCH"},
         "No splitters were reported",
         true,
         false},
        {"no status byte",
         {0, 0xFD, 6, 3},
         {"The splitter status reply holds no status"},
         "No splitters were reported",
         true,
         false},
    };
    for (const Row& row : rows) {
        // A verdict carried over from the row before would still hold that row's findings.
        CHealthVerdict verdict;
        verdict.AddStatusReply(row.payload);
        EXPECT_EQ(Texts(verdict), row.findings) << row.what;
        EXPECT_EQ(verdict.StatusSummary(), row.summary) << row.what;
        EXPECT_EQ(verdict.HasFaults(), row.faults) << row.what;
        EXPECT_EQ(verdict.PassesCheck(), row.passes) << row.what;
    }
}

TEST(HealthVerdictTest, SplitterCounts) {
    CHealthVerdict verdict;
    // Unit 1 is silent, unit 2 has 0x01 (alarm contact trouble) and 0x02 (zone 1 open), and unit 3
    // is normal. Unit 2 has two findings but counts once as faulty, and the silent unit is counted
    // separately.
    verdict.AddStatusReply(Bytes{0, 0xFD, 6, 3, 0, 1, 0, 0, 0, 0, 0x01, 0x02, 0, 0, 0, 0, 0});
    EXPECT_EQ(verdict.Splitters(), 3);
    EXPECT_EQ(verdict.FaultySplitters(), 1);
    EXPECT_EQ(verdict.SilentSplitters(), 1);
    // Stops the test here if findings are missing, since index 2 is read below.
    ASSERT_EQ(verdict.Findings().size(), 3u);
    EXPECT_EQ(verdict.Findings()[0].unit, 1);
    EXPECT_EQ(verdict.Findings()[2].unit, 2);
    EXPECT_EQ(verdict.Findings()[2].text, "Splitter Unit 2: Zone 1 OPEN");
}

TEST(HealthVerdictTest, FirmwareReplies) {
    struct Row {
        const char* what;
        Bytes payload;
        std::string summary;
        bool differs;
        bool passes;
    };
    // Each group is unit, major, minor: 1, 1, 4 is unit 1 with 01.04. Unit 0 is the controller;
    // its 2, 7 is left out of both the summary and the comparison. Versions are listed in the
    // order first met, so 01.04 on units 1 and 3 comes before 01.03 on 2 and 4. A refused query
    // has no summary either, but unlike the controller-only reply it does not pass.
    const std::vector<Row> rows = {
        {"same firmware",
         {0, 0xFD, 6, 1, 0, 0, 2, 7, 1, 1, 4, 2, 1, 4, 3, 1, 4},
         "All 3 splitters run firmware 01.04",
         false,
         true},
        {"mixed firmware",
         {0, 0xFD, 6, 1, 0, 0, 2, 7, 1, 1, 4, 2, 1, 3, 3, 1, 4, 4, 1, 3},
         "The splitters' firmware differs: 01.04 on units 1, 3; 01.03 on units 2, 4",
         true,
         false},
        {"controller's version differs from the splitters'",
         {0, 0xFD, 6, 1, 0, 0, 2, 7, 1, 1, 4},
         "The splitter runs firmware 01.04",
         false,
         true},
        {"controller only", {0, 0xFD, 6, 1, 0, 0, 2, 7}, "", false, true},
        {"refused", {0, 0xFD, 6, 1, 2}, "", false, false},
    };
    for (const Row& row : rows) {
        CHealthVerdict verdict;
        verdict.AddFirmwareReply(row.payload);
        EXPECT_EQ(verdict.FirmwareSummary(), row.summary) << row.what;
        EXPECT_EQ(verdict.FirmwareDiffers(), row.differs) << row.what;
        EXPECT_EQ(verdict.PassesCheck(), row.passes) << row.what;
        // Mixed firmware is a remark, not a fault.
        if (row.differs) {
            EXPECT_FALSE(verdict.HasFaults()) << row.what;
        }
    }
}

TEST(HealthVerdictTest, VerdictLineCountsBothReplies) {
    CHealthVerdict verdict;
    // An empty verdict already reads as faultless, so this line alone does not show that any reply
    // came in.
    EXPECT_EQ(verdict.VerdictLine(), "All units answer without faults");
    // Unit 1 has 01.04 and unit 2 has 01.03, which is the one remark; a remark is added to the
    // good verdict without replacing it.
    verdict.AddFirmwareReply(Bytes{0, 0xFD, 6, 1, 0, 1, 1, 4, 2, 1, 3});
    EXPECT_EQ(verdict.VerdictLine(), "All units answer without faults; remarks: 1");
    verdict.AddStatusReply(Bytes{0, 0xFD, 6, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    // The second fault, after silent unit 1 in the status reply. Once there are faults the line
    // changes to counts, and the firmware remark from the first reply is still included.
    verdict.AddNoAnswer("serial numbers");
    EXPECT_EQ(verdict.VerdictLine(), "Faults: 2; remarks: 1");
    EXPECT_EQ(verdict.Findings().back().text,
              "The Zone Controller did not answer the serial numbers query");
}

}  // namespace
}  // namespace corvane::test
