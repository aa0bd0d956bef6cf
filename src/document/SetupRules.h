#pragma once
// The rules a setup keeps before it may be sent to the Zone Controller: a class of operation
// (Class A or B), 1 to 17 splitters, every component zone id within what the class and the
// splitters admit, and no zone id twice within a logical zone. The main form, Open and the
// command-line tool (check, send, import) all judge a setup by these.

#include <array>
#include <string>
#include <vector>

#include "document/Setup.h"

namespace corvane {

inline constexpr int kSplittersMin = 1;
inline constexpr int kSplittersMax = 17;
inline constexpr int kExtraZoneIdBase = 70;  // ids 71..70 + splitters: one per splitter
inline constexpr int kZoneIdMax = 255;       // a component is one byte
inline constexpr int kComponentCells = kLogicalZones * kComponentsPerZone;

// The texts of the form's boxes: logical zone (91..99), component (1..5), zone id.
inline constexpr const char* kRangeMessageFormat =
    "Logical Zone %d, component %d: Zone ID %d is out of range.\n"
    "Setting component value to its default value of zero.\n"
    "Check the number of splitters and the class of operation.";
inline constexpr const char* kDuplicateMessageFormat =
    "Logical Zone %d, component %d: Duplicate Zone ID %d found.\n"
    "Setting component value to its default value of zero.";

bool IsAudioClassValid(int audioClass);  // 0 (Class A) or 1 (Class B)
bool IsSplitterCountValid(int splitters);

// Zone ids admitted with the class list's index (-1: none chosen): 0 (empty), 1 up to
// (class + 1) x splitters x 2, and 71 up to 70 + splitters. A value beyond one byte never is:
// its low byte would go out as another, perhaps valid, zone id.
bool IsZoneIdInRange(int zoneId, int audioClass, int splitters);

// What the rules look at, as the form holds it: the class (any value; only 0 and 1 are
// classes), the splitter count and the 45 cells, 5 z + c, which may hold more than a byte.
struct SetupRuleValues {
    int audioClass = -1;
    int splitters = 0;
    std::array<int, kComponentCells> components{};
};

SetupRuleValues RuleValuesOf(const CSetup& setup);

enum class SetupRule { kAudioClass, kSplitters, kZoneIdRange, kDuplicateZoneId };

struct SetupProblem {
    SetupRule rule = SetupRule::kAudioClass;
    int value = 0;                 // the class, the splitter count or the zone id
    int zoneIndex = -1;            // zone id rules: the cell, logical zone 91 + zoneIndex
    int componentIndex = -1;       // and component componentIndex + 1
    int firstComponentIndex = -1;  // kDuplicateZoneId: the component that holds the id first
};

// Every problem: the class, then the splitters, then the cells in grid order (logical zone
// 91 first, component 1 first). A cell out of range is only that; within a logical zone the
// first in-range occurrence of an id stays and every later one is a duplicate. Empty: the
// setup may be sent.
std::vector<SetupProblem> FindSetupProblems(const SetupRuleValues& values);
std::vector<SetupProblem> FindSetupProblems(const CSetup& setup);

// One line for a person, for example
// "Logical Zone 91, component 1: Zone ID 20 is out of range (Class A with 8 splitters admits
// 1 to 16 and 71 to 78)".
std::string DescribeSetupProblem(const SetupProblem& problem, const SetupRuleValues& values);
// Every problem of a setup, one line each, in the order FindSetupProblems gives them; empty
// when the setup may be sent.
std::vector<std::string> DescribeSetupProblems(const CSetup& setup);
// The form's box for a cell's problem (kRangeMessageFormat or kDuplicateMessageFormat).
std::string SetupProblemBoxText(const SetupProblem& problem);
// "audioClass", "splitters", "zoneIdRange", "duplicateZoneId": for scripts.
const char* SetupRuleName(SetupRule rule);

}  // namespace corvane
