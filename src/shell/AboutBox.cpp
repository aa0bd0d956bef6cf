/*
 * Fills a designed form with texts put together from product constants and the Qt version. The
 * static functions build their text without a dialog, so the copy button starts from the same
 * version line as the label shows; the Shown functions read back what the labels hold.
 */
#include "shell/AboutBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

#include "dialogs/PropertyPage.h"
#include "product/Product.h"
#include "shell/AppIcon.h"
#include "ui_AboutBox.h"

namespace corvane {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::AboutBox>()) {
    m_ui->setupUi(this);
    setWindowTitle(QStringLiteral("About %1").arg(QString::fromLatin1(kApplicationTitle)));
    m_ui->iconLabel->setPixmap(DrawApplicationIcon(32));
    m_ui->versionLabel->setText(VersionLine());
    m_ui->detailsLabel->setText(DetailsText());
    m_ui->copyrightLabel->setText(QString::fromUtf8(kCopyrightText));
    connect(m_ui->copyButton, &QPushButton::clicked, this,
            [] { QGuiApplication::clipboard()->setText(CopyText()); });
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setProperty(kHelpResourceProperty, kDialogId);
}

// Defined here, where Ui::AboutBox is a complete type; unique_ptr could not delete it where the
// header only declares it.
CAboutDlg::~CAboutDlg() = default;

QString CAboutDlg::VersionLine() {
    return QStringLiteral("%1 Version %2")
        .arg(QString::fromLatin1(kApplicationTitle), QString::fromLatin1(kVersionText));
}

QString CAboutDlg::DetailsText() {
    // A Qt linked into the program is named with the source it was built from (its licence).
    const QString source = QString::fromLatin1(CORVANE_QT_SOURCE_VERSION);
    // Without a source version the clause stays empty and the last line ends after the Qt version.
    const QString linked =
        source.isEmpty()
            ? QString()
            : QStringLiteral(", linked in,\nfrom Debian's qt6-base %1 source").arg(source);
    // One arg call fills all three places in a single pass, so a percent sign inside a value is
    // not taken for a placeholder. The numbers follow the argument order, not the text: %2, the
    // vendor, comes first.
    return QStringLiteral(
               "%2\n"
               "Sets up the RK7 Corvane Zone Controller\n"
               "and its splitters over a USB bridge.\n"
               "Built with Qt %1%3")
        .arg(QString::fromLatin1(QT_VERSION_STR), QString::fromLatin1(kVendorName), linked);
}

QString CAboutDlg::CopyText() {
    // The Qt the program runs on, which may be newer than the one it was built with.
    return VersionLine() + QStringLiteral(" (Qt %1)").arg(QString::fromLatin1(qVersion()));
}

QString CAboutDlg::ShownCopyright() const {
    return m_ui->copyrightLabel->text();
}

QPushButton* CAboutDlg::CopyButton() const {
    return m_ui->copyButton;
}

QString CAboutDlg::ShownVersionLine() const {
    return m_ui->versionLabel->text();
}
QString CAboutDlg::ShownDetails() const {
    return m_ui->detailsLabel->text();
}

}  // namespace corvane
