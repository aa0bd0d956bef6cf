#pragma once
// The controller's side of a setup read out of payloads: what a configuration query reply
// holds, what a configuration command carries, and which splitters a serial numbers reply
// names. Read the way the reply handler reads them, into a scratch document, so every
// comparison passes both sides through the same rules.

#include <cstdint>
#include <string>
#include <vector>

#include "document/Setup.h"
#include "protocol/Payload.h"

namespace corvane {

// The configuration of a status-0 reply (names empty). problems receives the lines the
// handler would have added (a refused group or music zone), when given.
CSetup SetupFromConfigReply(Payload reply, std::vector<std::string>* problems = nullptr);

// What a configuration command payload carries.
CSetup SetupFromConfigCommand(const std::vector<std::uint8_t>& command);

// Whether a configuration query reply says the controller holds no configuration: status 12,
// or status 2 with no class and no splitters.
bool SaysNeverProgrammed(Payload reply);

// Whether a configuration query reply carries the configuration the controller holds: status
// 0, or a status that only disagrees with the wiring, with a class and splitter count a setup
// can hold.
bool CarriesConfiguration(Payload reply);

// Each splitter's serial number in unit order ("20417-KS-311"; "Invalid" for a record that
// holds none); empty unless the reply has status 0.
std::vector<std::string> SerialNumbersFromReply(Payload reply);

}  // namespace corvane
