/*
 * Prints the open setup's sheet or writes it to a PDF, both from the HTML that SheetHtml builds.
 * Each handler first asks the user for a printer or a path and ends without a message on a cancel.
 * The sheet is built only after that answer, so a cancelled command leaves the form's edits
 * unstored.
 */
#include "installer_tools/SheetCommands.h"

#include <QDateTime>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QWidget>

#include "dialogs/PropertyPage.h"
#include "document/Backups.h"
#include "document/CvcconfigDoc.h"
#include "document/SetupSheet.h"
#include "installer_tools/HelpFileDialogs.h"
#include "lifecycle/DocumentLifecycle.h"
#include "log/BoxLog.h"
#include "log/LogFile.h"
#include "report/SheetWriter.h"
#include "shell/HelpContexts.h"
#include "ui/MessageBox.h"

namespace corvane {

// The window is the QObject parent and deletes this object; the document is held by reference and
// must outlive the last command.
CSheetCommands::CSheetCommands(QWidget& window, CCvcconfigDoc& doc)
    : QObject(&window), m_window(window), m_doc(doc) {}

std::string CSheetCommands::SheetHtml() {
    // The sheet shows the setup as the form does, edits not yet saved included.
    m_doc.StoreViewEdits();
    SetupSheetInfo info;
    info.setupName = BackupSetupName(m_doc);
    info.printedAt =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
    return SetupSheetHtml(m_doc.Setup(), info);
}

void CSheetCommands::OnPrint() {
    QPrinter printer;
    printer.setDocName(QString::fromStdString(BackupSetupName(m_doc)));
    // The sheet's own page and margins; without them it ran to the paper's edge and past it.
    printer.setPageLayout(SetupSheetPageLayout());
    // The dialog works on this same printer, so a choice made in it can replace the layout set
    // above and reaches print() below.
    QPrintDialog dialog(&printer, &m_window);
    dialog.setProperty(kHelpResourceProperty, kSetupSheetDialogResource);
    if (dialog.exec() != QDialog::Accepted) return;
    QTextDocument document;
    LayOutSetupSheet(document, SheetHtml());
    document.print(&printer);
}

bool CSheetCommands::ExportPdf(const QString& path, QString* pError) {
    std::string error;
    if (WriteSetupSheetPdf(SheetHtml(), path.toStdString(), error)) return true;
    // pError may be null, and it is left untouched on success.
    if (pError != nullptr) *pError = QString::fromStdString(error);
    return false;
}

void CSheetCommands::OnExportPdf() {
    // For a setup named House the dialog proposes "House sheet.pdf".
    const QString suggested = QString::fromStdString(BackupSetupName(m_doc)) + tr(" sheet.pdf");
    const QString path = GetSaveFileNameWithHelp(
        kSetupSheetDialogResource, &m_window, tr("Export PDF"), suggested, tr("PDF files (*.pdf)"));
    if (path.isEmpty()) return;
    QString error;
    if (!ExportPdf(path, &error)) {
        // Logged first, because the warning blocks until the user closes it.
        LogBoxShown(g_LogFile, error.toStdString(), MB_ICONEXCLAMATION);
        QMessageBox::warning(&m_window, QString::fromLatin1(kAppTitle), error);
    }
}

}  // namespace corvane
