#pragma once
// The configuration the simulated controller keeps: what the configuration command carried,
// checked as a controller would check it, and optionally kept in a JSON file between runs.

#include <cstddef>
#include <cstdint>
#include <string>

#include "document/Setup.h"

namespace corvane {

// Reads a configuration command payload (class, splitters, nine groups, background-music
// zone numbers). Returns ZC_OK with config filled in, or ZC_BAD_DATA when a value is out of
// range or the payload is too short; config is then unspecified.
std::uint8_t ParseConfigCommand(const std::uint8_t* payload, std::size_t length, CSetup& config);

// A component zone id the controller accepts: 0 (empty), 1..68 or 71..87.
bool IsValidComponentId(std::uint8_t id);

// The file is replaced as a whole (written to a temporary file, then renamed), so a crash
// never leaves half a configuration behind.
bool SaveConfigJson(const std::string& path, const CSetup& config, std::string& error);
// false with a reason when the file is missing or not a configuration.
bool LoadConfigJson(const std::string& path, CSetup& config, std::string& error);

}  // namespace corvane
