/*
 * Copies a setup document's values into the structure of the configuration command and clears
 * repeated ids in the copy, with one warning for each cleared cell. The document is const and
 * keeps its duplicates. All components are copied before the check runs, and the background music
 * is filled in last, from the document and the active zone count.
 */
#include "cli/SendValues.h"

#include <cstdio>
#include <string>

#include "document/CvcconfigDoc.h"
#include "platform/MessageBox.h"

namespace corvane::cli {

namespace {

constexpr const char* kDuplicateFormat =
    "Logical Zone %d, component %d: Duplicate Zone ID %d found.\n"
    "Setting component value to its default value of zero.";

std::string DuplicateMessage(int zone, int component, int id) {
    // Three ints of 11 characters each bring the message to 139 characters and its end mark, so it
    // is not cut.
    char text[160];
    std::snprintf(text, sizeof text, kDuplicateFormat, zone, component, id);
    return text;
}

}  // namespace

ConfigCommandValues ConfigValuesForSetup(const CCvcconfigDoc& doc, int activeZoneCount,
                                         IMessageBoxService& warnings) {
    ConfigCommandValues values;
    const int audioClass = doc.GetAudioClass();
    values.audioClassIndex = (audioClass == 0 || audioClass == 1) ? audioClass : -1;
    values.splitters = doc.GetSplitterCount();
    for (int z = 0; z < kLogicalZones; ++z) {
        const ZoneComponents& cells = doc.GetZoneComponents(z);
        for (int c = 0; c < kComponentsPerZone; ++c) {
            values.components[kComponentsPerZone * z + c] = cells[c];
        }
    }

    // The form's check before sending: each reference component j in turn, every other
    // component k holding the same non-zero id is reset, in the order of j and then k.
    for (int z = 0; z < kLogicalZones; ++z) {
        int* cells = &values.components[kComponentsPerZone * z];
        for (int j = 0; j < kComponentsPerZone; ++j) {
            // Read afresh for each j, so a cell cleared earlier gives 0 and matches nothing. With
            // ids 5, 7, 5 the first pass clears the third cell and warns about component 3, ID 5.
            const int reference = cells[j] & 0xFF;
            for (int k = 0; k < kComponentsPerZone; ++k) {
                const int v = cells[k] & 0xFF;
                if (k == j || v == 0 || v != reference) continue;
                cells[k] = 0;
                warnings.MessageBox(DuplicateMessage(kFirstLogicalZone + z, k + 1, v),
                                    MB_ICONEXCLAMATION);
            }
        }
    }

    SetBackgroundMusicFrom(values, &doc, activeZoneCount);
    return values;
}

}  // namespace corvane::cli
