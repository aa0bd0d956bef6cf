/*
 * Turns a setup and its file layout into JSON text in two stages: SetupToJson builds an ordered
 * tree, then Print walks it recursively to lay out the lines. The tree keeps insertion order, so
 * the order of the assignments is the order of the fields in the output. Base fields come first,
 * then the extras that differ from their defaults, with LayoutJson and HexOf supplying the storage
 * details. The setup's arrays are indexed without bounds checks and must have their full fixed
 * sizes.
 */
#include "document/SetupJson.h"

#include <nlohmann/json.hpp>

#include "document/Latin1.h"
#include "document/SetupJsonFields.h"
#include "document/TraceNames.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;
using namespace json_fields;

// High digit first, two digits per byte, so 0x0A becomes "0a" and the length stays even, as
// CJsonChecker::Hex requires.
std::string HexOf(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0x0F]);
    }
    return hex;
}

// Sections without content are left out, so a canonical layout would give an empty object.
Json LayoutJson(const SetupFileLayout& layout) {
    Json out = Json::object();
    Json longCounts = Json::array();
    for (int field = 0; field < kCountFields; ++field) {
        if (layout.longCounts[field]) longCounts.push_back(CountFieldName(field));
    }
    if (!longCounts.empty()) out[kFieldLongCounts] = longCounts;
    Json names = Json::array();
    for (std::size_t i = 0; i < layout.names.size(); ++i) {
        if (!layout.names[i]) continue;
        // The index counts from 0, unlike the zone numbers in the music fields, which start at 1.
        Json entry = {{"index", i}, {"prefix", std::string(LengthFormName(layout.names[i]->form))}};
        if (layout.names[i]->wide) {
            entry["wide"] = true;
            // The units go out as numbers because the name alone can't restore them: a unit above
            // 0xFF has already become '?' there.
            entry["units"] = layout.names[i]->units;
        }
        names.push_back(entry);
    }
    if (!names.empty()) out[kFieldNames] = names;
    if (!layout.trailing.empty()) out[kFieldTrailingBytes] = HexOf(layout.trailing);
    return out;
}

// Two levels spread over lines, anything deeper on one line: a logical zone per line.
void Print(const Json& value, int depth, std::string& out) {
    // The emptiness test must come before front(), which is undefined on an empty array. Arrays of
    // plain numbers fail the last test and stay on one line, as does the layout object at depth 1
    // with everything in it.
    const bool spread =
        (value.is_object() && depth == 0) ||
        (value.is_array() && depth <= 1 && !value.empty() && value.front().is_object());
    const std::string indent(static_cast<std::size_t>(2 * (depth + 1)), ' ');
    const std::string closeIndent(static_cast<std::size_t>(2 * depth), ' ');
    if (value.is_object()) {
        out += spread ? "{\n" : "{";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += spread ? ",\n" : ", ";
            first = false;
            if (spread) out += indent;
            // Dumping the key as a JSON string adds the quotes and any escapes.
            out += Json(key).dump() + ": ";
            Print(item, depth + 1, out);
        }
        out += spread ? "\n" + closeIndent + "}" : "}";
    } else if (value.is_array()) {
        out += spread ? "[\n" : "[";
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += spread ? ",\n" : ", ";
            first = false;
            if (spread) out += indent;
            Print(item, depth + 1, out);
        }
        out += spread ? "\n" + closeIndent + "]" : "]";
    } else {
        out += value.dump();
    }
}

}  // namespace

std::string SetupToJson(const CSetup& setup, const SetupFileLayout& layout) {
    Json root = Json::object();
    const std::int32_t audioClass = setup.settings[kSettingAudioClass];
    // Other values stay numbers, so a class outside the two named ones isn't lost on export.
    if (audioClass == 0 || audioClass == 1) {
        root[kFieldAudioClass] = audioClass == 0 ? "CLASS_A" : "CLASS_B";
    } else {
        root[kFieldAudioClass] = audioClass;
    }
    root[kFieldSplitters] = setup.settings[kSettingSplitters];

    Json zones = Json::array();
    for (int z = 0; z < kLogicalZones; ++z) {
        Json components = Json::array();
        for (std::uint8_t id : setup.zoneComponents[z]) components.push_back(id);
        zones.push_back({{"zone", kFirstLogicalZone + z},
                         {"name", Latin1ToUtf8(setup.zoneNames[z])},
                         {"components", components}});
    }
    root[kFieldLogicalZones] = zones;

    // The first list names each zone whose flag isn't 0, and the second keeps flags that are
    // neither 0 nor 1. A flag of 5 at index 11 puts 12 in the first list and zone 12 with value 5
    // in the second.
    Json music = Json::array();
    Json musicValues = Json::array();
    for (int i = 0; i < kBackgroundMusicZones; ++i) {
        const std::int32_t flag = setup.backgroundMusic[i];
        if (flag != 0) music.push_back(i + 1);
        if (flag != 0 && flag != 1) musicValues.push_back({{"zone", i + 1}, {"value", flag}});
    }
    root[kFieldBackgroundMusic] = music;

    // Unsigned, so that the shift by 8 further down brings in zeros even when the stored setting
    // is negative.
    const auto traceFlags = static_cast<std::uint32_t>(setup.settings[kSettingTraceFlags]);
    Json traces = Json::array();
    for (int bit = 0; bit < kTraceCount; ++bit) {
        if (traceFlags & (1u << bit)) traces.push_back(std::string(TraceCodeName(bit)));
    }
    root[kFieldTraces] = traces;

    // What only an exact round trip needs, each only when it is not the default.
    if (!musicValues.empty()) root[kFieldBackgroundMusicValues] = musicValues;
    // One nonzero entry brings out the whole array, zeros included, because an entry's position
    // tells which setting it belongs to. The reserved names work the same way.
    Json reservedSettings = Json::array();
    bool anySetting = false;
    for (int i = kFirstReservedSetting; i < kSettingsCount; ++i) {
        reservedSettings.push_back(setup.settings[i]);
        anySetting = anySetting || setup.settings[i] != 0;
    }
    if (anySetting) root[kFieldReservedSettings] = reservedSettings;
    Json reservedNames = Json::array();
    bool anyName = false;
    for (int i = kFirstReservedName; i < kZoneNameCount; ++i) {
        reservedNames.push_back(Latin1ToUtf8(setup.zoneNames[i]));
        anyName = anyName || !setup.zoneNames[i].empty();
    }
    if (anyName) root[kFieldReservedNames] = reservedNames;
    // The bits from 8 up are kept as one number: flags of 0x305 give 3 here.
    if (traceFlags >> 8) root[kFieldTraceFlagsHigh] = traceFlags >> 8;
    if (!layout.IsCanonical()) root[kFieldLayout] = LayoutJson(layout);

    std::string out;
    Print(root, 0, out);
    out += "\n";
    return out;
}

}  // namespace corvane
