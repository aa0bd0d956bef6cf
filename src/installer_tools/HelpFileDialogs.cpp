/*
 * Builds a QFileDialog object for each request instead of calling Qt's static functions, so that
 * the help topic can be set on it before it runs.
 */
#include "installer_tools/HelpFileDialogs.h"

#include <QFileDialog>

#include "dialogs/PropertyPage.h"

namespace corvane {

namespace {

// Expects the mode to be set already. Cancelling and an empty selection both give an empty string.
QString Run(QFileDialog& dialog, unsigned helpResource, const QString& filter) {
    dialog.setProperty(kHelpResourceProperty, helpResource);
    dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString GetOpenFileNameWithHelp(unsigned helpResource, QWidget* parent, const QString& caption,
                                const QString& filter) {
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Accepts a single file that is already there.
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog, helpResource, filter);
}

QString GetSaveFileNameWithHelp(unsigned helpResource, QWidget* parent, const QString& caption,
                                const QString& suggested, const QString& filter) {
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user name a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(suggested);
    return Run(dialog, helpResource, filter);
}

}  // namespace corvane
