// The unit description: defaults, JSON files and the small text formats inside them.

#include <gtest/gtest.h>

#include "sim/SimUnits.h"

namespace corvane {
namespace {

// Exercises the unit description from its three sources: built-in defaults, JSON laid over those
// defaults, and the version and serial parsers called directly. Default serials count up from
// 20417 by position, which the JSON test relies on for an entry that names no serial. A refused
// JSON text must fill the error and leave the caller's units as they were.
TEST(SimUnits, DefaultsLookLikeATwoSplitterInstallation) {
    const SimUnits units = DefaultUnits();
    ASSERT_EQ(units.splitters.size(), 2u);
    EXPECT_EQ(units.splitters[0].serialFirst, 20417);
    EXPECT_EQ(units.splitters[1].serialFirst, 20418);
    EXPECT_NE(units.splitters[0].serialLast, 0);
    EXPECT_TRUE(units.splitters[1].reachable);
    // An oversized count is cut to 17 rather than refused, while zero gives an empty list.
    EXPECT_EQ(DefaultUnits(30).splitters.size(), 17u);
    EXPECT_TRUE(DefaultUnits(0).splitters.empty());
}

TEST(SimUnits, JsonDescriptionIsRead) {
    SimUnits units;
    std::string error;
    ASSERT_TRUE(ParseUnitsJson(R"({
        "controller": {"firmware": "3.12"},
        "audioClass": 1,
        "splitters": [
            {"firmware": "1.9", "serial": "555-AB-7", "zones": [0, 1, 2, 3], "alarmIn": 2},
            {"reachable": false},
            {}
        ]})",
                               units, error))
        << error;
    EXPECT_EQ(units.controllerFirmware.major, 3);
    EXPECT_EQ(units.controllerFirmware.minor, 12);
    ASSERT_TRUE(units.audioClass.has_value());
    EXPECT_EQ(*units.audioClass, 1);
    ASSERT_EQ(units.splitters.size(), 3u);
    EXPECT_EQ(units.splitters[0].firmware.minor, 9);
    EXPECT_EQ(units.splitters[0].serialFirst, 555);
    EXPECT_EQ(units.splitters[0].serialLetters[0], 'A');
    EXPECT_EQ(units.splitters[0].serialLast, 7);
    EXPECT_EQ(units.splitters[0].zones[3], 3);
    EXPECT_EQ(units.splitters[0].alarmIn, 2);
    EXPECT_FALSE(units.splitters[1].reachable);
    // The empty third entry takes its serial from its position: 20417 + 2.
    EXPECT_EQ(units.splitters[2].serialFirst, 20419);  // unnamed fields keep the defaults
}

TEST(SimUnits, BadDescriptionsAreRefusedWithAReason) {
    // The misspelt key "splitter" and the unknown "colour" are refused, not ignored, and zone 4
    // fails where 0 to 3 passed above.
    const std::vector<const char*> texts = {
        "[1, 2]",
        "{not json",
        R"({"splitter": []})",
        R"({"controller": {"firmware": "two"}})",
        R"({"audioClass": 2})",
        R"({"splitters": [{"zones": [0, 1, 4, 0]}]})",
        R"({"splitters": [{"zones": [0, 1]}]})",
        R"({"splitters": [{"alarmIn": -1}]})",
        R"({"splitters": [{"serial": "12-A-3"}]})",
        R"({"splitters": [{"serial": "12-AB-70000"}]})",
        R"({"splitters": [{"colour": "red"}]})",
        R"({"splitters": [{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}]})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Starts with one splitter, so a list emptied or lengthened by a refused text would show
        // as another size.
        SimUnits units = DefaultUnits(1);
        std::string error;
        EXPECT_FALSE(ParseUnitsJson(text, units, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(units.splitters.size(), 1u);  // untouched
    }
}

TEST(SimUnits, MissingFileIsAnError) {
    SimUnits units;
    std::string error;
    EXPECT_FALSE(LoadUnitsJson("/nonexistent/units.json", units, error));
    EXPECT_NE(error.find("/nonexistent/units.json"), std::string::npos);
}

TEST(SimUnits, VersionAndSerialTexts) {
    SimVersion version;
    EXPECT_TRUE(ParseVersion("10.3", version));
    EXPECT_EQ(version.major, 10);
    EXPECT_EQ(version.minor, 3);
    // Both numbers are required, nothing may follow them, and 256 is already too large for the
    // first.
    for (const char* bad : {"", "1", "1.", ".1", "256.0", "1.2.3", "a.b", "-1.0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseVersion(bad, version));
    }
    SimSplitter splitter;
    // The leading minus belongs to the first number, so the text splits into -5, XY and 0, not at
    // its first dash.
    EXPECT_TRUE(ParseSerial("-5-XY-0", splitter));  // invalid on purpose is allowed
    EXPECT_EQ(splitter.serialFirst, -5);
    EXPECT_EQ(splitter.serialLast, 0);
    for (const char* bad : {"", "1-AB", "1-AB-", "x-AB-1", "1-ABC-1", "1-AB-1x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseSerial(bad, splitter));
    }
}

}  // namespace
}  // namespace corvane
