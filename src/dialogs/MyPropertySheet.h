#pragma once
// The new-setup wizard: Name Setup, System Setup, Background Music Setup. The pages hand
// their choices on through the stage the sheet owns; only Finish changes the document, and
// Cancel (button, Escape or closing) leaves it as it was.

#include <QWizard>

#include "dialogs/CommPropertyPage.h"
#include "dialogs/NameSetupPage.h"
#include "dialogs/SystemSetupPage.h"
#include "dialogs/WizardStage.h"

namespace corvane {

class CMyPropertySheet : public QWizard {
    Q_OBJECT

  public:
    enum PageId { kNameSetup = 0, kSystemSetup = 1, kBackgroundMusic = 2 };

    explicit CMyPropertySheet(CAppContext& services, QWidget* parent = nullptr);

    // Finish names the document through this (the recent-file list comes with it).
    void SetPathNameSetter(PathNameSetter setter);

    const CWizardStage& Stage() const { return m_stage; }
    CMyPropertyPage3& NameSetupPage() const { return *m_pPage3; }
    CMyPropertyPage4& SystemSetupPage() const { return *m_pPage4; }
    CCommPropertyPage& BackgroundMusicPage() const { return *m_pMusicPage; }

    void reject() override;

  private:
    CPropertyPage* Page(int id) const;
    void OnPageChanged(int id);
    void OnBack();

    CWizardStage m_stage;
    // Owned as the wizard's children.
    CMyPropertyPage3* m_pPage3;
    CMyPropertyPage4* m_pPage4;
    CCommPropertyPage* m_pMusicPage;
};

}  // namespace corvane
