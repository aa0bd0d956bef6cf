/*
 * Maps Qt's wizard callbacks onto the page life that derived pages override, and finds the help
 * topic for a focused widget. A sheet calls Activate and then FirstFocus, in that order because
 * activation may disable controls. The modified mark reaches the sheet as a signal, sent on a
 * change of state.
 */
#include "dialogs/PropertyPage.h"

#include <QWizard>

namespace corvane {

unsigned HelpResourceOf(const QWidget* window) {
    for (const QWidget* w = window; w != nullptr; w = w->parentWidget()) {
        if (const auto* wizard = qobject_cast<const QWizard*>(w)) {
            if (const QWizardPage* page = wizard->currentPage())
                return page->property(kHelpResourceProperty).toUInt();
        }
        const QVariant id = w->property(kHelpResourceProperty);
        if (id.isValid()) return id.toUInt();
    }
    return 0;
}

CPropertyPage::CPropertyPage(unsigned helpResource, QWidget* parent)
    : QWizardPage(parent), m_nHelpResource(helpResource) {
    setProperty(kHelpResourceProperty, helpResource);
}

void CPropertyPage::Activate() {
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    OnSetActive();
}

QWidget* CPropertyPage::FirstFocus() const {
    // The focus chain is a ring through the whole window: coming back to the page ends the loop,
    // and widgets outside the page are skipped.
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isEnabled() && !w->isHidden() &&
            (w->focusPolicy() & Qt::TabFocus) != 0)
            return w;
    }
    return nullptr;
}

bool CPropertyPage::UpdateData(bool) {
    return true;
}

bool CPropertyPage::OnApply() {
    OnOK();
    return true;
}

void CPropertyPage::SetModified(bool modified) {
    if (m_bModified == modified) return;
    m_bModified = modified;
    emit modifiedChanged(modified);
}

bool CPropertyPage::validatePage() {
    const QWizard* sheet = wizard();
    // A next id of -1 means that no page follows, so the button pressed was Finish.
    const bool last = sheet != nullptr && sheet->currentPage() == this && sheet->nextId() == -1;
    return last ? OnWizardFinish() : OnWizardNext();
}

}  // namespace corvane
