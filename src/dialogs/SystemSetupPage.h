#pragma once
// System Setup, the wizard's second page: the audio class of wiring and the number of
// splitters, validated to 1..17 whichever way the page is left.

#include <memory>

#include "dialogs/PropertyPage.h"

class QComboBox;

namespace Ui {
class SystemSetupPage;
}

namespace corvane {

class CAppContext;
class CUpDownEdit;
struct CWizardStage;

inline constexpr int IDC_SETUP_CLASS = 1185;
inline constexpr int IDC_SETUP_SPLITTERS = 1187;
inline constexpr int IDC_SETUP_SPIN = 1188;

inline constexpr unsigned kMinSplitters = 1;
inline constexpr unsigned kMaxSplitters = 17;

class CMyPropertyPage4 : public CPropertyPage {
    Q_OBJECT

  public:
    static constexpr unsigned kDialogId = 106;

    CMyPropertyPage4(CWizardStage& stage, CAppContext& services, QWidget* parent = nullptr);
    ~CMyPropertyPage4() override;

    // Refuses an empty, non-numeric or out-of-range count with one message, focus and
    // selection on the count.
    bool UpdateData(bool save) override;
    bool OnWizardNext() override;
    bool OnWizardBack() override;

    unsigned SplitterCount() const { return m_nSplitterCount; }
    QComboBox* ClassList() const;
    CUpDownEdit* SplitterEdit() const;
    QWidget* Control(int id) const;

  protected:
    void OnInitDialog() override;

  private:
    bool Refuse(const char* text);

    std::unique_ptr<Ui::SystemSetupPage> m_ui;
    CWizardStage& m_stage;
    CAppContext& m_services;
    unsigned m_nSplitterCount = 0;
};

}  // namespace corvane
