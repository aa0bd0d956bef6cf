/*
 * Takes a configuration in from a command payload or a JSON store, and writes one out as JSON.
 * Both ways in share the same range predicates, so a value refused in a command is refused from
 * disk too. ParseConfigCommand fills its output as it goes, while LoadConfigJson works on a local
 * copy and hands it over only once everything has passed. SaveConfigJson does not look at what it
 * replaces; MayKeepConfigIn answers that by trying a full load, so it has to be asked before the
 * save.
 */
#include "sim/SimConfigStore.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <span>
#include <vector>

#include "document/FileIo.h"
#include "document/JsonParse.h"
#include "protocol/MessageCodes.h"

namespace corvane {

namespace {

// Six leading bytes plus nine groups of six: 6 + 9 * 6 = 60. The length test against it covers
// every fixed read in ParseConfigCommand, so it must follow any change to the group layout.
constexpr std::size_t kFixedCommandBytes = 60;  // up to and including the ninth group
constexpr std::size_t kGroupsStart = 6;
constexpr std::size_t kGroupSize = 1 + kComponentsPerZone;

bool IsValidAudioClass(int value) {
    return value == CLASS_A || value == CLASS_B;
}
bool IsValidSplitterCount(int value) {
    return value >= 1 && value <= 17;
}
bool IsValidMusicZone(int value) {
    return value >= 1 && value <= kBackgroundMusicZones;
}

constexpr int kStoreVersion = 1;

std::string NotAStore(const std::string& path, const char* why) {
    return path + ": not a store written by corvane-zcsim (" + why + ")";
}

// The store's own fields, or the four of a store from before the format field: an export has
// others (names, traces), so it never passes for one.
bool IsStoreObject(const nlohmann::json& root) {
    if (!root.is_object()) return false;
    if (root.contains("format")) {
        // Six members are format, version and the four data fields. A field added in
        // SaveConfigJson needs this count raised, or a fresh store would no longer load. The
        // contains test comes first because indexing a const object by a missing key is undefined.
        return root["format"] == kSimStoreFormat && root.contains("version") &&
               root["version"] == kStoreVersion && root.size() == 6;
    }
    // Only the count is tested here; LoadConfigJson then asks for each of the four by name.
    return root.size() == 4;
}

}  // namespace

bool IsValidComponentId(std::uint8_t id) {
    return id <= 68 || (id >= 71 && id <= 87);
}

std::uint8_t ParseConfigCommand(const std::uint8_t* payload, std::size_t length, CSetup& config) {
    if (length < kFixedCommandBytes) return ZC_BAD_DATA;
    config = CSetup{};
    if (!IsValidAudioClass(payload[4]) || !IsValidSplitterCount(payload[5])) return ZC_BAD_DATA;
    config.settings[kSettingAudioClass] = payload[4];
    config.settings[kSettingSplitters] = payload[5];
    for (int g = 0; g < kLogicalZones; ++g) {
        const std::uint8_t* group = payload + kGroupsStart + kGroupSize * g;
        // Groups are placed by the number they carry, not by position, so any order works and a
        // repeated number overwrites the earlier group. With 91 as the first zone, 93 gives index
        // 2 and 90 gives -1, which is why the result is signed.
        const int zone = group[0] - kFirstLogicalZone;
        if (zone < 0 || zone >= kLogicalZones) return ZC_BAD_DATA;
        for (int c = 0; c < kComponentsPerZone; ++c) {
            if (!IsValidComponentId(group[1 + c])) return ZC_BAD_DATA;
            config.zoneComponents[zone][c] = group[1 + c];
        }
    }
    // The tail is optional: a payload of exactly 60 bytes switches no music zone on. Numbers count
    // from 1 and flags from 0; a repeated number just sets its flag again.
    for (std::size_t i = kFixedCommandBytes; i < length; ++i) {
        if (!IsValidMusicZone(payload[i])) return ZC_BAD_DATA;
        config.backgroundMusic[payload[i] - 1] = 1;
    }
    return ZC_OK;
}

bool SaveConfigJson(const std::string& path, const CSetup& config, std::string& error) {
    // ordered_json keeps insertion order, so format comes first in the file; plain json would sort
    // by name and begin with audioClass.
    nlohmann::ordered_json root;
    root["format"] = kSimStoreFormat;
    root["version"] = kStoreVersion;
    root["audioClass"] = config.settings[kSettingAudioClass];
    root["splitters"] = config.settings[kSettingSplitters];
    nlohmann::json zones = nlohmann::json::array();
    for (const auto& components : config.zoneComponents) {
        zones.push_back(std::vector<int>(components.begin(), components.end()));
    }
    root["zones"] = zones;
    std::vector<int> music;
    for (int j = 0; j < kBackgroundMusicZones; ++j) {
        // Flags 0 and 2 are saved as [1, 3]; the loader subtracts the one again.
        if (config.backgroundMusic[j]) music.push_back(j + 1);
    }
    root["backgroundMusic"] = music;

    const std::string text = root.dump(2) + '\n';
    return WriteFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

bool LoadConfigJson(const std::string& path, CSetup& config, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    nlohmann::json root;
    std::string parseError;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The parser's own message may quote the file's bytes; the reason stays one line.
    if (!ParseJsonBounded(text, root, parseError)) {
        error = NotAStore(path, "not JSON");
        return false;
    }
    if (!IsStoreObject(root)) {
        error = NotAStore(path, "no store's format field");
        return false;
    }
    const auto isInt = [](const nlohmann::json& v) { return v.is_number_integer(); };
    // Presence and type are settled before any get<int>(), which throws on a value that is not a
    // number. The size of zones also bounds the indexing below.
    bool ok = root.contains("audioClass") && isInt(root["audioClass"]) &&
              root.contains("splitters") && isInt(root["splitters"]) && root.contains("zones") &&
              root["zones"].is_array() && root["zones"].size() == kLogicalZones &&
              root.contains("backgroundMusic") && root["backgroundMusic"].is_array();
    CSetup result;
    if (ok) {
        ok = IsValidAudioClass(root["audioClass"].get<int>()) &&
             IsValidSplitterCount(root["splitters"].get<int>());
        // Stored even if the checks above failed; result is dropped unless ok stays true to the
        // end.
        result.settings[kSettingAudioClass] = root["audioClass"].get<int>();
        result.settings[kSettingSplitters] = root["splitters"].get<int>();
    }
    for (int z = 0; ok && z < kLogicalZones; ++z) {
        const auto& components = root["zones"][z];
        ok = components.is_array() && components.size() == kComponentsPerZone;
        for (int c = 0; ok && c < kComponentsPerZone; ++c) {
            // The range is tested before the cast: 257 would narrow to 1 and pass as a valid id.
            ok = isInt(components[c]) && components[c].get<int>() >= 0 &&
                 components[c].get<int>() <= 255 &&
                 IsValidComponentId(static_cast<std::uint8_t>(components[c].get<int>()));
            if (ok)
                result.zoneComponents[z][c] = static_cast<std::uint8_t>(components[c].get<int>());
        }
    }
    for (std::size_t i = 0; ok && i < root["backgroundMusic"].size(); ++i) {
        const auto& zone = root["backgroundMusic"][i];
        ok = isInt(zone) && IsValidMusicZone(zone.get<int>());
        if (ok) result.backgroundMusic[zone.get<int>() - 1] = 1;
    }
    if (!ok) {
        error = NotAStore(path, "a value out of range or missing");
        return false;
    }
    config = result;
    return true;
}

bool MayKeepConfigIn(const std::string& path, std::string& error) {
    std::error_code ec;
    // Looks at a link itself, so a dangling link is not an absent file. Any failure other than
    // not_found also goes on to the load, which must then succeed.
    const auto status = std::filesystem::symlink_status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return true;
    CSetup ignored;
    return LoadConfigJson(path, ignored, error);
}

}  // namespace corvane
