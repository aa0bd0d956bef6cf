#pragma once
// Name Setup, the wizard's first page: proposes the current setup's name and stages the
// folder and name the new setup gets on Finish.

#include <QString>
#include <memory>

#include "dialogs/PropertyPage.h"

namespace Ui {
class NameSetupPage;
}

namespace corvane {

class CAppContext;
struct CWizardStage;

// Control ids kept from the dialog template.
inline constexpr int IDC_SETUP_NAME = 1186;

class CMyPropertyPage3 : public CPropertyPage {
    Q_OBJECT

  public:
    static constexpr unsigned kDialogId = 105;

    CMyPropertyPage3(CWizardStage& stage, CAppContext& services, QWidget* parent = nullptr);
    ~CMyPropertyPage3() override;

    bool UpdateData(bool save) override;
    bool OnWizardNext() override;

    const QString& Name() const { return m_strName; }
    const QString& Folder() const { return m_strFolder; }
    QWidget* Control(int id) const;

    // The name rule, run whenever the name box loses the keyboard focus. False when the name
    // was refused.
    bool OnKillfocusName();

  protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool RefuseName(const QString& text);

    std::unique_ptr<Ui::NameSetupPage> m_ui;
    CWizardStage& m_stage;
    CAppContext& m_services;
    QString m_strName;
    QString m_strFolder;
    bool m_bInRule = false;
};

// Why a name cannot become the new setup's file name ("fdefault", empty or blank, ".", "..",
// or holding '/'), or empty when it can.
QString SetupNameProblem(const QString& name);

// Splits a setup's path name into the folder (up to and including the last separator) and
// the name (the rest without its last four characters, the extension).
void SplitSetupPath(const QString& path, QString* folder, QString* name);

}  // namespace corvane
