// The setup sheet's HTML: what it shows and how names are written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SetupSamples.h"
#include "document/SetupSheet.h"

namespace corvane {
namespace {

// Renders setups to HTML and searches the text for exact fragments, so the tests fix the markup
// around a value as well as the value itself. Count adds up the occurrences of a fragment, moving
// on one character after each hit, and so turns the page into numbers that can be compared, such
// as cells, music marks or opening and closing bold tags.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(SetupSheetTest, ShowsTheWorkedExample) {
    const std::string html =
        SetupSheetHtml(testing::WorkedExample(), {"Hotel North", "2026-12-18 11:23"});
    EXPECT_NE(html.find("<h1>Hotel North</h1>"), std::string::npos);
    EXPECT_NE(html.find("printed 2026-12-18 11:23"), std::string::npos);
    EXPECT_NE(html.find("<td>Class B</td>"), std::string::npos);
    // The angle bracket after the 2 keeps a count such as 20 from matching.
    EXPECT_NE(html.find("Number of splitters</b></td><td>2<"), std::string::npos);
    EXPECT_NE(html.find("Active zones</b></td><td>8<"), std::string::npos);
    EXPECT_NE(html.find("Lobby"), std::string::npos);
    for (int zone = 91; zone <= 99; ++zone)
        EXPECT_NE(html.find(">" + std::to_string(zone) + "</td>"), std::string::npos) << zone;
    // 68 zone cells, 8 of them active (bold), 2 with background music.
    EXPECT_EQ(Count(html, "<td align=\"center\" width="), 68u);
    EXPECT_EQ(Count(html, ">BGM</span>"), 2u);
    // Class B with 2 splitters has 8 active zones, so 8 must be bold and 9 must not.
    EXPECT_NE(html.find("<b>8</b>"), std::string::npos);
    EXPECT_EQ(html.find("<b>9</b>"), std::string::npos);
}

// A 16-zone site whose file holds the wizard's old flags on every zone: the sheet counts and
// marks the active ones only, and says where the others are set.
TEST(SetupSheetTest, OnlyActiveZonesCountAsMusic) {
    CSetup setup = testing::WorkedExample();  // 8 active zones, music on 1 and 3
    for (int i = 8; i < kBackgroundMusicZones; ++i) setup.backgroundMusic[i] = 1;
    const std::string html = SetupSheetHtml(setup, {"x", ""});
    EXPECT_NE(html.find("Background music zones</b></td><td>2<"), std::string::npos);
    EXPECT_EQ(Count(html, ">BGM</span>"), 2u);
    EXPECT_NE(html.find("<p><i>Note: background music is set on zones 9 to 68, beyond the 8 "
                        "active zones: kept in the file, never sent.</i></p>"),
              std::string::npos);
    EXPECT_EQ(SetupSheetHtml(testing::WorkedExample(), {"x", ""}).find("Note:"), std::string::npos);
}

TEST(SetupSheetTest, ZonePictureColumnsShareTheWidthEqually) {
    // Seventeen columns a row: their widths must add up to no more than the table's 100%, or
    // the page squeezes the last column to a sliver ("1" over "7").
    const std::string html = SetupSheetHtml(testing::WorkedExample(), {"x", ""});
    const std::size_t picture = html.find("Zones 1 to 68");
    ASSERT_NE(picture, std::string::npos);
    const std::size_t rowStart = html.find("<tr>", picture);
    const std::size_t rowEnd = html.find("</tr>", rowStart);
    ASSERT_NE(rowEnd, std::string::npos);
    const std::string row = html.substr(rowStart, rowEnd - rowStart);
    const std::string key = "width=\"";
    std::vector<double> widths;
    for (std::size_t at = row.find(key); at != std::string::npos; at = row.find(key, at + 1)) {
        const std::size_t begin = at + key.size();
        const std::size_t percent = row.find('%', begin);
        // Without this check a missing percent sign would let the substring run to the end of the
        // row, and stod would read a pixel width as a percentage.
        ASSERT_NE(percent, std::string::npos);
        widths.push_back(std::stod(row.substr(begin, percent - begin)));
    }
    ASSERT_EQ(widths.size(), 17u);
    double total = 0;
    for (double width : widths) {
        EXPECT_EQ(width, widths[0]);
        total += width;
    }
    // 17 columns of 5.88 percent add up to 99.96 and pass; 5.9 would give 100.3 and 5.8 only 98.6,
    // and both would fail.
    EXPECT_LE(total, 100.0);
    EXPECT_GT(total, 99.0);
}

TEST(SetupSheetTest, NamesAreEscapedAndLatin1BecomesUtf8) {
    CSetup setup;
    setup.zoneNames[2] = "Caf\xE9 <Bar> & \"Grill\"";
    const std::string html = SetupSheetHtml(setup, {"A&B", ""});
    // The single Latin-1 byte E9 becomes the UTF-8 pair C3 A9. The ampersand that begins each
    // entity must not be escaped a second time.
    EXPECT_NE(html.find("Caf\xC3\xA9 &lt;Bar&gt; &amp; &quot;Grill&quot;"), std::string::npos);
    EXPECT_NE(html.find("<h1>A&amp;B</h1>"), std::string::npos);
    // An empty print time drops the word as well, not just the time.
    EXPECT_EQ(html.find("printed"), std::string::npos);
    EXPECT_EQ(html.find("<Bar>"), std::string::npos);
}

// The title is typed (--name, a dialog) or a file name: UTF-8 text, kept as it is, whatever
// the zone names (Latin-1 bytes of the file) can hold. A byte that is not UTF-8 becomes U+FFFD.
TEST(SetupSheetTest, TitleIsUtf8Text) {
    CSetup setup;
    setup.zoneNames[0] = "Caf\xE9";
    const std::string html =
        SetupSheetHtml(setup, {"Caf\xC3\xA9 \xC3\x89mile \xE2\x80\x94 \xE6\x9D\xB1", ""});
    EXPECT_NE(html.find("<h1>Caf\xC3\xA9 \xC3\x89mile \xE2\x80\x94 \xE6\x9D\xB1</h1>"),
              std::string::npos)
        << html.substr(0, 300);
    EXPECT_EQ(html.find("\xC3\x83"), std::string::npos);  // "Ã": UTF-8 read as Latin-1
    EXPECT_NE(html.find("<td>Caf\xC3\xA9</td>"), std::string::npos);

    EXPECT_EQ(HtmlUtf8Text("a\xFF<b\x01"), "a\xEF\xBF\xBD&lt;b ");
    EXPECT_EQ(HtmlText("a\xFF<b\x01\"&"), "a\xC3\xBF&lt;b &quot;&amp;");  // Latin-1: ÿ
    EXPECT_EQ(HtmlUtf8Text("\xC3"), "\xEF\xBF\xBD");                      // cut short
    EXPECT_EQ(HtmlUtf8Text("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");      // overlong
}

TEST(SetupSheetTest, OddValuesAreShownAsTheyAre) {
    CSetup setup;
    setup.settings[kSettingAudioClass] = 5;
    setup.settings[kSettingSplitters] = -3;
    const std::string html = SetupSheetHtml(setup, {"x", ""});
    EXPECT_NE(html.find("unknown (5)"), std::string::npos);
    // A negative splitter count must not reach the zone count: -3 gives 0 active zones.
    EXPECT_NE(html.find("Active zones</b></td><td>0<"), std::string::npos);
    EXPECT_EQ(Count(html, "<b>"), Count(html, "</b>"));
}

}  // namespace
}  // namespace corvane
