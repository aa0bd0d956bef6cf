/*
 * Judges the class, splitter count and component ids of a setup, and words what it finds. A CSetup
 * is first flattened by RuleValuesOf, so both FindSetupProblems overloads run the same checks. The
 * resulting records hold zero-based indexes, which the text functions turn into the numbers people
 * see. Nothing is kept between calls: DescribeSetupProblem works out the admitted ranges again, so
 * it must be given the same values the problem was found in.
 */
#include "document/SetupRules.h"

#include <algorithm>
#include <cstdio>

namespace corvane {

namespace {

// The format must take exactly three ints, in the order zone, component, zone id. Text beyond 255
// characters is cut off.
std::string Format(const char* format, int zone, int component, int zoneId) {
    char text[256];
    std::snprintf(text, sizeof text, format, zone, component, zoneId);
    return text;
}

// Where zone z's component c stands in the rule values' list of components.
std::size_t CellIndex(int z, int c) {
    // Zone index 2, component index 3 gives 2 * 5 + 3 = 13.
    return static_cast<std::size_t>(z) * kComponentsPerZone + static_cast<std::size_t>(c);
}

// The class as the range rule takes it: the class list shows nothing for any other value.
int RangeClass(int audioClass) {
    return IsAudioClassValid(audioClass) ? audioClass : -1;
}

// Class B with 8 splitters gives (1 + 1) * 8 * 2 = 32. Class -1 gives 0, which leaves only id 0
// and the extra ids above 70. The arithmetic is 64-bit because the form's splitter count may be
// any int.
long long ZoneLimit(int audioClass, int splitters) {
    return (static_cast<long long>(audioClass) + 1) * splitters * 2;
}

long long ExtraTop(int splitters) {
    return static_cast<long long>(splitters) + kExtraZoneIdBase;
}

// "Class A with 8 splitters admits 1 to 16 and 71 to 78"
std::string AdmittedIds(int audioClass, int splitters) {
    const int rangeClass = RangeClass(audioClass);
    std::string text = rangeClass < 0 ? std::string("no class of operation")
                                      : std::string(rangeClass == 0 ? "Class A" : "Class B");
    text += " with " + std::to_string(splitters) + (splitters == 1 ? " splitter" : " splitters") +
            " admits ";
    // Both ends are capped at 255 so that the text agrees with IsZoneIdInRange: Class B with 100
    // splitters gives 400, shown as 255.
    const long long limit = std::min<long long>(ZoneLimit(rangeClass, splitters), kZoneIdMax);
    const long long top = std::min<long long>(ExtraTop(splitters), kZoneIdMax);
    std::string ranges;
    if (limit >= 1) ranges = "1 to " + std::to_string(limit);
    // With no splitters top is exactly 70 and the extra range is left out; as limit is then 0 too,
    // the text ends in "no zone id".
    if (top > kExtraZoneIdBase) {
        if (!ranges.empty()) ranges += " and ";
        ranges += std::to_string(kExtraZoneIdBase + 1) + " to " + std::to_string(top);
    }
    return text + (ranges.empty() ? "no zone id" : ranges);
}

std::string Cell(const SetupProblem& problem) {
    return "Logical Zone " + std::to_string(kFirstLogicalZone + problem.zoneIndex) +
           ", component " + std::to_string(problem.componentIndex + 1);
}

}  // namespace

bool IsAudioClassValid(int audioClass) {
    return audioClass == 0 || audioClass == 1;
}

bool IsSplitterCountValid(int splitters) {
    return splitters >= kSplittersMin && splitters <= kSplittersMax;
}

bool IsZoneIdInRange(int zoneId, int audioClass, int splitters) {
    if (zoneId < 0 || zoneId > kZoneIdMax) return false;
    // With 8 splitters in Class A, 16 passes the first test, 20 fails both, and 75 passes the
    // second. For valid splitter counts the two ranges never meet, as the first ends at 68 at
    // most.
    return zoneId <= ZoneLimit(audioClass, splitters) ||
           (zoneId > kExtraZoneIdBase && zoneId <= ExtraTop(splitters));
}

SetupRuleValues RuleValuesOf(const CSetup& setup) {
    SetupRuleValues values;
    values.audioClass = setup.settings[kSettingAudioClass];
    values.splitters = setup.settings[kSettingSplitters];
    for (int z = 0; z < kLogicalZones; ++z) {
        for (int c = 0; c < kComponentsPerZone; ++c) {
            values.components[CellIndex(z, c)] =
                setup.zoneComponents[static_cast<std::size_t>(z)][static_cast<std::size_t>(c)];
        }
    }
    return values;
}

std::vector<SetupProblem> FindSetupProblems(const SetupRuleValues& values) {
    std::vector<SetupProblem> problems;
    if (!IsAudioClassValid(values.audioClass))
        problems.push_back({SetupRule::kAudioClass, values.audioClass});
    if (!IsSplitterCountValid(values.splitters))
        problems.push_back({SetupRule::kSplitters, values.splitters});
    // An invalid class does not end the search. The cells are then judged with -1, so with 8
    // splitters id 5 is reported as well, while 71 passes.
    const int rangeClass = RangeClass(values.audioClass);
    for (int z = 0; z < kLogicalZones; ++z) {
        const auto cell = [&](int c) { return values.components[CellIndex(z, c)]; };
        for (int c = 0; c < kComponentsPerZone; ++c) {
            const int id = cell(c);
            if (!IsZoneIdInRange(id, rangeClass, values.splitters)) {
                problems.push_back({SetupRule::kZoneIdRange, id, z, c});
                // Skips the duplicate search, so an out-of-range id held twice in a logical zone
                // gives two range problems and no duplicate.
                continue;
            }
            // Zero marks an empty component and may repeat.
            if (id == 0) continue;
            // Looks only at earlier components and stops at the first match: ids 5, 5, 5 give two
            // problems, both naming component 1. A match is itself in range, since the same id has
            // just passed that test.
            for (int first = 0; first < c; ++first) {
                if (cell(first) == id) {
                    problems.push_back({SetupRule::kDuplicateZoneId, id, z, c, first});
                    break;
                }
            }
        }
    }
    return problems;
}

std::vector<SetupProblem> FindSetupProblems(const CSetup& setup) {
    return FindSetupProblems(RuleValuesOf(setup));
}

std::string DescribeSetupProblem(const SetupProblem& problem, const SetupRuleValues& values) {
    switch (problem.rule) {
        case SetupRule::kAudioClass:
            return "the class of operation is " + std::to_string(problem.value) +
                   ", neither Class A (0) nor Class B (1)";
        case SetupRule::kSplitters:
            return "the number of splitters is " + std::to_string(problem.value) + ", not " +
                   std::to_string(kSplittersMin) + " to " + std::to_string(kSplittersMax);
        case SetupRule::kZoneIdRange:
            return Cell(problem) + ": Zone ID " + std::to_string(problem.value) +
                   " is out of range (" + AdmittedIds(values.audioClass, values.splitters) + ")";
        case SetupRule::kDuplicateZoneId:
            return Cell(problem) + ": Duplicate Zone ID " + std::to_string(problem.value) +
                   " (component " + std::to_string(problem.firstComponentIndex + 1) +
                   " holds it too)";
    }
    return {};
}

std::vector<std::string> DescribeSetupProblems(const CSetup& setup) {
    // One set of values serves both the search and the wording, so the ranges quoted are the ones
    // applied.
    const SetupRuleValues values = RuleValuesOf(setup);
    std::vector<std::string> lines;
    for (const SetupProblem& problem : FindSetupProblems(values))
        lines.push_back(DescribeSetupProblem(problem, values));
    return lines;
}

std::string SetupProblemBoxText(const SetupProblem& problem) {
    // Every rule but the duplicate one gets the range text, so pass only problems of a cell: a
    // class or splitter problem has zoneIndex -1 and would be shown as Logical Zone 90.
    const char* format =
        problem.rule == SetupRule::kDuplicateZoneId ? kDuplicateMessageFormat : kRangeMessageFormat;
    return Format(format, kFirstLogicalZone + problem.zoneIndex, problem.componentIndex + 1,
                  problem.value);
}

const char* SetupRuleName(SetupRule rule) {
    switch (rule) {
        case SetupRule::kAudioClass:
            return "audioClass";
        case SetupRule::kSplitters:
            return "splitters";
        case SetupRule::kZoneIdRange:
            return "zoneIdRange";
        case SetupRule::kDuplicateZoneId:
            return "duplicateZoneId";
    }
    return "";
}

}  // namespace corvane
