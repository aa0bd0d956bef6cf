#pragma once
// The checks of the component cells, by the rules of document/SetupRules. The range and
// edited-cell checks report every offending cell in its own box, reset the cell to 0 on the
// form and leave the focus in it with its text selected; they never stop the operation that
// ran them. The check before sending stops at the first problem, so that nothing that breaks
// a rule is sent. They work on the form's members, never on the document.

namespace corvane {

class IMessageBoxService;

// What the checks need from the form.
class IZoneCheckForm {
  public:
    virtual ~IZoneCheckForm() = default;
    // Stores the members from the controls; false when a control stopped it (its prompt has
    // been shown and the control has the focus).
    virtual bool StoreFromControls() = 0;
    virtual int SelectedAudioClass() const = 0;  // -1: nothing selected
    virtual int Splitters() const = 0;           // m_nSplitters
    virtual int Component(int index) const = 0;  // m_Components entry 5 z + c
    // Sets the member to 0 and shows 0 in the cell, as the program's own write.
    virtual void ResetComponent(int zoneIndex, int componentIndex) = 0;
    // Focus in the cell, whole text selected.
    virtual void FocusComponent(int zoneIndex, int componentIndex) = 0;
    // Focus on the class list; on the splitters field, its text selected.
    virtual void FocusAudioClass() = 0;
    virtual void FocusSplitters() = 0;
};

inline constexpr const char* kChooseClassMessage =
    "Choose the class of operation, Class A or Class B, before sending the configuration.";

void CheckZoneIdRange(IZoneCheckForm& form, IMessageBoxService& messageBoxes);
// lastZone 91..99 and lastComponent 1..5 name the cell edited last.
void CheckLastEditDuplicate(IZoneCheckForm& form, IMessageBoxService& messageBoxes, int lastZone,
                            int lastComponent);
// Before Send Configuration: stores the form, then judges it whole. The first problem is
// shown: a cell's in the box of its check (stop icon), the cell reset to 0 and focused; no
// class in its own box with the focus on the list; a splitter count out of bounds in the
// store's prompt. True when the setup may be sent.
bool CheckSetupBeforeSend(IZoneCheckForm& form, IMessageBoxService& messageBoxes);

}  // namespace corvane
