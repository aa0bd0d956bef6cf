#pragma once
// Names and conversions shared by the JSON export and import (internal to document/).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::json_fields {

inline constexpr char kFieldAudioClass[] = "audioClass";
inline constexpr char kFieldSplitters[] = "splitters";
inline constexpr char kFieldLogicalZones[] = "logicalZones";
inline constexpr char kFieldBackgroundMusic[] = "backgroundMusic";
inline constexpr char kFieldTraces[] = "traces";
inline constexpr char kFieldBackgroundMusicValues[] = "backgroundMusicValues";
inline constexpr char kFieldReservedSettings[] = "reservedSettings";
inline constexpr char kFieldReservedNames[] = "reservedNames";
inline constexpr char kFieldTraceFlagsHigh[] = "traceFlagsHigh";
inline constexpr char kFieldLayout[] = "layout";
inline constexpr char kFieldLongCounts[] = "longCounts";
inline constexpr char kFieldNames[] = "names";
inline constexpr char kFieldTrailingBytes[] = "trailingBytes";

inline constexpr int kFirstReservedSetting = 3;
inline constexpr int kFirstReservedName = 9;

// "backgroundMusic", "zoneNames", "settings", "components91" .. "components99".
std::string CountFieldName(int field);
std::optional<int> CountFieldFromName(std::string_view name);

// The inverse of Latin1ToUtf8 (document/Latin1.h) for JSON text.
// Fails on the first code point above U+00FF, giving it in badCodePoint.
bool Utf8ToLatin1(std::string_view utf8, std::string& bytes, std::uint32_t& badCodePoint);

}  // namespace corvane::json_fields
