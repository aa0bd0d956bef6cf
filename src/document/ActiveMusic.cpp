/*
 * Splits the setup's set music flags at one boundary, ActiveMusicZoneCount, which both list
 * functions use, so a set flag lands in exactly one of the two lists. Flags are indexed from 0,
 * while the lists hold zone numbers from 1. InactiveMusicNote counts the zones beyond the
 * boundary, has ZoneListText join them into words and returns an empty string when there are none.
 */
#include "document/ActiveMusic.h"

#include <algorithm>

namespace corvane {

int ActiveMusicZoneCount(const CSetup& setup) {
    const int active =
        ActiveZoneCount(setup.settings[kSettingAudioClass], setup.settings[kSettingSplitters]);
    // The class and splitter values may give a count below 0 or above the number of flags; the
    // loops below index the array without a check of their own and rely on this clamp.
    return std::clamp(active, 0, static_cast<int>(setup.backgroundMusic.size()));
}

std::vector<int> ActiveMusicZones(const CSetup& setup) {
    std::vector<int> zones;
    const int active = ActiveMusicZoneCount(setup);
    for (int i = 0; i < active; ++i) {
        if (setup.backgroundMusic[static_cast<std::size_t>(i)] != 0) zones.push_back(i + 1);
    }
    return zones;
}

std::vector<int> InactiveMusicZones(const CSetup& setup) {
    std::vector<int> zones;
    const int count = static_cast<int>(setup.backgroundMusic.size());
    for (int i = ActiveMusicZoneCount(setup); i < count; ++i) {
        if (setup.backgroundMusic[static_cast<std::size_t>(i)] != 0) zones.push_back(i + 1);
    }
    return zones;
}

std::string ZoneListText(const std::vector<int>& zones) {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < zones.size();) {
        // Stretches end over consecutive numbers: for 1, 3, 5, 6, 7, 8, 9 the third round starts
        // at i = 2 and stops at end = 6, giving "5 to 9".
        std::size_t end = i;
        while (end + 1 < zones.size() && zones[end + 1] == zones[end] + 1) ++end;
        // A run of two stays as two parts, so 5 and 6 read "5 and 6", not "5 to 6".
        if (end - i >= 2) {
            parts.push_back(std::to_string(zones[i]) + " to " + std::to_string(zones[end]));
        } else {
            for (std::size_t k = i; k <= end; ++k) parts.push_back(std::to_string(zones[k]));
        }
        i = end + 1;
    }
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

std::string InactiveMusicNote(const CSetup& setup) {
    const std::vector<int> zones = InactiveMusicZones(setup);
    if (zones.empty()) return {};
    const int active = ActiveMusicZoneCount(setup);
    const std::string where = active == 0 ? "while no zone is active"
                              : active == 1
                                  ? "beyond the 1 active zone"
                                  : "beyond the " + std::to_string(active) + " active zones";
    return std::string("background music is set on ") + (zones.size() == 1 ? "zone " : "zones ") +
           ZoneListText(zones) + ", " + where + ": kept in the file, never sent";
}

}  // namespace corvane
