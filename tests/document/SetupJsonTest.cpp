/*
 * Checks that a setup survives the trip through JSON without losing a byte, and that faulty JSON
 * is refused with an exact one-line message. A setup travels with a layout, which records how the
 * file spelled its counts and names and what bytes trailed it; both are needed to rebuild the
 * original file. The round-trip tests feed golden, hand-altered and randomly mutated files through
 * one shared helper. The import tests build a small valid document as text and replace one field
 * at a time. The last tests cover repeated keys and the shortening and escaping of text quoted in
 * errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SetupSamples.h"
#include "document/ErrorExcerpt.h"
#include "document/SetupJson.h"

namespace corvane {
namespace {

using namespace corvane::testing;

// bytes -> setup and layout -> JSON -> setup and layout -> bytes, which must be the same.
void ExpectExactRoundTrip(const Bytes& bytes, const std::string& what) {
    CSetup setup;
    SetupFileLayout layout;
    std::string error;
    // An ASSERT in a helper leaves only the helper, not the test that called it, so a caller that
    // loops has to look for failures itself.
    ASSERT_TRUE(ParseSetup(bytes, what, setup, error, &layout)) << error;
    const std::string json = SetupToJson(setup, layout);
    CSetup back;
    SetupFileLayout backLayout;
    ASSERT_TRUE(SetupFromJson(json, back, backLayout, error)) << what << ": " << error << "\n"
                                                              << json;
    EXPECT_EQ(back, setup) << what;
    EXPECT_EQ(backLayout, layout) << what;
    // The bytes are rebuilt from what came out of the JSON, not from the first parse, so anything
    // the JSON dropped shows up here. The layout is passed along because prefix forms, long counts
    // and trailing bytes are kept there and not in the setup.
    EXPECT_EQ(SerializeSetup(back, &backLayout), bytes) << what << "\n" << json;
    EXPECT_EQ(SetupToJson(back, backLayout), json) << what;
}

TEST(SetupJson, WorkedExampleHasTheDocumentedShape) {
    // The text is compared whole, so field order, indentation, one zone per line and the final
    // newline are all part of the expected form. Music zones are listed by number counting from 1:
    // indexes 0 and 2 appear as 1 and 3.
    const std::string expected = R"({
  "audioClass": "CLASS_B",
  "splitters": 2,
  "logicalZones": [
    {"zone": 91, "name": "Lobby", "components": [1, 2, 0, 0, 0]},
    {"zone": 92, "name": "", "components": [0, 0, 0, 0, 0]},
    {"zone": 93, "name": "", "components": [0, 0, 0, 0, 0]},
    {"zone": 94, "name": "", "components": [0, 0, 0, 0, 0]},
    {"zone": 95, "name": "", "components": [0, 0, 0, 0, 0]},
    {"zone": 96, "name": "", "components": [0, 0, 0, 0, 0]},
    {"zone": 97, "name": "", "components": [0, 0, 0, 0, 0]},
    {"zone": 98, "name": "", "components": [0, 0, 0, 0, 0]},
    {"zone": 99, "name": "", "components": [0, 0, 0, 0, 0]}
  ],
  "backgroundMusic": [1, 3],
  "traces": []
}
)";
    EXPECT_EQ(SetupToJson(WorkedExample()), expected);
}

TEST(SetupJson, ClassNamesTracesAndExtraFieldsAppearOnlyWhenNeeded) {
    CSetup setup = WorkedExample();
    setup.settings[kSettingAudioClass] = 0;
    // 0x84 has bits 2 and 7 set, which come out as the LED and DTMF names, in bit order.
    setup.settings[kSettingTraceFlags] = 0x84;
    std::string json = SetupToJson(setup);
    EXPECT_NE(json.find(R"("audioClass": "CLASS_A")"), std::string::npos);
    EXPECT_NE(json.find(R"("traces": ["DBG_CODE_LED", "DBG_CODE_DTMF"])"), std::string::npos);
    for (const char* extra : {"backgroundMusicValues", "reservedSettings", "reservedNames",
                              "traceFlagsHigh", "layout"}) {
        EXPECT_EQ(json.find(extra), std::string::npos) << extra;
    }
    setup.settings[kSettingAudioClass] = 5;
    // The low byte 0x01 becomes the COM1 name and the remaining 24 bits go to traceFlagsHigh:
    // 0x80000101 shifted right by 8 is 0x800001, or 8388609. The shift has to be unsigned, since
    // the setting is a negative number here and would otherwise drag its sign along.
    setup.settings[kSettingTraceFlags] = static_cast<std::int32_t>(0x80000101u);
    // The backgroundMusic list can only say that a zone is on, so a value other than 1 is listed
    // there as zone 5 and given exactly in backgroundMusicValues.
    setup.backgroundMusic[4] = -7;
    // The reserved settings start at index 3, so index 20 lands at position 17 of the 21 entries.
    // The reserved names start at index 9, so index 23 is the last of the 15.
    setup.settings[20] = 3;
    setup.zoneNames[23] = "r";
    json = SetupToJson(setup);
    EXPECT_NE(json.find(R"("audioClass": 5,)"), std::string::npos);
    EXPECT_NE(json.find(R"("backgroundMusic": [1, 3, 5])"), std::string::npos);
    EXPECT_NE(json.find(R"("traces": ["DBG_CODE_COM1"])"), std::string::npos);
    EXPECT_NE(json.find(R"("backgroundMusicValues": [
    {"zone": 5, "value": -7}
  ])"),
              std::string::npos);
    EXPECT_NE(
        json.find(
            R"("reservedSettings": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0])"),
        std::string::npos);
    EXPECT_NE(
        json.find(
            R"("reservedNames": ["", "", "", "", "", "", "", "", "", "", "", "", "", "", "r"])"),
        std::string::npos);
    EXPECT_NE(json.find(R"("traceFlagsHigh": 8388609)"), std::string::npos);
}

TEST(SetupJson, GoldenFilesRoundTripByteForByte) {
    ExpectExactRoundTrip(ReadGolden("worked-example.cvc"), "worked-example.cvc");
    ExpectExactRoundTrip(ReadGolden("new-setup.cvc"), "new-setup.cvc");
}

TEST(SetupJson, OddFilesRoundTripByteForByte) {
    const Bytes golden = ReadGolden("worked-example.cvc");
    // The first argument is taken by value, so appending to it leaves the golden bytes as they
    // were for the other rows.
    auto concat = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    CSetup odd = WorkedExample();
    odd.settings[kSettingAudioClass] = -4;
    odd.settings[kSettingSplitters] = 2147483647;
    odd.settings[kSettingTraceFlags] = -1;
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit in an
    // int literal.
    odd.settings[3] = -2147483647 - 1;
    odd.settings[23] = 99;
    odd.backgroundMusic[0] = 2;
    odd.backgroundMusic[67] = -1;
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The 15 characters run from the c to the byte 7F, with the zero as the thirteenth.
    odd.zoneNames[1] = std::string("caf\xE9 \"q\" \\ \x01\x00\xFF\x7F", 15);
    odd.zoneNames[9] = "reserved";
    odd.zoneNames[23] = std::string(300, 'z');
    odd.zoneComponents[8] = {255, 254, 71, 0, 1};
    SetupFileLayout layout;
    layout.longCounts = {true,  false, true,  false, false, false,
                         false, false, false, false, false, true};
    // These spellings are longer than the names need: an empty name with a dword prefix, for
    // instance. The setup alone could not bring them back, so they must pass through the layout
    // part of the JSON.
    layout.names[2] = NameLayout{LengthForm::Dword, false, {}};
    layout.names[5] = NameLayout{LengthForm::Word, true, {0x263A, 'a', 0xFF, 0}};
    layout.names[9] = NameLayout{LengthForm::Word, false, {}};
    layout.trailing = {0, 1, 0xFE, 0xFF};
    // The 8-bit name has to be derived from the wide units, because the import refuses units that
    // do not match their name. The unit 0x263A does not fit in 8 bits, so only the stored units
    // can restore it. This line reads names[5] and so must follow its assignment.
    odd.zoneNames[5] = WideUnitsToName(layout.names[5]->units);

    // The first rows respell one item of the golden file without changing its value, such as the
    // length 5 of "Lobby" written in a longer prefix. The wide name row replaces six bytes, the
    // length byte and the five letters. The wide empty name starts six bytes later, at the second
    // name. The last two rows serialize the same setup without and with the layout, so a fault in
    // the values can be told from one in the layout.
    const std::vector<std::pair<const char*, Bytes>> rows = {
        {"long count", Splice(golden, 0, 2, {0xFF, 0xFF, 68, 0, 0, 0})},
        {"word prefix", Splice(golden, kFirstNameOffset, 1, {0xFF, 5, 0})},
        {"wide name",
         Splice(golden, kFirstNameOffset, 6, {0xFF, 0xFE, 0xFF, 2, 'A', 0x26, 'b', 0})},
        {"wide empty name", Splice(golden, kFirstNameOffset + 6, 1, {0xFF, 0xFE, 0xFF, 0})},
        {"trailing bytes", concat(golden, {'x', 0, 0xFF})},
        {"odd values", SerializeSetup(odd)},
        {"odd values and layout", SerializeSetup(odd, &layout)},
    };
    for (const auto& [what, bytes] : rows) ExpectExactRoundTrip(bytes, what);
}

TEST(SetupJson, EveryAcceptedMutationRoundTripsByteForByte) {
    const Bytes golden = ReadGolden("worked-example.cvc");
    // The fixed seed makes each run try the same mutations, so a failure can be repeated.
    std::mt19937 random(77);
    for (int round = 0; round < 1000; ++round) {
        const Bytes bytes = Mutate(golden, random);
        CSetup setup;
        std::string error;
        // Mutations the parser refuses are skipped, since there is no setup to carry over. The
        // helper parses the accepted ones again, this time collecting the layout too.
        if (ParseSetup(bytes, "m.cvc", setup, error)) ExpectExactRoundTrip(bytes, "mutation");
        // The first failing mutation ends the loop, so its output is not buried under up to a
        // thousand more.
        if (HasFailure()) break;
    }
}

TEST(SetupJson, NamesAreLatin1InJson) {
    CSetup setup;
    // The single byte E9 is é in Latin-1 and has to become the two UTF-8 bytes C3 A9, because JSON
    // text is UTF-8.
    setup.zoneNames[0] = "Caf\xE9";
    const std::string json = SetupToJson(setup);
    EXPECT_NE(json.find("\"Caf\xC3\xA9\""), std::string::npos) << json;
}

// A valid document with one field replaced.
std::string With(const std::string& field, const std::string& value) {
    std::string zones;
    for (int z = 91; z <= 99; ++z) {
        if (z > 91) zones += ",";
        zones += R"({"zone":)" + std::to_string(z) + R"(,"name":"","components":[0,0,0,0,0]})";
    }
    // Values are JSON source text, so a string brings its own quotes and a test can put a wrong
    // type in any field. With the defaults and a first zone named "Lobby" the document equals the
    // worked example.
    std::vector<std::pair<std::string, std::string>> fields = {{"audioClass", R"("CLASS_B")"},
                                                               {"splitters", "2"},
                                                               {"logicalZones", "[" + zones + "]"},
                                                               {"backgroundMusic", "[1,3]"},
                                                               {"traces", "[]"}};
    bool replaced = false;
    for (auto& [name, text] : fields) {
        if (name == field) {
            text = value;
            replaced = true;
        }
    }
    // A name that matches none of the five is added as a sixth field. That is how the optional
    // fields get in, and also the misspelled "splitter" that must be refused.
    if (!replaced) fields.emplace_back(field, value);
    std::string out = "{";
    for (const auto& [name, text] : fields) {
        // The value <absent> is a marker that leaves the field out altogether, for the tests of
        // missing fields.
        if (text == "<absent>") continue;
        // The text is longer than its opening brace only once a field has been written, so no
        // comma comes first even when the first field is left out.
        if (out.size() > 1) out += ",";
        out += "\"" + name + "\":" + text;
    }
    return out + "}";
}

std::string Zone(int number, const std::string& name, const std::string& components) {
    // Name and components are inserted as raw JSON, so the caller quotes the name itself and can
    // pass 5 where a string belongs.
    return R"({"zone":)" + std::to_string(number) + R"(,"name":)" + name + R"(,"components":)" +
           components + "}";
}

std::string ZonesWithFirst(const std::string& first) {
    // The first entry may be any JSON text, while 92 to 99 stay valid. A first zone numbered 92
    // therefore clashes at the second entry, and the error points to logicalZones[1].
    std::string zones = "[" + first;
    for (int z = 92; z <= 99; ++z) zones += "," + Zone(z, R"("")", "[0,0,0,0,0]");
    return zones + "]";
}

TEST(SetupJson, ValidDocumentsImport) {
    CSetup setup;
    SetupFileLayout layout;
    std::string error;
    ASSERT_TRUE(
        SetupFromJson(With("logicalZones", ZonesWithFirst(Zone(91, R"("Lobby")", "[1,2,0,0,0]"))),
                      setup, layout, error))
        << error;
    EXPECT_EQ(setup, WorkedExample());
    // The document has no layout field, and its absence must read as the ordinary spelling of a
    // file.
    EXPECT_TRUE(layout.IsCanonical());

    // Zones in any order land by their number.
    std::string zones = "[";
    // Zone 99 comes first and 91 last. Zone 95 must still land at index 4, which is its number
    // minus 91 and also its place in this reversed list, so the name alone does not tell the two
    // apart.
    for (int z = 99; z >= 91; --z) {
        zones += (z < 99 ? "," : "") + Zone(z, z == 95 ? R"("Bar")" : R"("")", "[0,0,0,0,0]");
    }
    ASSERT_TRUE(SetupFromJson(With("logicalZones", zones + "]"), setup, layout, error)) << error;
    EXPECT_EQ(setup.zoneNames[4], "Bar");

    // A plain class number, traces by code name in any order.
    ASSERT_TRUE(SetupFromJson(With("audioClass", "0"), setup, layout, error)) << error;
    EXPECT_EQ(setup.settings[kSettingAudioClass], 0);
    ASSERT_TRUE(
        SetupFromJson(With("traces", R"(["DBG_CODE_USB","DBG_CODE_COM2"])"), setup, layout, error))
        << error;
    // USB is bit 6 (0x40) and COM2 is bit 1 (0x02); together they give 0x42 although the higher
    // one is listed first.
    EXPECT_EQ(setup.settings[kSettingTraceFlags], 0x42);
}

TEST(SetupJson, EachBadFieldGivesAClearError) {
    struct Row {
        std::string text;
        std::string error;
    };
    const std::string zones = "logicalZones[0]";
    // Messages are compared whole, starting with the path of the faulty field, so rewording one
    // means changing its row. The limits follow from the storage: traceFlagsHigh ends at 16777215
    // because 24 bits remain above the eight named traces. The splitters row with
    // 18446744073709551615 is the largest unsigned 64-bit number, which must be reported as it was
    // typed and not wrap to a negative one.
    const std::vector<Row> rows = {
        {"",
         "not valid JSON: line 1, column 1: syntax error while parsing value - unexpected end of "
         "input; expected '[', '{', or a literal"},
        {"{\"audioClass\":",
         "not valid JSON: line 1, column 15: syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal"},
        {"[]", "(top level): must be an object"},
        {With("audioClass", "<absent>"), "audioClass: missing"},
        {With("traces", "<absent>"), "traces: missing"},
        {With("splitter", "2"), "splitter: unknown field"},
        {With("audioClass", R"("CLASS_C")"),
         R"(audioClass: unknown class name "CLASS_C" (expected "CLASS_A", "CLASS_B" or a number))"},
        {With("audioClass", R"("A\nB")"),
         R"(audioClass: unknown class name "A\nB" (expected "CLASS_A", "CLASS_B" or a number))"},
        {With("audioClass", "1.5"), R"(audioClass: must be "CLASS_A", "CLASS_B" or an integer)"},
        {With("audioClass", "true"), R"(audioClass: must be "CLASS_A", "CLASS_B" or an integer)"},
        {With("audioClass", "2147483648"),
         "audioClass: 2147483648 is outside -2147483648 to 2147483647"},
        {With("splitters", R"("2")"),
         "splitters: must be an integer from -2147483648 to 2147483647"},
        {With("splitters", "-2147483649"),
         "splitters: -2147483649 is outside -2147483648 to 2147483647"},
        {With("splitters", "18446744073709551615"),
         "splitters: 18446744073709551615 is outside -2147483648 to 2147483647"},
        {With("logicalZones", "{}"), "logicalZones: must be an array"},
        {With("logicalZones", "[]"), "logicalZones: has 0 entries, expected 9"},
        {With("logicalZones", ZonesWithFirst("7")), zones + ": must be an object"},
        {With("logicalZones", ZonesWithFirst(R"({"zone":91,"name":""})")),
         zones + ".components: missing"},
        {With("logicalZones",
              ZonesWithFirst(R"({"zone":91,"name":"","components":[0,0,0,0,0],"x":1})")),
         zones + ".x: unknown field"},
        {With("logicalZones", ZonesWithFirst(Zone(90, R"("")", "[0,0,0,0,0]"))),
         zones + ".zone: 90 is outside 91 to 99"},
        {With("logicalZones", ZonesWithFirst(Zone(100, R"("")", "[0,0,0,0,0]"))),
         zones + ".zone: 100 is outside 91 to 99"},
        {With("logicalZones", ZonesWithFirst(Zone(92, R"("")", "[0,0,0,0,0]"))),
         "logicalZones[1].zone: zone 92 is listed twice"},
        {With("logicalZones", ZonesWithFirst(Zone(91, "5", "[0,0,0,0,0]"))),
         zones + ".name: must be a string"},
        {With("logicalZones", ZonesWithFirst(Zone(91, R"("\u263a")", "[0,0,0,0,0]"))),
         zones + ".name: character U+263A does not fit in a setup file (names are 8-bit, U+0000 to "
                 "U+00FF)"},
        {With("logicalZones", ZonesWithFirst(Zone(91, R"("")", "[0,0,0,0]"))),
         zones + ".components: has 4 entries, expected 5"},
        {With("logicalZones", ZonesWithFirst(Zone(91, R"("")", "[0,0,0,0,256]"))),
         zones + ".components[4]: 256 is outside 0 to 255"},
        {With("logicalZones", ZonesWithFirst(Zone(91, R"("")", "[0,-1,0,0,0]"))),
         zones + ".components[1]: -1 is outside 0 to 255"},
        {With("logicalZones", ZonesWithFirst(Zone(91, R"("")", "[0,null,0,0,0]"))),
         zones + ".components[1]: must be an integer from 0 to 255"},
        {With("backgroundMusic", "[0]"), "backgroundMusic[0]: 0 is outside 1 to 68"},
        {With("backgroundMusic", "[1,69]"), "backgroundMusic[1]: 69 is outside 1 to 68"},
        {With("backgroundMusic", "[3,3]"), "backgroundMusic[1]: zone 3 is listed twice"},
        {With("backgroundMusic", "3"), "backgroundMusic: must be an array"},
        {With("traces", R"(["LED"])"),
         R"(traces[0]: unknown trace "LED" (expected DBG_CODE_COM1 to DBG_CODE_DTMF))"},
        {With("traces", R"(["DBG_CODE_LED","DBG_CODE_LED"])"),
         R"(traces[1]: "DBG_CODE_LED" is listed twice)"},
        {With("traces", "[3]"), "traces[0]: must be a trace name"},
        {With("backgroundMusicValues", R"([{"zone":2,"value":5}])"),
         "backgroundMusicValues[0].zone: zone 2 is not listed in backgroundMusic"},
        {With("backgroundMusicValues", R"([{"zone":1,"value":0}])"),
         "backgroundMusicValues[0].value: 0 means no background music; leave the zone out of "
         "backgroundMusic"},
        {With("backgroundMusicValues", R"([{"zone":1,"value":5},{"zone":1,"value":6}])"),
         "backgroundMusicValues[1].zone: zone 1 is listed twice"},
        {With("backgroundMusicValues", R"([{"zone":1}])"),
         "backgroundMusicValues[0].value: missing"},
        {With("reservedSettings", "[1,2]"), "reservedSettings: has 2 entries, expected 21"},
        {With("reservedNames", "[]"), "reservedNames: has 0 entries, expected 15"},
        {With("traceFlagsHigh", "16777216"), "traceFlagsHigh: 16777216 is outside 0 to 16777215"},
        {With("layout", "[]"), "layout: must be an object"},
        {With("layout", R"({"counts":[]})"), "layout.counts: unknown field"},
        {With("layout", R"({"longCounts":["music"]})"),
         "layout.longCounts[0]: must be one of backgroundMusic, zoneNames, settings, components91 "
         "to "
         "components99"},
        {With("layout", R"({"longCounts":["settings","settings"]})"),
         "layout.longCounts[1]: listed twice"},
        {With("layout", R"({"names":[{"index":24,"prefix":"byte"}]})"),
         "layout.names[0].index: 24 is outside 0 to 23"},
        {With("layout", R"({"names":[{"index":0,"prefix":"long"}]})"),
         R"(layout.names[0].prefix: must be "byte", "word" or "dword")"},
        {With("layout", R"({"names":[{"index":0,"prefix":"word","units":[1]}]})"),
         "layout.names[0].units: only a wide name has units"},
        {With("layout", R"({"names":[{"index":0,"prefix":"word","wide":true,"units":[65,66]}]})"),
         R"(layout.names[0].units: do not match name 0 "")"},
        {With("layout", R"({"names":[{"index":0,"prefix":"word","wide":1}]})"),
         "layout.names[0].wide: must be true or false"},
        {With("layout", R"({"names":[{"index":0,"prefix":"word","wide":true,"units":[65536]}]})"),
         "layout.names[0].units[0]: 65536 is outside 0 to 65535"},
        {With("layout", R"({"names":[{"index":3,"prefix":"word"},{"index":3,"prefix":"word"}]})"),
         "layout.names[1].index: name 3 is listed twice"},
        {With("layout", R"({"trailingBytes":"abc"})"),
         "layout.trailingBytes: must have an even number of hex digits"},
        {With("layout", R"({"trailingBytes":"zz"})"),
         "layout.trailingBytes: must be a string of hex digits"},
    };
    for (const auto& row : rows) {
        // Setup and layout start with recognizable contents, so the checks below prove that a
        // refused import leaves both outputs untouched, even when the fault lies in one of the
        // last fields read.
        CSetup setup = SentinelSetup();
        SetupFileLayout layout;
        layout.trailing = {9};
        std::string error;
        EXPECT_FALSE(SetupFromJson(row.text, setup, layout, error)) << row.text;
        EXPECT_EQ(error, row.error) << row.text;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(setup, SentinelSetup()) << row.text;
        EXPECT_EQ(layout.trailing, Bytes{9}) << row.text;
    }
}

TEST(SetupJson, APrefixTooShortForItsNameIsRefused) {
    CSetup setup;
    SetupFileLayout layout;
    std::string error;
    // A byte prefix can hold lengths up to 254, because the value 255 announces a longer prefix. A
    // name of 255 characters is thus the shortest one that does not fit.
    std::string zones =
        ZonesWithFirst(Zone(91, "\"" + std::string(255, 'a') + "\"", "[0,0,0,0,0]"));
    // The replace call inserts the layout field right after the opening brace, ahead of the zones.
    // The check needs the name's length, so it has to work although the layout comes first in the
    // text.
    EXPECT_FALSE(
        SetupFromJson(With("logicalZones", zones)
                          .replace(1, 0, R"("layout":{"names":[{"index":0,"prefix":"byte"}]},)"),
                      setup, layout, error));
    EXPECT_EQ(error, "layout.names[0].prefix: a byte prefix cannot hold a length of 255");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Keys are judged per object: the same key in two objects is fine (the import then finds
// other faults in these small documents), twice in one is refused wherever it is nested.
TEST(JsonParse, AKeyTwiceInOneObjectIsRefusedByName) {
    // The first row uses the key a in four separate objects and must not be called a repeat. The
    // others repeat a key at the top level, inside an array element, and with objects as values.
    const struct {
        const char* text;
        const char* twice;  // the key named, or empty
    } rows[] = {
        {R"({"a": 1, "b": {"a": 2}, "c": [{"a": 3}, {"a": 4}]})", ""},
        {R"({"a": 1, "a": 1})", "a"},
        {R"({"z": [{"k": 1, "k": 2}]})", "k"},
        {R"({"b": {"x": 1}, "b": {"y": 2}})", "b"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        CSetup setup;
        SetupFileLayout layout;
        std::string error;
        EXPECT_FALSE(SetupFromJson(row.text, setup, layout, error));
        // The import fails for every row, so the return value alone says nothing about repeats;
        // the message has to tell the two cases apart.
        if (*row.twice == 0) {
            EXPECT_EQ(error.find("given twice"), std::string::npos) << error;
        } else {
            EXPECT_EQ(error,
                      "the key \"" + std::string(row.twice) + "\" is given twice in one object");
        }
    }
}

TEST(ErrorExcerpt, KeepsTwoHundredCharactersAndWholeUtf8Sequences) {
    EXPECT_EQ(ErrorExcerpt(std::string(200, 'a')), std::string(200, 'a'));
    EXPECT_EQ(ErrorExcerpt(std::string(201, 'a')), std::string(200, 'a') + "...");
    // The limit counts characters, not bytes: 250 two-byte letters are cut after 200 of them, at
    // byte 400. A cut at byte 200 would keep only 100.
    std::string accents;
    for (int i = 0; i < 250; ++i) accents += "\xc3\xa9";  // é, two bytes each
    EXPECT_EQ(ErrorExcerpt(accents), accents.substr(0, 400) + "...");
    EXPECT_EQ(ErrorExcerpt(""), "");
}

// An error is one line: a key or value typed with control characters is quoted escaped, as
// the JSON held it (the fuzzer found a repeated key "a\nb" breaking the line).
TEST(ErrorExcerpt, ControlCharactersAreEscapedSoTheErrorStaysOneLine) {
    // Newline, return and tab get their short escapes; 01 and 7F get the four-digit form.
    EXPECT_EQ(ErrorExcerpt("a\nb\r\tc\x01\x7f"), "a\\nb\\r\\tc\\u0001\\u007f");
    CSetup setup;
    SetupFileLayout layout;
    std::string error;
    // In the JSON text the escapes are still a backslash and a letter. Parsing turns them into
    // real control characters in the key, so the message has to escape them again when it names
    // the repeated key.
    for (const char* json :
         {"{\"a\\nb\": 1, \"a\\nb\": 2}", "{\"x\\u0001y\": 1, \"x\\u0001y\": 2}"}) {
        EXPECT_FALSE(SetupFromJson(json, setup, layout, error)) << json;
        EXPECT_EQ(error.find_first_of("\n\r\x01"), std::string::npos) << error;
    }
    // After the loop error still holds the second document's message, which must show the key in
    // its escaped form and not merely drop the control character.
    EXPECT_NE(error.find("x\\u0001y"), std::string::npos) << error;
}

}  // namespace
}  // namespace corvane
