#include "dialogs/NameSetupPage.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

#include "dialogs/WizardStage.h"
#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "ui/MessageBox.h"
#include "ui_NameSetupPage.h"

namespace corvane {

namespace {

const char* const kReservedName = "fdefault";
const char* const kReservedNameText =
    "Cannot rename this setup as 'fdefault'.\nPlease enter a different name for this setup.";
const char* const kEmptyNameText =
    "Please enter a name for this setup.\nThe name becomes the setup's file name.";
const char* const kDotNameText =
    "Cannot rename this setup as '%1'.\nPlease enter a different name for this setup.";
const char* const kSlashNameText =
    "Cannot rename this setup as '%1': a name cannot hold '/'.\nPlease enter a different "
    "name for this setup.";

// The name box does not scroll: a name is as long as fits in it.
class CFitsBoxValidator : public QValidator {
  public:
    explicit CFitsBoxValidator(QLineEdit* edit) : QValidator(edit), m_pEdit(edit) {}

    State validate(QString& input, int&) const override {
        // The frame and the edit's own inner margins take a few pixels on each side.
        const int room = m_pEdit->width() - 12;
        return m_pEdit->fontMetrics().horizontalAdvance(input) <= room ? Acceptable : Invalid;
    }

  private:
    QLineEdit* m_pEdit;
};

}  // namespace

QString SetupNameProblem(const QString& name) {
    if (name == QLatin1String(kReservedName)) return QString::fromLatin1(kReservedNameText);
    // The name becomes FOLDER + name + ".cvc": an empty one makes the hidden file ".cvc", a
    // slash another folder, "." and ".." a hidden file in this folder or in the parent.
    if (name.trimmed().isEmpty()) return QString::fromLatin1(kEmptyNameText);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString::fromLatin1(kDotNameText).arg(name);
    if (name.contains(QLatin1Char('/'))) return QString::fromLatin1(kSlashNameText).arg(name);
    return {};
}

void SplitSetupPath(const QString& path, QString* folder, QString* name) {
    // Setups named in the classic form (C:\Setups\site1.cvc) split at the backslash too.
    const int k = static_cast<int>(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')));
    const QString file = path.mid(k + 1);
    *name = file.size() < 4 ? QString() : file.left(file.size() - 4);
    *folder = k < 0 ? QString() : path.left(k + 1);
}

CMyPropertyPage3::CMyPropertyPage3(CWizardStage& stage, CAppContext& services, QWidget* parent)
    : CPropertyPage(kDialogId, parent),
      m_ui(std::make_unique<Ui::NameSetupPage>()),
      m_stage(stage),
      m_services(services) {
    m_ui->setupUi(this);
    setWindowTitle(tr("Name Setup"));
    m_ui->editName->setValidator(new CFitsBoxValidator(m_ui->editName));
    m_ui->editName->installEventFilter(this);
}

CMyPropertyPage3::~CMyPropertyPage3() {
    m_ui->editName->removeEventFilter(this);
}

QWidget* CMyPropertyPage3::Control(int id) const {
    return id == IDC_SETUP_NAME ? m_ui->editName : nullptr;
}

bool CMyPropertyPage3::UpdateData(bool save) {
    if (save)
        m_strName = m_ui->editName->text();
    else
        m_ui->editName->setText(m_strName);
    return true;
}

void CMyPropertyPage3::OnInitDialog() {
    if (const CCvcconfigDoc* doc = m_services.GetCurrentDoc()) {
        SplitSetupPath(QString::fromStdString(doc->GetPathName()), &m_strFolder, &m_strName);
    }
    UpdateData(false);
}

bool CMyPropertyPage3::OnWizardNext() {
    UpdateData(true);
    // The rule also guards Next: Enter takes the wizard on without the box losing the focus.
    // Next also refuses names that would give no file of the setup's own in its folder.
    if (const QString problem = SetupNameProblem(m_strName); !problem.isEmpty())
        return RefuseName(problem);
    m_stage.bWizardMode = true;
    m_stage.strSetupFolder = m_strFolder.toStdString();
    m_stage.strSetupName = m_strName.toStdString();
    return true;
}

bool CMyPropertyPage3::OnKillfocusName() {
    UpdateData(true);
    if (m_strName != QLatin1String(kReservedName)) return true;
    return RefuseName(QString::fromLatin1(kReservedNameText));
}

bool CMyPropertyPage3::RefuseName(const QString& text) {
    m_bInRule = true;
    m_services.MessageBox(text.toLatin1().toStdString(), MB_ICONHAND);
    m_ui->editName->setFocus(Qt::OtherFocusReason);
    m_ui->editName->selectAll();
    m_bInRule = false;
    return false;
}

bool CMyPropertyPage3::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui->editName && event->type() == QEvent::FocusOut && !m_bInRule) {
        // A context menu or another window borrows the focus and gives it back; that is not
        // leaving the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            // Once the focus has settled: the edit still handles its own focus loss, and a
            // click that moved the focus (Cancel, Next) completes first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Not while the refusal is up: Next refused the name already (its box
                    // took the focus), and one box says it once.
                    if (!m_bInRule && isVisible() && !m_ui->editName->hasFocus()) OnKillfocusName();
                },
                Qt::QueuedConnection);
        }
    }
    return CPropertyPage::eventFilter(watched, event);
}

}  // namespace corvane
