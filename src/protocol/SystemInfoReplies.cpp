/*
 * Decodes three kinds of controller reply and writes them to the output list as text. Each handler
 * checks the status byte before it walks the fixed-size records behind it. Version records carry
 * their own unit number, while status and serial records are numbered by position, starting at 1.
 * Version and status replies are also given whole to a fresh CHealthVerdict, whose summary becomes
 * the closing line. Nothing is kept between calls, so the replies may come in any order.
 */
#include "protocol/SystemInfoReplies.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "document/AppContext.h"
#include "protocol/HealthVerdict.h"
#include "protocol/MessageCodes.h"
#include "ui/MessageBox.h"
#include "ui/OutputList.h"

namespace corvane {

namespace {

// Bytes per record: a unit number (0 for the controller) and the two parts of its version.
constexpr std::size_t kVersionRecord = 3;
// One byte that is nonzero when the splitter could not be reached, then contacts and ports, zones,
// and expansion lines, two bits per reading.
constexpr std::size_t kStatusRecord = 4;
// A four-byte number, two letters and a two-byte number.
constexpr std::size_t kSerialRecord = 8;

// Shown for the two-bit codes the controller's table leaves without a text.
constexpr const char* kNoText = "UNKNOWN";

// The attribute lets the compiler check the arguments against the format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, so a 300-character result is cut
    // to the 255 that fit. The explicit length also keeps a NUL written by %c inside the string.
    return n < 0 ? std::string() : std::string(buffer, std::min<std::size_t>(n, sizeof buffer - 1));
}

// Takes the two-bit code that starts at bit shift: for 0xE4 and shift 4 the result is 2.
unsigned Bits(std::uint8_t byte, int shift) {
    return (byte >> shift) & 3u;
}

bool HasStatus(Payload payload) {
    return payload.size() > kStatusByte;
}

LineMark MarkOf(Health health) {
    switch (health) {
        case Health::kFault:
            return LineMark::kFault;
        case Health::kRemark:
            return LineMark::kRemark;
        case Health::kNormal:
            break;
    }
    return LineMark::kNone;
}

// The summary line closes the results: good when nothing is wrong.
LineMark SummaryMark(const CHealthVerdict& verdict) {
    // Faults are tested first, because a failed check alone does not tell a fault from a remark.
    if (verdict.HasFaults()) return LineMark::kFault;
    return verdict.PassesCheck() ? LineMark::kGood : LineMark::kRemark;
}

}  // namespace

// The mask keeps the index inside the table whatever code is passed; the two functions below do
// the same.
const char* AlarmContactText(unsigned code) {
    static constexpr const char* kTexts[4] = {"NORMAL", "TROUBLE", "ACTIVE", kNoText};
    return kTexts[code & 3];
}

const char* Rs485PortText(unsigned code) {
    static constexpr const char* kTexts[4] = {"NORMAL", kNoText, kNoText, "TROUBLE"};
    return kTexts[code & 3];
}

const char* LineStateText(unsigned code) {
    static constexpr const char* kTexts[4] = {"NORMAL", "MINOR SHORT", "OPEN", "MAJOR SHORT"};
    return kTexts[code & 3];
}

// Reads eight bytes without a length check, so the caller must make sure a whole record is there.
// Both numbers are little-endian: 40 E2 01 00 'A' 'B' 15 03 gives 123456-AB-789. The first is
// printed as signed, so a set top bit shows as a negative number.
std::string SerialNumberText(const std::uint8_t* rec) {
    const auto first = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(rec[0]) | static_cast<std::uint32_t>(rec[1]) << 8 |
        static_cast<std::uint32_t>(rec[2]) << 16 | static_cast<std::uint32_t>(rec[3]) << 24);
    const unsigned last = rec[6] | static_cast<unsigned>(rec[7]) << 8;
    // A zero in either number makes the serial invalid, which callers recognise by the empty text.
    if (first == 0 || last == 0) return {};
    return Format("%" PRId32 "-%c%c-%u", first, static_cast<char>(rec[4]),
                  static_cast<char>(rec[5]), last);
}

void ProcessVersionResp(CAppContext& app, Payload payload) {
    if (!HasStatus(payload) || payload[kStatusByte] != ZC_OK || !app.HasOutputList()) return;
    // The integer division drops a record cut short at the end: seven data bytes give two records.
    const std::size_t records = (payload.size() - kDataByte) / kVersionRecord;
    for (std::size_t r = 0; r < records; ++r) {
        const std::uint8_t* rec = payload.data() + kDataByte + r * kVersionRecord;
        if (rec[0] == 0) {
            app.AddOutputLine(
                Format("Zone Controller Firmware version: %02d.%02d", rec[1], rec[2]));
        } else {
            app.AddOutputLine(
                Format("Splitter Unit %d Firmware version: %02d.%02d", rec[0], rec[1], rec[2]));
        }
    }
    CHealthVerdict verdict;
    verdict.AddFirmwareReply(payload);
    if (!verdict.FirmwareSummary().empty())
        app.AddOutputLine(verdict.FirmwareSummary(), SummaryMark(verdict));
}

// Splitters are numbered by the place of their record, so the loop advances unit together with the
// offset, also for a splitter that did not answer. A status other than OK or "no devices" shows
// nothing.
void ProcessDevStatesResp(CAppContext& app, Payload payload) {
    if (!HasStatus(payload) || !app.HasOutputList()) return;
    const std::uint8_t status = payload[kStatusByte];
    if (status == ZC_NO_DEVICES) {
        app.AddOutputLine("Splitter Status Result(s): No splitters were detected.");
        return;
    }
    if (status != ZC_OK) return;

    int unit = 1;
    for (std::size_t at = kDataByte; at < payload.size(); at += kStatusRecord, ++unit) {
        // The last record may be cut short; it shows only the lines whose bytes it holds.
        const std::size_t held = std::min(kStatusRecord, payload.size() - at);
        const std::uint8_t* rec = payload.data() + at;
        // Each line marked as the health rule judges it, so a fault stands out.
        const std::vector<Health> health = StatusRecordLineHealth(payload.subspan(at, held));
        // The index follows the order of the lines below: 0 heading, 1 alarm contacts, 2 RS485
        // ports, 3 zones, 4 expansion. Reordering the lines means changing these numbers too.
        const auto mark = [&health](std::size_t line) { return MarkOf(health.at(line)); };
        if (rec[0] != 0) {
            app.AddOutputLine(
                Format("Zone Controller failed to communicate with Splitter Unit %d. No status "
                       "information available for this splitter.",
                       unit),
                mark(0));
            continue;
        }
        app.AddOutputLine(Format("Splitter Unit %0d Status Information is as follows", unit),
                          mark(0));
        if (held < 3) continue;
        app.AddOutputLine(
            Format("- Alarm Contact In: %s, Alarm Contact Out: %s",
                   AlarmContactText(Bits(rec[1], 0)), AlarmContactText(Bits(rec[1], 2))),
            mark(1));
        app.AddOutputLine(Format("- RS485 In Port: %s, RS485 Out Port: %s",
                                 Rs485PortText(Bits(rec[1], 4)), Rs485PortText(Bits(rec[1], 6))),
                          mark(2));
        if (held < kStatusRecord) continue;
        app.AddOutputLine(Format("- Zone 1: %s, Zone 2: %s, Zone 3: %s, Zone 4: %s",
                                 LineStateText(Bits(rec[2], 0)), LineStateText(Bits(rec[2], 2)),
                                 LineStateText(Bits(rec[2], 4)), LineStateText(Bits(rec[2], 6))),
                          mark(3));
        app.AddOutputLine(Format("- Expansion In: %s, Expansion Out: %s",
                                 LineStateText(Bits(rec[3], 0)), LineStateText(Bits(rec[3], 2))),
                          mark(4));
        app.AddOutputLine("");
    }
    // Judged over the whole reply, after the loop, so the summary comes below the lines of the
    // last splitter.
    CHealthVerdict verdict;
    verdict.AddStatusReply(payload);
    app.AddOutputLine(verdict.StatusSummary(), SummaryMark(verdict));
}

void ProcessSerialNumResp(CAppContext& app, Payload payload) {
    if (!HasStatus(payload)) return;
    const std::uint8_t status = payload[kStatusByte];
    if (status == ZC_NO_DEVICES) {
        app.MessageBox("No splitters were detected.", MB_ICONINFORMATION);
        return;
    }
    // Tested only after the "no devices" case, whose message box does not need an output list.
    if (status != ZC_OK || !app.HasOutputList()) return;

    int unit = 1;
    for (std::size_t at = kDataByte; at < payload.size(); at += kSerialRecord, ++unit) {
        // A record cut short by the end of the payload counts as invalid.
        if (payload.size() - at < kSerialRecord) {
            app.AddOutputLine(Format("Splitter Unit %d Serial Number: Invalid", unit));
            break;
        }
        // Joined, not formatted with %s: a letter may be a NUL, which would end the line there.
        const std::string serial = SerialNumberText(payload.data() + at);
        app.AddOutputLine(Format("Splitter Unit %d Serial Number: ", unit) +
                          (serial.empty() ? std::string("Invalid") : serial));
    }
}

}  // namespace corvane
