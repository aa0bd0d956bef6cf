/*
 * Turns request bytes into reply chunks, wholly on the caller's thread. Receive feeds the codec,
 * whose callback passes good payloads to HandleRequest; that picks a handler by type and code, and
 * the handler builds a payload for Reply. Reply frames it, adds the configured frame faults and
 * hands the bytes to Emit, which queues them until TakeOutput empties the queue. After a
 * byte-count unplug Emit drops all output until OnPlugged is called.
 */
#include "sim/ZoneControllerSim.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "protocol/MessageCodes.h"
#include "sim/SimConfigStore.h"
#include "sim/SimFrameWriter.h"

namespace corvane {

namespace {

// The second frame of a "two frames in one write" reply.
constexpr const char* kReadyText = "\nZone Controller: ready.";

}  // namespace

// The wrong-CRC budget and the unplug trigger are set only here; OnPlugged does not restore them,
// so what is used up stays used up after a re-plug.
CZoneControllerSim::CZoneControllerSim(SimSettings settings) : m_settings(std::move(settings)) {
    m_codec.ResetCodec();
    m_nBadCrcLeft = m_settings.faults.badCrcReplies;
    m_bUnplugArmed = m_settings.faults.unplugAfterBytes > 0;
    if (!m_settings.configFile.empty()) {
        CSetup loaded;
        std::string error;
        // A missing file only means the controller was never programmed.
        if (LoadConfigJson(m_settings.configFile, loaded, error)) {
            m_stored = loaded;
            m_bProgrammed = true;
        } else if (std::filesystem::exists(m_settings.configFile)) {
            m_strFileProblem = error;
        }
    }
}

void CZoneControllerSim::SetObserver(std::function<void(const SimEvent&)> observer) {
    m_observer = std::move(observer);
}

void CZoneControllerSim::Receive(const std::uint8_t* data, std::size_t length) {
    m_codec.Receive(data, length, [&](const CFrameCodec::Received& frame) {
        const std::uint8_t header = m_codec.HeaderByte();
        if (frame.fault == CFrameCodec::Received::kGood) {
            SimPayload payload(frame.payload, frame.payload + frame.length);
            // The observer hears of the request before it is handled, so a trace shows it ahead of
            // its reply. Bad frames are only reported and get no answer.
            Notify(SimEvent::kRequest, header, frame.wireBytes, payload);
            HandleRequest(payload.data(), payload.size());
        } else {
            Notify(SimEvent::kBadFrame, header, frame.wireBytes, {});
        }
    });
}

std::vector<SimChunk> CZoneControllerSim::TakeOutput() {
    return std::exchange(m_output, {});
}

void CZoneControllerSim::OnPlugged() {
    m_nBytesSincePlug = 0;
    m_bLineCut = false;
}

// Needs at least three payload bytes: byte 2 is the type, and a missing byte 3 counts as
// QRY_CODE_NONE. Whatever breaks out of the switch gets the not-supported reply.
void CZoneControllerSim::HandleRequest(const std::uint8_t* payload, std::size_t length) {
    const std::uint8_t type = payload[2];
    const std::uint8_t code = length > 3 ? payload[3] : QRY_CODE_NONE;
    switch (type) {
        case MSG_TYPE_CMD:
            if (code == CMD_CODE_CFG) return HandleConfigCommand(payload, length);
            break;
        case MSG_TYPE_QRY:
            // A code added inside this range also needs a case in HandleQuery, whose default sends
            // nothing.
            if (code >= QRY_CODE_VERS && code <= QRY_DEV_SNUM) return HandleQuery(code);
            break;
        case MSG_TYPE_DBG:
            if (code >= DBG_CODE_COM1 && code <= DBG_CODE_DTMF) {
                return HandleTrace(payload, length);
            }
            break;
        default:
            break;
    }
    Reply(BuildNotSupportedReply(type, code));
}

void CZoneControllerSim::HandleConfigCommand(const std::uint8_t* payload, std::size_t length) {
    CSetup config;
    std::uint8_t status = ParseConfigCommand(payload, length, config);
    if (status == ZC_OK && m_settings.checkInstallation) status = CheckInstallation(config);
    // The forced status comes after both checks and replaces their result; unless it is ZC_OK, it
    // also stops the store below.
    if (m_settings.faults.commandStatus) status = *m_settings.faults.commandStatus;
    if (status == ZC_OK && !m_settings.faults.neverProgrammed) Store(config);
    Reply(BuildCommandReply(status));
}

// No splitters at all wins, then both values wrong, then one. With two splitters installed and a
// configuration naming three, the result is ZC_NUM_DEVICES_MISMATCH if the class agrees, else
// ZC_SYS_CFG_PROB. A class the units leave unset is not compared.
std::uint8_t CZoneControllerSim::CheckInstallation(const CSetup& config) const {
    const SimUnits& units = m_settings.units;
    if (units.splitters.empty()) return ZC_NO_DEVICES;
    const bool classWrong =
        units.audioClass && config.settings[kSettingAudioClass] != *units.audioClass;
    const bool countWrong =
        config.settings[kSettingSplitters] != static_cast<int>(units.splitters.size());
    if (classWrong && countWrong) return ZC_SYS_CFG_PROB;
    if (classWrong) return ZC_CLASS_MISMATCH;
    if (countWrong) return ZC_NUM_DEVICES_MISMATCH;
    return ZC_OK;
}

void CZoneControllerSim::Store(CSetup config) {
    if (m_settings.faults.alterOnStore) {
        std::uint8_t& id = config.zoneComponents[0][0];
        // The stored id differs from the sent one for every byte value: 5 becomes 6, 68 and 87
        // become 1, and 255 wraps to 0.
        id = (id == 68 || id == 87) ? 1 : static_cast<std::uint8_t>(id + 1);
    }
    m_stored = config;
    m_bProgrammed = true;
    m_strFileProblem.clear();
    // Asked again at each store: the name may have been given to someone's file meanwhile.
    const std::string& file = m_settings.configFile;
    // Both calls report through m_strFileProblem, cleared above so an old problem does not outlive
    // a good save. The copy in memory is already replaced by now.
    if (!file.empty() && MayKeepConfigIn(file, m_strFileProblem)) {
        SaveConfigJson(file, m_stored, m_strFileProblem);
    }
}

void CZoneControllerSim::HandleQuery(std::uint8_t functionCode) {
    const SimUnits& units = m_settings.units;
    const SimFaults& faults = m_settings.faults;
    // Despite its name this is ZC_OK when splitters are installed. The version query does not use
    // it, so an empty installation still reports its version with ZC_OK.
    const std::uint8_t noDevices = units.splitters.empty() ? ZC_NO_DEVICES : ZC_OK;
    switch (functionCode) {
        case QRY_CODE_VERS:
            Reply(BuildVersionReply(faults.infoStatus.value_or(ZC_OK), units));
            break;
        case QRY_DEV_STATES:
            Reply(BuildStatesReply(faults.infoStatus.value_or(noDevices), units));
            break;
        case QRY_DEV_SNUM:
            Reply(BuildSerialReply(faults.infoStatus.value_or(noDevices), units));
            break;
        case QRY_CODE_CFG: {
            const bool programmed = m_bProgrammed && !faults.neverProgrammed;
            std::uint8_t status = programmed                ? noDevices
                                  : units.splitters.empty() ? ZC_NO_DEVICES
                                                            : ZC_NOT_PROGRAMMED;
            if (faults.queryStatus) status = *faults.queryStatus;
            SimPayload reply =
                programmed
                    ? BuildConfigReply(
                          status, static_cast<std::uint8_t>(m_stored.settings[kSettingAudioClass]),
                          static_cast<std::uint8_t>(m_stored.settings[kSettingSplitters]), m_stored)
                    : BuildConfigReply(status, m_settings.factoryClass, m_settings.factorySplitters,
                                       CSetup{});
            constexpr std::size_t kFirstGroupByte = 7;
            if (faults.badGroupByte) reply[kFirstGroupByte] = *faults.badGroupByte;
            // The size test matters because resize would lengthen a shorter reply with zeros; 0
            // means no cut.
            if (faults.configReplyLength != 0 && faults.configReplyLength < reply.size())
                reply.resize(faults.configReplyLength);
            Reply(reply);
            break;
        }
        default:
            break;
    }
}

void CZoneControllerSim::HandleTrace(const std::uint8_t* payload, std::size_t length) {
    const std::uint8_t code = payload[3];
    // Only a non-zero fifth byte means on; a payload without one means off.
    const bool on = length > 4 && payload[4] != 0;
    Reply(BuildDebugReply(code, ZC_OK, TraceReplyText(code, on)));
}

void CZoneControllerSim::Reply(const SimPayload& payload) {
    const SimFaults& faults = m_settings.faults;
    SimFrameOptions options;
    options.escStxInside = faults.escStxInside;
    if (m_nBadCrcLeft > 0) {
        options.corruptCrc = true;
        --m_nBadCrcLeft;
    }
    const std::vector<std::uint8_t> frame = BuildSimFrame(m_settings.headerByte, payload, options);
    // Reported before Emit, so the observer also sees replies that a cut line shortens or drops;
    // garbage bytes are not counted in the size.
    Notify(SimEvent::kReply, m_settings.headerByte, frame.size(), payload);

    std::vector<std::uint8_t> bytes;
    if (faults.garbage) bytes = SimGarbageBytes();
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    if (faults.twoFrames) {
        const SimPayload second = BuildDebugReply(QRY_CODE_NONE, ZC_OK, kReadyText);
        const std::vector<std::uint8_t> extra = BuildSimFrame(m_settings.headerByte, second);
        Notify(SimEvent::kReply, m_settings.headerByte, extra.size(), second);
        bytes.insert(bytes.end(), extra.begin(), extra.end());
    }

    if (faults.splitSize == 0) {
        Emit(std::move(bytes), false);
        return;
    }
    // Garbage and both frames are cut as one stream, so a piece may span a frame boundary. With 25
    // bytes and a size of 10 the pieces are 0-9, 10-19 and 20-24, the last two marked separate.
    for (std::size_t at = 0; at < bytes.size(); at += faults.splitSize) {
        const std::size_t end = std::min(bytes.size(), at + faults.splitSize);
        Emit(std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(at),
                                       bytes.begin() + static_cast<long>(end)),
             at != 0);
    }
}

void CZoneControllerSim::Emit(std::vector<std::uint8_t> bytes, bool separate) {
    if (m_bLineCut || bytes.empty()) return;
    SimChunk chunk;
    chunk.separate = separate;
    if (m_bUnplugArmed) {
        // While the unplug is armed the count stays below the limit, so this is at least 1. With a
        // limit of 100 and 90 sent, a 25-byte chunk is cut to 10 and asks for the unplug; later
        // chunks are dropped at the top.
        const std::uint64_t left = m_settings.faults.unplugAfterBytes - m_nBytesSincePlug;
        if (bytes.size() >= left) {
            bytes.resize(static_cast<std::size_t>(left));
            chunk.unplugAfter = true;
            m_bUnplugArmed = false;
            m_bLineCut = true;
        }
    }
    m_nBytesSincePlug += bytes.size();
    chunk.bytes = std::move(bytes);
    m_output.push_back(std::move(chunk));
}

void CZoneControllerSim::Notify(SimEvent::Kind kind, std::uint8_t header, std::size_t wireBytes,
                                SimPayload payload) {
    if (!m_observer) return;
    SimEvent event;
    event.kind = kind;
    event.header = header;
    event.wireBytes = wireBytes;
    event.payload = std::move(payload);
    m_observer(event);
}

}  // namespace corvane
