#pragma once
// --json of firmware, status and serials: the reply's values as one JSON document, every value
// the output lines carry (docs/protocol.md shows each).

#include <cstdint>
#include <string>
#include <vector>

#include "cli/DeviceRunners.h"

namespace corvane::cli {

// The document for a reply payload (status byte at 4, records from 5); ends in a line feed.
std::string InfoReplyJson(InfoQuery query, const std::vector<std::uint8_t>& payload);

}  // namespace corvane::cli
