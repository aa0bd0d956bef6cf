#pragma once
// Setups and file bytes shared by the document tests.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "document/Setup.h"

namespace corvane::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadGolden(const std::string& name) {
    std::ifstream in(std::string(CORVANE_TEST_DATA) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Class B, 2 splitters, music on zones 1 and 3, zone 91 "Lobby" with ids 1 and 2.
inline CSetup WorkedExample() {
    CSetup setup;
    setup.settings[kSettingAudioClass] = 1;
    setup.settings[kSettingSplitters] = 2;
    setup.backgroundMusic[0] = 1;
    setup.backgroundMusic[2] = 1;
    setup.zoneNames[0] = "Lobby";
    setup.zoneComponents[0] = {1, 2, 0, 0, 0};
    return setup;
}

// A setup unlike both golden files, to see that a failed read leaves it alone.
inline CSetup SentinelSetup() {
    CSetup setup;
    setup.settings[kSettingAudioClass] = 0;
    setup.settings[kSettingSplitters] = 9;
    setup.settings[kSettingTraceFlags] = 0x41;
    setup.backgroundMusic[40] = 1;
    setup.zoneNames[4] = "Kitchen";
    setup.zoneComponents[4] = {7, 8, 9, 0, 0};
    return setup;
}

// Offsets in the worked example.
inline constexpr std::size_t kNamesCountOffset = 274;
inline constexpr std::size_t kFirstNameOffset = 276;
inline constexpr std::size_t kSettingsCountOffset = 276 + 29;        // 24 names, "Lobby" is 5
inline constexpr std::size_t kComponentsOffset = 276 + 29 + 2 + 96;  // 403

inline Bytes Splice(Bytes bytes, std::size_t at, std::size_t remove, const Bytes& insert) {
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + remove));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), insert.begin(), insert.end());
    return bytes;
}

inline Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// One to four random edits: a byte changed, an FF inserted, a byte removed, the file cut.
inline Bytes Mutate(Bytes bytes, std::mt19937& random) {
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = random() % (bytes.size() + 1);
        const auto it = bytes.begin() + static_cast<std::ptrdiff_t>(at);
        switch (random() % 4) {
            case 0:
                if (at < bytes.size()) *it = static_cast<std::uint8_t>(random());
                break;
            case 1:
                bytes.insert(it, 0xFF);
                break;
            case 2:
                if (at < bytes.size()) bytes.erase(it);
                break;
            default:
                bytes.resize(at);
                break;
        }
    }
    return bytes;
}

}  // namespace corvane::testing
