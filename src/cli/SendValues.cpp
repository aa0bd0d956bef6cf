/*
 * Copies the parts of a setup document that the configuration command carries into a
 * ConfigCommandValues.
 */
#include "cli/SendValues.h"

#include "document/CvcconfigDoc.h"

namespace corvane::cli {

ConfigCommandValues ConfigValuesForSetup(const CCvcconfigDoc& doc, int activeZoneCount) {
    ConfigCommandValues values;
    const int audioClass = doc.GetAudioClass();
    values.audioClassIndex = (audioClass == 0 || audioClass == 1) ? audioClass : -1;
    values.splitters = doc.GetSplitterCount();
    for (int z = 0; z < kLogicalZones; ++z) {
        const ZoneComponents& cells = doc.GetZoneComponents(z);
        for (int c = 0; c < kComponentsPerZone; ++c) {
            // The flat array goes zone by zone: the components of zone 0 come first, then those of
            // zone 1.
            values.components[kComponentsPerZone * z + c] = cells[c];
        }
    }
    SetBackgroundMusicFrom(values, &doc, activeZoneCount);
    return values;
}

}  // namespace corvane::cli
