/*
 * Renders a setup as HTML: a summary, the logical zones with their components, a picture of the
 * numbered zones, a legend and sometimes a note. SetupSheetBody builds that fragment, and
 * SetupSheetHtml wraps it in a complete page with a title and heading. The active zone count is
 * worked out once in the body and steers the summary, the picture and its heading. Names pass
 * through HtmlText or HtmlUtf8Text, depending on their encoding, before they reach the markup.
 */
#include "document/SetupSheet.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "document/ActiveMusic.h"
#include "document/Latin1.h"
#include "document/Utf8.h"

namespace corvane {

namespace {

constexpr int kPictureColumns = 17;  // 68 zones in four rows
// The picture and the legend under it share these colours, so a change here keeps the two in step.
constexpr const char* kActiveColour = "#cfe8cf";
constexpr const char* kMusicColour = "#8fc1e8";
constexpr const char* kIdleColour = "#ffffff";

// An invalid class is printed with its number instead of being refused, so a sheet can be made for
// a setup that breaks the rules.
std::string ClassText(int audioClass) {
    if (audioClass == 0) return "Class A";
    if (audioClass == 1) return "Class B";
    return "unknown (" + std::to_string(audioClass) + ")";
}

// Equal columns that together fill the width, no more: 17 wider ones squeezed the last.
std::string PictureColumnWidth() {
    char width[16];
    // Taking off 0.005 turns rounding to nearest into rounding down: 100 / 17 = 5.882 becomes
    // 5.877 and prints as 5.88%, and 17 of those add up to 99.96%.
    std::snprintf(width, sizeof width, "%.2f%%", 100.0 / kPictureColumns - 0.005);
    return width;
}

void ZonePicture(std::ostringstream& out, const CSetup& setup, int active, bool activeOnly) {
    // The clamp keeps the indexes below within the 68 music flags, and turns a negative count into
    // an empty table.
    const int shown =
        activeOnly ? std::clamp(active, 0, kBackgroundMusicZones) : kBackgroundMusicZones;
    const std::string width = PictureColumnWidth();
    // Collapsed borders: separate ones made the 17 columns wider than the page, and the
    // last column's border fell off its right edge.
    out << "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\" "
           "style=\"border-collapse:collapse\">\n";
    // Goes on while a row's first index is still below shown: 20 zones give a full row of 17 and a
    // second row of 3 cells.
    for (int row = 0; row * kPictureColumns < shown; ++row) {
        out << "<tr>";
        for (int col = 0; col < kPictureColumns; ++col) {
            const int index = row * kPictureColumns + col;
            if (index >= shown) break;
            const bool isActive = index < active;
            // A flag beyond the active zones is never sent: the zone gets no music.
            const bool music = isActive && setup.backgroundMusic[index] != 0;
            const char* colour = music ? kMusicColour : isActive ? kActiveColour : kIdleColour;
            out << "<td align=\"center\" width=\"" << width << "\" bgcolor=\"" << colour << "\">";
            if (isActive) out << "<b>";
            out << index + 1;
            if (isActive) out << "</b>";
            // Small enough to stay on one line in a seventeenth of the page.
            if (music) out << "<br/><span style=\"font-size:7pt\">BGM</span>";
            out << "</td>";
        }
        out << "</tr>\n";
    }
    out << "</table>\n";
}

}  // namespace

std::string HtmlUtf8Text(const std::string& utf8) {
    std::string out;
    for (char c : ValidUtf8(utf8)) {
        // Bytes of 0x80 and above belong to multi-byte characters and must pass unchanged. Where
        // char is signed they are negative, and comparing c itself with 0x20 would blank them out.
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // Control characters, line breaks and tabs among them, become spaces, so a name
                // stays on one line of the markup.
                out += b < 0x20 || b == 0x7F ? ' ' : c;
        }
    }
    return out;
}

// Conversion has to come first, because the escaping function expects UTF-8 and a lone Latin-1
// byte above 0x7F is not valid in it.
std::string HtmlText(const std::string& latin1) {
    return HtmlUtf8Text(Latin1ToUtf8(latin1));
}

std::string SetupSheetBody(const CSetup& setup, bool activeZonesOnly) {
    const int audioClass = setup.settings[kSettingAudioClass];
    const int splitters = setup.settings[kSettingSplitters];
    // A count of zero or less is allowed for below: the summary prints 0 and the picture marks no
    // zone as active.
    const int active = ActiveZoneCount(audioClass, splitters);
    const std::size_t music = ActiveMusicZones(setup).size();
    std::ostringstream out;
    out << "<table cellpadding=\"2\">\n"
        << "<tr><td><b>Audio class of wiring</b></td><td>" << ClassText(audioClass)
        << "</td></tr>\n"
        << "<tr><td><b>Number of splitters</b></td><td>" << splitters << "</td></tr>\n"
        << "<tr><td><b>Active zones</b></td><td>" << (active > 0 ? active : 0) << "</td></tr>\n"
        << "<tr><td><b>Background music zones</b></td><td>" << music << "</td></tr>\n"
        << "</table>\n";

    out << "<h2>Logical zones</h2>\n"
        // Room below: the heading that follows a table gets none of its own.
        << "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" "
           "style=\"border-collapse:collapse; margin-bottom:14px\">\n"
        << "<tr><th width=\"10%\">Zone</th><th width=\"40%\">Name</th><th width=\"10%\">1</th>"
           "<th width=\"10%\">2</th><th width=\"10%\">3</th><th width=\"10%\">4</th>"
           "<th width=\"10%\">5</th></tr>\n";
    for (int z = 0; z < kLogicalZones; ++z) {
        out << "<tr><td align=\"center\">" << kFirstLogicalZone + z << "</td><td>"
            << HtmlText(setup.zoneNames[z]) << "</td>";
        for (std::uint8_t id : setup.zoneComponents[z]) {
            out << "<td align=\"center\">";
            // Without the cast the stream would print the byte as a character, so id 65 would
            // appear as "A". An id of 0 leaves the cell blank.
            if (id != 0) out << static_cast<int>(id);
            out << "</td>";
        }
        out << "</tr>\n";
    }
    out << "</table>\n";

    if (activeZonesOnly) {
        // The range is dropped when no zone is active, which avoids a heading such as "1 to 0".
        out << "<h2>Active zones" << (active > 0 ? " 1 to " + std::to_string(active) : "")
            << "</h2>\n";
    } else {
        out << "<h2>Zones 1 to 68</h2>\n";
    }
    ZonePicture(out, setup, active, activeZonesOnly);
    out << "<p><span style=\"background-color:" << kActiveColour
        << "\">&nbsp;<b>bold</b>&nbsp;</span> active zone &nbsp; <span "
           "style=\"background-color:"
        << kMusicColour << "\">&nbsp;BGM&nbsp;</span> receives background music</p>\n";
    const std::string note = InactiveMusicNote(setup);
    // The full stop is added here, so the note's own text should not end in one.
    if (!note.empty()) out << "<p><i>Note: " << HtmlText(note) << ".</i></p>\n";
    return out.str();
}

std::string SetupSheetHtml(const CSetup& setup, const SetupSheetInfo& info) {
    std::ostringstream out;
    // The declared charset has to match what both text helpers return, which is UTF-8 even for
    // Latin-1 names.
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/>\n<title>Setup sheet: "
        << HtmlUtf8Text(info.setupName) << "</title></head>\n<body>\n";
    out << "<h1>" << HtmlUtf8Text(info.setupName) << "</h1>\n";
    out << "<p>RK7 Corvane Programmer setup sheet";
    // An empty print time drops the whole phrase, comma included.
    if (!info.printedAt.empty()) out << ", printed " << HtmlUtf8Text(info.printedAt);
    out << "</p>\n";

    out << SetupSheetBody(setup);
    out << "</body></html>\n";
    return out.str();
}

}  // namespace corvane
