#pragma once
// The three checks of the component cells. Each reports every offending cell in its own box,
// resets the cell to 0 on the form and leaves the focus in it with its text selected; none
// stops the operation that ran it. They work on the form's members, never on the document.

namespace corvane {

class IMessageBoxService;

// What the checks need from the form.
class IZoneCheckForm {
  public:
    virtual ~IZoneCheckForm() = default;
    // Stores the members from the controls; a failed store is shown and not an error here.
    virtual void StoreFromControls() = 0;
    virtual int SelectedAudioClass() const = 0;  // -1: nothing selected
    virtual int Splitters() const = 0;           // m_nSplitters
    virtual int Component(int index) const = 0;  // m_Components entry 5 z + c
    // Sets the member to 0 and shows 0 in the cell, as the program's own write.
    virtual void ResetComponent(int zoneIndex, int componentIndex) = 0;
    // Focus in the cell, whole text selected.
    virtual void FocusComponent(int zoneIndex, int componentIndex) = 0;
};

inline constexpr const char* kRangeMessageFormat =
    "Logical Zone %d, component %d: Zone ID %d is out of range.\n"
    "Setting component value to its default value of zero.\n"
    "Check the number of splitters and the class of operation.";
inline constexpr const char* kDuplicateMessageFormat =
    "Logical Zone %d, component %d: Duplicate Zone ID %d found.\n"
    "Setting component value to its default value of zero.";

// Zone ids the range check admits: up to (class + 1) x splitters x 2, or 71 to 70 + splitters.
bool IsZoneIdInRange(int zoneId, int audioClass, int splitters);

void CheckZoneIdRange(IZoneCheckForm& form, IMessageBoxService& messageBoxes);
// lastZone 91..99 and lastComponent 1..5 name the cell edited last.
void CheckLastEditDuplicate(IZoneCheckForm& form, IMessageBoxService& messageBoxes, int lastZone,
                            int lastComponent);
void CheckAllDuplicates(IZoneCheckForm& form, IMessageBoxService& messageBoxes);

}  // namespace corvane
