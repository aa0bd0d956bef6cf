#pragma once
// Reply payloads as the Zone Controller sends them. Every reply starts 00 FD, then the
// message type, the function code and the status code; the data follows.

#include <cstdint>
#include <string>
#include <vector>

#include "document/Setup.h"
#include "sim/SimUnits.h"

namespace corvane {

using SimPayload = std::vector<std::uint8_t>;

// Configuration command: status only.
SimPayload BuildCommandReply(std::uint8_t status);
// Configuration query: status, class byte, splitter byte, the nine groups 91..99 and the
// background-music zone numbers in increasing order.
SimPayload BuildConfigReply(std::uint8_t status, std::uint8_t audioClass, std::uint8_t splitters,
                            const CSetup& config);
// The three system information queries: with status ZC_OK the records of the units
// (firmware: the controller as unit 0, then each splitter), otherwise no records.
SimPayload BuildVersionReply(std::uint8_t status, const SimUnits& units);
SimPayload BuildStatesReply(std::uint8_t status, const SimUnits& units);
SimPayload BuildSerialReply(std::uint8_t status, const SimUnits& units);
// A diagnostic message: the text, cut to fit one frame, ended by a zero byte.
SimPayload BuildDebugReply(std::uint8_t functionCode, std::uint8_t status, const std::string& text);
// Any request the controller does not know: its type and code, status ZC_NOT_SUPPORTED.
SimPayload BuildNotSupportedReply(std::uint8_t messageType, std::uint8_t functionCode);

// The text answering a trace switch, e.g. "\nZone Controller: trace DBG_CODE_LED is On.".
std::string TraceReplyText(std::uint8_t functionCode, bool on);

}  // namespace corvane
