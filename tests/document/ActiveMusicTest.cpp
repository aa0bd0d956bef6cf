// Background music on the active zones only, and the note for flags set beyond them.

#include <gtest/gtest.h>

#include "SetupSamples.h"
#include "document/ActiveMusic.h"

namespace corvane {
namespace {

TEST(ActiveMusicTest, ZoneListJoinsRunsOfThree) {
    EXPECT_EQ(ZoneListText({}), "");
    EXPECT_EQ(ZoneListText({5}), "5");
    EXPECT_EQ(ZoneListText({1, 2}), "1 and 2");
    EXPECT_EQ(ZoneListText({1, 3, 5, 6, 7, 8, 9}), "1, 3 and 5 to 9");
    EXPECT_EQ(ZoneListText({17, 18, 19, 68}), "17 to 19 and 68");
}

TEST(ActiveMusicTest, FlagsBeyondTheActiveZonesAreNamedNotCounted) {
    CSetup setup = testing::WorkedExample();  // Class B, 2 splitters: 8 zones; music 1 and 3
    EXPECT_EQ(ActiveMusicZoneCount(setup), 8);
    EXPECT_EQ(InactiveMusicNote(setup), "");
    for (int i = 8; i < kBackgroundMusicZones; ++i) setup.backgroundMusic[i] = 1;
    EXPECT_EQ(ActiveMusicZones(setup), (std::vector<int>{1, 3}));
    EXPECT_EQ(InactiveMusicZones(setup).size(), 60u);
    EXPECT_EQ(InactiveMusicNote(setup),
              "background music is set on zones 9 to 68, beyond the 8 active zones: kept in the "
              "file, never sent");

    setup.settings[kSettingSplitters] = 0;  // nothing is active
    EXPECT_EQ(ActiveMusicZoneCount(setup), 0);
    EXPECT_TRUE(ActiveMusicZones(setup).empty());
    EXPECT_EQ(InactiveMusicNote(setup).rfind("background music is set on zones 1, 3 and 9 to 68, "
                                             "while no zone is active",
                                             0),
              0u);
    setup.settings[kSettingSplitters] = 40;  // more than the 68 a controller has
    EXPECT_EQ(ActiveMusicZoneCount(setup), 68);
    EXPECT_EQ(InactiveMusicNote(setup), "");
}

}  // namespace
}  // namespace corvane
