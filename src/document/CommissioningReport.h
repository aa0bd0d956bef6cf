#pragma once
// The commissioning report an installer hands over: who the installation is for, the setup,
// what the controller holds and whether that is the setup, the units with their firmware,
// serial numbers and status, a verdict, the traces and the last programming as this
// program's record has them, and when and by which version it was made. Plain values, filled
// in one pass with the controller connected; the JSON and HTML forms are made from it.

#include <optional>
#include <string>
#include <vector>

#include "document/InstallationRecord.h"
#include "document/Setup.h"

namespace corvane {

// One reading of a splitter's status ("Alarm Contact In", "TROUBLE"), judged by the health
// rule (protocol/HealthVerdict): a fault, a remark (an ACTIVE alarm) or neither.
struct UnitField {
    std::string name;
    std::string value;
    bool fault = false;
    bool remark = false;
};

struct SplitterReading {
    int unit = 0;
    std::optional<std::string> firmware;  // "01.04"; empty: not reported
    std::optional<std::string> serial;    // "20417-KS-311"; empty: not reported or invalid
    bool serialInvalid = false;           // reported, but holds no serial number
    // Empty: no status record for the unit. false: the controller could not reach it.
    std::optional<bool> reachable;
    std::vector<UnitField> fields;  // in the status lines' order; empty when not reached
};

// Everything the units told: whether each query was answered, and what it said.
struct UnitsReading {
    bool firmwareAnswered = false;
    bool statusAnswered = false;
    bool serialsAnswered = false;
    bool noSplittersDetected = false;               // the status query's answer said so
    std::optional<std::string> controllerFirmware;  // "02.07"
    std::vector<SplitterReading> splitters;         // by unit number, 1 first
};

// The health rule's verdict on the units (protocol/HealthVerdict), as the report shows it:
// healthy when nothing is a fault (remarks, such as differing splitter firmware, are listed but
// do not count against it).
struct UnitsVerdict {
    bool healthy = false;
    std::string summary;  // "All 4 splitters answer without faults." / "1 of 4 splitters ..."
    std::vector<std::string> problems;  // the faults, one line each
    std::vector<std::string> remarks;
};

// What the controller was found to hold.
enum class HeldState {
    kNotRead,          // the query went unanswered
    kNeverProgrammed,  // it holds no configuration
    kUnreadable,       // its answer could not be read as a configuration
    kRead
};

struct LastProgramming {
    SentSetup sent;
    std::string timeText;  // local time with the UTC offset
};

struct CommissioningReport {
    InstallationParties parties;
    std::string setupName;  // UTF-8: typed, or the file's name
    std::string setupPath;  // empty: a setup not saved
    std::string setupSha256;
    CSetup setup;

    HeldState held = HeldState::kNotRead;
    std::string heldProblem;  // why kUnreadable / kNotRead
    // Setup -> controller, one line each; empty with kRead means the controller holds the setup.
    std::vector<std::string> differences;

    UnitsReading units;
    UnitsVerdict verdict;
    std::vector<std::string> serials;  // the installation's key in the record, unit order

    // By trace flag bit, as last sent through these programs to this installation.
    std::optional<TraceSetting> traces[kRecordedTraces];
    std::optional<LastProgramming> lastProgramming;
    bool recordKnown = false;  // the installation was found in the record

    std::string programName;  // "RK7 Corvane Programmer"
    std::string programVersion;
    std::string madeAt;  // "2027-01-03 14:02:11 +01:00"
};

// "verified", "differs", "never programmed", "unreadable", "not read".
const char* HeldStateText(HeldState state);

// Local date and time with the UTC offset: "2027-01-03 14:02:11 +01:00".
std::string TimeWithOffsetText(std::time_t when);

}  // namespace corvane
