// The rules a setup keeps before it may be sent, on the shared table of cases and at their
// edges.

#include <gtest/gtest.h>

#include "document/SetupRules.h"
#include "support/SetupRuleCases.h"

namespace corvane {
namespace {

// Checks the setup rules on whole setups from the shared case table and on single values at the
// edges of each range. Lines turns a setup into rule values once, then describes each problem
// against those same values, so the text comes out in the order FindSetupProblems reports. The
// last test fills the values by hand instead of starting from a setup, which lets it use numbers
// such as 261.
std::vector<std::string> Lines(const CSetup& setup) {
    std::vector<std::string> lines;
    const SetupRuleValues values = RuleValuesOf(setup);
    for (const SetupProblem& problem : FindSetupProblems(values))
        lines.push_back(DescribeSetupProblem(problem, values));
    return lines;
}

TEST(SetupRulesTest, TheSharedCasesGiveTheirLinesAndFirstBox) {
    for (const test::SetupRuleCase& row : test::SetupRuleCases()) {
        EXPECT_EQ(Lines(row.setup), row.problems) << row.name;
        const std::vector<SetupProblem> problems = FindSetupProblems(row.setup);
        // A negative firstCell skips the position check, so such a row is judged by its lines
        // alone. The ASSERT inside guards front(), which is undefined on an empty vector.
        if (row.firstCell >= 0) {
            ASSERT_FALSE(problems.empty()) << row.name;
            const SetupProblem& first = problems.front();
            // Zone and component are flattened into one cell number: zoneIndex 1 with
            // componentIndex 0 is cell 5 at five components a zone.
            EXPECT_EQ(kComponentsPerZone * first.zoneIndex + first.componentIndex, row.firstCell)
                << row.name;
            EXPECT_EQ(SetupProblemBoxText(first), row.firstBox) << row.name;
        }
    }
}

struct RangeRow {
    int audioClass;
    int splitters;
    std::vector<int> pass;
    std::vector<int> fail;
};

TEST(SetupRulesTest, ZoneIdRangeFollowsClassAndSplitters) {
    // Two ranges meet here. Class B admits four ids a splitter, so 17 splitters reach 68, and the
    // splitters' own ids run from 71 to 70 plus their count, so 17 reach 87. Zero passes even with
    // no splitters.
    const std::vector<RangeRow> rows = {
        {0, 2, {0, 1, 4, 71, 72}, {5, 69, 70, 73, -1, 256}},
        {1, 17, {1, 68, 71, 87}, {69, 70, 88, 255}},
        {-1, 3, {0, 71, 73}, {1, 2, 70, 74}},  // no class chosen: only the splitters' own ids
        {1, 0, {0}, {1, 71}},
    };
    for (const RangeRow& row : rows) {
        for (int id : row.pass)
            EXPECT_TRUE(IsZoneIdInRange(id, row.audioClass, row.splitters))
                << id << " class " << row.audioClass << " splitters " << row.splitters;
        for (int id : row.fail)
            EXPECT_FALSE(IsZoneIdInRange(id, row.audioClass, row.splitters))
                << id << " class " << row.audioClass << " splitters " << row.splitters;
    }
}

TEST(SetupRulesTest, BoundsOfASetup) {
    EXPECT_TRUE(IsAudioClassValid(0));
    EXPECT_TRUE(IsAudioClassValid(1));
    EXPECT_FALSE(IsAudioClassValid(-1));
    EXPECT_FALSE(IsAudioClassValid(2));
    EXPECT_FALSE(IsSplitterCountValid(0));
    EXPECT_TRUE(IsSplitterCountValid(1));
    EXPECT_TRUE(IsSplitterCountValid(17));
    EXPECT_FALSE(IsSplitterCountValid(18));
}

// The form's cells may hold more than a byte: 261 would go out as 5, so it is out of range
// and no repeat of a 5 beside it; a class the list cannot show admits only 71 and up.
TEST(SetupRulesTest, FormValuesBeyondAByteAndWithoutAClass) {
    SetupRuleValues values;
    values.audioClass = 1;
    values.splitters = 2;
    values.components[0] = 261;
    values.components[1] = 5;
    std::vector<SetupProblem> problems = FindSetupProblems(values);
    // Exactly one problem shows that 261 was not also reported as a duplicate of 5.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rule, SetupRule::kZoneIdRange);
    EXPECT_EQ(problems[0].value, 261);
    EXPECT_EQ(DescribeSetupProblem(problems[0], values),
              "Logical Zone 91, component 1: Zone ID 261 is out of range (Class B with 2 "
              "splitters admits 1 to 8 and 71 to 72)");

    values.audioClass = -1;
    // Clears the 261 and the 5 but keeps the 2 splitters, so the single 1 set next is the only
    // cell that can fail.
    values.components = {};
    values.components[5] = 1;
    problems = FindSetupProblems(values);
    // The class problem is expected ahead of the cell's.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(DescribeSetupProblem(problems[0], values),
              "the class of operation is -1, neither Class A (0) nor Class B (1)");
    EXPECT_EQ(DescribeSetupProblem(problems[1], values),
              "Logical Zone 92, component 1: Zone ID 1 is out of range (no class of operation "
              "with 2 splitters admits 71 to 72)");
    EXPECT_STREQ(SetupRuleName(problems[1].rule), "zoneIdRange");
}

}  // namespace
}  // namespace corvane
