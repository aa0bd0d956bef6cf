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

// A store says what it is in its first field, so that it is never taken for a setup's JSON
// (corvane export) or any other file, and never taken for one; its suggested name ending:
inline constexpr const char* kSimStoreFormat = "corvane-zcsim store";
inline constexpr const char* kSimStoreExtension = ".zcsim";

// The file is replaced as a whole (written to a temporary file, then renamed), so a crash
// never leaves half a configuration behind. Callers first ask MayKeepConfigIn.
bool SaveConfigJson(const std::string& path, const CSetup& config, std::string& error);
// false with a one-line reason when the file is missing or not a store the simulator wrote.
// A store of the first simulator, without the format field, is read too.
bool LoadConfigJson(const std::string& path, CSetup& config, std::string& error);
// Whether the configuration may be kept in path: no file there, or one of the simulator's
// stores. Anything else is someone's own file; false, and error says so in one line.
bool MayKeepConfigIn(const std::string& path, std::string& error);

}  // namespace corvane
