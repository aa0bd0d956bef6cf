#pragma once
// Exchange between a form's members and its controls, in either direction. Storing from the
// controls validates as it goes and stops at the first bad control: the prompt is shown, the
// control gets the focus with its whole text selected, and every later call does nothing.
// Writing into the controls touches a field only when its text differs, with the control's
// signals blocked, so the program's own writes never look like the user's edits.

#include <string>

namespace corvane {

class CControlMap;
class IMessageBoxService;

// The two prompts of a failed store.
inline constexpr const char* kPromptInteger = "Please enter an integer.";
inline constexpr const char* kPromptIntegerRangeFormat =
    "Please enter an integer between %d and %d.";

class CDataExchange {
  public:
    CDataExchange(const CControlMap& controls, IMessageBoxService& messageBoxes,
                  bool saveAndValidate);

    bool IsSaving() const { return m_bSaveAndValidate; }
    bool Failed() const { return m_bFailed; }

    // Each returns false once the exchange has failed (at this call or an earlier one).
    bool Text(int id, int& value);
    bool Text(int id, std::string& value);  // 8-bit characters (Latin-1) both ways
    bool CBIndex(int id, int& value);       // -1: no selection
    // Storing only: value has already been stored; outside lower..upper fails at id.
    bool MinMaxInt(int id, int value, int lower, int upper);

    // The integer of a text as the store reads it: optional blanks and sign, digits, blanks.
    static bool ParseInteger(const std::string& text, int* pValue);

  private:
    bool Fail(int id, const std::string& prompt);

    const CControlMap& m_controls;
    IMessageBoxService& m_messageBoxes;
    bool m_bSaveAndValidate;
    bool m_bFailed = false;
};

}  // namespace corvane
