/*
 * Turns both setups into text field by field and lets CCollector keep the pairs whose texts
 * differ, so equal setups give an empty list. DiffSetups walks the music flags, names and
 * components itself and leaves the settings to DiffSettings. The scope decides which fields are
 * visited and whether music flags are compared by value or only as zero against non-zero.
 */
#include "document/SetupDiff.h"

#include <algorithm>
#include <cstdio>

#include "document/ActiveMusic.h"
#include "document/TraceNames.h"

namespace corvane {

namespace {

// Quote and backslash are escaped too, so different names never give the same text: the byte E9
// becomes \xE9, while those four characters typed out become \x5CxE9.
std::string Quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        // Where char is signed, E9 would otherwise be negative and print as FFFFFFE9.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

std::string ClassText(int audioClass) {
    if (audioClass == 0) return "Class A";
    if (audioClass == 1) return "Class B";
    return std::to_string(audioClass);
}

// Other numbers stay visible, so a stored 2 still differs from 1 once both are text.
std::string OnOff(int value) {
    if (value == 0) return "off";
    if (value == 1) return "on";
    return std::to_string(value);
}

class CCollector {
  public:
    explicit CCollector(std::vector<SetupDifference>& out) : m_out(out) {}
    // The texts are compared, not the values, so a formatter that gave two values the same text
    // would hide their difference.
    void Add(std::string field, std::string left, std::string right) {
        if (left != right) m_out.push_back({std::move(field), std::move(left), std::move(right)});
    }

  private:
    std::vector<SetupDifference>& m_out;
};

void DiffSettings(const CSetup& a, const CSetup& b, SetupDiffScope scope, CCollector& diff) {
    const std::size_t count = std::max(a.settings.size(), b.settings.size());
    // An entry missing from the shorter vector counts as 0, so it is reported only against a
    // non-zero value.
    const auto at = [](const CSetup& s, std::size_t i) {
        return i < s.settings.size() ? s.settings[i] : 0;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const int x = at(a, i);
        const int y = at(b, i);
        if (i == kSettingAudioClass) {
            diff.Add("audio class", ClassText(x), ClassText(y));
        } else if (i == kSettingSplitters) {
            diff.Add("splitters", std::to_string(x), std::to_string(y));
        } else if (scope == SetupDiffScope::kControllerSide) {
            continue;  // the traces and the reserved integers stay in the file
        } else if (i == kSettingTraceFlags) {
            for (int bit = 0; bit < kTraceCount; ++bit) {
                diff.Add("trace " + std::string(TraceLabel(bit)), OnOff((x >> bit) & 1),
                         OnOff((y >> bit) & 1));
            }
            // Masks out the bits already reported one by one. With eight traces, flags 0x103
            // against 0x001 give on -> off for bit 1 above and 256 -> 0 here.
            const int high = ~((1 << kTraceCount) - 1);
            diff.Add("trace flags (bits 8 and up)", std::to_string(x & high),
                     std::to_string(y & high));
        } else {
            diff.Add("reserved setting " + std::to_string(i), std::to_string(x), std::to_string(y));
        }
    }
}

}  // namespace

std::vector<SetupDifference> DiffSetups(const CSetup& left, const CSetup& right,
                                        SetupDiffScope scope) {
    std::vector<SetupDifference> out;
    CCollector diff(out);
    const bool whole = scope == SetupDiffScope::kWholeSetup;

    // Only each setup's active zones count: a flag beyond them is never sent.
    const auto activeFlag = [](const CSetup& setup, std::size_t i) {
        const auto active = static_cast<std::size_t>(ActiveMusicZoneCount(setup));
        // With 4 active zones on the left and 8 on the right, a flag of 1 at index 5 in both reads
        // as 0 and 1, so zone 6 is reported as off -> on. The size check keeps a count larger than
        // the vector from reading past its end.
        return i < active && i < setup.backgroundMusic.size() ? setup.backgroundMusic[i] : 0;
    };
    const std::size_t music = std::max(left.backgroundMusic.size(), right.backgroundMusic.size());
    for (std::size_t i = 0; i < music; ++i) {
        const int x = activeFlag(left, i);
        const int y = activeFlag(right, i);
        // The controller keeps a zone list: any non-zero flag reads back as on.
        if (!whole && (x != 0) == (y != 0)) continue;
        diff.Add("background music zone " + std::to_string(i + 1), OnOff(x), OnOff(y));
    }

    if (whole) {
        const std::size_t names = std::max(left.zoneNames.size(), right.zoneNames.size());
        for (std::size_t i = 0; i < names; ++i) {
            const std::string x = i < left.zoneNames.size() ? left.zoneNames[i] : std::string();
            const std::string y = i < right.zoneNames.size() ? right.zoneNames[i] : std::string();
            // Index 2 is zone 93; from index 9 on, the raw index is shown.
            const std::string field =
                i < kLogicalZones ? "zone " + std::to_string(kFirstLogicalZone + i) + " name"
                                  : "reserved name " + std::to_string(i);
            diff.Add(field, Quoted(x), Quoted(y));
        }
    }

    DiffSettings(left, right, scope, diff);

    // Both sides are fixed-size arrays, so no entry can be missing here.
    for (int z = 0; z < kLogicalZones; ++z) {
        for (int c = 0; c < kComponentsPerZone; ++c) {
            diff.Add("zone " + std::to_string(kFirstLogicalZone + z) + " component " +
                         std::to_string(c + 1),
                     std::to_string(left.zoneComponents[z][c]),
                     std::to_string(right.zoneComponents[z][c]));
        }
    }
    return out;
}

std::string FormatDifference(const SetupDifference& difference) {
    return difference.field + ": " + difference.left + " -> " + difference.right;
}

}  // namespace corvane
