/*
 * Turns setup JSON into a setup and a file layout, or into one error text. SetupFromJson parses
 * the text, hands the tree to CImporter and replaces the caller's values after all checks pass.
 * Import tests the top-level keys, then runs one step per section; each step checks a value and
 * writes it straight into the setup, so a failed import leaves that setup half filled. The layout
 * step comes last because it compares wide names with the names already read. The inherited checks
 * keep the error text, and the first false ends the whole chain.
 */
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "document/JsonParse.h"
#include "document/Latin1.h"
#include "document/SetupJson.h"
#include "document/SetupJsonChecks.h"
#include "document/SetupJsonFields.h"
#include "document/TraceNames.h"

namespace corvane {

namespace {

using namespace json_fields;

// Reads the JSON into a setup and a layout, stopping at the first problem.
class CImporter : public CJsonChecker {
  public:
    // Object has to pass first: operator[] on a const JSON object requires the key to exist, so
    // the required keys are read without a further test and optional ones only after contains().
    // The && chain runs left to right. Layout must follow LogicalZones and Reserved, which fill
    // the zone names it checks against.
    bool Import(const Json& root, CSetup& setup, SetupFileLayout& layout) {
        if (!Object(root, "(top level)",
                    {kFieldAudioClass, kFieldSplitters, kFieldLogicalZones, kFieldBackgroundMusic,
                     kFieldTraces},
                    {kFieldBackgroundMusicValues, kFieldReservedSettings, kFieldReservedNames,
                     kFieldTraceFlagsHigh, kFieldLayout})) {
            return false;
        }
        return AudioClass(root[kFieldAudioClass], setup) &&
               Int32(root[kFieldSplitters], kFieldSplitters, setup.settings[kSettingSplitters]) &&
               LogicalZones(root[kFieldLogicalZones], setup) && BackgroundMusic(root, setup) &&
               Traces(root, setup) && Reserved(root, setup) &&
               (!root.contains(kFieldLayout) || Layout(root[kFieldLayout], setup, layout));
    }

  private:
    // The two names map to 0 and 1. An integer is taken as it stands if it passes Int32, so a
    // class number without a name, such as 5, can still be imported.
    bool AudioClass(const Json& value, CSetup& setup) {
        std::int32_t& audioClass = setup.settings[kSettingAudioClass];
        if (value.is_string()) {
            const auto& name = value.get_ref<const std::string&>();
            if (name == "CLASS_A" || name == "CLASS_B") {
                audioClass = name == "CLASS_A" ? 0 : 1;
                return true;
            }
            return Fail(kFieldAudioClass, "unknown class name " + Quoted(name) +
                                              " (expected \"CLASS_A\", \"CLASS_B\" or a number)");
        }
        // A number written with a fraction, such as 1.0, is a float to the parser and is refused
        // here.
        if (!value.is_number_integer()) {
            return Fail(kFieldAudioClass, "must be \"CLASS_A\", \"CLASS_B\" or an integer");
        }
        return Int32(value, kFieldAudioClass, audioClass);
    }

    bool LogicalZones(const Json& zones, CSetup& setup) {
        // Exactly kLogicalZones entries, each with a different number from the logical range,
        // means that every zone is filled once. The entries may come in any order, since the
        // number and not the position picks the slot.
        if (!Array(zones, kFieldLogicalZones, kLogicalZones)) return false;
        std::set<std::int64_t> seen;
        for (std::size_t i = 0; i < zones.size(); ++i) {
            const std::string field = Indexed(kFieldLogicalZones, i);
            const Json& entry = zones[i];
            if (!Object(entry, field, {"zone", "name", "components"}, {})) return false;
            std::int64_t number = 0;
            if (!Int(entry["zone"], Dot(field, "zone"), kFirstLogicalZone,
                     kFirstLogicalZone + kLogicalZones - 1, number)) {
                return false;
            }
            // insert() reports false in second when the number was already there, so one call both
            // tests and records it.
            if (!seen.insert(number).second) {
                return Fail(Dot(field, "zone"),
                            "zone " + std::to_string(number) + " is listed twice");
            }
            // Zone 94 goes to slot 94 - 91 = 3. The range check above keeps the subtraction from
            // going negative.
            const auto z = static_cast<std::size_t>(number - kFirstLogicalZone);
            if (!Name(entry["name"], Dot(field, "name"), setup.zoneNames[z])) return false;
            const std::string componentsField = Dot(field, "components");
            const Json& components = entry["components"];
            if (!Array(components, componentsField, kComponentsPerZone)) return false;
            for (std::size_t c = 0; c < components.size(); ++c) {
                std::int64_t id = 0;
                // The limits 0 to 255 let the cast to one byte keep the full value.
                if (!Int(components[c], Indexed(componentsField, c), 0, 255, id)) return false;
                setup.zoneComponents[z][c] = static_cast<std::uint8_t>(id);
            }
        }
        return true;
    }

    // Works in two passes over the same flags. The required list sets each named zone to 1, then
    // the optional list replaces that 1 where another non-zero number is to be kept. With
    // backgroundMusic [5] and a value of 7 for zone 5, backgroundMusic[4] is first 1 and then 7.
    bool BackgroundMusic(const Json& root, CSetup& setup) {
        const Json& music = root[kFieldBackgroundMusic];
        if (!Array(music, kFieldBackgroundMusic, std::nullopt)) return false;
        for (std::size_t i = 0; i < music.size(); ++i) {
            std::int64_t zone = 0;
            if (!Int(music[i], Indexed(kFieldBackgroundMusic, i), 1, kBackgroundMusicZones, zone)) {
                return false;
            }
            std::int32_t& flag = setup.backgroundMusic[static_cast<std::size_t>(zone - 1)];
            // The flag itself serves as the record of zones already listed, which needs a setup
            // whose flags start at zero.
            if (flag != 0) {
                return Fail(Indexed(kFieldBackgroundMusic, i),
                            "zone " + std::to_string(zone) + " is listed twice");
            }
            flag = 1;
        }
        if (!root.contains(kFieldBackgroundMusicValues)) return true;
        const Json& values = root[kFieldBackgroundMusicValues];
        if (!Array(values, kFieldBackgroundMusicValues, std::nullopt)) return false;
        // A separate set is needed here: the flags of listed zones are already non-zero, so they
        // cannot show whether a value was given before.
        std::set<std::int64_t> seen;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::string field = Indexed(kFieldBackgroundMusicValues, i);
            if (!Object(values[i], field, {"zone", "value"}, {})) return false;
            std::int64_t zone = 0;
            std::int32_t value = 0;
            if (!Int(values[i]["zone"], Dot(field, "zone"), 1, kBackgroundMusicZones, zone) ||
                !Int32(values[i]["value"], Dot(field, "value"), value)) {
                return false;
            }
            std::int32_t& flag = setup.backgroundMusic[static_cast<std::size_t>(zone - 1)];
            // A value may only refine a zone from the first list. This keeps backgroundMusic the
            // complete list of zones with music.
            if (flag == 0) {
                return Fail(Dot(field, "zone"),
                            "zone " + std::to_string(zone) + " is not listed in backgroundMusic");
            }
            if (!seen.insert(zone).second) {
                return Fail(Dot(field, "zone"),
                            "zone " + std::to_string(zone) + " is listed twice");
            }
            // Zero would silently switch off a zone that the first list switches on, so the two
            // lists would contradict each other.
            if (value == 0) {
                return Fail(Dot(field, "value"),
                            "0 means no background music; leave the zone out of backgroundMusic");
            }
            flag = value;
        }
        return true;
    }

    // Collects the flag word in a local variable and stores it once at the end. "DBG_CODE_LED" is
    // bit 2 and "DBG_CODE_USB" bit 6, which gives 4 + 64 = 68; a traceFlagsHigh of 1 adds 256, so
    // 324 is stored.
    bool Traces(const Json& root, CSetup& setup) {
        const Json& traces = root[kFieldTraces];
        if (!Array(traces, kFieldTraces, std::nullopt)) return false;
        std::uint32_t flags = 0;
        for (std::size_t i = 0; i < traces.size(); ++i) {
            const std::string field = Indexed(kFieldTraces, i);
            if (!traces[i].is_string()) return Fail(field, "must be a trace name");
            const auto& name = traces[i].get_ref<const std::string&>();
            const int bit = TraceBitFromCodeName(name);
            // This test must come before the shifts below, since shifting by -1 is undefined.
            if (bit < 0) {
                return Fail(field, "unknown trace " + Quoted(name) + " (expected " +
                                       std::string(TraceCodeName(0)) + " to " +
                                       std::string(TraceCodeName(kTraceCount - 1)) + ")");
            }
            if (flags & (1u << bit)) return Fail(field, Quoted(name) + " is listed twice");
            flags |= 1u << bit;
        }
        if (root.contains(kFieldTraceFlagsHigh)) {
            std::int64_t high = 0;
            // The eight named traces own bits 0 to 7, which leaves 24 bits, hence the limit
            // 0xFFFFFF. After the shift by 8 the number fills bits 8 to 31 and cannot touch a
            // named trace.
            if (!Int(root[kFieldTraceFlagsHigh], kFieldTraceFlagsHigh, 0, 0xFFFFFF, high)) {
                return false;
            }
            flags |= static_cast<std::uint32_t>(high) << 8;
        }
        // The setting is signed, so a word with bit 31 set is stored as a negative number with the
        // same bits.
        setup.settings[kSettingTraceFlags] = static_cast<std::int32_t>(flags);
        return true;
    }

    // Both arrays are optional, but a given one must cover all its slots. Entry i goes to slot
    // kFirstReservedSetting + i or kFirstReservedName + i, so the first reserved setting lands in
    // settings[3] and the first reserved name in zoneNames[9], just after the nine logical zones.
    bool Reserved(const Json& root, CSetup& setup) {
        if (root.contains(kFieldReservedSettings)) {
            const Json& values = root[kFieldReservedSettings];
            if (!Array(values, kFieldReservedSettings, kSettingsCount - kFirstReservedSetting)) {
                return false;
            }
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (!Int32(values[i], Indexed(kFieldReservedSettings, i),
                           setup.settings[kFirstReservedSetting + i])) {
                    return false;
                }
            }
        }
        if (root.contains(kFieldReservedNames)) {
            const Json& names = root[kFieldReservedNames];
            if (!Array(names, kFieldReservedNames, kZoneNameCount - kFirstReservedName))
                return false;
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (!Name(names[i], Indexed(kFieldReservedNames, i),
                          setup.zoneNames[kFirstReservedName + i])) {
                    return false;
                }
            }
        }
        return true;
    }

    // Each key is optional, so an empty layout object is accepted and changes nothing. The setup
    // is only read here, for comparing names.
    bool Layout(const Json& value, const CSetup& setup, SetupFileLayout& layout) {
        if (!Object(value, kFieldLayout, {},
                    {kFieldLongCounts, kFieldNames, kFieldTrailingBytes})) {
            return false;
        }
        const std::string base = kFieldLayout;
        if (value.contains(kFieldLongCounts)) {
            const std::string field = Dot(base, kFieldLongCounts);
            const Json& counts = value[kFieldLongCounts];
            if (!Array(counts, field, std::nullopt)) return false;
            for (std::size_t i = 0; i < counts.size(); ++i) {
                // An entry that is not a string becomes nullopt just like an unknown name, so one
                // message covers both cases.
                const auto countField =
                    counts[i].is_string()
                        ? CountFieldFromName(counts[i].get_ref<const std::string&>())
                        : std::nullopt;
                if (!countField) {
                    return Fail(Indexed(field, i),
                                "must be one of backgroundMusic, zoneNames, "
                                "settings, components91 to components99");
                }
                if (layout.longCounts[*countField]) return Fail(Indexed(field, i), "listed twice");
                layout.longCounts[*countField] = true;
            }
        }
        if (value.contains(kFieldNames) && !LayoutNames(value[kFieldNames], setup, layout)) {
            return false;
        }
        if (value.contains(kFieldTrailingBytes)) {
            return Hex(value[kFieldTrailingBytes], Dot(base, kFieldTrailingBytes), layout.trailing);
        }
        return true;
    }

    // Fills one slot per listed name; a name that is not listed keeps its slot as it was. The
    // index runs over all zone names, so it also reaches the reserved ones from 9 on.
    bool LayoutNames(const Json& names, const CSetup& setup, SetupFileLayout& layout) {
        const std::string base = Dot(kFieldLayout, kFieldNames);
        if (!Array(names, base, std::nullopt)) return false;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string field = Indexed(base, i);
            const Json& entry = names[i];
            if (!Object(entry, field, {"index", "prefix"}, {"wide", "units"})) return false;
            std::int64_t index = 0;
            if (!Int(entry["index"], Dot(field, "index"), 0, kZoneNameCount - 1, index))
                return false;
            auto& slot = layout.names[static_cast<std::size_t>(index)];
            // The slot is filled at the end of the loop body, so a filled one here means that an
            // earlier entry had the same index.
            if (slot)
                return Fail(Dot(field, "index"),
                            "name " + std::to_string(index) + " is listed twice");
            const auto form =
                entry["prefix"].is_string()
                    ? LengthFormFromName(entry["prefix"].get_ref<const std::string&>())
                    : std::nullopt;
            if (!form) return Fail(Dot(field, "prefix"), "must be \"byte\", \"word\" or \"dword\"");
            NameLayout nameLayout{*form, false, {}};
            // The type is tested first because value() throws when the key exists with a type that
            // does not convert to bool. A missing key is fine and means not wide.
            if (entry.contains("wide") && !entry["wide"].is_boolean()) {
                return Fail(Dot(field, "wide"), "must be true or false");
            }
            nameLayout.wide = entry.value("wide", false);
            const std::string& name = setup.zoneNames[static_cast<std::size_t>(index)];
            if (nameLayout.wide) {
                if (!entry.contains("units")) return Fail(Dot(field, "units"), "missing");
                if (!Array(entry["units"], Dot(field, "units"), std::nullopt)) return false;
                for (std::size_t u = 0; u < entry["units"].size(); ++u) {
                    std::int64_t unit = 0;
                    if (!Int(entry["units"][u], Indexed(Dot(field, "units"), u), 0, 0xFFFF, unit)) {
                        return false;
                    }
                    nameLayout.units.push_back(static_cast<std::uint16_t>(unit));
                }
                // The name is given twice, as text in the setup and as units here. Both must
                // agree, or the layout would describe another name than the one imported.
                if (WideUnitsToName(nameLayout.units) != name) {
                    return Fail(Dot(field, "units"), "do not match name " + std::to_string(index) +
                                                         " " + Quoted(Latin1ToUtf8(name)));
                }
            } else if (entry.contains("units")) {
                return Fail(Dot(field, "units"), "only a wide name has units");
            }
            // The length is counted in what the form stores: 16-bit units for a wide name,
            // one-byte characters otherwise.
            const std::size_t length = nameLayout.wide ? nameLayout.units.size() : name.size();
            if (!LengthFormHolds(*form, nameLayout.wide, length)) {
                return Fail(Dot(field, "prefix"), "a " + std::string(LengthFormName(*form)) +
                                                      " prefix cannot hold a length of " +
                                                      std::to_string(length));
            }
            slot = std::move(nameLayout);
        }
        return true;
    }
};

}  // namespace

// A failure leaves setup and layout as the caller passed them and puts the reason in error, either
// from the parser or from the importer.
bool SetupFromJson(std::string_view text, CSetup& setup, SetupFileLayout& layout,
                   std::string& error) {
    Json root;
    if (!ParseJsonBounded(text, root, error)) return false;
    // Everything goes into fresh values; the caller's change only when all of it is good.
    CSetup parsed;
    SetupFileLayout parsedLayout;
    CImporter importer;
    if (!importer.Import(root, parsed, parsedLayout)) {
        error = importer.Error();
        return false;
    }
    setup = std::move(parsed);
    layout = std::move(parsedLayout);
    return true;
}

}  // namespace corvane
