/*
 * Checks, byte by byte, the payloads built for configuration commands, queries and trace requests.
 * For a configuration command a test fills a ConfigCommandValues, lets SetBackgroundMusicFrom add
 * the zones flagged in a document, and passes the result to BuildConfigCommand. That payload has a
 * fixed part of 60 bytes, followed by one byte for each background music zone. Queries and trace
 * requests are built straight from their codes.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "document/CvcconfigDoc.h"
#include "protocol/MessageCodes.h"
#include "protocol/Requests.h"

namespace corvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Components are left as the struct initialises them; the expected zeros in the component test
// rest on that.
ConfigCommandValues ValuesWith(int audioClass, int splitters) {
    ConfigCommandValues values;
    values.audioClassIndex = audioClass;
    values.splitters = splitters;
    return values;
}

// The fixed part every configuration command starts with.
void ExpectFixedPart(const Bytes& p, std::uint8_t classByte, std::uint8_t splitters) {
    // A fatal assertion here leaves only this helper, not the calling test, so callers assert the
    // exact size themselves first.
    ASSERT_GE(p.size(), 60u);
    EXPECT_EQ(p[0], 0x00);
    EXPECT_EQ(p[1], 0xFD);
    EXPECT_EQ(p[2], MSG_TYPE_CMD);
    EXPECT_EQ(p[3], CMD_CODE_CFG);
    EXPECT_EQ(p[4], classByte);
    EXPECT_EQ(p[5], splitters);
    // Nine groups of six bytes follow the two settings bytes: a logical zone number from 91 to 99,
    // then its five components. Group z starts at 6 + 6 * z, so the last one starts at 54 and the
    // fixed part ends at 60.
    for (int z = 0; z < 9; ++z) EXPECT_EQ(p[6 + 6 * z], 91 + z) << "group " << z;
}

TEST(ConfigCommandTest, ClassAWithTwoSplittersSendsOnlyFlagsWithinActiveZones) {
    CCvcconfigDoc doc;
    doc.SetAudioClass(0);
    doc.SetSplitterCount(2);
    // Flags are indexed from 0 but sent as zone numbers from 1. Zone 20 is flagged beyond the
    // active zones of two splitters, so only 1 and 3 may follow the fixed part: 60 + 2 = 62 bytes.
    for (int zone : {1, 3, 20}) doc.SetBackgroundMusic(zone - 1, 1);
    ConfigCommandValues values = ValuesWith(0, 2);
    SetBackgroundMusicFrom(values, &doc, doc.GetActiveZoneCount());

    const Bytes p = BuildConfigCommand(values);
    ASSERT_EQ(p.size(), 62u);
    ExpectFixedPart(p, 0, 2);
    EXPECT_EQ(p[60], 1);
    EXPECT_EQ(p[61], 3);
}

TEST(ConfigCommandTest, ClassBWithSeventeenSplittersAndAllFlagsIs128Bytes) {
    CCvcconfigDoc doc;
    for (int j = 0; j < 68; ++j) doc.SetBackgroundMusic(j, 1);
    ConfigCommandValues values = ValuesWith(1, 17);
    SetBackgroundMusicFrom(values, &doc, 68);

    const Bytes p = BuildConfigCommand(values);
    ASSERT_EQ(p.size(), 128u);
    ExpectFixedPart(p, 1, 17);
    Bytes expected(68);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(Bytes(p.begin() + 60, p.end()), expected);
}

TEST(ConfigCommandTest, ComponentsTravelInTheirGroupsAsLow8Bits) {
    // Components lie in one flat array, five to a group. Index 5 * 4 + 0 belongs to group 4, whose
    // bytes start at 6 + 6 * 4 = 30 with the zone number 95, so the value 12 lands at byte 31.
    ConfigCommandValues values = ValuesWith(1, 3);
    values.components[5 * 4 + 0] = 12;    // logical zone 95, component 1
    values.components[0] = 300;           // sent as 44
    // Index 44 is the last component and goes to byte 59. The value stays a single byte and the
    // size stays 60, so the builder adds no escaping.
    values.components[5 * 8 + 4] = 0x1B;  // escape byte inside the payload
    const Bytes p = BuildConfigCommand(values);
    ASSERT_EQ(p.size(), 60u);
    EXPECT_EQ(Bytes(p.begin() + 30, p.begin() + 36), (Bytes{95, 12, 0, 0, 0, 0}));
    EXPECT_EQ(p[7], 44);
    EXPECT_EQ(p[59], 0x1B);
}

TEST(ConfigCommandTest, BackgroundMusicPartEdgeCases) {
    struct Row {
        const char* what;
        int audioClass;
        bool withDocument;
        int activeZoneCount;
        std::size_t expectedSize;
        std::uint8_t classByte;
    };
    // All 68 flags are set for every row, so the size shows how many were examined: 4 gives 60 + 4
    // = 64, and 500 stops at 60 + 68 = 128. A count of zero or less, or a null document, adds
    // nothing. Class index -1 becomes 0xFF as its low 8 bits.
    const Row rows[] = {
        {"no current document", 1, false, 68, 60, 1},
        {"zero splitters", 0, true, 0, 60, 0},
        {"negative count from a damaged file", 0, true, -6, 60, 0},
        {"count beyond 68 examines only 68 flags", 1, true, 500, 128, 1},
        {"no class selected sends 0xFF", -1, true, 4, 64, 0xFF},
    };
    for (const Row& row : rows) {
        CCvcconfigDoc doc;
        for (int j = 0; j < 68; ++j) doc.SetBackgroundMusic(j, 1);
        // The splitter value stays 2 in every row: the music part follows the count passed to
        // SetBackgroundMusicFrom, not this field.
        ConfigCommandValues values = ValuesWith(row.audioClass, 2);
        SetBackgroundMusicFrom(values, row.withDocument ? &doc : nullptr, row.activeZoneCount);
        const Bytes p = BuildConfigCommand(values);
        EXPECT_EQ(p.size(), row.expectedSize) << row.what;
        EXPECT_EQ(p[4], row.classByte) << row.what;
    }
}

TEST(QueryRequestTest, QueriesCarryTypeAndCode) {
    EXPECT_EQ(BuildConfigQuery(), (Bytes{0x00, 0xFD, 6, 2, 1}));
    EXPECT_EQ(BuildVersionQuery(), (Bytes{0x00, 0xFD, 6, 1}));
    EXPECT_EQ(BuildDevStatesQuery(), (Bytes{0x00, 0xFD, 6, 3}));
    EXPECT_EQ(BuildSerialNumQuery(), (Bytes{0x00, 0xFD, 6, 4}));
}

TEST(TraceRequestTest, RequestsCarryCodeStateTextAndZero) {
    struct Row {
        std::uint8_t code;
        bool on;
        const char* text;
        std::size_t size;
    };
    // Each size is 5 header bytes, the text and a closing zero. For DBG_CODE_LED switched on the
    // text has 35 characters with its newline, so 5 + 35 + 1 = 41.
    const Row rows[] = {
        {DBG_CODE_LED, true, "\nDiagnostic msg DBG_CODE_LED is On.", 41},
        {DBG_CODE_AUD, false, "\nDiagnostic msg DBG_CODE_AUD is Off.", 42},
        {DBG_CODE_COM1, true, "\nDiagnostic msg DBG_CODE_COM1 is On.", 42},
        {DBG_CODE_COM1, false, "\nDiagnostic msg DBG_CODE_COM1 is Off.", 43},
        {DBG_CODE_DTMF, true, "\nDiagnostic msg DBG_CODE_DTMF is On.", 42},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FormatTraceText(row.code, row.on), row.text);
        const Bytes p = BuildTraceRequest(row.code, row.on);
        ASSERT_EQ(p.size(), row.size) << row.text;
        EXPECT_EQ(Bytes(p.begin(), p.begin() + 5),
                  (Bytes{0x00, 0xFD, MSG_TYPE_DBG, row.code, std::uint8_t(row.on ? 1 : 0)}));
        // The range stops one byte short to leave out the closing zero, which would otherwise
        // become part of the string and break the comparison.
        EXPECT_EQ(std::string(p.begin() + 5, p.end() - 1), row.text);
        EXPECT_EQ(p[5], 0x0A);
        EXPECT_EQ(p.back(), 0x00);
    }
}

}  // namespace
}  // namespace corvane
