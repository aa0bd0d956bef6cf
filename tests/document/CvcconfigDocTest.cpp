/*
 * Pins down the rules the setup document keeps in memory, without files or a form. The tests drive
 * a CCvcconfigDoc through its setters and compare what the getters return with the raw setup
 * behind them, covering starting values, the modified mark, ignored indexes, narrowing to a byte
 * and the computed zone count. Further tests cover the title taken from the path, the notification
 * of attached views, and the tables that turn trace bits into names and back. No state is shared
 * between tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "document/CvcconfigDoc.h"
#include "document/TraceNames.h"

namespace corvane {
namespace {

TEST(CvcconfigDoc, NewDocumentHoldsTheInitialValues) {
    CCvcconfigDoc doc;
    for (int i = 0; i < kBackgroundMusicZones; ++i) EXPECT_EQ(doc.GetBackgroundMusic(i), 0) << i;
    EXPECT_EQ(doc.GetAudioClass(), 0);
    EXPECT_EQ(doc.GetSplitterCount(), 0);
    for (int bit = 0; bit < kTraceCount; ++bit) EXPECT_EQ(doc.GetTraceFlag(bit), 0) << bit;
    // The setup keeps 24 name entries although the document's name setter reaches only indexes 0
    // to 8. The rest are still part of the setup and must be carried along.
    ASSERT_EQ(doc.Setup().zoneNames.size(), 24u);
    for (const auto& name : doc.Setup().zoneNames) EXPECT_TRUE(name.empty());
    for (int z = 0; z < kLogicalZones; ++z) {
        for (auto id : doc.GetZoneComponents(z)) EXPECT_EQ(id, 0) << z;
    }
    EXPECT_EQ(doc.Setup().settings.size(), 24u);
    EXPECT_EQ(doc.GetActiveZoneCount(), 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "");
}

// Which setters mark the document modified, including when the value is unchanged.
TEST(CvcconfigDoc, SettersThatSetModifiedDoSoEvenForTheSameValue) {
    struct Row {
        const char* what;
        void (*change)(CCvcconfigDoc&);
        bool setsModified;
    };
    // A new document already holds 0 in the first three places, so those rows write no new value
    // and must still set the mark. Index 8 is the last name accepted, while 9 and -1 are ignored
    // and so leave no mark. SetZoneComponent and SetTraceFlag do change the setup without marking
    // it, so a caller that wants the change treated as an edit has to call SetModifiedFlag.
    const std::vector<Row> rows = {
        {"SetSplitterCount same value", [](CCvcconfigDoc& d) { d.SetSplitterCount(0); }, true},
        {"SetAudioClass same value", [](CCvcconfigDoc& d) { d.SetAudioClass(0); }, true},
        {"SetBackgroundMusic same value", [](CCvcconfigDoc& d) { d.SetBackgroundMusic(5, 0); },
         true},
        {"SetZoneName index 0", [](CCvcconfigDoc& d) { d.SetZoneName("", 0); }, true},
        {"SetZoneName index 8", [](CCvcconfigDoc& d) { d.SetZoneName("x", 8); }, true},
        {"SetZoneName index 9", [](CCvcconfigDoc& d) { d.SetZoneName("x", 9); }, false},
        {"SetZoneName index -1", [](CCvcconfigDoc& d) { d.SetZoneName("x", -1); }, false},
        {"SetZoneComponent", [](CCvcconfigDoc& d) { d.SetZoneComponent(0, 0, 300); }, false},
        {"SetTraceFlag", [](CCvcconfigDoc& d) { d.SetTraceFlag(3, true); }, false},
    };
    for (const auto& row : rows) {
        // A fresh document for each row keeps the mark left by one setter from hiding the result
        // of the next.
        CCvcconfigDoc doc;
        row.change(doc);
        EXPECT_EQ(doc.IsModified(), row.setsModified) << row.what;
        // And the ones that leave it never clear it.
        doc.SetModifiedFlag(true);
        row.change(doc);
        EXPECT_TRUE(doc.IsModified()) << row.what;
    }
}

TEST(CvcconfigDoc, ValuesAreStoredWhereTheFileExpectsThem) {
    CCvcconfigDoc doc;
    doc.SetAudioClass(1);
    doc.SetSplitterCount(17);
    doc.SetBackgroundMusic(67, -5);
    doc.SetZoneName("Lobby", 0);
    doc.SetZoneName("Bar", 8);
    EXPECT_EQ(doc.Setup().settings[kSettingAudioClass], 1);
    EXPECT_EQ(doc.Setup().settings[kSettingSplitters], 17);
    EXPECT_EQ(doc.Setup().backgroundMusic[67], -5);
    EXPECT_EQ(doc.GetBackgroundMusic(67), -5);
    EXPECT_EQ(doc.GetZoneName(0), "Lobby");
    EXPECT_EQ(doc.GetZoneName(8), "Bar");
    EXPECT_EQ(doc.Setup().zoneNames[8], "Bar");
}

TEST(CvcconfigDoc, ZoneNamesOutsideTheNineLogicalZonesAreNeitherReadNorWritten) {
    CCvcconfigDoc doc;
    CSetup setup;
    // Placed in the setup directly, since SetZoneName cannot reach index 9. The comparison at the
    // end shows that the entry survives both ReplaceSetup and the two ignored writes.
    setup.zoneNames[9] = "reserved";
    doc.ReplaceSetup(setup);
    EXPECT_EQ(doc.GetZoneName(9), "");
    EXPECT_EQ(doc.GetZoneName(-1), "");
    EXPECT_EQ(doc.GetZoneName(23), "");
    doc.SetZoneName("other", 9);
    doc.SetZoneName("other", -1);
    EXPECT_EQ(doc.Setup(), setup);
}

TEST(CvcconfigDoc, ZoneComponentKeepsTheLowEightBits) {
    // Only value & 0xFF is kept: 300 is 256 + 44 and gives 44, -1 has all bits set and gives 255,
    // and the low byte of INT_MIN is 0. No value is rejected or clamped.
    const std::vector<std::pair<int, int>> rows = {{300, 44}, {255, 255}, {256, 0},    {-1, 255},
                                                   {0, 0},    {71, 71},   {INT_MIN, 0}};
    for (const auto& [value, stored] : rows) {
        CCvcconfigDoc doc;
        doc.SetZoneComponent(0, 0, value);
        EXPECT_EQ(doc.GetZoneComponents(0)[0], stored) << value;
    }
    CCvcconfigDoc doc;
    doc.SetZoneComponent(8, 4, 99);
    EXPECT_EQ(doc.Setup().zoneComponents[8][4], 99);
    const CSetup before = doc.Setup();
    // Zones 9 and -1 lie just outside the range, so these writes must leave the whole setup as it
    // was.
    doc.SetZoneComponent(9, 0, 1);
    doc.SetZoneComponent(-1, 0, 1);
    EXPECT_EQ(doc.Setup(), before);
}

TEST(CvcconfigDoc, TraceFlagsChangeOnlyTheirBit) {
    CCvcconfigDoc doc;
    doc.SetTraceFlag(3, true);
    // Bit 3 alone is 1 << 3 = 8.
    EXPECT_EQ(doc.Setup().settings[kSettingTraceFlags], 8);
    EXPECT_EQ(doc.GetTraceFlag(3), 1);
    EXPECT_EQ(doc.GetTraceFlag(2), 0);

    // Bits 8..31 from a file survive every trace change, bit 31 included.
    CSetup setup;
    setup.settings[kSettingTraceFlags] = static_cast<std::int32_t>(0x8000FF00u);
    doc.ReplaceSetup(setup);
    // The low byte goes from 00 to 01, then 81, then 80 as bit 0 is set, bit 7 is set and bit 0 is
    // cleared. The calls for 8, 31 and -1 change nothing, which leaves 0x8000FF80. GetTraceFlag(8)
    // then returns 0 although that bit is set in the word.
    doc.SetTraceFlag(0, true);
    doc.SetTraceFlag(7, true);
    doc.SetTraceFlag(0, false);
    doc.SetTraceFlag(8, true);
    doc.SetTraceFlag(31, false);
    doc.SetTraceFlag(-1, true);
    EXPECT_EQ(static_cast<std::uint32_t>(doc.Setup().settings[kSettingTraceFlags]), 0x8000FF80u);
    EXPECT_EQ(doc.GetTraceFlag(7), 1);
    EXPECT_EQ(doc.GetTraceFlag(8), 0);  // not a trace bit
}

TEST(ActiveZoneCount, IsClassPlusOneTimesSplittersTimesTwo) {
    struct Row {
        int audioClass, splitters, expected;
    };
    // For example (1 + 1) * 17 * 2 = 68. Class -1 makes the first factor 0, and a negative
    // splitter count gives a negative result rather than 0. In the last two rows even INT_MAX + 1
    // is too large for an int, so the sum needs a wider type before the result is clamped.
    const std::vector<Row> rows = {
        {1, 17, 68},
        {0, 1, 2},
        {1, 2, 8},
        {0, 0, 0},
        {-1, 5, 0},
        {2, 3, 18},
        {0, -3, -6},
        {INT_MAX, INT_MAX, INT_MAX},  // saturates instead of overflowing
        {INT_MAX, INT_MIN, INT_MIN},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ActiveZoneCount(row.audioClass, row.splitters), row.expected)
            << row.audioClass << " x " << row.splitters;
        // The document must give the same result as the free function, so its setters have to
        // store even extreme values unchanged.
        CCvcconfigDoc doc;
        doc.SetAudioClass(row.audioClass);
        doc.SetSplitterCount(row.splitters);
        EXPECT_EQ(doc.GetActiveZoneCount(), row.expected);
    }
}

TEST(CvcconfigDoc, TitleIsTheFileNamePartOfThePath) {
    CCvcconfigDoc doc;
    doc.SetPathName("/home/a/setups/hotel.cvc");
    EXPECT_EQ(doc.GetTitle(), "hotel.cvc");
    doc.SetPathName("setup.cvc");
    EXPECT_EQ(doc.GetTitle(), "setup.cvc");
}

struct CountingView : IDocumentView {
    int updates = 0;
    void OnUpdate() override { ++updates; }
};

TEST(CvcconfigDoc, UpdateAllViewsSkipsTheSender) {
    CCvcconfigDoc doc;
    CountingView a, b;
    EXPECT_EQ(doc.GetFirstView(), nullptr);
    doc.AddView(&a);
    doc.AddView(&b);
    // If this second AddView counted, a would receive two updates from the unrestricted call below
    // instead of one.
    doc.AddView(&a);  // attached once
    EXPECT_EQ(doc.GetFirstView(), &a);
    // The view passed in is left out, so a view that made a change itself need not be refreshed by
    // it. Without an argument both views are told.
    doc.UpdateAllViews(&a);
    EXPECT_EQ(a.updates, 0);
    EXPECT_EQ(b.updates, 1);
    doc.UpdateAllViews();
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(b.updates, 2);
    doc.RemoveView(&a);
    EXPECT_EQ(doc.GetFirstView(), &b);
}

TEST(TraceNames, BitsMapToCodeNamesAndLabelsBothWays) {
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"DBG_CODE_COM1", "RS485 COM1"},  {"DBG_CODE_COM2", "RS485 COM2"},
        {"DBG_CODE_LED", "LED"},          {"DBG_CODE_AUD", "Audio"},
        {"DBG_CODE_LVL1", "App Level 1"}, {"DBG_CODE_LVL2", "App Level 2"},
        {"DBG_CODE_USB", "USB"},          {"DBG_CODE_DTMF", "DTMF"},
    };
    // Has to stop the test on a mismatch, because the loop uses the bit number as an index into
    // rows.
    ASSERT_EQ(static_cast<int>(rows.size()), kTraceCount);
    for (int bit = 0; bit < kTraceCount; ++bit) {
        EXPECT_EQ(TraceCodeName(bit), rows[bit].first);
        EXPECT_EQ(TraceLabel(bit), rows[bit].second);
        EXPECT_EQ(TraceBitFromCodeName(rows[bit].first), bit);
        EXPECT_EQ(TraceBitFromLabel(rows[bit].second), bit);
        EXPECT_EQ(TraceBitFromName(rows[bit].first), bit);
        EXPECT_EQ(TraceBitFromName(rows[bit].second), bit);
    }
    // A bit outside the table gives an empty string and an unknown name gives -1. Matching
    // respects case, so "led" fails. TraceBitFromName takes either kind of name, while the two
    // narrower lookups refuse the other kind.
    EXPECT_EQ(TraceCodeName(8), "");
    EXPECT_EQ(TraceLabel(-1), "");
    EXPECT_EQ(TraceBitFromName("led"), -1);
    EXPECT_EQ(TraceBitFromCodeName("LED"), -1);
    EXPECT_EQ(TraceBitFromLabel("DBG_CODE_LED"), -1);
}

}  // namespace
}  // namespace corvane
