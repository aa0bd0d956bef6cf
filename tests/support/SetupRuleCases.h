#pragma once
// One table of setups and what the rules find in them, shared by the tests of the rules
// themselves, of the main form's Send Configuration, of corvane check and of corvane send, so
// that every place that judges a setup is held to the same answers.

#include <string>
#include <vector>

#include "document/Setup.h"

namespace corvane::test {

inline constexpr int kFirstIsClass = -1;      // the class list gets the focus
inline constexpr int kFirstIsSplitters = -2;  // the splitters field does
inline constexpr int kNoProblem = -3;

struct SetupRuleCase {
    const char* name;
    CSetup setup;
    std::vector<std::string> problems;  // one line each, in the order the rules give them
    // The form's first finding: its box text and the cell (5 z + c) or field it focuses.
    std::string firstBox;
    int firstCell = kNoProblem;
};

// Class B with 4 splitters: zones 1 to 16, and 71 to 74.
inline CSetup HotelSetup() {
    CSetup setup;
    setup.settings[kSettingAudioClass] = 1;
    setup.settings[kSettingSplitters] = 4;
    setup.zoneNames[0] = "Lobby";
    setup.zoneNames[1] = "Bar";
    setup.zoneComponents[0] = {1, 2, 16, 71, 74};
    setup.zoneComponents[1] = {3, 4, 0, 0, 0};
    setup.zoneComponents[2] = {3, 0, 0, 0, 0};  // the same id in another logical zone is fine
    for (int zone = 0; zone < 16; zone += 2)
        setup.backgroundMusic[static_cast<std::size_t>(zone)] = 1;
    return setup;
}

inline std::vector<SetupRuleCase> SetupRuleCases() {
    const std::string admits =
        " is out of range (Class B with 4 splitters admits 1 to 16 and 71 to 74)";
    const auto range = [](int zone, int component, int id) {
        return "Logical Zone " + std::to_string(zone) + ", component " + std::to_string(component) +
               ": Zone ID " + std::to_string(id) +
               " is out of range.\nSetting component value to its default value of zero.\n"
               "Check the number of splitters and the class of operation.";
    };
    const auto duplicate = [](int zone, int component, int id) {
        return "Logical Zone " + std::to_string(zone) + ", component " + std::to_string(component) +
               ": Duplicate Zone ID " + std::to_string(id) +
               " found.\nSetting component value to its default value of zero.";
    };
    std::vector<SetupRuleCase> cases;
    cases.push_back({"ready to send", HotelSetup(), {}, {}, kNoProblem});
    {
        CSetup s = HotelSetup();
        s.zoneComponents[1][1] = 20;  // beyond the 16 zones of the installation
        cases.push_back({"id beyond the active zones",
                         s,
                         {"Logical Zone 92, component 2: Zone ID 20" + admits},
                         range(92, 2, 20),
                         6});
    }
    {
        CSetup s = HotelSetup();
        s.zoneComponents[4] = {0, 0, 70, 75, 0};  // 69 and 70 never; 75 beyond the splitters
        cases.push_back({"ids between and beyond the splitters' own",
                         s,
                         {"Logical Zone 95, component 3: Zone ID 70" + admits,
                          "Logical Zone 95, component 4: Zone ID 75" + admits},
                         range(95, 3, 70),
                         22});
    }
    {
        CSetup s = HotelSetup();
        s.zoneComponents[3] = {6, 5, 6, 5, 6};  // each later repeat, the first one stays
        cases.push_back(
            {"repeats within a logical zone",
             s,
             {"Logical Zone 94, component 3: Duplicate Zone ID 6 (component 1 holds it too)",
              "Logical Zone 94, component 4: Duplicate Zone ID 5 (component 2 holds it too)",
              "Logical Zone 94, component 5: Duplicate Zone ID 6 (component 1 holds it too)"},
             duplicate(94, 3, 6),
             17});
    }
    {
        CSetup s = HotelSetup();
        s.zoneComponents[8] = {9, 40, 40, 0, 9};  // an id out of range is not also a repeat
        cases.push_back(
            {"range and repeats together",
             s,
             {"Logical Zone 99, component 2: Zone ID 40" + admits,
              "Logical Zone 99, component 3: Zone ID 40" + admits,
              "Logical Zone 99, component 5: Duplicate Zone ID 9 (component 1 holds it too)"},
             range(99, 2, 40),
             41});
    }
    {
        CSetup s = HotelSetup();
        s.settings[kSettingAudioClass] = 2;
        s.zoneComponents = {};
        s.zoneComponents[0] = {71, 0, 0, 0, 0};  // still admitted without a class
        cases.push_back({"no such class",
                         s,
                         {"the class of operation is 2, neither Class A (0) nor Class B (1)"},
                         "Choose the class of operation, Class A or Class B, before sending the "
                         "configuration.",
                         kFirstIsClass});
    }
    {
        CSetup s = HotelSetup();
        s.settings[kSettingSplitters] = 30;
        s.zoneComponents = {};
        cases.push_back({"30 splitters",
                         s,
                         {"the number of splitters is 30, not 1 to 17"},
                         "Please enter an integer between 1 and 17.",
                         kFirstIsSplitters});
    }
    {
        CSetup s;  // a setup nobody has filled in
        cases.push_back({"new setup",
                         s,
                         {"the number of splitters is 0, not 1 to 17"},
                         "Please enter an integer between 1 and 17.",
                         kFirstIsSplitters});
    }
    return cases;
}

}  // namespace corvane::test
