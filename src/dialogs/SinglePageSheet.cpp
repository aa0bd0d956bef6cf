#include "dialogs/SinglePageSheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/PropertyPage.h"

namespace corvane {

CSinglePageSheet::CSinglePageSheet(CPropertyPage* page, QWidget* parent, const QString& caption)
    : QDialog(parent), m_pPage(page) {
    setWindowTitle(caption);
    // F1 on OK or Cancel opens the page's topic too.
    setProperty(kHelpResourceProperty, page->HelpResource());
    auto* layout = new QVBoxLayout(this);
    // One tab carrying the page's caption, as a property sheet shows its pages.
    auto* tabs = new QTabWidget(this);
    tabs->addTab(page, page->windowTitle());
    layout->addWidget(tabs);
    m_pButtons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    layout->addWidget(m_pButtons);
    ApplyButton()->setEnabled(false);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &CSinglePageSheet::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &CSinglePageSheet::reject);
    connect(ApplyButton(), &QPushButton::clicked, this, &CSinglePageSheet::OnApplyNow);
    connect(page, &CPropertyPage::modifiedChanged, ApplyButton(), &QPushButton::setEnabled);
    // The one tab above the page is no stop: there is no other tab to go to.
    if (auto* bar = tabs->findChild<QTabBar*>()) bar->setFocusPolicy(Qt::NoFocus);
}

void CSinglePageSheet::OrderTabStops() {
    // The page's own fields in the page's order, then OK, Cancel and Apply.
    QWidget* last = nullptr;
    for (QWidget* w = m_pPage->nextInFocusChain(); w != m_pPage && m_pPage->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != 0) last = w;
    }
    if (last != nullptr) setTabOrder(last, OkButton());
    setTabOrder(OkButton(), CancelButton());
    setTabOrder(CancelButton(), ApplyButton());
}

QPushButton* CSinglePageSheet::OkButton() const {
    return m_pButtons->button(QDialogButtonBox::Ok);
}
QPushButton* CSinglePageSheet::CancelButton() const {
    return m_pButtons->button(QDialogButtonBox::Cancel);
}
QPushButton* CSinglePageSheet::ApplyButton() const {
    return m_pButtons->button(QDialogButtonBox::Apply);
}

void CSinglePageSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_pPage->IsInitialised()) {
        m_pPage->Activate();
        OrderTabStops();
        // The page's first field, not the tab above it.
        if (QWidget* first = m_pPage->FirstFocus()) first->setFocus(Qt::TabFocusReason);
    }
}

bool CSinglePageSheet::ApplyPage() {
    // The page is created on first show; a sheet closed before that has nothing to apply.
    if (!m_pPage->IsInitialised()) return true;
    if (!m_pPage->UpdateData(true)) return false;
    if (!m_pPage->OnApply()) return false;
    m_pPage->SetModified(false);
    return true;
}

void CSinglePageSheet::OnApplyNow() {
    ApplyPage();
}

void CSinglePageSheet::accept() {
    if (ApplyPage()) QDialog::accept();
}

void CSinglePageSheet::reject() {
    if (m_pPage->IsInitialised()) m_pPage->OnCancel();
    QDialog::reject();
}

}  // namespace corvane
