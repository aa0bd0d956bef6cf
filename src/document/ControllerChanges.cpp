/*
 * Compares two setups by what the controller keeps, once as a yes or no and once as lines for
 * people to read. Both functions look at the same four parts, so a part added to one must be added
 * to the other, or the list could be empty for setups that count as different. Zone names only
 * label a line; a difference in names alone counts in neither.
 */
#include "document/ControllerChanges.h"

#include "document/ActiveMusic.h"

namespace corvane {

namespace {

// A class other than 0 or 1 is shown with its number, so 5 gives "none (5)" and two such values
// can be told apart.
std::string ClassText(int audioClass) {
    if (audioClass == 0) return "A";
    if (audioClass == 1) return "B";
    return "none (" + std::to_string(audioClass) + ")";
}

// Zeros are printed too: slots 12, 0, 7 give "12 0 7", so a component that only moved to another
// slot still shows as a change.
std::string ComponentsText(const ZoneComponents& components) {
    std::string text;
    for (const std::uint8_t id : components) {
        if (!text.empty()) text += ' ';
        text += std::to_string(id);
    }
    return text;
}

}  // namespace

bool SameOnController(const CSetup& a, const CSetup& b) {
    return a.settings[kSettingAudioClass] == b.settings[kSettingAudioClass] &&
           a.settings[kSettingSplitters] == b.settings[kSettingSplitters] &&
           a.zoneComponents == b.zoneComponents && ActiveMusicZones(a) == ActiveMusicZones(b);
}

std::vector<std::string> ControllerChanges(const CSetup& held, const CSetup& file,
                                           const char* heldName, const char* fileName) {
    const std::string h = heldName;
    const std::string f = fileName;
    std::vector<std::string> lines;
    const int heldClass = held.settings[kSettingAudioClass];
    const int fileClass = file.settings[kSettingAudioClass];
    if (heldClass != fileClass) {
        lines.push_back("Audio class: " + h + " " + ClassText(heldClass) + ", " + f + " " +
                        ClassText(fileClass));
    }
    const int heldSplitters = held.settings[kSettingSplitters];
    const int fileSplitters = file.settings[kSettingSplitters];
    if (heldSplitters != fileSplitters) {
        lines.push_back("Splitters: " + h + " " + std::to_string(heldSplitters) + ", " + f + " " +
                        std::to_string(fileSplitters));
    }
    for (int z = 0; z < kLogicalZones; ++z) {
        const auto index = static_cast<std::size_t>(z);
        if (held.zoneComponents[index] == file.zoneComponents[index]) continue;
        std::string zone = "Zone " + std::to_string(kFirstLogicalZone + z);
        // The names are the file's; a read-back compares with the sent side first.
        const std::string& name =
            file.zoneNames[index].empty() ? held.zoneNames[index] : file.zoneNames[index];
        if (!name.empty()) zone += " \"" + name + "\"";
        lines.push_back(zone + ": " + h + " " + ComponentsText(held.zoneComponents[index]) + ", " +
                        f + " " + ComponentsText(file.zoneComponents[index]));
    }
    // The active lists depend on class and splitters as well, so a change in those can add a music
    // line even when the stored music settings are equal.
    const std::vector<int> heldMusic = ActiveMusicZones(held);
    const std::vector<int> fileMusic = ActiveMusicZones(file);
    if (heldMusic != fileMusic) {
        lines.push_back("Background music zones: " + h + " " + ZoneListText(heldMusic) + ", " + f +
                        " " + ZoneListText(fileMusic));
    }
    return lines;
}

}  // namespace corvane
