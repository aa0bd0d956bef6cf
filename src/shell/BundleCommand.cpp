/*
 * Adds a Help menu item that gathers the program's state into a ZIP file. Choosing it asks for a
 * path and passes it to SaveBundle, which brings the document up to date from the form, collects
 * the inputs, flushes the log and writes the archive. SaveBundle reports through its result and
 * pError; the menu handler turns a failure into a message box and a success into a status bar
 * text.
 */
#include "shell/BundleCommand.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <ctime>

#include "document/CvcconfigDoc.h"
#include "document/SetupFileFormat.h"
#include "document/SupportBundle.h"
#include "document/ZipArchive.h"
#include "form/CvcconfigView.h"
#include "installer_tools/HelpFileDialogs.h"
#include "lifecycle/SettingsFile.h"
#include "log/LogFile.h"
#include "platform/Paths.h"
#include "platform/PortList.h"
#include "shell/HelpContexts.h"
#include "shell/ShellCommands.h"
#include "ui/MessageBox.h"

namespace corvane {

namespace {

constexpr int kStatusMessageMs = 8000;

}  // namespace

CBundleCommand::CBundleCommand(QMainWindow& frame, QMenu& helpMenu, CCvcconfigDoc& doc,
                               CCvcconfigView& form, IMessageBoxService& boxes)
    : QObject(&frame), m_frame(frame), m_doc(doc), m_form(form), m_boxes(boxes) {
    auto* item = new QAction(tr("Save Support &Bundle..."), &helpMenu);
    item->setData(ID_HELP_SUPPORT_BUNDLE);
    item->setStatusTip(
        tr("Save the logs, the open setup, the settings and the port list in "
           "one ZIP file for support"));
    // Stays null when the menu has no About item, and insertAction then appends at the end.
    QAction* before = nullptr;
    for (QAction* action : helpMenu.actions()) {
        if (action->data().toInt() == ID_APP_ABOUT) before = action;
    }
    helpMenu.insertAction(before, item);
    item->setEnabled(ZipSupported());
    connect(item, &QAction::triggered, this, &CBundleCommand::OnSaveSupportBundle);
}

// On false, pError (if given) holds the reason and listing is left as it was.
bool CBundleCommand::SaveBundle(const QString& path, QString* pError, QStringList* listing) {
    SupportBundleInput input;
    input.program = "corvane-programmer";
    std::string error;
    input.stateFolder = StateFolder(&error);
    if (!error.empty()) {
        if (pError != nullptr) *pError = QString::fromLocal8Bit(error.c_str());
        return false;
    }
    input.settingsPath = CSettingsFile::UserPath().toLocal8Bit().toStdString();
    // The setup as the form shows it: its file, and the form's own when that differs.
    m_form.StoreEditsInDocument();
    input.setupPath = m_doc.GetPathName();
    // Asked only after StoreEditsInDocument, since an edit still in the form would otherwise be
    // missed. A saved, unmodified setup goes in by path alone; a modified one adds its serialized
    // form, and one without a path has only that.
    if (m_doc.IsModified() || input.setupPath.empty())
        input.unsavedSetup = SerializeSetup(m_doc.Setup());
    input.portsText = PortListText(ListSerialPorts());
    input.now = std::time(nullptr);
    // Logged before the flush and the archive, so the log that goes in already names this bundle.
    g_LogFile.LogMsg("Support bundle: %s", path.toLocal8Bit().constData());
    g_LogFile.FlushPending();  // the lines so far go in too
    std::vector<std::string> names;
    if (!WriteSupportBundle(path.toLocal8Bit().toStdString(), input, error, &names)) {
        if (pError != nullptr) *pError = QString::fromLocal8Bit(error.c_str());
        return false;
    }
    if (listing != nullptr) {
        listing->clear();
        for (const std::string& name : names) *listing << QString::fromStdString(name);
    }
    return true;
}

void CBundleCommand::OnSaveSupportBundle() {
    const QString path = GetSaveFileNameWithHelp(
        kSupportBundleDialogResource, &m_frame, tr("Save Support Bundle"),
        QStringLiteral("corvane-support.zip"), tr("ZIP files (*.zip);;All files (*)"));
    // An empty path means the dialog was cancelled, which is not an error.
    if (path.isEmpty()) return;
    QString error;
    if (!SaveBundle(path, &error)) {
        m_boxes.MessageBox(error.toLocal8Bit().toStdString(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_frame.statusBar()->showMessage(tr("Support bundle saved: %1").arg(path), kStatusMessageMs);
}

}  // namespace corvane
