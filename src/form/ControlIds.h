#pragma once
// The control ids of the main form (dialog 101) and a table from id to widget, so code that
// speaks of ids (GetComponentCtrlId, the zone id checks) finds the widget behind each one.

#include <QHash>
#include <QWidget>

namespace corvane {

// Buttons, list, class and splitters.
inline constexpr int IDC_SEND_CONFIG = 1000;
inline constexpr int IDC_GET_CONFIG = 1061;
inline constexpr int IDC_CLEAR_ALL = 1062;
inline constexpr int IDC_OUTPUT_LIST = 1102;
inline constexpr int IDC_CLEAR_OUTPUT = 1103;
inline constexpr int IDC_AUDIO_CLASS = 1176;
inline constexpr int IDC_NO_SPLIT = 1177;
inline constexpr int IDC_NO_SPLIT_SPIN = 1179;

// Id of component cell c (0..4) of logical zone index z (0..8); its up-down is the id + 1.
int GetComponentCtrlId(int zoneIndex, int componentIndex);
// Id of the name edit of logical zone index z (1063..1070, then 1101).
int GetNameCtrlId(int zoneIndex);
// The cell an id names: true with z and c set when id is one of the 45 component cells.
bool ComponentFromCtrlId(int id, int* pZoneIndex, int* pComponentIndex);

class CControlMap {
  public:
    void Add(int id, QWidget* widget) { m_widgets.insert(id, widget); }
    QWidget* Get(int id) const { return m_widgets.value(id, nullptr); }
    template <typename T>
    T* Find(int id) const {
        return qobject_cast<T*>(Get(id));
    }
    // The id of a registered widget, or 0.
    int IdOf(const QWidget* widget) const;
    qsizetype Count() const { return m_widgets.size(); }

  private:
    QHash<int, QWidget*> m_widgets;
};

}  // namespace corvane
