#pragma once
// The .cvc byte layout: a setup parsed from bytes and serialized back, byte for byte.
// Four blocks, each an element count and the elements: background-music flags, zone names,
// settings, then nine component arrays. Little-endian, no header.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/Setup.h"

namespace corvane {

// Forms of a string length prefix: 1 byte; FF + 16 bits; FF FF FF + 32 bits.
enum class LengthForm : std::uint8_t { Byte, Word, Dword };

// How one string was stored when a canonical write would not reproduce it: a prefix longer
// than needed, or the 16-bit form (FF FE FF, then a length in one of the three forms).
struct NameLayout {
    LengthForm form = LengthForm::Byte;  // for a wide string: the form after FF FE FF
    bool wide = false;
    std::vector<std::uint16_t> units;  // a wide string's 16-bit units as read

    bool operator==(const NameLayout&) const = default;
};

// The counts in file order: background music, zone names, settings, components of 91..99.
inline constexpr int kCountBackgroundMusicField = 0;
inline constexpr int kCountZoneNamesField = 1;
inline constexpr int kCountSettingsField = 2;
inline constexpr int kCountFirstComponentsField = 3;
inline constexpr int kCountFields = 3 + kLogicalZones;

// What a file held beyond its setup, so that writing it again reproduces it exactly.
// Default-constructed = the canonical layout this system writes.
struct SetupFileLayout {
    std::array<bool, kCountFields> longCounts{};  // count written as FF FF + 32 bits
    std::array<std::optional<NameLayout>, kZoneNameCount> names{};
    std::vector<std::uint8_t> trailing;  // bytes after the ninth component array

    bool IsCanonical() const;
    bool operator==(const SetupFileLayout&) const = default;
};

// Parses a whole file. On failure returns false, sets error to one line starting with
// fileName, and leaves setup and layout untouched. Counts other than 68, 24, 24 and 5 are
// refused; every count and length is checked against the bytes left before allocating.
bool ParseSetup(std::span<const std::uint8_t> bytes, std::string_view fileName, CSetup& setup,
                std::string& error, SetupFileLayout* layout = nullptr);

// The file bytes of a setup. Without a layout (or with a default one): shortest prefixes,
// nothing after the ninth component array. A layout entry whose string no longer matches
// the setup (or whose prefix cannot hold it) is ignored for that string.
std::vector<std::uint8_t> SerializeSetup(const CSetup& setup,
                                         const SetupFileLayout* layout = nullptr);

// Helpers shared with the JSON form.
std::string_view LengthFormName(LengthForm form);  // "byte", "word", "dword"
std::optional<LengthForm> LengthFormFromName(std::string_view name);
// Whether a prefix form can carry this length (the 16-bit marker limits narrow words).
bool LengthFormHolds(LengthForm form, bool wide, std::uint64_t length);
// The shortest narrow prefix form that holds the length.
LengthForm ShortestLengthForm(std::uint64_t length);
// A wide string's units as 8-bit characters: units above 0xFF become '?'.
std::string WideUnitsToName(const std::vector<std::uint16_t>& units);

}  // namespace corvane
