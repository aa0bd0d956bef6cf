/*
 * Feeds hand-built system information payloads through the reply router and checks what reaches
 * the output list and the message boxes. A payload has a five-byte head, whose fourth byte selects
 * the reply (1 firmware, 3 status, 4 serial numbers) and whose fifth is the status, and the
 * records follow it. Most tests run a table of rows through one fixture, so the output recorder is
 * cleared before each row, while the message boxes add up and are counted once at the end. Status
 * 0 lets the records through; the rows with another status expect a fixed notice or nothing.
 */
#include <gtest/gtest.h>

#include "ReplyFixture.h"
#include "protocol/SystemInfoReplies.h"

namespace corvane::test {
namespace {

using Lines_t = std::vector<std::string>;

class SystemInfoRepliesTest : public ReplyFixture {
  protected:
    Lines_t LinesOf(const Bytes& payload) {
        // Rows of one test share the recorder; without this a row would be compared with the lines
        // of the rows before it as well.
        output.Clear();
        Deliver(payload);
        return Lines();
    }
};

// What a reachable first unit with three zero field bytes prints, including the empty line that
// closes a complete unit. The rows with a cut record expect no such empty line.
const Lines_t kUnit1AllNormal = {
    "Splitter Unit 1 Status Information is as follows",
    "- Alarm Contact In: NORMAL, Alarm Contact Out: NORMAL",
    "- RS485 In Port: NORMAL, RS485 Out Port: NORMAL",
    "- Zone 1: NORMAL, Zone 2: NORMAL, Zone 3: NORMAL, Zone 4: NORMAL",
    "- Expansion In: NORMAL, Expansion Out: NORMAL",
    "",
};

// The first list is taken by value, so appending changes a copy and the shared constant stays as
// it is.
Lines_t Concat(Lines_t a, const Lines_t& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Records are three bytes: unit, major, minor, where unit 0 is the zone controller. The minor part
// is padded to two digits and so is a short major part: 10, 3 reads 10.03 and 123, 7 reads 123.07.
// The closing line speaks of splitters alone, so a reply that yields just the controller has none.
TEST_F(SystemInfoRepliesTest, FirmwareVersions) {
    struct Row {
        const char* what;
        Bytes payload;
        Lines_t lines;
    };
    const Lines_t both = {"Zone Controller Firmware version: 01.05",
                          "Splitter Unit 2 Firmware version: 10.03",
                          "The splitter runs firmware 10.03"};
    // A trailing piece shorter than three bytes is dropped without a line. Where splitters differ,
    // the closing line groups the units by version: units 1 and 3 on 01.04, unit 2 on 01.03.
    // Statuses 2 and 12 print nothing although a complete record follows.
    const std::vector<Row> rows = {
        {"two records", {0, 0xFD, 6, 1, 0, 0, 1, 5, 2, 10, 3}, both},
        {"incomplete second record", {0, 0xFD, 6, 1, 0, 0, 1, 5, 2, 10}, {both[0]}},
        {"leftover byte ignored", {0, 0xFD, 6, 1, 0, 0, 1, 5, 2, 10, 3, 7}, both},
        {"no records", {0, 0xFD, 6, 1, 0}, {}},
        {"three-digit unit and version",
         {0, 0xFD, 6, 1, 0, 200, 123, 7},
         {"Splitter Unit 200 Firmware version: 123.07", "The splitter runs firmware 123.07"}},
        {"mixed splitter firmware",
         {0, 0xFD, 6, 1, 0, 1, 1, 4, 2, 1, 3, 3, 1, 4},
         {"Splitter Unit 1 Firmware version: 01.04", "Splitter Unit 2 Firmware version: 01.03",
          "Splitter Unit 3 Firmware version: 01.04",
          "The splitters' firmware differs: 01.04 on units 1, 3; 01.03 on unit 2"}},
        {"status 2 shows nothing", {0, 0xFD, 6, 1, 2, 0, 1, 5}, {}},
        {"status 12 shows nothing", {0, 0xFD, 6, 1, 12, 0, 1, 5}, {}},
    };
    for (const Row& row : rows) EXPECT_EQ(LinesOf(row.payload), row.lines) << row.what;
    EXPECT_EQ(boxes.Count(), 0u);
}

// Records are four bytes without a unit number; their position gives it. A first byte other than 0
// means the controller could not reach the unit. The next three bytes hold two-bit codes, lowest
// bits first: 0x06 is 2 for Alarm Contact In (ACTIVE) and 1 for Alarm Contact Out (TROUBLE), and
// 0xE4 gives zones 1 to 4 the codes 0, 1, 2, 3.
TEST_F(SystemInfoRepliesTest, SplitterStatus) {
    struct Row {
        const char* what;
        Bytes payload;
        Lines_t lines;
        std::string summary;  // the closing line, none when empty
    };
    // A unit cut short counts as faulty and also in the total, even when no field of it was shown.
    // A unit that cannot be reached gets the other wording.
    const std::string one = "1 of 1 splitters reports faults";
    const std::string cut = "1 of 2 splitters reports faults";
    const std::string silent = "1 of 2 splitters does not answer";
    const std::string fail2 =
        "Zone Controller failed to communicate with Splitter Unit 2. No status information "
        "available for this splitter.";
    // The same code reads differently by field: 1 is TROUBLE on an alarm contact but UNKNOWN on an
    // RS485 port, where 3 is TROUBLE. UNKNOWN counts as a fault in the summary. A cut record of
    // one or two bytes shows its heading alone; with three bytes the contacts and ports appear,
    // but not the zones. For a failed unit the first byte is enough, and 7 serves as well as 1.
    const std::vector<Row> rows = {
        {"normal unit then failed unit",
         {0, 0xFD, 6, 3, 0, 0, 0x00, 0x00, 0x00, 1},
         Concat(kUnit1AllNormal, {fail2}),
         silent},
        {"every field code",
         {0, 0xFD, 6, 3, 0, 0, 0x06, 0xE4, 0x0E},
         {"Splitter Unit 1 Status Information is as follows",
          "- Alarm Contact In: ACTIVE, Alarm Contact Out: TROUBLE",
          "- RS485 In Port: NORMAL, RS485 Out Port: NORMAL",
          "- Zone 1: NORMAL, Zone 2: MINOR SHORT, Zone 3: OPEN, Zone 4: MAJOR SHORT",
          "- Expansion In: OPEN, Expansion Out: MAJOR SHORT", ""},
         one},
        {"codes without a text",
         {0, 0xFD, 6, 3, 0, 0, 0x5F, 0x00, 0x00},
         {"Splitter Unit 1 Status Information is as follows",
          "- Alarm Contact In: UNKNOWN, Alarm Contact Out: UNKNOWN",
          "- RS485 In Port: UNKNOWN, RS485 Out Port: UNKNOWN",
          "- Zone 1: NORMAL, Zone 2: NORMAL, Zone 3: NORMAL, Zone 4: NORMAL",
          "- Expansion In: NORMAL, Expansion Out: NORMAL", ""},
         one},
        {"RS485 trouble",
         {0, 0xFD, 6, 3, 0, 0, 0xF0, 0, 0},
         {"Splitter Unit 1 Status Information is as follows",
          "- Alarm Contact In: NORMAL, Alarm Contact Out: NORMAL",
          "- RS485 In Port: TROUBLE, RS485 Out Port: TROUBLE",
          "- Zone 1: NORMAL, Zone 2: NORMAL, Zone 3: NORMAL, Zone 4: NORMAL",
          "- Expansion In: NORMAL, Expansion Out: NORMAL", ""},
         one},
        {"last record of one byte",
         {0, 0xFD, 6, 3, 0, 0, 0, 0, 0, 0},
         Concat(kUnit1AllNormal, {"Splitter Unit 2 Status Information is as follows"}),
         cut},
        {"last record of two bytes",
         {0, 0xFD, 6, 3, 0, 0, 0, 0, 0, 0, 0},
         Concat(kUnit1AllNormal, {"Splitter Unit 2 Status Information is as follows"}),
         cut},
        {"last record of three bytes",
         {0, 0xFD, 6, 3, 0, 0, 0, 0, 0, 0, 0x01, 0xFF},
         Concat(kUnit1AllNormal, {"Splitter Unit 2 Status Information is as follows",
                                  "- Alarm Contact In: TROUBLE, Alarm Contact Out: NORMAL",
                                  "- RS485 In Port: NORMAL, RS485 Out Port: NORMAL"}),
         cut},
        {"failed last record of one byte",
         {0, 0xFD, 6, 3, 0, 0, 0, 0, 0, 7},
         Concat(kUnit1AllNormal, {fail2}),
         silent},
        {"status 2",
         {0, 0xFD, 6, 3, 2, 0, 0, 0, 0},
         {"Splitter Status Result(s): No splitters were detected."},
         ""},
        {"status 2 without records",
         {0, 0xFD, 6, 3, 2},
         {"Splitter Status Result(s): No splitters were detected."},
         ""},
        {"other status", {0, 0xFD, 6, 3, 5, 0, 0, 0, 0}, {}, ""},
    };
    for (const Row& row : rows) {
        Lines_t expected = row.lines;
        // Pushing an empty summary would demand an extra blank line from replies that print none.
        if (!row.summary.empty()) expected.push_back(row.summary);
        EXPECT_EQ(LinesOf(row.payload), expected) << row.what;
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

// Each line of a unit is marked as the health rule judges it; the summary closes the results.
TEST_F(SystemInfoRepliesTest, StatusLinesAreMarked) {
    using M = LineMark;
    struct Row {
        const char* what;
        Bytes payload;
        std::vector<M> marks;
    };
    // One mark per line, in order: heading, four field lines, blank line, summary. The heading and
    // the summary take the worst mark found in the unit, so 0x01 and 0x04 mark both as faults,
    // while the RS485 and expansion lines stay unmarked. With nothing wrong the summary alone is
    // marked good.
    const std::vector<Row> rows = {
        {"all normal",
         {0, 0xFD, 6, 3, 0, 0, 0, 0, 0},
         {M::kNone, M::kNone, M::kNone, M::kNone, M::kNone, M::kNone, M::kGood}},
        {"alarm trouble, short on zone 2",
         {0, 0xFD, 6, 3, 0, 0, 0x01, 0x04, 0x00},
         {M::kFault, M::kFault, M::kNone, M::kFault, M::kNone, M::kNone, M::kFault}},
        {"active alarm contact is a remark",
         {0, 0xFD, 6, 3, 0, 0, 0x02, 0, 0},
         {M::kRemark, M::kRemark, M::kNone, M::kNone, M::kNone, M::kNone, M::kRemark}},
        {"unreachable splitter", {0, 0xFD, 6, 3, 0, 1, 0, 0, 0}, {M::kFault, M::kFault}},
    };
    for (const Row& row : rows) {
        output.Clear();
        Deliver(row.payload);
        EXPECT_EQ(output.Marks(), row.marks) << row.what;
    }
}

// Records are eight bytes: a signed four-byte number, two letters and an unsigned two-byte number,
// low byte first. So 40 42 0F 00 reads 1000000 and 39 30 reads 12345. A zero in either number
// makes the serial invalid. Unlike a firmware record, an incomplete last record still gets a line.
TEST_F(SystemInfoRepliesTest, SerialNumbers) {
    struct Row {
        const char* what;
        Bytes payload;
        Lines_t lines;
    };
    const std::vector<Row> rows = {
        {"one record",
         {0, 0xFD, 6, 4, 0, 0x7B, 0, 0, 0, 'A', 'B', 0x07, 0x00},
         {"Splitter Unit 1 Serial Number: 123-AB-7"}},
        {"last part 0 is invalid",
         {0, 0xFD, 6, 4, 0, 0x7B, 0, 0, 0, 'A', 'B', 0, 0},
         {"Splitter Unit 1 Serial Number: Invalid"}},
        {"first part 0 is invalid",
         {0, 0xFD, 6, 4, 0, 0, 0, 0, 0, 'A', 'B', 1, 0},
         {"Splitter Unit 1 Serial Number: Invalid"}},
        {"signed first part and unsigned last part",
         {0,    0xFD, 6,    4,    0,   0xFF, 0xFF, 0xFF, 0xFF, 'Z', 'Q', 0xFF, 0xFF,  //
          0x40, 0x42, 0x0F, 0x00, 'C', 'D',  0x39, 0x30},
         {"Splitter Unit 1 Serial Number: -1-ZQ-65535",
          "Splitter Unit 2 Serial Number: 1000000-CD-12345"}},
        {"incomplete last record shows as invalid",
         {0, 0xFD, 6, 4, 0, 0x7B, 0, 0, 0, 'A', 'B', 7, 0, 1, 2, 3},
         {"Splitter Unit 1 Serial Number: 123-AB-7", "Splitter Unit 2 Serial Number: Invalid"}},
        {"no records", {0, 0xFD, 6, 4, 0}, {}},
        {"other status", {0, 0xFD, 6, 4, 3, 0x7B, 0, 0, 0, 'A', 'B', 7, 0}, {}},
    };
    for (const Row& row : rows) EXPECT_EQ(LinesOf(row.payload), row.lines) << row.what;
    EXPECT_EQ(boxes.Count(), 0u);
}

// Status 2 is reported here in a box, whereas the status reply writes a line for it. The record
// behind the status must be ignored.
TEST_F(SystemInfoRepliesTest, SerialNumbersWithNoSplittersShowsInformationBox) {
    Deliver({0, 0xFD, 6, 4, 2, 0x7B, 0, 0, 0, 'A', 'B', 7, 0});
    EXPECT_TRUE(Lines().empty());
    const auto calls = boxes.Calls();
    // Stops the test here on a wrong count, since the next lines index the first call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "No splitters were detected.");
    EXPECT_EQ(calls[0].type, MB_ICONINFORMATION);
}

TEST_F(SystemInfoRepliesTest, LinesNeedTheMainForm) {
    // The recorder itself lives on, so its count can show that nothing was written to it once it
    // is detached.
    app.SetOutputList(nullptr);
    Deliver({0, 0xFD, 6, 1, 0, 0, 1, 5});
    Deliver({0, 0xFD, 6, 3, 2});
    Deliver({0, 0xFD, 6, 4, 0, 0x7B, 0, 0, 0, 'A', 'B', 7, 0});
    EXPECT_EQ(output.Count(), 0u);
    // The serial box does not depend on the form.
    Deliver({0, 0xFD, 6, 4, 2});
    EXPECT_EQ(boxes.Count(), 1u);
}

}  // namespace
}  // namespace corvane::test
