/*
 * Turns the same three replies into values in a UnitsReading instead of output lines. Each reader
 * first marks its query answered, then stops unless the status is OK, so a refused query differs
 * from one never answered. Results for one splitter meet in a single record through SplitterOf,
 * whichever reply comes first. The texts come from SystemInfoReplies, which keeps the wording
 * equal to that of the output lines.
 */
#include "protocol/UnitReadings.h"

#include <algorithm>
#include <cstdio>

#include "document/Latin1.h"
#include "protocol/HealthVerdict.h"
#include "protocol/MessageCodes.h"
#include "protocol/SystemInfoReplies.h"

namespace corvane {

namespace {

constexpr std::size_t kVersionRecord = 3;
constexpr std::size_t kStatusRecord = 4;
constexpr std::size_t kSerialRecord = 8;

// The size is tested first, so a reply without a status byte counts as not OK and is not read past
// its end.
bool IsOk(Payload reply) {
    return reply.size() > kStatusByte && reply[kStatusByte] == ZC_OK;
}

std::string Version(std::uint8_t major, std::uint8_t minor) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d", major, minor);
    return text;
}

unsigned Bits(std::uint8_t byte, int shift) {
    return (byte >> shift) & 3u;
}

// The same code goes through both functions, one judging it and one naming it. At most one of the
// two flags is set; a normal reading has neither.
void AddField(SplitterReading& splitter, const char* name, unsigned code,
              Health (*health)(unsigned), const char* (*text)(unsigned)) {
    const Health judged = health(code);
    splitter.fields.push_back(
        {name, text(code), judged == Health::kFault, judged == Health::kRemark});
}

}  // namespace

// The binary search needs the list sorted by unit, and inserting at the found place keeps it so.
// With units 1 and 3 present, a request for 2 stops at 3, sees another unit and inserts before it.
SplitterReading& SplitterOf(UnitsReading& reading, int unit) {
    auto& list = reading.splitters;
    auto at = std::lower_bound(list.begin(), list.end(), unit,
                               [](const SplitterReading& s, int u) { return s.unit < u; });
    if (at == list.end() || at->unit != unit) {
        SplitterReading added;
        added.unit = unit;
        at = list.insert(at, added);
    }
    return *at;
}

void ReadFirmwareReply(Payload reply, UnitsReading& reading) {
    reading.firmwareAnswered = true;
    if (!IsOk(reply)) return;
    // The condition admits whole records only, so the two version bytes can be read without a
    // further check.
    for (std::size_t at = kDataByte; at + kVersionRecord <= reply.size(); at += kVersionRecord) {
        const std::string version = Version(reply[at + 1], reply[at + 2]);
        if (reply[at] == 0) {
            reading.controllerFirmware = version;
        } else {
            SplitterOf(reading, reply[at]).firmware = version;
        }
    }
}

void ReadStatusReply(Payload reply, UnitsReading& reading) {
    reading.statusAnswered = true;
    if (reply.size() > kStatusByte && reply[kStatusByte] == ZC_NO_DEVICES) {
        reading.noSplittersDetected = true;
        return;
    }
    if (!IsOk(reply)) return;
    int unit = 1;
    // A record cut short by the end of the reply gives only the fields whose bytes came.
    for (std::size_t at = kDataByte; at < reply.size(); at += kStatusRecord, ++unit) {
        const std::size_t held = std::min(kStatusRecord, reply.size() - at);
        const std::uint8_t* rec = reply.data() + at;
        SplitterReading& splitter = SplitterOf(reading, unit);
        splitter.reachable = rec[0] == 0;
        // Cleared before the unreachable case is skipped, so a repeated reply neither doubles the
        // fields nor leaves old ones on a splitter that no longer answers.
        splitter.fields.clear();
        if (rec[0] != 0) continue;
        if (held >= 3) {
            AddField(splitter, "Alarm Contact In", Bits(rec[1], 0), AlarmContactHealth,
                     AlarmContactText);
            AddField(splitter, "Alarm Contact Out", Bits(rec[1], 2), AlarmContactHealth,
                     AlarmContactText);
            AddField(splitter, "RS485 In Port", Bits(rec[1], 4), Rs485PortHealth, Rs485PortText);
            AddField(splitter, "RS485 Out Port", Bits(rec[1], 6), Rs485PortHealth, Rs485PortText);
        }
        if (held >= 4) {
            static constexpr const char* kZones[4] = {"Zone 1", "Zone 2", "Zone 3", "Zone 4"};
            // Each zone has two bits, lowest first: Zone 3 (z = 2) is in bits 4 and 5.
            for (int z = 0; z < 4; ++z)
                AddField(splitter, kZones[z], Bits(rec[2], 2 * z), LineStateHealth, LineStateText);
        }
        if (held >= 4) {
            AddField(splitter, "Expansion In", Bits(rec[3], 0), LineStateHealth, LineStateText);
            AddField(splitter, "Expansion Out", Bits(rec[3], 2), LineStateHealth, LineStateText);
        }
    }
}

void ReadSerialsReply(Payload reply, UnitsReading& reading) {
    reading.serialsAnswered = true;
    if (!IsOk(reply)) return;
    int unit = 1;
    // Only whole records pass, as SerialNumberText reads all eight bytes.
    for (std::size_t at = kDataByte; at + kSerialRecord <= reply.size();
         at += kSerialRecord, ++unit) {
        SplitterReading& splitter = SplitterOf(reading, unit);
        const std::string serial = SerialNumberText(reply.data() + at);
        splitter.serialInvalid = serial.empty();
        if (serial.empty()) {
            // Drops a serial number from an earlier reply, which would otherwise stand beside the
            // invalid mark.
            splitter.serial.reset();
        } else {
            splitter.serial = Latin1ToUtf8(serial);
        }
    }
}

}  // namespace corvane
