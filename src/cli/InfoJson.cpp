/*
 * Turns the payload of a firmware, status or serial number reply into an indented JSON text.
 * InfoReplyJson reads the status byte and hands the payload to the builder for the query, which
 * walks fixed-size records from byte 5 to the end. When the status is not OK the builder gets an
 * empty payload, so its keys are still there but hold no records. Firmware and status replies also
 * get a verdict, which is worked out from the whole payload. Nothing is kept between calls, and
 * keys come out in the order they are added.
 */
#include "cli/InfoJson.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "document/Latin1.h"
#include "protocol/HealthVerdict.h"
#include "protocol/MessageCodes.h"
#include "protocol/SystemInfoReplies.h"

namespace corvane::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kStatusByte = 4;
constexpr std::size_t kDataByte = 5;
// Record sizes in bytes. A firmware record is a unit number, a major and a minor version.
constexpr std::size_t kVersionRecord = 3;
constexpr std::size_t kStatusRecord = 4;
constexpr std::size_t kSerialRecord = 8;

std::string Version(std::uint8_t major, std::uint8_t minor) {
    // Two bytes print as at most "255.255", so 16 characters are enough; 2 and 7 give "02.07".
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d", major, minor);
    return text;
}

// Takes one of the four two-bit fields packed in a byte, shift being 0, 2, 4 or 6. For 0xB4 these
// give 0, 1, 3 and 2.
unsigned Bits(std::uint8_t byte, int shift) {
    return (byte >> shift) & 3u;
}

// {"controller": "02.07", "splitters": [{"unit": 1, "version": "01.04"}, ...]}
void AddFirmware(Json& document, const std::vector<std::uint8_t>& p) {
    Json splitters = Json::array();
    Json controller;  // null until a record names it
    // Only whole records are read. With 12 bytes, records start at 5 and 8, and the byte left at
    // 11 is passed over.
    for (std::size_t at = kDataByte; at + kVersionRecord <= p.size(); at += kVersionRecord) {
        // Unit 0 is the controller itself; should it come twice, the later record wins.
        if (p[at] == 0) {
            controller = Version(p[at + 1], p[at + 2]);
        } else {
            splitters.push_back({{"unit", p[at]}, {"version", Version(p[at + 1], p[at + 2])}});
        }
    }
    document["controller"] = controller;
    document["splitters"] = splitters;
}

// A record cut short by the end of the reply holds only the values whose bytes came.
void AddStatus(Json& document, const std::vector<std::uint8_t>& p) {
    Json splitters = Json::array();
    int unit = 1;
    // Status records carry no unit number, so it is counted from their position: the record at
    // byte 5 is unit 1, the one at 9 is unit 2.
    for (std::size_t at = kDataByte; at < p.size(); at += kStatusRecord, ++unit) {
        const std::size_t held = std::min(kStatusRecord, p.size() - at);
        const std::uint8_t* rec = p.data() + at;
        Json entry = {{"unit", unit}, {"communicating", rec[0] == 0}};
        if (rec[0] == 0 && held >= 3) {
            entry["alarmContactIn"] = AlarmContactText(Bits(rec[1], 0));
            entry["alarmContactOut"] = AlarmContactText(Bits(rec[1], 2));
            entry["rs485In"] = Rs485PortText(Bits(rec[1], 4));
            entry["rs485Out"] = Rs485PortText(Bits(rec[1], 6));
        }
        if (rec[0] == 0 && held >= kStatusRecord) {
            Json zones = Json::array();
            // The lowest bit pair is the first zone: 0x24 gives the states 0, 1, 2, 0 in that
            // order.
            for (int shift = 0; shift < 8; shift += 2)
                zones.push_back(LineStateText(Bits(rec[2], shift)));
            entry["zones"] = zones;
            entry["expansionIn"] = LineStateText(Bits(rec[3], 0));
            entry["expansionOut"] = LineStateText(Bits(rec[3], 2));
        }
        splitters.push_back(entry);
    }
    document["splitters"] = splitters;
}

// {"splitters": [{"unit": 1, "serial": "123456-AB-789"}, {"unit": 2, "serial": null}]}
// (null where the line says Invalid).
void AddSerials(Json& document, const std::vector<std::uint8_t>& p) {
    Json splitters = Json::array();
    int unit = 1;
    for (std::size_t at = kDataByte; at < p.size(); at += kSerialRecord, ++unit) {
        std::string serial;
        // SerialNumberText gets a bare pointer and no length, so a cut record must not reach it.
        // In a 16-byte payload unit 2 has only 3 bytes, and its serial becomes null.
        if (p.size() - at >= kSerialRecord) serial = SerialNumberText(p.data() + at);
        // JSON text has to be UTF-8, so the Latin-1 serial is converted first.
        splitters.push_back(
            {{"unit", unit}, {"serial", serial.empty() ? Json() : Json(Latin1ToUtf8(serial))}});
        if (p.size() - at < kSerialRecord) break;
    }
    document["splitters"] = splitters;
}

// {"passes": false, "faults": true, "summary": "1 of 2 splitters reports faults",
//  "findings": [{"unit": 2, "severity": "fault", "text": "Splitter Unit 2: Zone 1 OPEN"}]}
Json VerdictJson(InfoQuery query, const std::vector<std::uint8_t>& payload) {
    // Takes the payload as it came, not the emptied records, so a reply with a bad status is
    // judged as such.
    CHealthVerdict verdict;
    if (query == InfoQuery::kStatus) {
        verdict.AddStatusReply(payload);
    } else {
        verdict.AddFirmwareReply(payload);
    }
    Json findings = Json::array();
    for (const HealthFinding& f : verdict.Findings()) {
        findings.push_back({{"unit", f.unit},
                            {"severity", f.severity == Health::kFault ? "fault" : "remark"},
                            {"text", f.text}});
    }
    const std::string summary =
        query == InfoQuery::kStatus ? verdict.StatusSummary() : verdict.FirmwareSummary();
    return {{"passes", verdict.PassesCheck()},
            {"faults", verdict.HasFaults()},
            {"summary", summary.empty() ? Json() : Json(summary)},
            {"findings", findings}};
}

}  // namespace

std::string InfoReplyJson(InfoQuery query, const std::vector<std::uint8_t>& payload) {
    Json document;
    const bool hasStatus = payload.size() > kStatusByte;
    // A payload of four bytes or fewer has no status byte; the status is then null and counts as
    // not OK.
    document["status"] = hasStatus ? Json(GetStatusCodeName(payload[kStatusByte])) : Json();
    const bool ok = hasStatus && payload[kStatusByte] == ZC_OK;
    // Emptying the records here spares each builder a status check: their loops start at byte 5
    // and do not run on an empty payload.
    const std::vector<std::uint8_t> records = ok ? payload : std::vector<std::uint8_t>{};
    switch (query) {
        case InfoQuery::kFirmware:
            AddFirmware(document, records);
            break;
        case InfoQuery::kStatus:
            AddStatus(document, records);
            break;
        case InfoQuery::kSerials:
            AddSerials(document, records);
            break;
    }
    // Serial numbers have no verdict, so the key is left out for them rather than set to null.
    if (query != InfoQuery::kSerials) document["verdict"] = VerdictJson(query, payload);
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace corvane::cli
