/*
 * Assembles request payloads byte by byte. Each builder starts with the four bytes from Header,
 * two lead bytes, type and code, and appends its own arguments. For the configuration command,
 * SetBackgroundMusicFrom first copies the document's flags into the values that BuildConfigCommand
 * then encodes.
 */
#include "protocol/Requests.h"

#include <algorithm>

#include "document/CvcconfigDoc.h"
#include "protocol/MessageCodes.h"

namespace corvane {

namespace {

constexpr std::uint8_t kLeadByte0 = 0x00;
constexpr std::uint8_t kLeadByte1 = 0xFD;
constexpr std::uint8_t kNoClassSelected = 0xFF;

std::vector<std::uint8_t> Header(std::uint8_t type, std::uint8_t code) {
    return {kLeadByte0, kLeadByte1, type, code};
}

// Keeps the low 8 bits without a range check: 300 becomes 44 and -1 becomes 255.
std::uint8_t Low8(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

void SetBackgroundMusicFrom(ConfigCommandValues& values, const CCvcconfigDoc* doc,
                            int activeZoneCount) {
    // Cleared before the null check, so values used for an earlier command cannot leave old zones
    // behind.
    values.backgroundMusic.clear();
    values.activeZoneCount = 0;
    if (doc == nullptr) return;
    values.backgroundMusic.resize(kBackgroundMusicZones);
    for (int j = 0; j < kBackgroundMusicZones; ++j) {
        values.backgroundMusic[j] = doc->GetBackgroundMusic(j);
    }
    values.activeZoneCount = activeZoneCount;
}

std::vector<std::uint8_t> BuildConfigCommand(const ConfigCommandValues& values) {
    std::vector<std::uint8_t> payload = Header(MSG_TYPE_CMD, CMD_CODE_CFG);
    // 4 header bytes, class, splitters and nine groups of 6 make 60; the zone numbers follow.
    payload.reserve(60 + kBackgroundMusicZones);
    const bool classSelected = values.audioClassIndex >= 0;
    payload.push_back(classSelected ? Low8(values.audioClassIndex) : kNoClassSelected);
    // The groups start at byte 6 here, one byte earlier than in the reply, which has a status at
    // byte 4.
    payload.push_back(Low8(values.splitters));
    for (int z = 0; z < kLogicalZones; ++z) {
        payload.push_back(static_cast<std::uint8_t>(kFirstLogicalZone + z));
        for (int c = 0; c < kComponentsPerZone; ++c) {
            payload.push_back(Low8(values.components[kComponentsPerZone * z + c]));
        }
    }
    // Never more than the document's 68 flags, whatever the active zone count says; a
    // negative count (a class read from a damaged file) sends none.
    const int limit = std::min({values.activeZoneCount, kBackgroundMusicZones,
                                static_cast<int>(values.backgroundMusic.size())});
    for (int j = 0; j < limit; ++j) {
        // Sends numbers instead of flags, counted from 1: flags 0 and 2 set give the bytes 1 and
        // 3.
        if (values.backgroundMusic[j] != 0) payload.push_back(static_cast<std::uint8_t>(j + 1));
    }
    return payload;
}

std::vector<std::uint8_t> BuildConfigQuery() {
    std::vector<std::uint8_t> payload = Header(MSG_TYPE_QRY, QRY_CODE_CFG);
    payload.push_back(1);
    return payload;
}

std::vector<std::uint8_t> BuildVersionQuery() {
    return Header(MSG_TYPE_QRY, QRY_CODE_VERS);
}

std::vector<std::uint8_t> BuildDevStatesQuery() {
    return Header(MSG_TYPE_QRY, QRY_DEV_STATES);
}

std::vector<std::uint8_t> BuildSerialNumQuery() {
    return Header(MSG_TYPE_QRY, QRY_DEV_SNUM);
}

std::string FormatTraceText(std::uint8_t functionCode, bool on) {
    return "\nDiagnostic msg " + GetFunctionCodeName(functionCode) + " is " + (on ? "On" : "Off") +
           ".";
}

// For DBG_CODE_LED switched on, the 4 header bytes, the state, 35 characters of text and the zero
// byte make 41.
std::vector<std::uint8_t> BuildTraceRequest(std::uint8_t functionCode, bool on) {
    std::vector<std::uint8_t> payload = Header(MSG_TYPE_DBG, functionCode);
    payload.push_back(on ? 1 : 0);
    const std::string text = FormatTraceText(functionCode, on);
    payload.insert(payload.end(), text.begin(), text.end());
    // The string's own terminator is not part of its range, so the zero byte is added separately.
    payload.push_back(0);
    return payload;
}

}  // namespace corvane
