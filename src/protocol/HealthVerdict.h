#pragma once
// Whether the installed units are healthy, judged from the splitter status and firmware
// replies: the one rule behind `corvane status --check`, `corvane firmware --check`, the marks
// and summary lines of the System Info results and the commissioning report's verdict.
//
// A fault: a splitter the controller could not reach, a query the controller did not answer,
// an alarm contact or RS485 port in TROUBLE, a zone line or expansion port that is not NORMAL
// (MINOR SHORT, OPEN, MAJOR SHORT), a code without a text (UNKNOWN). A remark: an alarm
// contact that is ACTIVE (an alarm, not a broken unit), splitters running different firmware.
// A check passes only with neither; the report's verdict is good with remarks alone.

#include <string>
#include <vector>

#include "protocol/Payload.h"

namespace corvane {

enum class Health { kNormal, kRemark, kFault };

// How one two-bit code of a status record counts.
Health AlarmContactHealth(unsigned code);
Health Rs485PortHealth(unsigned code);
Health LineStateHealth(unsigned code);

struct HealthFinding {
    int unit = 0;  // the splitter's number; 0 for the controller or all splitters together
    Health severity = Health::kFault;
    std::string text;  // one line, e.g. "Splitter Unit 2: Alarm Contact In TROUBLE"
};

class CHealthVerdict {
  public:
    // A status reply (QRY_DEV_STATES, status byte at 4). A reply with a status other than
    // OK is itself a fault ("no splitters" included: a check expects splitters to answer).
    void AddStatusReply(Payload payload);
    // A firmware reply (QRY_CODE_VERS): the splitters' versions are compared.
    void AddFirmwareReply(Payload payload);
    // A query that got no answer within the wait; what names it ("splitter status").
    void AddNoAnswer(const std::string& what);

    const std::vector<HealthFinding>& Findings() const { return m_findings; }
    bool HasFaults() const;
    // No fault and no remark: what `--check` asks for.
    bool PassesCheck() const { return m_findings.empty(); }

    // From the status reply: how many splitters it lists, how many report a fault or do not
    // answer.
    int Splitters() const { return m_splitters; }
    int FaultySplitters() const { return m_faultySplitters; }
    int SilentSplitters() const { return m_silentSplitters; }

    // The last line of the status results: "All 4 splitters answer without faults",
    // "2 of 4 splitters report faults; 1 of 4 does not answer", "No splitters were reported".
    std::string StatusSummary() const;
    // The last line of the firmware results: "All 3 splitters run firmware 01.04", or
    // "The splitters' firmware differs: 01.04 on units 1, 3; 01.03 on unit 2". Empty when the
    // reply named no splitter.
    std::string FirmwareSummary() const;
    bool FirmwareDiffers() const { return m_firmwareDiffers; }
    // One line for the whole: "All units answer without faults", or the faults and remarks
    // counted ("Faults: 2; remarks: 1").
    std::string VerdictLine() const;

  private:
    void Add(int unit, Health severity, std::string text);

    std::vector<HealthFinding> m_findings;
    int m_splitters = 0;
    int m_faultySplitters = 0;
    int m_silentSplitters = 0;
    int m_remarkSplitters = 0;
    std::string m_firmwareSummary;
    bool m_firmwareDiffers = false;
};

// The severity of each line ProcessDevStatesResp shows for a status record, in the same
// order (header or failure line, then the four field lines); the empty separator is normal.
std::vector<Health> StatusRecordLineHealth(Payload record);

}  // namespace corvane
