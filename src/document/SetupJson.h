#pragma once
// The JSON form of a setup file (corvane export / import). The base fields describe the
// setup for people and scripts; extra fields, present only when not at their default, carry
// whatever else an exact round trip to the same file bytes needs (docs/file-format.md).

#include <string>
#include <string_view>

#include "document/Setup.h"
#include "document/SetupFileFormat.h"

namespace corvane {

// Pretty-printed, ending in a newline. Names are 8-bit and appear as Latin-1 characters.
std::string SetupToJson(const CSetup& setup, const SetupFileLayout& layout = {});

// Validates everything before it stores anything: on failure returns false with one line
// "field: problem" (the caller adds the file name) and leaves setup and layout untouched.
bool SetupFromJson(std::string_view text, CSetup& setup, SetupFileLayout& layout,
                   std::string& error);

}  // namespace corvane
