#include "dialogs/SystemSetupPage.h"

#include <QComboBox>
#include <QLineEdit>

#include "dialogs/UpDownEdit.h"
#include "dialogs/WizardStage.h"
#include "document/AppContext.h"
#include "protocol/MessageCodes.h"
#include "ui/MessageBox.h"
#include "ui_SystemSetupPage.h"

namespace corvane {

namespace {

const char* const kNotUnsignedText = "Please enter an unsigned integer.";
const char* const kOutOfRangeText = "Please enter an integer between 1 and 17.";

}  // namespace

CMyPropertyPage4::CMyPropertyPage4(CWizardStage& stage, CAppContext& services, QWidget* parent)
    : CPropertyPage(kDialogId, parent),
      m_ui(std::make_unique<Ui::SystemSetupPage>()),
      m_stage(stage),
      m_services(services) {
    m_ui->setupUi(this);
    setWindowTitle(tr("System Setup"));
}

CMyPropertyPage4::~CMyPropertyPage4() = default;

QComboBox* CMyPropertyPage4::ClassList() const {
    return m_ui->comboClass;
}
CUpDownEdit* CMyPropertyPage4::SplitterEdit() const {
    return m_ui->editSplitters;
}

QWidget* CMyPropertyPage4::Control(int id) const {
    switch (id) {
        case IDC_SETUP_CLASS:
            return m_ui->comboClass;
        case IDC_SETUP_SPLITTERS:
        case IDC_SETUP_SPIN:
            return m_ui->editSplitters;
        default:
            return nullptr;
    }
}

void CMyPropertyPage4::OnInitDialog() {
    m_ui->comboClass->addItem(QString::fromStdString(GetClassModeName(CLASS_A)));
    m_ui->comboClass->addItem(QString::fromStdString(GetClassModeName(CLASS_B)));
    // CLASS_B serves as a list position here, and OnWizardNext stages the position as the class,
    // so the two items must stay in this order.
    m_ui->comboClass->setCurrentIndex(CLASS_B);
    // The arrows reach 0, which leaving the page then refuses.
    m_ui->editSplitters->SetRange(0, static_cast<int>(kMaxSplitters));
    m_nSplitterCount = kMinSplitters;
    UpdateData(false);
}

bool CMyPropertyPage4::UpdateData(bool save) {
    if (!save) {
        m_ui->editSplitters->SetNumber(m_nSplitterCount);
        return true;
    }
    const QString text = m_ui->editSplitters->text().trimmed();
    bool ok = !text.isEmpty();
    const qulonglong value = ok ? text.toULongLong(&ok) : 0;
    // Tested before the cast to unsigned below, which would wrap: 4294967297 would become 1 and
    // pass as a valid count. Text too long for 64 bits clears ok and gets the same message, while
    // 0 or 18 gets the range message.
    if (!ok || value > 0xFFFFFFFFull) return Refuse(kNotUnsignedText);
    if (value < kMinSplitters || value > kMaxSplitters) return Refuse(kOutOfRangeText);
    // Reached only with a valid count, so a refused entry leaves the last good one in the member.
    m_nSplitterCount = static_cast<unsigned>(value);
    return true;
}

bool CMyPropertyPage4::Refuse(const char* text) {
    m_services.MessageBox(text, MB_ICONEXCLAMATION);
    // The focus is set after the message box has closed, because the box takes it while open.
    m_ui->editSplitters->setFocus(Qt::OtherFocusReason);
    m_ui->editSplitters->selectAll();
    return false;
}

bool CMyPropertyPage4::OnWizardNext() {
    if (!UpdateData(true)) return false;
    m_stage.bWizardMode = true;
    m_stage.nSetupSplitters = static_cast<int>(m_nSplitterCount);
    m_stage.nSetupClass = m_ui->comboClass->currentIndex();
    return true;
}

bool CMyPropertyPage4::OnWizardBack() {
    return UpdateData(true);
}

}  // namespace corvane
