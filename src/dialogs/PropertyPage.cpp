#include "dialogs/PropertyPage.h"

#include <QWizard>

namespace corvane {

CPropertyPage::CPropertyPage(QWidget* parent) : QWizardPage(parent) {}

void CPropertyPage::Activate() {
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    OnSetActive();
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
    const bool last = sheet != nullptr && sheet->currentPage() == this && sheet->nextId() == -1;
    return last ? OnWizardFinish() : OnWizardNext();
}

}  // namespace corvane
