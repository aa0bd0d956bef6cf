#pragma once
// Replies to the three system information queries: firmware versions, splitter status and
// splitter serial numbers, shown as output lines. None touches the document.

#include <cstdint>
#include <string>

#include "protocol/Payload.h"

namespace corvane {

class CAppContext;

// Each drops a reply without a status byte and reads only whole bytes of the payload.
void ProcessVersionResp(CAppContext& app, Payload payload);
void ProcessDevStatesResp(CAppContext& app, Payload payload);
void ProcessSerialNumResp(CAppContext& app, Payload payload);

// The texts of the two-bit codes in a splitter status record, as the lines show them.
const char* AlarmContactText(unsigned code);  // "NORMAL", "TROUBLE", "ACTIVE", "UNKNOWN"
const char* Rs485PortText(unsigned code);     // "NORMAL", "UNKNOWN", "UNKNOWN", "TROUBLE"
const char* LineStateText(unsigned code);     // "NORMAL", "MINOR SHORT", "OPEN", "MAJOR SHORT"

// A serial number record's text ("123456-AB-789"), or empty for one shown as Invalid.
std::string SerialNumberText(const std::uint8_t* record);

}  // namespace corvane
