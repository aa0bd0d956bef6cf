#pragma once
// A page that a wizard sheet or a one-page sheet shows. The sheet drives it through the
// classic page life: OnInitDialog once when it is first shown, OnSetActive every time it
// becomes the current page, UpdateData to read the controls, OnWizardNext/Back/Finish in a
// wizard, OnApply/OnOK/OnCancel in a one-page sheet.

#include <QWizardPage>

namespace corvane {

// The dynamic property naming the dialog resource whose help topic F1 opens: set on a page,
// a sheet or a dialog; the shell looks for it from the focused widget up.
inline constexpr const char* kHelpResourceProperty = "helpResource";

// The resource id of a window for F1: its own, or for a wizard its current page's; 0: none.
unsigned HelpResourceOf(const QWidget* window);

class CPropertyPage : public QWizardPage {
    Q_OBJECT

  public:
    // helpResource: the dialog template id, which names the page's help topic.
    explicit CPropertyPage(unsigned helpResource, QWidget* parent = nullptr);
    unsigned HelpResource() const { return m_nHelpResource; }

    // The sheet calls this whenever the page becomes current.
    void Activate();
    bool IsInitialised() const { return m_bInitialised; }

    // save = true: controls into members (false refuses to leave the page); false: members
    // into controls.
    virtual bool UpdateData(bool save);

    // One-page sheet. OnApply by default runs OnOK, as OK and Apply both reach it.
    virtual bool OnApply();
    virtual void OnOK() {}
    virtual void OnCancel() {}

    // Wizard. False keeps the wizard on this page.
    virtual bool OnWizardNext() { return true; }
    virtual bool OnWizardBack() { return true; }
    virtual bool OnWizardFinish() { return true; }

    // Marks the page changed: enables Apply in a one-page sheet.
    void SetModified(bool modified = true);
    bool IsModified() const { return m_bModified; }

    // Where the focus goes when the page is shown: by default its first enabled Tab stop;
    // null leaves it to the sheet.
    virtual QWidget* FirstFocus() const;

    // Next and Finish of the wizard land here.
    bool validatePage() override;

  signals:
    void modifiedChanged(bool modified);

  protected:
    virtual void OnInitDialog() {}
    virtual void OnSetActive() {}

  private:
    unsigned m_nHelpResource;
    bool m_bInitialised = false;
    bool m_bModified = false;
};

}  // namespace corvane
