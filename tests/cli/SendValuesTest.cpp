/*
 * Puts a setup document's values through the conversion to a configuration command and checks what
 * comes out, including that audio classes 2 and -1 give index -1.
 */
#include <gtest/gtest.h>

#include "cli/SendValues.h"
#include "document/CvcconfigDoc.h"

namespace corvane::cli {
namespace {

TEST(SendValuesTest, ClassSplittersAndBackgroundMusicComeFromTheSetup) {
    struct Row {
        int audioClass;
        int expectedIndex;
    };
    for (const Row& row : {Row{0, 0}, Row{1, 1}, Row{2, -1}, Row{-1, -1}}) {
        CCvcconfigDoc doc;
        doc.SetAudioClass(row.audioClass);
        doc.SetSplitterCount(4);
        doc.SetBackgroundMusic(2, 1);
        doc.SetZoneComponent(8, 4, 0x1B);
        const ConfigCommandValues values = ConfigValuesForSetup(doc, 16);
        EXPECT_EQ(values.audioClassIndex, row.expectedIndex);
        EXPECT_EQ(values.splitters, 4);
        // Zone and place count from 0 with five places to a zone, so zone 8, place 4 lands at 8 *
        // 5 + 4 = 44.
        EXPECT_EQ(values.components[44], 0x1B);
        EXPECT_EQ(values.activeZoneCount, 16);
        ASSERT_EQ(values.backgroundMusic.size(), 68u);
        EXPECT_EQ(values.backgroundMusic[2], 1);
    }
}

}  // namespace
}  // namespace corvane::cli
