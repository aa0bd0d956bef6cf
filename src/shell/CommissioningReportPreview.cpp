/*
 * Keeps the report's HTML and lays it out separately for each use: in the text browser for the
 * screen, in a fresh document for the printer, and through the setup sheet writer for PDF. Screen
 * and printer share LayOutSetupSheet, and neither output reads the browser's document back.
 */
#include "shell/CommissioningReportPreview.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include "dialogs/PropertyPage.h"
#include "installer_tools/HelpFileDialogs.h"
#include "report/SheetWriter.h"
#include "shell/HelpContexts.h"

namespace corvane {

CCommissioningReportPreview::CCommissioningReportPreview(std::string html, QString suggestedName,
                                                         QWidget* parent)
    : QDialog(parent),
      m_html(std::move(html)),
      m_suggestedName(std::move(suggestedName)),
      m_pPage(new QTextBrowser(this)) {
    setWindowTitle(tr("Commissioning Report"));
    setProperty(kHelpResourceProperty, kCommissioningReportDialogResource);
    m_pPage->setObjectName(QStringLiteral("reportPage"));
    // A click on a link must not replace the report in the browser with another page.
    m_pPage->setOpenLinks(false);
    // Reads the member, since the html parameter has already been moved from.
    LayOutSetupSheet(*m_pPage->document(), m_html);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPage);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Buttons with the action role emit neither accepted nor rejected, so printing or exporting
    // leaves the dialog open.
    QPushButton* print = buttons->addButton(tr("&Print..."), QDialogButtonBox::ActionRole);
    print->setObjectName(QStringLiteral("printButton"));
    QPushButton* pdf = buttons->addButton(tr("Export P&DF..."), QDialogButtonBox::ActionRole);
    pdf->setObjectName(QStringLiteral("exportPdfButton"));
    connect(print, &QPushButton::clicked, this, &CCommissioningReportPreview::OnPrint);
    connect(pdf, &QPushButton::clicked, this, &CCommissioningReportPreview::OnExportPdf);
    // Close carries the reject role. QDialog's reject also deletes the dialog when
    // WA_DeleteOnClose is set, as the report command does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(760, 820);
}

void CCommissioningReportPreview::OnPrint() {
    QPrinter printer;
    printer.setDocName(m_suggestedName);
    // Set before the print dialog is made, so the dialog starts from the sheet's page layout.
    printer.setPageLayout(SetupSheetPageLayout());
    QPrintDialog dialog(&printer, this);
    dialog.setProperty(kHelpResourceProperty, kCommissioningReportDialogResource);
    if (dialog.exec() != QDialog::Accepted) return;
    QTextDocument document;
    LayOutSetupSheet(document, m_html);
    document.print(&printer);
}

// Needs no dialog of its own, so it can be called with a path directly. pError may be null and is
// written only on failure.
bool CCommissioningReportPreview::ExportPdf(const QString& path, QString* pError) {
    std::string error;
    if (WriteSetupSheetPdf(m_html, path.toStdString(), error, "Commissioning report")) return true;
    if (pError != nullptr) *pError = QString::fromStdString(error);
    return false;
}

void CCommissioningReportPreview::OnExportPdf() {
    const QString path = GetSaveFileNameWithHelp(
        kCommissioningReportDialogResource, this, tr("Export PDF"),
        m_suggestedName + tr(" commissioning report.pdf"), tr("PDF files (*.pdf)"));
    // An empty path means the file dialog was cancelled, which is not reported as an error.
    if (path.isEmpty()) return;
    QString error;
    if (!ExportPdf(path, &error)) QMessageBox::warning(this, windowTitle(), error);
}

}  // namespace corvane
