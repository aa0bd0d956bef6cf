/*
 * Runs the open and save dialogs for setup files: each method sets its own modes, then Run adds
 * the shared filter and suffix, shows the dialog and returns the path, empty on a cancel.
 */
#include "lifecycle/FileDialogs.h"

#include <QFileDialog>

namespace corvane {

namespace {

QString Run(QFileDialog& dialog) {
    dialog.setNameFilter(QString::fromLatin1(kSetupFileFilter));
    // The + 1 steps over the dot, so ".cvc" is passed as "cvc".
    dialog.setDefaultSuffix(QString::fromLatin1(kSetupFileExtension + 1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString CQtFileDialogs::GetOpenFileName(QWidget* parent) {
    QFileDialog dialog(parent, QObject::tr("Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog);
}

QString CQtFileDialogs::GetSaveFileName(QWidget* parent, const QString& suggested) {
    QFileDialog dialog(parent, QObject::tr("Save As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(suggested);
    return Run(dialog);
}

}  // namespace corvane
