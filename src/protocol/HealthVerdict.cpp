/*
 * Judges the splitters' status and firmware replies and turns them into findings and summary
 * sentences. FieldLines splits a status record into named two-bit fields, each with its own health
 * and text function; StatusRecordLineHealth and AddStatusReply both work from that split. The
 * methods that add a reply append to m_findings and update the counters or the firmware summary,
 * which the summary methods then read. Nothing is reset, so one object serves one set of replies.
 */
#include "protocol/HealthVerdict.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "protocol/MessageCodes.h"
#include "protocol/SystemInfoReplies.h"

namespace corvane {

namespace {

constexpr std::size_t kVersionRecord = 3;
constexpr std::size_t kStatusRecord = 4;

unsigned Bits(std::uint8_t byte, int shift) {
    // For byte 0x90, shift 4 gives 1 and shift 6 gives 2.
    return (byte >> shift) & 3u;
}

Health Worst(Health a, Health b) {
    // Relies on Health's enumerators being declared from mild to severe: kNormal, kRemark, kFault.
    return std::max(a, b);
}

std::string Version(std::uint8_t major, std::uint8_t minor) {
    char text[16];
    // Bytes 3 and 7 give "03.07"; the longest result, "255.255", fits the buffer.
    std::snprintf(text, sizeof text, "%02d.%02d", major, minor);
    return text;
}

std::string Unit(int unit) {
    return "Splitter Unit " + std::to_string(unit);
}

// "1 of 4 splitters reports faults" / "2 of 4 splitters report faults".
std::string Counted(int count, int of, const char* one, const char* many) {
    return std::to_string(count) + " of " + std::to_string(of) + " splitters " +
           (count == 1 ? one : many);
}

// One two-bit reading together with the functions that judge it and put it into words, so the
// loops below treat all kinds of field alike.
struct Field {
    const char* name;
    unsigned code;
    Health (*health)(unsigned);
    const char* (*text)(unsigned);
};

// The fields a record of held bytes shows, in the order of its lines.
std::vector<std::vector<Field>> FieldLines(Payload rec) {
    std::vector<std::vector<Field>> lines;
    // Under three bytes there are no lines, and three bytes give only the contact and port lines;
    // the zone and expansion lines need all four. Byte 0 is left to the callers, which stop before
    // this when it is not zero.
    if (rec.size() < 3) return lines;
    lines.push_back({{"Alarm Contact In", Bits(rec[1], 0), AlarmContactHealth, AlarmContactText},
                     {"Alarm Contact Out", Bits(rec[1], 2), AlarmContactHealth, AlarmContactText}});
    lines.push_back({{"RS485 In Port", Bits(rec[1], 4), Rs485PortHealth, Rs485PortText},
                     {"RS485 Out Port", Bits(rec[1], 6), Rs485PortHealth, Rs485PortText}});
    if (rec.size() < kStatusRecord) return lines;
    lines.push_back({{"Zone 1", Bits(rec[2], 0), LineStateHealth, LineStateText},
                     {"Zone 2", Bits(rec[2], 2), LineStateHealth, LineStateText},
                     {"Zone 3", Bits(rec[2], 4), LineStateHealth, LineStateText},
                     {"Zone 4", Bits(rec[2], 6), LineStateHealth, LineStateText}});
    lines.push_back({{"Expansion In", Bits(rec[3], 0), LineStateHealth, LineStateText},
                     {"Expansion Out", Bits(rec[3], 2), LineStateHealth, LineStateText}});
    return lines;
}

Health LineHealth(const std::vector<Field>& fields) {
    Health health = Health::kNormal;
    for (const Field& f : fields) health = Worst(health, f.health(f.code));
    return health;
}

}  // namespace

Health AlarmContactHealth(unsigned code) {
    switch (code & 3u) {
        case 0:
            return Health::kNormal;
        case 2:
            return Health::kRemark;  // ACTIVE: an alarm is raised; the unit works
        default:
            return Health::kFault;  // TROUBLE, or a code without a text
    }
}

Health Rs485PortHealth(unsigned code) {
    return (code & 3u) == 0 ? Health::kNormal : Health::kFault;
}

Health LineStateHealth(unsigned code) {
    return (code & 3u) == 0 ? Health::kNormal : Health::kFault;
}

// The first entry stands for the whole record and takes the worst of the others. A full record
// gives six entries: that one, four field lines and the separator. In 00 08 00 00, bits 2 and 3 of
// byte 1 hold 2, an active contact, so the first two entries are kRemark and the other four
// kNormal.
std::vector<Health> StatusRecordLineHealth(Payload rec) {
    if (rec.empty()) return {};
    if (rec[0] != 0) return {Health::kFault};
    const auto fieldLines = FieldLines(rec);
    std::vector<Health> lines{rec.size() < kStatusRecord ? Health::kFault : Health::kNormal};
    for (const auto& fields : fieldLines) {
        lines.push_back(LineHealth(fields));
        lines.front() = Worst(lines.front(), lines.back());
    }
    if (rec.size() >= kStatusRecord) lines.push_back(Health::kNormal);  // the separator
    return lines;
}

// Unit 0 marks a finding about the controller or a whole reply, not about one splitter.
void CHealthVerdict::Add(int unit, Health severity, std::string text) {
    m_findings.push_back({unit, severity, std::move(text)});
}

bool CHealthVerdict::HasFaults() const {
    return std::any_of(m_findings.begin(), m_findings.end(),
                       [](const HealthFinding& f) { return f.severity == Health::kFault; });
}

void CHealthVerdict::AddStatusReply(Payload payload) {
    if (payload.size() <= kStatusByte) {
        Add(0, Health::kFault, "The splitter status reply holds no status");
        return;
    }
    const std::uint8_t status = payload[kStatusByte];
    if (status == ZC_NO_DEVICES) {
        Add(0, Health::kFault, "The Zone Controller detected no splitters");
        return;
    }
    if (status != ZC_OK) {
        Add(0, Health::kFault,
            "The splitter status query was answered with status " + GetStatusCodeName(status));
        return;
    }
    int unit = 1;
    for (std::size_t at = kDataByte; at < payload.size(); at += kStatusRecord, ++unit) {
        // Units are numbered by position, from 1. The last record may be short, but the loop
        // condition leaves it at least one byte, so rec[0] can be read.
        const Payload rec = payload.subspan(at, std::min(kStatusRecord, payload.size() - at));
        ++m_splitters;
        if (rec[0] != 0) {
            // A silent splitter is counted apart and the rest of its record is ignored. The loop
            // header still raises unit after the continue, so later splitters keep their numbers.
            ++m_silentSplitters;
            Add(unit, Health::kFault, Unit(unit) + " does not answer the Zone Controller");
            continue;
        }
        Health worst = Health::kNormal;
        if (rec.size() < kStatusRecord) {
            worst = Health::kFault;
            Add(unit, Health::kFault, Unit(unit) + ": its status record is cut short");
        }
        for (const auto& fields : FieldLines(rec)) {
            for (const Field& f : fields) {
                const Health h = f.health(f.code);
                if (h == Health::kNormal) continue;
                worst = Worst(worst, h);
                Add(unit, h, Unit(unit) + ": " + f.name + " " + f.text(f.code));
            }
        }
        // A splitter raises one counter at most, by its worst field, while each field that is not
        // normal has its own finding: two faulty zones and one active alarm make three findings
        // but one faulty splitter.
        if (worst == Health::kFault) ++m_faultySplitters;
        if (worst == Health::kRemark) ++m_remarkSplitters;
    }
    if (m_splitters == 0) Add(0, Health::kFault, "The splitter status reply lists no splitters");
}

void CHealthVerdict::AddFirmwareReply(Payload payload) {
    if (payload.size() <= kStatusByte || payload[kStatusByte] != ZC_OK) {
        Add(0, Health::kFault,
            payload.size() <= kStatusByte ? std::string("The firmware reply holds no status")
                                          : "The firmware query was answered with status " +
                                                GetStatusCodeName(payload[kStatusByte]));
        return;
    }
    // Version -> the units running it, in the order the reply lists them.
    std::vector<std::pair<std::string, std::vector<int>>> versions;
    int splitters = 0;
    // A record is unit, major, minor. Unit 0 is skipped, and a cut-off last record is not read.
    for (std::size_t at = kDataByte; at + kVersionRecord <= payload.size(); at += kVersionRecord) {
        if (payload[at] == 0) continue;
        ++splitters;
        const std::string version = Version(payload[at + 1], payload[at + 2]);
        auto it = std::find_if(versions.begin(), versions.end(),
                               [&](const auto& v) { return v.first == version; });
        if (it == versions.end()) {
            versions.push_back({version, {}});
            // push_back may move the elements, which makes the old iterator unusable.
            it = versions.end() - 1;
        }
        it->second.push_back(payload[at]);
    }
    // With no unit listed, the summary stays as it was and no finding is added.
    if (versions.empty()) return;
    if (versions.size() == 1) {
        m_firmwareSummary = splitters == 1 ? "The splitter runs firmware " + versions[0].first
                                           : "All " + std::to_string(splitters) +
                                                 " splitters run firmware " + versions[0].first;
        return;
    }
    m_firmwareDiffers = true;
    std::string text = "The splitters' firmware differs: ";
    // Units 1 and 2 on 3.7 and unit 3 on 3.5 give "03.07 on units 1, 2; 03.05 on unit 3". The
    // finding below is a remark, so it does not make HasFaults true.
    for (std::size_t v = 0; v < versions.size(); ++v) {
        if (v > 0) text += "; ";
        const auto& units = versions[v].second;
        text += versions[v].first + (units.size() == 1 ? " on unit " : " on units ");
        for (std::size_t u = 0; u < units.size(); ++u)
            text += (u > 0 ? ", " : "") + std::to_string(units[u]);
    }
    m_firmwareSummary = text;
    Add(0, Health::kRemark, text);
}

void CHealthVerdict::AddNoAnswer(const std::string& what) {
    Add(0, Health::kFault, "The Zone Controller did not answer the " + what + " query");
}

std::string CHealthVerdict::StatusSummary() const {
    // Also the result when no status reply was added or its status was not ZC_OK, as only records
    // raise m_splitters.
    if (m_splitters == 0) return "No splitters were reported";
    if (m_faultySplitters == 0 && m_silentSplitters == 0 && m_remarkSplitters == 0) {
        return m_splitters == 1
                   ? "The splitter answers without faults"
                   : "All " + std::to_string(m_splitters) + " splitters answer without faults";
    }
    // The three counts do not overlap. Of four splitters, one faulty and one silent give "1 of 4
    // splitters reports faults; 1 of 4 splitters does not answer".
    std::vector<std::string> parts;
    if (m_faultySplitters > 0)
        parts.push_back(Counted(m_faultySplitters, m_splitters, "reports faults", "report faults"));
    if (m_silentSplitters > 0)
        parts.push_back(
            Counted(m_silentSplitters, m_splitters, "does not answer", "do not answer"));
    if (m_remarkSplitters > 0)
        parts.push_back(Counted(m_remarkSplitters, m_splitters, "reports an active alarm",
                                "report an active alarm"));
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
    return text;
}

std::string CHealthVerdict::FirmwareSummary() const {
    return m_firmwareSummary;
}

std::string CHealthVerdict::VerdictLine() const {
    // Counts findings, not splitters, so the number can be higher than in StatusSummary. An empty
    // list reads as no faults, so the replies or AddNoAnswer have to go in first.
    const auto faults = std::count_if(m_findings.begin(), m_findings.end(),
                                      [](const auto& f) { return f.severity == Health::kFault; });
    const auto remarks = static_cast<long>(m_findings.size()) - faults;
    if (faults == 0 && remarks == 0) return "All units answer without faults";
    if (faults == 0) return "All units answer without faults; remarks: " + std::to_string(remarks);
    return "Faults: " + std::to_string(faults) + "; remarks: " + std::to_string(remarks);
}

}  // namespace corvane
