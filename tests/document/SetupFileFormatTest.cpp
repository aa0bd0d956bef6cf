/*
 * Checks that setups and their file bytes convert into each other without loss. SerializeSetup
 * writes the canonical form unless it is given a SetupFileLayout, in which ParseSetup records how
 * a file spelled its counts and names and what followed the last block. Reading and writing with
 * the same layout therefore gives back even an odd file's bytes. Most tests cut or splice the
 * worked example at fixed offsets; those after the names hold only while its single non-empty name
 * is the five-letter "Lobby".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SetupSamples.h"
#include "document/SetupFileFormat.h"

namespace corvane {
namespace {

using namespace corvane::testing;

// Pins the writer to stored files, so a change in the format shows up here even if reader and
// writer change together and still agree with each other.
TEST(SetupFileFormat, GoldenFilesAreWrittenByteForByte) {
    const Bytes worked = ReadGolden("worked-example.cvc");
    const Bytes fresh = ReadGolden("new-setup.cvc");
    // The 466 bytes are 2 + 68 * 4 for the music flags, 2 + 24 + 5 for the names (one length byte
    // each, plus "Lobby"), 2 + 24 * 4 for the settings and 9 * (2 + 5) for the components. The new
    // setup has no names, hence 5 bytes fewer.
    ASSERT_EQ(worked.size(), 466u);
    ASSERT_EQ(fresh.size(), 461u);
    EXPECT_EQ(SerializeSetup(WorkedExample()), worked);
    EXPECT_EQ(SerializeSetup(CSetup{}), fresh);
    // A default layout is the canonical one.
    const SetupFileLayout canonical;
    EXPECT_EQ(SerializeSetup(WorkedExample(), &canonical), worked);
}

TEST(SetupFileFormat, GoldenFilesReadBackToTheirSetups) {
    for (const auto& [file, expected] : std::vector<std::pair<std::string, CSetup>>{
             {"worked-example.cvc", WorkedExample()}, {"new-setup.cvc", CSetup{}}}) {
        // Starting from a sentinel instead of a default setup exposes a field that the read
        // forgets to set.
        CSetup setup = SentinelSetup();
        SetupFileLayout layout;
        layout.trailing = {1};  // overwritten by the read
        std::string error;
        ASSERT_TRUE(ParseSetup(ReadGolden(file), file, setup, error, &layout)) << error;
        EXPECT_EQ(setup, expected) << file;
        EXPECT_TRUE(layout.IsCanonical()) << file;
    }
}

// Every way a file can be refused, each with the error it must give. The setup passed in
// must come out untouched.
TEST(SetupFileFormat, BadFilesFailWithAnErrorNamingWhatWasCutShort) {
    const Bytes golden = ReadGolden("worked-example.cvc");
    // The error is compared whole, so a change of wording in the reader must be made in these rows
    // too.
    struct Row {
        const char* what;
        Bytes bytes;
        std::string error;
    };
    const std::string cut = "setup.cvc: the file ends inside the ";
    // The cut rows stop within an item and expect that item to be named, counting from 1. For
    // "music flags" the cut leaves the 2-byte count, ten whole flags of 4 bytes and half of the
    // next, so flag 11 is reported. For "later name" the 6 bytes of "Lobby" and two empty names of
    // one byte each are complete, so the length of name 4 is missing. The rows with a wrong count
    // expect it to be refused for its value, even when no entries follow.
    const std::vector<Row> rows = {
        {"empty", {}, "setup.cvc: the file is empty, not a setup file"},
        {"first count", Cut(golden, 1), cut + "count of the background music block"},
        {"long first count", {0xFF, 0xFF, 0x44, 0x00}, cut + "count of the background music block"},
        {"music flags", Cut(golden, 2 + 4 * 10 + 2),
         cut + "background music block (flag 11 of 68)"},
        {"names count", Cut(golden, kNamesCountOffset + 1), cut + "count of the zone names block"},
        {"name prefix", Cut(golden, kFirstNameOffset),
         cut + "zone names block (length of name 1 of 24)"},
        {"name characters", Cut(golden, kFirstNameOffset + 3),
         cut + "zone names block (name 1 of 24: 5 characters claimed, 2 bytes left)"},
        {"later name", Cut(golden, kFirstNameOffset + 6 + 2),
         cut + "zone names block (length of name 4 of 24)"},
        {"word prefix", Splice(Cut(golden, kFirstNameOffset), kFirstNameOffset, 0, {0xFF, 0x05}),
         cut + "zone names block (length of name 1 of 24)"},
        {"dword prefix",
         Splice(Cut(golden, kFirstNameOffset), kFirstNameOffset, 0, {0xFF, 0xFF, 0xFF, 5, 0}),
         cut + "zone names block (length of name 1 of 24)"},
        {"wide prefix",
         Splice(Cut(golden, kFirstNameOffset), kFirstNameOffset, 0, {0xFF, 0xFE, 0xFF}),
         cut + "zone names block (length of name 1 of 24)"},
        {"wide characters",
         Splice(Cut(golden, kFirstNameOffset), kFirstNameOffset, 0,
                {0xFF, 0xFE, 0xFF, 2, 'A', 0, 'B'}),
         cut + "zone names block (name 1 of 24: 2 16-bit characters claimed, 3 bytes left)"},
        {"4 billion characters",
         Splice(golden, kFirstNameOffset, 6, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         cut + "zone names block (name 1 of 24: 4294967295 characters claimed, 184 bytes left)"},
        {"4 billion wide characters",
         Splice(golden, kFirstNameOffset, 6,
                {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         cut + "zone names block (name 1 of 24: 4294967295 16-bit characters claimed, 184 bytes "
               "left)"},
        {"settings count", Cut(golden, kSettingsCountOffset), cut + "count of the settings block"},
        {"settings", Cut(golden, kSettingsCountOffset + 2 + 4 + 3),
         cut + "settings block (setting 2 of 24)"},
        {"components count", Cut(golden, kComponentsOffset + 7 * 2 + 1),
         cut + "count of the components block of logical zone 93"},
        {"components", Cut(golden, golden.size() - 1),
         cut + "components block of logical zone 99 (component 5 of 5)"},
        {"4 billion entries",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
         "setup.cvc: invalid format: the background music block has 4294967295 entries where a "
         "setup file has 68"},
        {"67 flags", Splice(golden, 0, 2, {67, 0}),
         "setup.cvc: invalid format: the background music block has 67 entries where a setup "
         "file has 68"},
        {"long 69 flags", Splice(golden, 0, 2, {0xFF, 0xFF, 69, 0, 0, 0}),
         "setup.cvc: invalid format: the background music block has 69 entries where a setup "
         "file has 68"},
        {"25 names", Splice(golden, kNamesCountOffset, 2, {25, 0}),
         "setup.cvc: invalid format: the zone names block has 25 entries where a setup file "
         "has 24"},
        {"0 settings", Splice(golden, kSettingsCountOffset, 2, {0, 0}),
         "setup.cvc: invalid format: the settings block has 0 entries where a setup file has 24"},
        {"4 components", Splice(golden, kComponentsOffset + 7 * 8, 2, {4, 0}),
         "setup.cvc: invalid format: the components block of logical zone 99 has 4 entries "
         "where a setup file has 5"},
    };
    for (const auto& row : rows) {
        CSetup setup = SentinelSetup();
        SetupFileLayout layout;
        // A marker that a failed read must leave in place, as it must the setup.
        layout.trailing = {0xAB};
        std::string error;
        EXPECT_FALSE(ParseSetup(row.bytes, "setup.cvc", setup, error, &layout)) << row.what;
        EXPECT_EQ(error, row.error) << row.what;
        EXPECT_EQ(setup, SentinelSetup()) << row.what;
        EXPECT_EQ(layout.trailing, Bytes{0xAB}) << row.what;
    }
}

// Files the reader accepts although this system would write them differently: the values
// are read, and writing with the recorded layout gives the same bytes again.
TEST(SetupFileFormat, OddFilesAreReadAndWrittenBackExactly) {
    const Bytes golden = ReadGolden("worked-example.cvc");
    const Bytes lobby = {'L', 'o', 'b', 'b', 'y'};
    struct Row {
        const char* what;
        Bytes bytes;
        std::string name0;  // what zone 91's name reads as
        std::size_t canonicalSize;
    };
    // Replaces the whole first name: 6 bytes, its length byte and the five letters of "Lobby".
    auto withName = [&](const Bytes& encoded) {
        return Splice(golden, kFirstNameOffset, 6, encoded);
    };
    auto concat = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // A count of 0xFFFF announces a 4-byte count, and a name starting 0xFF 0xFE 0xFF holds 16-bit
    // units, low byte first. In "wide word length" the next 0xFF announces a 2-byte length of 2;
    // the units are 0x0068, read as h, and 0x0169, which does not fit one byte and reads as a
    // question mark. The canonical size is 461 plus the length of the name as read, since trailing
    // bytes and long forms live only in the layout.
    const std::vector<Row> rows = {
        {"long music count", Splice(golden, 0, 2, {0xFF, 0xFF, 68, 0, 0, 0}), "Lobby", 466},
        {"long names count", Splice(golden, kNamesCountOffset, 2, {0xFF, 0xFF, 24, 0, 0, 0}),
         "Lobby", 466},
        {"long settings count", Splice(golden, kSettingsCountOffset, 2, {0xFF, 0xFF, 24, 0, 0, 0}),
         "Lobby", 466},
        {"long components count",
         Splice(golden, kComponentsOffset + 7 * 4, 2, {0xFF, 0xFF, 5, 0, 0, 0}), "Lobby", 466},
        {"word prefix", withName(concat({0xFF, 5, 0}, lobby)), "Lobby", 466},
        {"dword prefix", withName(concat({0xFF, 0xFF, 0xFF, 5, 0, 0, 0}, lobby)), "Lobby", 466},
        {"empty name as dword", withName({0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), "", 461},
        {"wide", withName({0xFF, 0xFE, 0xFF, 3, 'A', 0, 0x3A, 0x26, 0xE9, 0}), "A?\xE9", 464},
        {"wide word length", withName({0xFF, 0xFE, 0xFF, 0xFF, 2, 0, 'h', 0, 'i', 0x01}), "h?",
         463},
        {"wide dword length", withName({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'x', 0}),
         "x", 462},
        {"trailing bytes", concat(golden, {'e', 'x', 't', 'r', 'a', 0, 0xFF}), "Lobby", 466},
        {"everything odd",
         concat(
             Splice(withName({0xFF, 0xFE, 0xFF, 1, 0x00, 0x01}), 0, 2, {0xFF, 0xFF, 68, 0, 0, 0}),
             {0x44, 0x00}),
         "?", 462},
    };
    for (const auto& row : rows) {
        CSetup setup;
        SetupFileLayout layout;
        std::string error;
        ASSERT_TRUE(ParseSetup(row.bytes, "odd.cvc", setup, error, &layout)) << row.what << error;
        // Only the first name may differ from the worked example; a splice that shifted the later
        // blocks would show up here.
        CSetup expected = WorkedExample();
        expected.zoneNames[0] = row.name0;
        EXPECT_EQ(setup, expected) << row.what;
        EXPECT_FALSE(layout.IsCanonical()) << row.what;
        // The question marks have lost the original units, so these bytes can only come back from
        // the layout.
        EXPECT_EQ(SerializeSetup(setup, &layout), row.bytes) << row.what;
        // Without the layout the same setup is written the canonical way.
        EXPECT_EQ(SerializeSetup(setup).size(), row.canonicalSize) << row.what;
    }
}

// A unit up to 0xFF becomes the byte of the same value. The explicit length 5 keeps the final zero
// in the expected string, which would otherwise end before it.
TEST(SetupFileFormat, WideUnitsAboveOneByteBecomeQuestionMarks) {
    EXPECT_EQ(WideUnitsToName({'L', 0xFF, 0x100, 0x263A, 0}), std::string("L\xFF??\0", 5));
}

// Name lengths at the edges of the prefix forms, written canonically and read back.
TEST(SetupFileFormat, NameLengthsAtThePrefixEdges) {
    struct Row {
        std::size_t length;
        std::size_t bytesInFile;  // prefix + characters
        Bytes prefix;
    };
    // Up to 254 the length is one byte. From 255 it is 0xFF and two bytes, low byte first, and
    // from 65534 it is three 0xFF and four bytes: 70000 is 0x00011170, written 0x70 0x11 0x01
    // 0x00.
    const std::vector<Row> rows = {
        {0, 1, {0}},
        {254, 255, {0xFE}},
        {255, 258, {0xFF, 0xFF, 0x00}},
        {65533, 65536, {0xFF, 0xFD, 0xFF}},
        // 65534 in the 16-bit form would read as the wide-string marker.
        {65534, 65541, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, 70007, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& row : rows) {
        CSetup setup;
        setup.zoneNames[3] = std::string(row.length, 'n');
        const Bytes bytes = SerializeSetup(setup);
        // The empty setup's 461 bytes already include one length byte for this name, so that byte
        // is taken off again.
        EXPECT_EQ(bytes.size(), 461 + row.bytesInFile - 1) << row.length;
        // Names 0 to 2 are empty and take one byte each, which puts the prefix of name 3 three
        // bytes after the first name.
        const std::size_t at = kFirstNameOffset + 3;
        EXPECT_EQ(Bytes(bytes.begin() + at, bytes.begin() + at + row.prefix.size()), row.prefix)
            << row.length;
        CSetup back;
        SetupFileLayout layout;
        std::string error;
        ASSERT_TRUE(ParseSetup(bytes, "edge.cvc", back, error, &layout)) << row.length << error;
        EXPECT_EQ(back, setup) << row.length;
        EXPECT_TRUE(layout.IsCanonical()) << row.length;
    }
}

TEST(SetupFileFormat, ALayoutThatNoLongerFitsItsNameIsIgnoredForThatName) {
    SetupFileLayout layout;
    // The record keeps the 16-bit units beside the form, and they apply only while they still
    // convert to the name in the setup.
    layout.names[0] = NameLayout{LengthForm::Byte, true, {'L', 'o', 'b', 'b', 'y'}};
    layout.names[1] = NameLayout{LengthForm::Byte, false, {}};  // cannot hold 300 characters
    // Name 2 is empty and stays so, which lets its needlessly long prefix survive both writes.
    layout.names[2] = NameLayout{LengthForm::Dword, false, {}};
    CSetup setup = WorkedExample();
    // Unchanged wide name: written wide.
    Bytes bytes = SerializeSetup(setup, &layout);
    // The three marker bytes, the length 5 and the low byte of the first unit.
    EXPECT_EQ(Bytes(bytes.begin() + kFirstNameOffset, bytes.begin() + kFirstNameOffset + 5),
              (Bytes{0xFF, 0xFE, 0xFF, 5, 'L'}));
    // Renamed after the read: the wide record no longer applies.
    setup.zoneNames[0] = "Hall";
    // 300 is more than a one-byte length can hold, so following the recorded form would write a
    // wrong length.
    setup.zoneNames[1] = std::string(300, 'x');
    bytes = SerializeSetup(setup, &layout);
    CSetup back;
    SetupFileLayout backLayout;
    std::string error;
    ASSERT_TRUE(ParseSetup(bytes, "x.cvc", back, error, &backLayout)) << error;
    EXPECT_EQ(back, setup);
    // An empty record means that the name was read in its canonical form.
    EXPECT_FALSE(backLayout.names[0].has_value());
    EXPECT_FALSE(backLayout.names[1].has_value());  // written in the shortest form
    // Dropping the records of names 0 and 1 must not affect the one that still fits.
    ASSERT_TRUE(backLayout.names[2].has_value());
    EXPECT_EQ(backLayout.names[2]->form, LengthForm::Dword);
}

// The format checks the number of entries but not their values, so an unknown class, a negative
// count or text in a reserved name must survive a write and a read. Clamping them in either
// direction would alter a user's file.
TEST(SetupFileFormat, OutOfRangeValuesAreKeptAsTheyAre) {
    CSetup setup = WorkedExample();
    setup.settings[kSettingAudioClass] = 7;
    setup.settings[kSettingSplitters] = -1;
    setup.settings[kSettingTraceFlags] = static_cast<std::int32_t>(0xFFFFFFFFu);
    setup.settings[23] = 12345;
    setup.backgroundMusic[67] = -2;
    setup.zoneNames[23] = "reserved";
    setup.zoneComponents[8] = {255, 0, 71, 88, 1};
    CSetup back;
    std::string error;
    ASSERT_TRUE(ParseSetup(SerializeSetup(setup), "x.cvc", back, error)) << error;
    EXPECT_EQ(back, setup);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Random damage to the golden file: whatever the reader accepts must be written back to the
// very same bytes, and whatever it refuses must leave the setup alone.
TEST(SetupFileFormat, EveryAcceptedMutationIsWrittenBackExactly) {
    using namespace corvane::testing;
    const Bytes golden = ReadGolden("worked-example.cvc");
    // The fixed seed repeats the same sequence on each run, so the round number in a failure
    // message leads back to the same bytes.
    std::mt19937 random(20240611);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        // Damage is applied to the intact golden file in each round and does not pile up.
        const Bytes bytes = Mutate(golden, random);
        CSetup setup = SentinelSetup();
        SetupFileLayout layout;
        std::string error;
        if (ParseSetup(bytes, "m.cvc", setup, error, &layout)) {
            ++accepted;
            EXPECT_EQ(SerializeSetup(setup, &layout), bytes) << "round " << round;
        } else {
            EXPECT_EQ(setup, SentinelSetup()) << "round " << round;
            // rfind with position 0 matches only at the start, so the error must begin with the
            // file name.
            EXPECT_EQ(error.rfind("m.cvc: ", 0), 0u) << error;
        }
    }
    // Without this the test would pass even if the reader refused everything.
    EXPECT_GT(accepted, 100);  // the mutations do reach the accepting paths
}

}  // namespace
}  // namespace corvane
