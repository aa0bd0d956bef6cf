#pragma once
// A setup as text for a person to read (corvane show).

#include <string>

#include "document/Setup.h"

namespace corvane::cli {

// A name longer than 64 characters is cut there and says so.
std::string SetupToText(const CSetup& setup);

// An 8-bit name for the terminal: Latin-1 as UTF-8, control characters as \xNN.
std::string PrintableName(const std::string& name);

}  // namespace corvane::cli
