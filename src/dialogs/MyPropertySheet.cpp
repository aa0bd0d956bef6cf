#include "dialogs/MyPropertySheet.h"

#include <QAbstractButton>
#include <algorithm>
#include <array>

namespace corvane {

CMyPropertySheet::CMyPropertySheet(CAppContext& services, QWidget* parent)
    : QWizard(parent),
      m_pPage3(new CMyPropertyPage3(m_stage, services, this)),
      m_pPage4(new CMyPropertyPage4(m_stage, services, this)),
      m_pMusicPage(new CCommPropertyPage(services, &m_stage, this)) {
    setWindowTitle(tr("Property Sheet"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage, false);
    setPage(kNameSetup, m_pPage3);
    setPage(kSystemSetup, m_pPage4);
    setPage(kBackgroundMusic, m_pMusicPage);
    setStartId(kNameSetup);
    // One size for every page, the largest one's, so the wizard does not change its size
    // (and move its buttons) from step to step. Wrapped texts need their height at that
    // width, which a page's size hint does not give.
    const std::array<QWidget*, 3> pages{m_pPage3, m_pPage4, m_pMusicPage};
    int widest = 0;
    for (QWidget* page : pages) widest = std::max(widest, page->sizeHint().width());
    int tallest = 0;
    for (QWidget* page : pages) {
        const int height =
            page->hasHeightForWidth() ? page->heightForWidth(widest) : page->sizeHint().height();
        tallest = std::max(tallest, height);
    }
    for (QWidget* page : pages) page->setMinimumSize(widest, tallest);
    connect(this, &QWizard::currentIdChanged, this, &CMyPropertySheet::OnPageChanged);
    // Back first asks the page: System Setup validates its count, the music page stages
    // its checks. The wizard's own Back would leave without asking.
    QAbstractButton* back = button(QWizard::BackButton);
    disconnect(back, nullptr, this, nullptr);
    connect(back, &QAbstractButton::clicked, this, &CMyPropertySheet::OnBack);
}

void CMyPropertySheet::SetPathNameSetter(PathNameSetter setter) {
    m_pMusicPage->SetPathNameSetter(std::move(setter));
}

CPropertyPage* CMyPropertySheet::Page(int id) const {
    return qobject_cast<CPropertyPage*>(page(id));
}

void CMyPropertySheet::OnPageChanged(int id) {
    CPropertyPage* current = Page(id);
    if (current == nullptr) return;
    // A wizard's title bar shows the current page's caption.
    setWindowTitle(current->windowTitle());
    current->Activate();
    // Activation may have disabled what the wizard chose to focus.
    if (QWidget* first = current->FirstFocus()) first->setFocus(Qt::TabFocusReason);
}

void CMyPropertySheet::OnBack() {
    CPropertyPage* current = Page(currentId());
    if (current != nullptr && !current->OnWizardBack()) return;
    back();
}

void CMyPropertySheet::reject() {
    m_stage.bWizardMode = false;
    if (CPropertyPage* current = Page(currentId())) current->OnCancel();
    QWizard::reject();
}

}  // namespace corvane
