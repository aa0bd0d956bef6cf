/*
 * Goes through the form's zone ids cell by cell and reports those out of range or repeated within
 * one zone. The three checks share ReportCell, whose reset changes what later reads in the same
 * pass return, so the loops go back to the form as they run. Only the range check stores the
 * controls first; the duplicate checks take the members as they stand.
 */
#include "form/ZoneIdChecks.h"

#include <cstdio>
#include <string>

#include "document/Setup.h"
#include "platform/MessageBox.h"

namespace corvane {

namespace {

constexpr int kExtraIdBase = 70;  // ids 71..70 + splitters: one per splitter
constexpr int kZoneIdMax = 255;   // a component is one byte

int LowByte(int value) {
    return value & 0xFF;
}

std::string Format(const char* format, int zone, int component, int zoneId) {
    char text[256];
    std::snprintf(text, sizeof text, format, zone, component, zoneId);
    return text;
}

// The reporting steps every check shares.
void ReportCell(IZoneCheckForm& form, IMessageBoxService& messageBoxes, const char* format,
                unsigned icon, int zoneIndex, int componentIndex, int zoneId) {
    // The text is built from the value handed in, and the focus moves last, once the box is gone.
    const std::string text =
        Format(format, kFirstLogicalZone + zoneIndex, componentIndex + 1, zoneId);
    form.ResetComponent(zoneIndex, componentIndex);
    messageBoxes.MessageBox(text, MB_OK | icon);
    form.FocusComponent(zoneIndex, componentIndex);
}

}  // namespace

// With class 1 and 3 splitters, ids up to 12 and 71 to 73 pass; class -1 makes the limit 0. A
// negative id can pass here, so the caller rejects those itself.
bool IsZoneIdInRange(int zoneId, int audioClass, int splitters) {
    const long long limit = (static_cast<long long>(audioClass) + 1) * splitters * 2;
    const long long top = static_cast<long long>(splitters) + kExtraIdBase;
    return zoneId <= limit || (zoneId > kExtraIdBase && zoneId <= top);
}

void CheckZoneIdRange(IZoneCheckForm& form, IMessageBoxService& messageBoxes) {
    form.StoreFromControls();
    const int audioClass = form.SelectedAudioClass();
    const int splitters = form.Splitters();
    for (int z = 0; z < kLogicalZones; ++z) {
        for (int c = 0; c < kComponentsPerZone; ++c) {
            // A value beyond one byte is out of range as it stands: its low byte would go
            // out as another, perhaps valid, zone id.
            const int value = form.Component(kComponentsPerZone * z + c);
            const bool inByte = value >= 0 && value <= kZoneIdMax;
            if (!inByte || !IsZoneIdInRange(value, audioClass, splitters)) {
                ReportCell(form, messageBoxes, kRangeMessageFormat, MB_ICONHAND, z, c, value);
            }
        }
    }
}

void CheckLastEditDuplicate(IZoneCheckForm& form, IMessageBoxService& messageBoxes, int lastZone,
                            int lastComponent) {
    // Zone 91, component 1 becomes 0, 0; a cell outside the grid ends the check quietly.
    const int z = lastZone - kFirstLogicalZone;
    const int edited = lastComponent - 1;
    if (z < 0 || z >= kLogicalZones || edited < 0 || edited >= kComponentsPerZone) return;
    for (int i = 0; i < kComponentsPerZone; ++i) {
        if (i == edited) continue;
        // The edited cell's whole value: after a reset it is 0 and matches nothing more.
        const int e = form.Component(kComponentsPerZone * z + edited);
        // An edited 300 does not match a neighbour of 44, its low byte; CheckAllDuplicates would
        // match them.
        const int v = LowByte(form.Component(kComponentsPerZone * z + i));
        if (v != 0 && v == e) {
            ReportCell(form, messageBoxes, kDuplicateMessageFormat, 0, z, edited, v);
        }
    }
}

void CheckAllDuplicates(IZoneCheckForm& form, IMessageBoxService& messageBoxes) {
    for (int z = 0; z < kLogicalZones; ++z) {
        for (int j = 0; j < kComponentsPerZone; ++j) {
            // r is held while the other cells are reset, so the first of a run survives: 7, 7, 7
            // becomes 7, 0, 0 after two boxes.
            const int r = LowByte(form.Component(kComponentsPerZone * z + j));
            for (int k = 0; k < kComponentsPerZone; ++k) {
                if (k == j) continue;
                const int v = LowByte(form.Component(kComponentsPerZone * z + k));
                if (v != 0 && v == r) {
                    ReportCell(form, messageBoxes, kDuplicateMessageFormat, MB_ICONHAND, z, k, v);
                }
            }
        }
    }
}

}  // namespace corvane
