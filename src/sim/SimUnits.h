#pragma once
// The installed equipment the simulated controller reports: its own firmware version and one
// record per splitter (firmware, reachability, contact and line states, serial number).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct SimVersion {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
};

struct SimSplitter {
    SimVersion firmware{1, 4};
    bool reachable = true;  // false: the controller failed to talk to this splitter
    // Two-bit state codes, 0 = normal (see the splitter status reply for their texts).
    std::uint8_t alarmIn = 0;
    std::uint8_t alarmOut = 0;
    std::uint8_t rs485In = 0;
    std::uint8_t rs485Out = 0;
    std::uint8_t zones[4] = {0, 0, 0, 0};
    std::uint8_t expansionIn = 0;
    std::uint8_t expansionOut = 0;
    // Serial number "first-LL-last"; a part of 0 makes the record invalid on purpose.
    std::int32_t serialFirst = 0;
    char serialLetters[2] = {'K', 'S'};
    std::uint16_t serialLast = 0;
};

struct SimUnits {
    static constexpr int kMaxSplitters = 17;

    SimVersion controllerFirmware{2, 7};
    std::vector<SimSplitter> splitters;
    // The wiring class the installation is built for, when the description names one; only
    // used when the simulator checks a configuration against the installation.
    std::optional<std::uint8_t> audioClass;
};

// A plausible installation: n splitters (0..17) with consecutive serial numbers, all normal.
SimUnits DefaultUnits(int splitters = 2);

// Reads a unit description from a JSON file. Returns false with a reason on any problem;
// units is then left unchanged.
bool LoadUnitsJson(const std::string& path, SimUnits& units, std::string& error);
// The same from JSON text (the file's contents).
bool ParseUnitsJson(const std::string& text, SimUnits& units, std::string& error);

// "MAJOR.MINOR" with each part 0..255.
bool ParseVersion(const std::string& text, SimVersion& version);
// "FIRST-LL-LAST", e.g. "20417-KS-311".
bool ParseSerial(const std::string& text, SimSplitter& splitter);

}  // namespace corvane
