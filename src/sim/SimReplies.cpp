/*
 * Builds the payload bytes of each reply, before framing. Every builder starts with the five-byte
 * prefix from Header and appends any data after it. The firmware, states and serial builders stop
 * at the prefix when the status is not ZC_OK, while the configuration reply carries its data with
 * any status. States and serial records hold no unit number, so their order in units.splitters is
 * what identifies a splitter.
 */
#include "sim/SimReplies.h"

#include <algorithm>

#include "document/TraceNames.h"
#include "link/FrameCodec.h"
#include "protocol/MessageCodes.h"

namespace corvane {

namespace {

SimPayload Header(std::uint8_t messageType, std::uint8_t functionCode, std::uint8_t status) {
    return {0x00, 0xFD, messageType, functionCode, status};
}

// Lowest byte first: 20417 (0x4FC1) in four bytes becomes C1 4F 00 00.
void PutLittleEndian(SimPayload& payload, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) payload.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Two-bit fields packed from bit 0 upward.
std::uint8_t Pack(std::uint8_t a, std::uint8_t b, std::uint8_t c = 0, std::uint8_t d = 0) {
    // The masks keep an oversized code from spilling into its neighbour. Pack(1, 2, 3, 0) gives 1
    // + 8 + 48 = 57.
    return static_cast<std::uint8_t>((a & 3) | ((b & 3) << 2) | ((c & 3) << 4) | ((d & 3) << 6));
}

}  // namespace

SimPayload BuildCommandReply(std::uint8_t status) {
    return Header(MSG_TYPE_CMD, CMD_CODE_CFG, status);
}

// Class and splitter count come from the arguments, not from config.settings, so the caller
// decides what the reply reports.
SimPayload BuildConfigReply(std::uint8_t status, std::uint8_t audioClass, std::uint8_t splitters,
                            const CSetup& config) {
    SimPayload payload = Header(MSG_TYPE_QRY, QRY_CODE_CFG, status);
    payload.push_back(audioClass);
    payload.push_back(splitters);
    for (int z = 0; z < kLogicalZones; ++z) {
        payload.push_back(static_cast<std::uint8_t>(kFirstLogicalZone + z));
        for (std::uint8_t id : config.zoneComponents[z]) payload.push_back(id);
    }
    for (int j = 0; j < kBackgroundMusicZones; ++j) {
        if (config.backgroundMusic[j]) payload.push_back(static_cast<std::uint8_t>(j + 1));
    }
    return payload;
}

SimPayload BuildVersionReply(std::uint8_t status, const SimUnits& units) {
    SimPayload payload = Header(MSG_TYPE_QRY, QRY_CODE_VERS, status);
    if (status != ZC_OK) return payload;
    payload.insert(payload.end(),
                   {0, units.controllerFirmware.major, units.controllerFirmware.minor});
    // Three bytes a unit. An unreachable splitter still gets its record here; reachable matters
    // only to the states reply.
    for (std::size_t i = 0; i < units.splitters.size(); ++i) {
        const SimSplitter& s = units.splitters[i];
        payload.insert(payload.end(),
                       {static_cast<std::uint8_t>(i + 1), s.firmware.major, s.firmware.minor});
    }
    return payload;
}

SimPayload BuildStatesReply(std::uint8_t status, const SimUnits& units) {
    SimPayload payload = Header(MSG_TYPE_QRY, QRY_DEV_STATES, status);
    if (status != ZC_OK) return payload;
    for (const SimSplitter& s : units.splitters) {
        // This record must stay four bytes long like a full one, or every later splitter would be
        // read out of place.
        if (!s.reachable) {
            // What a controller reports for a unit it could not reach: the flag, no states.
            payload.insert(payload.end(), {1, 0, 0, 0});
            continue;
        }
        payload.push_back(0);
        payload.push_back(Pack(s.alarmIn, s.alarmOut, s.rs485In, s.rs485Out));
        payload.push_back(Pack(s.zones[0], s.zones[1], s.zones[2], s.zones[3]));
        payload.push_back(Pack(s.expansionIn, s.expansionOut));
    }
    return payload;
}

SimPayload BuildSerialReply(std::uint8_t status, const SimUnits& units) {
    SimPayload payload = Header(MSG_TYPE_QRY, QRY_DEV_SNUM, status);
    if (status != ZC_OK) return payload;
    for (const SimSplitter& s : units.splitters) {
        // Eight bytes a splitter: four for the first part, two letters, two for the last part. The
        // cast keeps the bit pattern of a negative first part, so -1 goes out as FF FF FF FF.
        PutLittleEndian(payload, static_cast<std::uint32_t>(s.serialFirst), 4);
        payload.push_back(static_cast<std::uint8_t>(s.serialLetters[0]));
        payload.push_back(static_cast<std::uint8_t>(s.serialLetters[1]));
        PutLittleEndian(payload, s.serialLast, 2);
    }
    return payload;
}

SimPayload BuildDebugReply(std::uint8_t functionCode, std::uint8_t status,
                           const std::string& text) {
    SimPayload payload = Header(MSG_TYPE_DBG, functionCode, status);
    // One byte is held back for the closing zero, so it still fits after a text that had to be
    // cut.
    const std::size_t room = CFrameCodec::kMaxPayload - payload.size() - 1;
    const std::size_t length = std::min(text.size(), room);
    payload.insert(payload.end(), text.begin(), text.begin() + static_cast<long>(length));
    payload.push_back(0);
    return payload;
}

SimPayload BuildNotSupportedReply(std::uint8_t messageType, std::uint8_t functionCode) {
    return Header(messageType, functionCode, ZC_NOT_SUPPORTED);
}

std::string TraceReplyText(std::uint8_t functionCode, bool on) {
    // Names are looked up by distance from DBG_CODE_COM1, so that code itself asks for index 0.
    const std::string_view name = TraceCodeName(functionCode - DBG_CODE_COM1);
    return "\nZone Controller: trace " + std::string(name) + " is " + (on ? "On." : "Off.");
}

}  // namespace corvane
