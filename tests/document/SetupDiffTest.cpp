// Field-by-field differences between two setups.

#include <gtest/gtest.h>

#include <functional>

#include "SetupSamples.h"
#include "document/SetupDiff.h"

namespace corvane {
namespace {

using testing::WorkedExample;

// The two sides are built separately, so equality has to come from the field values. The
// default-constructed pair runs through the narrower controller scope as well.
TEST(SetupDiffTest, EqualSetupsHaveNoDifference) {
    EXPECT_TRUE(DiffSetups(WorkedExample(), WorkedExample()).empty());
    EXPECT_TRUE(DiffSetups(CSetup{}, CSetup{}, SetupDiffScope::kControllerSide).empty());
}

// One row is one edit: change is applied to a new copy of the worked example, and the formatted
// result must equal line exactly.
struct DiffRow {
    const char* what;
    std::function<void(CSetup&)> change;
    const char* line;  // the one difference expected against the worked example
};

TEST(SetupDiffTest, EachFieldIsNamedWithBothValues) {
    // Labels count from 1 or 91 while the arrays count from 0: backgroundMusic[7] is zone 8, and
    // zoneComponents[4][1] is zone 95, component 2. The splitters row gives a single line although
    // 17 splitters activate more zones, because those zones are off in both setups. In the escaped
    // name the quote, the byte E9 and the newline come out as a backslash, x and two hex digits.
    const std::vector<DiffRow> rows = {
        {"class", [](CSetup& s) { s.settings[kSettingAudioClass] = 0; },
         "audio class: Class B -> Class A"},
        {"odd class", [](CSetup& s) { s.settings[kSettingAudioClass] = 7; },
         "audio class: Class B -> 7"},
        {"splitters", [](CSetup& s) { s.settings[kSettingSplitters] = 17; }, "splitters: 2 -> 17"},
        {"trace", [](CSetup& s) { s.settings[kSettingTraceFlags] = 1 << 6; },
         "trace USB: off -> on"},
        {"high trace bits", [](CSetup& s) { s.settings[kSettingTraceFlags] = 0x100; },
         "trace flags (bits 8 and up): 0 -> 256"},
        {"reserved", [](CSetup& s) { s.settings[23] = -4; }, "reserved setting 23: 0 -> -4"},
        {"music", [](CSetup& s) { s.backgroundMusic[7] = 1; },
         "background music zone 8: off -> on"},
        {"music off", [](CSetup& s) { s.backgroundMusic[2] = 0; },
         "background music zone 3: on -> off"},
        {"name", [](CSetup& s) { s.zoneNames[0] = "Lobby 2"; },
         "zone 91 name: \"Lobby\" -> \"Lobby 2\""},
        {"name escaped", [](CSetup& s) { s.zoneNames[8] = "A\"\xE9\n"; },
         "zone 99 name: \"\" -> \"A\\x22\\xE9\\x0A\""},
        {"reserved name", [](CSetup& s) { s.zoneNames[12] = "x"; },
         "reserved name 12: \"\" -> \"x\""},
        {"component", [](CSetup& s) { s.zoneComponents[4][1] = 71; },
         "zone 95 component 2: 0 -> 71"},
    };
    for (const DiffRow& row : rows) {
        SCOPED_TRACE(row.what);
        CSetup changed = WorkedExample();
        row.change(changed);
        const auto differences = DiffSetups(WorkedExample(), changed);
        // This has to be an ASSERT: the next line reads the first element, which an empty result
        // would not have.
        ASSERT_EQ(differences.size(), 1u);
        EXPECT_EQ(FormatDifference(differences[0]), row.line);
    }
}

// Flags beyond the active zones are never sent: they make no difference, in either scope,
// until the setup's zones reach them.
TEST(SetupDiffTest, OnlyActiveMusicZonesAreCompared) {
    CSetup wizard = WorkedExample();  // 8 active zones
    for (int i = 8; i < kBackgroundMusicZones; ++i) wizard.backgroundMusic[i] = 1;
    EXPECT_TRUE(DiffSetups(WorkedExample(), wizard).empty());
    EXPECT_TRUE(DiffSetups(WorkedExample(), wizard, SetupDiffScope::kControllerSide).empty());

    CSetup more = wizard;
    more.settings[kSettingSplitters] = 3;  // zones 9 to 12 become active, with music
    // Two splitters give 8 active zones and three give 12, so the flags at indexes 8 to 11 now
    // count, although only one of the two setups reaches them. Zones from 13 up are still set in
    // this copy and still make no difference.
    const auto differences = DiffSetups(WorkedExample(), more);
    std::vector<std::string> lines;
    for (const SetupDifference& difference : differences)
        lines.push_back(FormatDifference(difference));
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "background music zone 9: off -> on", "background music zone 10: off -> on",
                  "background music zone 11: off -> on", "background music zone 12: off -> on",
                  "splitters: 2 -> 3"}));
}

TEST(SetupDiffTest, SeveralDifferencesComeInFileOrder) {
    // The edits are made in a different order from the one expected back: music, names, settings,
    // components. Music zone 11 is reported only because the third splitter makes it active; with
    // two splitters there would be three differences.
    CSetup changed = WorkedExample();
    changed.zoneComponents[8][4] = 3;
    changed.settings[kSettingSplitters] = 3;
    changed.zoneNames[1] = "Bar";
    changed.backgroundMusic[10] = 1;
    const auto differences = DiffSetups(WorkedExample(), changed);
    ASSERT_EQ(differences.size(), 4u);
    EXPECT_EQ(differences[0].field, "background music zone 11");
    EXPECT_EQ(differences[1].field, "zone 92 name");
    EXPECT_EQ(differences[2].field, "splitters");
    EXPECT_EQ(differences[3].field, "zone 99 component 5");
}

TEST(SetupDiffTest, ControllerSideLeavesOutWhatOnlyTheFileKeeps) {
    CSetup changed = WorkedExample();
    changed.zoneNames[0] = "Hall";
    changed.settings[kSettingTraceFlags] = 0xFF;
    changed.settings[10] = 5;
    changed.backgroundMusic[0] = 2;  // still on as far as the controller is concerned
    EXPECT_TRUE(DiffSetups(WorkedExample(), changed, SetupDiffScope::kControllerSide).empty());
    // The full scope sees eight trace flags going on, one name, one reserved setting and the music
    // value going from 1 to 2, which makes 11.
    EXPECT_EQ(DiffSetups(WorkedExample(), changed).size(), 8u + 1u + 1u + 1u);

    // The four earlier edits stay in place, so exactly two differences show that the narrower
    // scope still skips them beside real ones.
    changed.zoneComponents[0][0] = 9;
    changed.backgroundMusic[1] = 1;
    const auto differences = DiffSetups(WorkedExample(), changed, SetupDiffScope::kControllerSide);
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_EQ(FormatDifference(differences[0]), "background music zone 2: off -> on");
    EXPECT_EQ(FormatDifference(differences[1]), "zone 91 component 1: 1 -> 9");
}

}  // namespace
}  // namespace corvane
