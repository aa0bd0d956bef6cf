/*
 * Turns layout count fields into their JSON names and back, and UTF-8 text into one-byte Latin-1
 * characters. CountFieldFromName compares against the output of CountFieldName, so one switch
 * serves both directions and a new field needs its name there alone.
 */
#include "document/SetupJsonFields.h"

#include "document/Setup.h"
#include "document/SetupFileFormat.h"

namespace corvane::json_fields {

std::string CountFieldName(int field) {
    switch (field) {
        case kCountBackgroundMusicField:
            return "backgroundMusic";
        case kCountZoneNamesField:
            return "zoneNames";
        case kCountSettingsField:
            return "settings";
        default:
            // Field kCountFirstComponentsField gives "components91", and each later field gives
            // the next zone number.
            return "components" +
                   std::to_string(kFirstLogicalZone + field - kCountFirstComponentsField);
    }
}

std::optional<int> CountFieldFromName(std::string_view name) {
    for (int field = 0; field < kCountFields; ++field) {
        if (CountFieldName(field) == name) return field;
    }
    return std::nullopt;
}

// Builds the result in a local string, so bytes stays untouched on failure. For example, C3 A9
// gives (3 << 6) | 0x29 = 0xE9, one byte, while E2 82 AC gives 0x20AC and fails.
bool Utf8ToLatin1(std::string_view utf8, std::string& bytes, std::uint32_t& badCodePoint) {
    // The JSON parser has already checked that the text is valid UTF-8.
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = lead;
        std::size_t extra = 0;
        if (lead >= 0xF0) {
            cp = lead & 0x07;
            extra = 3;
        } else if (lead >= 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
        } else if (lead >= 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
        }
        for (std::size_t k = 1; k <= extra && i + k < utf8.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        if (cp > 0xFF) {
            badCodePoint = cp;
            return false;
        }
        out.push_back(static_cast<char>(cp));
        i += extra + 1;
    }
    bytes = std::move(out);
    return true;
}

}  // namespace corvane::json_fields
