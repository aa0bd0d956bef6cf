#pragma once
// Builders for every request this program sends. Each returns the payload bytes, ready for
// ILinkSender::Send; nothing else assembles payload bytes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "document/Setup.h"

namespace corvane {

class CCvcconfigDoc;

// What the configuration command carries, as the main form holds it when the user sends.
struct ConfigCommandValues {
    int audioClassIndex = -1;  // selected position of the class list; -1: nothing selected
    int splitters = 0;         // m_nSplitters; its low 8 bits are sent
    std::array<int, kLogicalZones * kComponentsPerZone> components{};  // entry 5 z + c
    // Background music: the current document's flags and active zone count; an empty
    // vector means there is no current document, so no zone numbers follow.
    std::vector<std::int32_t> backgroundMusic;
    int activeZoneCount = 0;
};

// Copies the document's flags into values (no document: clears them).
void SetBackgroundMusicFrom(ConfigCommandValues& values, const CCvcconfigDoc* doc,
                            int activeZoneCount);

// MSG_TYPE_CMD / CMD_CODE_CFG: 60 bytes plus one per background-music zone sent (at most 128).
std::vector<std::uint8_t> BuildConfigCommand(const ConfigCommandValues& values);

// MSG_TYPE_QRY / QRY_CODE_CFG, 5 bytes.
std::vector<std::uint8_t> BuildConfigQuery();

// MSG_TYPE_QRY with QRY_CODE_VERS, QRY_DEV_STATES or QRY_DEV_SNUM, 4 bytes each.
std::vector<std::uint8_t> BuildVersionQuery();
std::vector<std::uint8_t> BuildDevStatesQuery();
std::vector<std::uint8_t> BuildSerialNumQuery();

// "\nDiagnostic msg DBG_CODE_xxx is On." (or "Off."), the text a trace request carries and
// the line its sender logs.
std::string FormatTraceText(std::uint8_t functionCode, bool on);

// MSG_TYPE_DBG for one trace (DBG_CODE_COM1..DBG_CODE_DTMF): code, state, text and its zero
// byte, 41 to 43 bytes.
std::vector<std::uint8_t> BuildTraceRequest(std::uint8_t functionCode, bool on);

}  // namespace corvane
