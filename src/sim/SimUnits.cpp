/*
 * Turns a JSON description of the installed units into SimUnits, with defaults for whatever the
 * text leaves out. Unknown keys are refused, so a misspelt one is reported instead of silently
 * leaving a default in place. ParseUnitsJson drives the work: it checks the root, starts each
 * listed splitter from a default record and lets ReadSplitter overwrite the members given. Errors
 * grow outwards, from the bad value to the splitter and then, in LoadUnitsJson, to the path. The
 * caller's units are assigned only after the whole description has passed.
 */
#include "sim/SimUnits.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "document/ErrorExcerpt.h"
#include "document/FileIo.h"
#include "document/JsonParse.h"

namespace corvane {

namespace {

using nlohmann::json;

// The whole text must be a number: "311x" stops before the end and fails, as do a leading space or
// plus sign and a value too large for T. A minus sign is taken only when T is signed. value may
// already be written when the result is false, so callers parse into locals.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
    if (text.empty()) return false;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Reads an optional integer member bounded to [lo, hi].
bool ReadInt(const json& object, const char* key, int lo, int hi, int& value, std::string& error) {
    // An absent key is a success that leaves value alone; this is how the defaults survive.
    if (!object.contains(key)) return true;
    const json& item = object.at(key);
    // Compared as long long, so 4294967297 is refused here instead of narrowing to 1 in a 32-bit
    // int.
    if (!item.is_number_integer() || item.get<long long>() < lo || item.get<long long>() > hi) {
        error = std::string("\"") + key + "\" must be an integer from " + std::to_string(lo) +
                " to " + std::to_string(hi);
        return false;
    }
    value = item.get<int>();
    return true;
}

// The int starts as the current code, so an absent key writes the same code back.
bool ReadCode(const json& object, const char* key, std::uint8_t& code, std::string& error) {
    int value = code;
    if (!ReadInt(object, key, 0, 3, value, error)) return false;
    code = static_cast<std::uint8_t>(value);
    return true;
}

// Stops at the first unknown key in name order, the order in which json iterates. Callers
// establish that the value is an object before coming here.
bool CheckKeys(const json& object, const std::set<std::string>& allowed, const std::string& where,
               std::string& error) {
    for (const auto& [key, value] : object.items()) {
        if (!allowed.count(key)) {
            error = "unknown key \"" + ErrorExcerpt(key) + "\" in " + where;
            return false;
        }
    }
    return true;
}

// splitter arrives holding its defaults and is changed member by member, so after a failure it may
// be half updated and the caller must drop it. Messages count from one: index 0 is "splitter 1".
bool ReadSplitter(const json& item, int index, SimSplitter& splitter, std::string& error) {
    const std::string where = "splitter " + std::to_string(index + 1);
    if (!item.is_object()) {
        error = where + " must be an object";
        return false;
    }
    static const std::set<std::string> kKeys = {
        "firmware", "reachable", "alarmIn",     "alarmOut",     "rs485In",
        "rs485Out", "zones",     "expansionIn", "expansionOut", "serial"};
    if (!CheckKeys(item, kKeys, where, error)) return false;
    if (item.contains("firmware")) {
        // The type test must come first, as get<std::string>() throws on any other type.
        if (!item["firmware"].is_string() ||
            !ParseVersion(item["firmware"].get<std::string>(), splitter.firmware)) {
            error = where + ": \"firmware\" must be \"MAJOR.MINOR\"";
            return false;
        }
    }
    if (item.contains("reachable")) {
        if (!item["reachable"].is_boolean()) {
            error = where + ": \"reachable\" must be true or false";
            return false;
        }
        splitter.reachable = item["reachable"].get<bool>();
    }
    // The chain stops at the first bad code, whose message names only the key. The prefix is added
    // once for all six, giving for example: splitter 2: "alarmIn" must be an integer from 0 to 3.
    if (!ReadCode(item, "alarmIn", splitter.alarmIn, error) ||
        !ReadCode(item, "alarmOut", splitter.alarmOut, error) ||
        !ReadCode(item, "rs485In", splitter.rs485In, error) ||
        !ReadCode(item, "rs485Out", splitter.rs485Out, error) ||
        !ReadCode(item, "expansionIn", splitter.expansionIn, error) ||
        !ReadCode(item, "expansionOut", splitter.expansionOut, error)) {
        error = where + ": " + error;
        return false;
    }
    if (item.contains("zones")) {
        const json& zones = item["zones"];
        // All four codes or none: a shorter list is refused rather than filled up, and the size
        // test keeps the indexing in bounds.
        bool ok = zones.is_array() && zones.size() == 4;
        for (std::size_t z = 0; ok && z < 4; ++z) {
            ok = zones[z].is_number_integer() && zones[z].get<long long>() >= 0 &&
                 zones[z].get<long long>() <= 3;
            if (ok) splitter.zones[z] = static_cast<std::uint8_t>(zones[z].get<int>());
        }
        if (!ok) {
            error = where + ": \"zones\" must be four codes from 0 to 3";
            return false;
        }
    }
    if (item.contains("serial")) {
        if (!item["serial"].is_string() ||
            !ParseSerial(item["serial"].get<std::string>(), splitter)) {
            error = where + ": \"serial\" must look like \"20417-KS-311\"";
            return false;
        }
    }
    return true;
}

}  // namespace

SimUnits DefaultUnits(int splitters) {
    SimUnits units;
    if (splitters < 0) splitters = 0;
    if (splitters > SimUnits::kMaxSplitters) splitters = SimUnits::kMaxSplitters;
    for (int i = 0; i < splitters; ++i) {
        SimSplitter splitter;
        // The first two units become 20417-KS-311 and 20418-KS-312. With the clamp at 17 the last
        // part ends at 327, well within 16 bits.
        splitter.serialFirst = 20417 + i;
        splitter.serialLast = static_cast<std::uint16_t>(311 + i);
        units.splitters.push_back(splitter);
    }
    return units;
}

// The parts are two separate numbers, not a decimal fraction: "1.10" is minor 10. "1." fails on
// its empty part and "1.4.2" because "4.2" is not a whole number. version changes only on success.
bool ParseVersion(const std::string& text, SimVersion& version) {
    const auto dot = text.find('.');
    if (dot == std::string::npos) return false;
    unsigned major = 0;
    unsigned minor = 0;
    if (!ParseNumber(std::string_view(text).substr(0, dot), major) ||
        !ParseNumber(std::string_view(text).substr(dot + 1), minor) || major > 255 || minor > 255) {
        return false;
    }
    version.major = static_cast<std::uint8_t>(major);
    version.minor = static_cast<std::uint8_t>(minor);
    return true;
}

bool ParseSerial(const std::string& text, SimSplitter& splitter) {
    const auto first = text.find('-', 1);  // the first part may be negative
    // In "20417-KS-311" the first dash is at 5, the letters at 6 and 7, the second dash at 8 and
    // the last part from 9. The size test keeps the second dash's index inside the text. For
    // "-5-KS-311" the search from 1 skips the sign and finds 2.
    if (first == std::string::npos || first + 3 >= text.size() || text[first + 3] != '-') {
        return false;
    }
    std::int32_t firstPart = 0;
    unsigned lastPart = 0;
    // Zero is accepted in either number, which is how a description asks for an invalid record.
    // Nothing is stored until both parts have parsed.
    if (!ParseNumber(std::string_view(text).substr(0, first), firstPart) ||
        !ParseNumber(std::string_view(text).substr(first + 4), lastPart) || lastPart > 0xFFFF) {
        return false;
    }
    splitter.serialFirst = firstPart;
    splitter.serialLetters[0] = text[first + 1];
    splitter.serialLetters[1] = text[first + 2];
    splitter.serialLast = static_cast<std::uint16_t>(lastPart);
    return true;
}

bool ParseUnitsJson(const std::string& text, SimUnits& units, std::string& error) {
    json root;
    std::string parseError;
    if (!ParseJsonBounded(text, root, parseError)) {
        error = parseError;
        return false;
    }
    if (!root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    if (!CheckKeys(root, {"controller", "splitters", "audioClass"}, "the unit description",
                   error)) {
        return false;
    }
    SimUnits result;
    if (root.contains("controller")) {
        const json& controller = root["controller"];
        if (!controller.is_object() || !CheckKeys(controller, {"firmware"}, "controller", error)) {
            // CheckKeys leaves its own message, so an empty error means the object test failed.
            // This relies on error being empty on entry.
            if (error.empty()) error = "\"controller\" must be an object";
            return false;
        }
        if (controller.contains("firmware") &&
            (!controller["firmware"].is_string() ||
             !ParseVersion(controller["firmware"].get<std::string>(), result.controllerFirmware))) {
            error = "controller: \"firmware\" must be \"MAJOR.MINOR\"";
            return false;
        }
    }
    if (root.contains("audioClass")) {
        int audioClass = 0;
        // Without the key, audioClass stays unset, which differs from naming class 0.
        if (!ReadInt(root, "audioClass", 0, 1, audioClass, error)) return false;
        result.audioClass = static_cast<std::uint8_t>(audioClass);
    }
    if (root.contains("splitters")) {
        const json& list = root["splitters"];
        if (!list.is_array() || list.size() > static_cast<std::size_t>(SimUnits::kMaxSplitters)) {
            error = "\"splitters\" must be a list of at most 17 splitters";
            return false;
        }
        // Defaults go by position, so a second entry that only sets "reachable" still reports
        // 20418-KS-312.
        const SimUnits defaults = DefaultUnits(static_cast<int>(list.size()));
        for (std::size_t i = 0; i < list.size(); ++i) {
            SimSplitter splitter = defaults.splitters[i];
            if (!ReadSplitter(list[i], static_cast<int>(i), splitter, error)) return false;
            result.splitters.push_back(splitter);
        }
    } else {
        // No list gives the default two splitters, while an empty list gives an installation with
        // none.
        result.splitters = DefaultUnits().splitters;
    }
    units = result;
    return true;
}

bool LoadUnitsJson(const std::string& path, SimUnits& units, std::string& error) {
    std::vector<std::uint8_t> bytes;
    // A read failure passes on its own message; only parse errors get the path put in front here.
    if (!ReadWholeFile(path, bytes, error)) return false;
    if (!ParseUnitsJson(std::string(bytes.begin(), bytes.end()), units, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace corvane
