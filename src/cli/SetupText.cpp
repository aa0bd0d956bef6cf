/*
 * Lays out a setup as aligned text for the terminal. Names are cut, then escaped and converted to
 * UTF-8, and the results are kept in a first pass, because the name column's width must be known
 * before the table's heading is written. The music and trace lists share the flag any, which
 * places the commas and chooses between a line end and "none".
 */
#include "cli/SetupText.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "document/ActiveMusic.h"
#include "document/Latin1.h"
#include "document/TraceNames.h"

namespace corvane::cli {

namespace {

// Width in terminal columns of a printable name: one column per character.
std::size_t Columns(const std::string& utf8) {
    std::size_t columns = 0;
    for (char c : utf8) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: an e with acute accent
        // is C3 A9, so C3 counts, A9 does not, and the width is 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
    }
    return columns;
}

std::string AudioClassText(int audioClass) {
    if (audioClass == 0) return "CLASS_A";
    if (audioClass == 1) return "CLASS_B";
    return std::to_string(audioClass) + " (not a known class)";
}

// A name as show prints it: at most this many characters, so that a name of megabytes (or
// of control characters, each four columns as \xNN) gives a line a person can read.
constexpr std::size_t kShownNameCharacters = 64;

std::string ShownName(const std::string& name) {
    if (name.size() <= kShownNameCharacters) return PrintableName(name);
    // The cut is made on the 8-bit name, before escaping, so it cannot split an escape or a UTF-8
    // sequence.
    return PrintableName(name.substr(0, kShownNameCharacters)) +
           "... (cut: " + std::to_string(name.size()) +
           " characters in all; corvane export shows it whole)";
}

}  // namespace

std::string PrintableName(const std::string& name) {
    std::string out;
    for (char c : name) {
        // Without the cast, a signed char from 0x80 up would be negative and pass for a control
        // character below 0x20.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xA0)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
        } else if (b == '\\') {
            // Doubled so that a backslash in the name cannot be taken for the start of an escape:
            // a name holding the four characters \x1B prints as \\x1B.
            out += "\\\\";
        } else {
            AppendLatin1AsUtf8(out, b);
        }
    }
    return out;
}

std::string SetupToText(const CSetup& setup) {
    std::ostringstream out;
    const int audioClass = setup.settings[kSettingAudioClass];
    const int splitters = setup.settings[kSettingSplitters];
    out << "Audio class:       " << AudioClassText(audioClass) << "\n";
    out << "Splitters:         " << splitters << "\n";
    out << "Active zone count: " << ActiveZoneCount(audioClass, splitters) << "\n";

    // The length of the heading "Name"; as a lower bound it keeps the unsigned width - 4 from
    // wrapping around.
    std::size_t width = 4;
    std::string names[kLogicalZones];
    for (int z = 0; z < kLogicalZones; ++z) {
        names[z] = ShownName(setup.zoneNames[z]);
        width = std::max(width, Columns(names[z]));
    }
    out << "Logical zones:\n";
    out << "  Zone  Name" << std::string(width - 4, ' ') << "  Components\n";
    for (int z = 0; z < kLogicalZones; ++z) {
        out << "  " << kFirstLogicalZone + z << "    " << names[z]
            << std::string(width - Columns(names[z]), ' ') << " ";
        for (std::uint8_t id : setup.zoneComponents[z]) {
            // An 8-bit id has at most three digits, so at least one space precedes it: 7 gets
            // three spaces, 255 gets one.
            const std::string text = std::to_string(id);
            out << std::string(4 - text.size(), ' ') << text;
        }
        out << "\n";
    }

    // Only the active zones receive music; flags set beyond them are named on a line of their own.
    out << "Background music:  ";
    bool any = false;
    for (const int zone : ActiveMusicZones(setup)) {
        out << (any ? ", " : "") << zone;
        any = true;
    }
    out << (any ? "\n" : "none\n");
    const std::vector<int> inactive = InactiveMusicZones(setup);
    if (!inactive.empty())
        out << "Inactive music:    " << ZoneListText(inactive) << " (set beyond the active zones; "
            << "kept in the file, never sent)\n";

    out << "Traces on:         ";
    const auto flags = static_cast<std::uint32_t>(setup.settings[kSettingTraceFlags]);
    // Reset, since the music list may have left it true.
    any = false;
    for (int bit = 0; bit < kTraceCount; ++bit) {
        if (!(flags & (1u << bit))) continue;
        out << (any ? ", " : "") << TraceLabel(bit) << " (" << TraceCodeName(bit) << ")";
        any = true;
    }
    out << (any ? "\n" : "none\n");
    return out.str();
}

}  // namespace corvane::cli
