/*
 * Checks how a setup document is turned into the values of a configuration command. Each test
 * fills a document, passes it to ConfigValuesForSetup with a zone count and a recording message
 * box, then compares the returned values and the boxes raised. Repeated ids are reset in the
 * returned values only, and the document keeps what the user entered.
 */
#include <gtest/gtest.h>

#include "cli/SendValues.h"
#include "document/CvcconfigDoc.h"
#include "support/RecordingMessageBox.h"

namespace corvane::cli {
namespace {

using test::RecordingMessageBox;

std::string Duplicate(int zone, int component, int id) {
    return "Logical Zone " + std::to_string(zone) + ", component " + std::to_string(component) +
           ": Duplicate Zone ID " + std::to_string(id) +
           " found.\nSetting component value to its default value of zero.";
}

TEST(SendValuesTest, RepeatsWithinALogicalZoneAreResetInTheFormsOrder) {
    CCvcconfigDoc doc;
    // Component 1 keeps its 5, which resets components 3 and 5; then component 2 keeps its 7,
    // which resets component 4. The messages therefore come in the order 3, 5, 4, and the result
    // is 5, 7, 0, 0, 0.
    const int zone91[5] = {5, 7, 5, 7, 5};
    for (int c = 0; c < 5; ++c) doc.SetZoneComponent(0, c, zone91[c]);
    // The same id in another logical zone is allowed.
    doc.SetZoneComponent(1, 0, 5);
    RecordingMessageBox boxes;

    const ConfigCommandValues values = ConfigValuesForSetup(doc, 0, boxes);

    // Components lie flat, five to a logical zone, so the sixth value is the first component of
    // the next zone.
    const std::vector<int> first(values.components.begin(), values.components.begin() + 6);
    EXPECT_EQ(first, (std::vector<int>{5, 7, 0, 0, 0, 5}));
    const auto calls = boxes.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, Duplicate(91, 3, 5));
    EXPECT_EQ(calls[1].text, Duplicate(91, 5, 5));
    EXPECT_EQ(calls[2].text, Duplicate(91, 4, 7));
    for (const auto& call : calls) EXPECT_EQ(call.type, MB_ICONEXCLAMATION);
    // The document itself is not changed.
    EXPECT_EQ(doc.GetZoneComponents(0)[2], 5);
}

TEST(SendValuesTest, ClassSplittersAndBackgroundMusicComeFromTheSetup) {
    struct Row {
        int audioClass;
        int expectedIndex;
    };
    // Classes 0 and 1 map to themselves; 2 and -1 both give -1.
    for (const Row& row : {Row{0, 0}, Row{1, 1}, Row{2, -1}, Row{-1, -1}}) {
        CCvcconfigDoc doc;
        doc.SetAudioClass(row.audioClass);
        doc.SetSplitterCount(4);
        doc.SetBackgroundMusic(2, 1);
        doc.SetZoneComponent(8, 4, 0x1B);
        RecordingMessageBox boxes;
        const ConfigCommandValues values = ConfigValuesForSetup(doc, 16, boxes);
        EXPECT_EQ(values.audioClassIndex, row.expectedIndex);
        EXPECT_EQ(values.splitters, 4);
        // Zone index 8 and component index 4 land at 8 * 5 + 4 = 44.
        EXPECT_EQ(values.components[44], 0x1B);
        EXPECT_EQ(values.activeZoneCount, 16);
        ASSERT_EQ(values.backgroundMusic.size(), 68u);
        EXPECT_EQ(values.backgroundMusic[2], 1);
        EXPECT_EQ(boxes.Count(), 0u);
    }
}

}  // namespace
}  // namespace corvane::cli
