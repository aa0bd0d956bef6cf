#pragma once
// One setup as plain data: the four members a setup file stores, at their fixed sizes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

inline constexpr int kBackgroundMusicZones = 68;
inline constexpr int kSettingsCount = 24;
inline constexpr int kZoneNameCount = 24;
inline constexpr int kLogicalZones = 9;
inline constexpr int kComponentsPerZone = 5;
inline constexpr int kFirstLogicalZone = 91;

// Indices into CSetup::settings.
inline constexpr int kSettingAudioClass = 0;
inline constexpr int kSettingSplitters = 1;
inline constexpr int kSettingTraceFlags = 2;

using ZoneComponents = std::array<std::uint8_t, kComponentsPerZone>;

struct CSetup {
    std::vector<std::int32_t> backgroundMusic = std::vector<std::int32_t>(kBackgroundMusicZones, 0);
    std::vector<std::int32_t> settings = std::vector<std::int32_t>(kSettingsCount, 0);
    // 8-bit characters; entries 0..8 name logical zones 91..99, 9..23 are reserved.
    std::vector<std::string> zoneNames = std::vector<std::string>(kZoneNameCount);
    std::array<ZoneComponents, kLogicalZones> zoneComponents{};

    bool operator==(const CSetup&) const = default;
};

// (audio class + 1) x splitters x 2, the zones the installation drives.
int ActiveZoneCount(int audioClass, int splitters);

}  // namespace corvane
