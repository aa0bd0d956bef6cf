#pragma once
// corvane send --verify: after the controller accepted a configuration, read it back and
// check that the controller holds exactly what was sent.

#include <cstdint>
#include <vector>

#include "document/Setup.h"

namespace corvane::cli {

class CCommandServices;

// What a configuration command payload carries (class, splitters, components, background
// music), read the way a configuration query reply is read, so both sides of the comparison
// pass through the same rules.
CSetup SetupFromConfigCommand(const std::vector<std::uint8_t>& command);

// Sends the configuration query, waits for its reply (other items go to their handlers as
// usual) and compares. 0 when the controller holds what was sent; 1 with each difference on
// standard output and the reason on standard error otherwise.
int VerifySentConfiguration(CCommandServices& services, const std::vector<std::uint8_t>& command);

}  // namespace corvane::cli
