/*
 * Shows three text fields filled with the names already known and gives back what they hold,
 * trimmed. The dialog stores nothing itself: the caller runs it and, once it is accepted, reads
 * Parties().
 */
#include "shell/ReportPartiesDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/PropertyPage.h"
#include "shell/HelpContexts.h"

namespace corvane {

namespace {

// Long enough for any name a site gives itself, short enough to stay on the report's line.
constexpr int kMaxLength = 200;

// The limit also cuts the text passed in: a known name of 250 characters appears with its first
// 200.
QLineEdit* Field(const std::string& text, const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(QString::fromStdString(text), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(kMaxLength);
    edit->setMinimumWidth(320);
    return edit;
}

// Blanks at either end are dropped, so a field holding nothing but spaces counts as empty.
std::string Typed(const QLineEdit& edit) {
    return edit.text().trimmed().toStdString();
}

}  // namespace

CReportPartiesDialog::CReportPartiesDialog(const InstallationParties& known, QWidget* parent)
    : QDialog(parent),
      m_pSite(Field(known.site, "siteEdit", this)),
      m_pCustomer(Field(known.customer, "customerEdit", this)),
      m_pInstaller(Field(known.installer, "installerEdit", this)) {
    setWindowTitle(tr("Commissioning Report"));
    setProperty(kHelpResourceProperty, kCommissioningReportDialogResource);
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(
        tr("Who the installation is for and who commissioned it. Kept for this installation, "
           "so the next report knows them."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* form = new QFormLayout;
    form->addRow(tr("&Site:"), m_pSite);
    form->addRow(tr("&Customer:"), m_pCustomer);
    form->addRow(tr("&Installer:"), m_pInstaller);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

InstallationParties CReportPartiesDialog::Parties() const {
    // The values are matched by position and are all strings, so a changed order would compile and
    // mix up the names.
    return {Typed(*m_pSite), Typed(*m_pCustomer), Typed(*m_pInstaller)};
}

}  // namespace corvane
