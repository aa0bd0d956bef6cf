/*
 * Computes control ids from zone and component positions, and finds the position or id again by
 * searching.
 */
#include "form/ControlIds.h"

#include "document/Setup.h"

namespace corvane {

namespace {
// Ids 1061 to 1070 sit between logical zones 96 and 97, so the cells of 97 to 99 start ten
// ids later.
constexpr int kFirstShiftedZone = 6;
}  // namespace

int GetComponentCtrlId(int zoneIndex, int componentIndex) {
    const int base = zoneIndex < kFirstShiftedZone ? 1001 : 1011;
    // Cells are two ids apart because each up-down takes the id after its cell. Zone index 5 ends
    // with cell 1059, and index 6 starts at 1011 + 60 = 1071.
    return base + 10 * zoneIndex + 2 * componentIndex;
}

int GetNameCtrlId(int zoneIndex) {
    return zoneIndex < kLogicalZones - 1 ? 1063 + zoneIndex : 1101;
}

bool ComponentFromCtrlId(int id, int* pZoneIndex, int* pComponentIndex) {
    for (int z = 0; z < kLogicalZones; ++z) {
        const int first = GetComponentCtrlId(z, 0);
        const int offset = id - first;
        // An odd offset is an up-down, not a cell.
        if (offset >= 0 && offset < 2 * kComponentsPerZone && offset % 2 == 0) {
            if (pZoneIndex != nullptr) *pZoneIndex = z;
            if (pComponentIndex != nullptr) *pComponentIndex = offset / 2;
            return true;
        }
    }
    return false;
}

int CControlMap::IdOf(const QWidget* widget) const {
    // The table is keyed by id, so finding a widget means walking through it.
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it) {
        if (it.value() == widget) return it.key();
    }
    return 0;
}

}  // namespace corvane
