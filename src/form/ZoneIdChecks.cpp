/*
 * Checks a form's setup values and reports what is wrong in message boxes. One check walks all
 * cells for IDs out of range, one compares the last edited cell with its zone, and one decides
 * whether the setup may be sent. The range and send checks store the controls first; the duplicate
 * check reads the cells as the form holds them. A bad cell goes through ReportCell in each case.
 */
#include "form/ZoneIdChecks.h"

#include <cstdio>
#include <string>

#include "document/SetupRules.h"
#include "ui/MessageBox.h"

namespace corvane {

namespace {

// 261 gives 5, and 256 gives 0.
int LowByte(int value) {
    return value & 0xFF;
}

// The format must take three ints in this order; text past 255 characters is cut off.
std::string Format(const char* format, int zone, int component, int zoneId) {
    char text[256];
    std::snprintf(text, sizeof text, format, zone, component, zoneId);
    return text;
}

// The reporting steps every check shares.
void ReportCell(IZoneCheckForm& form, IMessageBoxService& messageBoxes, const std::string& text,
                unsigned icon, int zoneIndex, int componentIndex) {
    // The reset comes before the box, so callers build the text from the cell's value beforehand.
    // The focus moves last, once the box has been answered.
    form.ResetComponent(zoneIndex, componentIndex);
    messageBoxes.MessageBox(text, MB_OK | icon);
    form.FocusComponent(zoneIndex, componentIndex);
}

// A copy of the values, so a later reset of a cell does not change what the problem texts are
// built from.
SetupRuleValues FormValues(const IZoneCheckForm& form) {
    SetupRuleValues values;
    values.audioClass = form.SelectedAudioClass();
    values.splitters = form.Splitters();
    for (int i = 0; i < kComponentCells; ++i)
        values.components[static_cast<std::size_t>(i)] = form.Component(i);
    return values;
}

}  // namespace

void CheckZoneIdRange(IZoneCheckForm& form, IMessageBoxService& messageBoxes) {
    form.StoreFromControls();  // a failed store does not stop the check
    const int audioClass = form.SelectedAudioClass();
    const int splitters = form.Splitters();
    for (int z = 0; z < kLogicalZones; ++z) {
        for (int c = 0; c < kComponentsPerZone; ++c) {
            const int value = form.Component(kComponentsPerZone * z + c);
            if (!IsZoneIdInRange(value, audioClass, splitters)) {
                // The loop goes on after a report, so each bad cell brings its own box. The text
                // counts components from 1, the form's calls from 0.
                ReportCell(form, messageBoxes,
                           Format(kRangeMessageFormat, kFirstLogicalZone + z, c + 1, value),
                           MB_ICONHAND, z, c);
            }
        }
    }
}

void CheckLastEditDuplicate(IZoneCheckForm& form, IMessageBoxService& messageBoxes, int lastZone,
                            int lastComponent) {
    // The arguments are numbers as shown to the user: component 1 becomes index 0, and component 0
    // becomes -1 and is turned away below.
    const int z = lastZone - kFirstLogicalZone;
    const int edited = lastComponent - 1;
    if (z < 0 || z >= kLogicalZones || edited < 0 || edited >= kComponentsPerZone) return;
    for (int i = 0; i < kComponentsPerZone; ++i) {
        if (i == edited) continue;
        // The edited cell's whole value: after a reset it is 0 and matches nothing more.
        const int e = form.Component(kComponentsPerZone * z + edited);
        // Another cell holding 261 counts as 5 and matches an edited 5; one holding 256 counts as
        // 0 and is passed over.
        const int v = LowByte(form.Component(kComponentsPerZone * z + i));
        if (v != 0 && v == e) {
            ReportCell(form, messageBoxes,
                       Format(kDuplicateMessageFormat, lastZone, lastComponent, v), 0, z, edited);
        }
    }
}

// True only when the store succeeded and no rule is broken. A failed store returns false without a
// box from here.
bool CheckSetupBeforeSend(IZoneCheckForm& form, IMessageBoxService& messageBoxes) {
    if (!form.StoreFromControls()) return false;
    const SetupRuleValues values = FormValues(form);
    const std::vector<SetupProblem> problems = FindSetupProblems(values);
    if (problems.empty()) return true;
    // One problem is reported per attempt; any others come up when the check runs again.
    const SetupProblem& first = problems.front();
    switch (first.rule) {
        case SetupRule::kAudioClass:
            messageBoxes.MessageBox(kChooseClassMessage, MB_OK | MB_ICONHAND);
            form.FocusAudioClass();
            break;
        case SetupRule::kSplitters:
            // The store admits only 1 to 17; this is the same prompt should it let one by.
            messageBoxes.MessageBox(DescribeSetupProblem(first, values), MB_OK | MB_ICONHAND);
            form.FocusSplitters();
            break;
        case SetupRule::kZoneIdRange:
        case SetupRule::kDuplicateZoneId:
            ReportCell(form, messageBoxes, SetupProblemBoxText(first), MB_ICONHAND, first.zoneIndex,
                       first.componentIndex);
            break;
    }
    return false;
}

}  // namespace corvane
