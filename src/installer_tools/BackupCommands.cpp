/*
 * Ties the stored backups and the setup comparison to the main window. Constructing the object
 * installs a hook on the application context; the outcome of each backup it attempts comes back as
 * a status bar note and a kept report, plus a signal on success, and destruction takes the hook
 * out. Opening runs from the folder's list through a modal dialog to the lifecycle, which is asked
 * for a copy. Comparing reads the other file into a setup of its own, brings the form's edits into
 * the document and turns the differences into lines of text.
 */
#include "installer_tools/BackupCommands.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "dialogs/PropertyPage.h"
#include "document/ActiveMusic.h"
#include "document/AppContext.h"
#include "document/Backups.h"
#include "document/CvcconfigDoc.h"
#include "document/SetupDiff.h"
#include "document/SetupFile.h"
#include "installer_tools/HelpFileDialogs.h"
#include "lifecycle/DocumentLifecycle.h"
#include "lifecycle/FileDialogs.h"
#include "log/BoxLog.h"
#include "log/LogFile.h"
#include "platform/Paths.h"
#include "shell/HelpContexts.h"
#include "ui/MessageBox.h"

namespace corvane {

namespace {

// In milliseconds: the note disappears after 8 seconds unless another message replaces it sooner.
constexpr int kStatusMessageMs = 8000;

QString Title() {
    return QString::fromLatin1(kAppTitle);
}

}  // namespace

// The frame becomes the QObject parent and so deletes this object; services must still be alive
// then, because the destructor calls it. An empty folder function is replaced by one that asks
// BackupsFolder() at each call, so m_folder can be called without a test.
CBackupCommands::CBackupCommands(QMainWindow& frame, CAppContext& services, CCvcconfigDoc& doc,
                                 CDocumentLifecycle& lifecycle, Folder folder, Clock clock)
    : QObject(&frame),
      m_frame(frame),
      m_services(services),
      m_doc(doc),
      m_lifecycle(lifecycle),
      m_folder(folder ? std::move(folder) : Folder([] { return BackupsFolder(); })) {
    // Calling an empty std::function throws, so the default has to be in place before the clock
    // goes to the hook.
    if (!clock) clock = [] { return std::time(nullptr); };
    // The callback captures this, which ties the hook's life to that of this object.
    m_services.SetBeforeApplyConfig(
        MakeBackupHook(m_folder, clock, [this](bool saved, const std::string& text) {
            // A note in the status bar: a box here would hold up the reply being applied.
            const QString what = QString::fromStdString(text);
            m_strLastReport = what;
            m_frame.statusBar()->showMessage(saved ? tr("Backup of the setup saved: %1").arg(what)
                                                   : tr("No backup of the setup: %1").arg(what),
                                             kStatusMessageMs);
            // The signal carries the path of a backup that exists; after a failure the reason
            // reaches only the report and the status bar.
            if (saved) emit backupSaved(what);
        }));
}

// An empty hook replaces the installed one, which would otherwise call back into a destroyed
// object at the next apply.
CBackupCommands::~CBackupCommands() {
    m_services.SetBeforeApplyConfig({});
}

// Reads the folder afresh on each call, so backups made since the last one appear. The vector is
// const and outlives the dialog, which lets a row refer to its backup by index.
void CBackupCommands::OnOpenBackup() {
    const std::vector<BackupInfo> backups = ListBackups(m_folder());
    if (backups.empty()) {
        const QString text =
            tr("There are no backups yet. One is kept each time Get Configuration replaces the "
               "setup, and when the program is ended from outside with unsaved changes.");
        // Logged first, because the box does not return until the user closes it.
        LogBoxShown(g_LogFile, text.toStdString(), MB_ICONINFORMATION);
        QMessageBox::information(&m_frame, Title(), text);
        return;
    }
    QDialog dialog(&m_frame);
    dialog.setWindowTitle(tr("Open Backup"));
    dialog.setProperty(kHelpResourceProperty, kOpenBackupDialogResource);
    auto* layout = new QVBoxLayout(&dialog);
    auto* heading = new QLabel(tr("Setups kept as backups, newest first, each with why it was "
                                  "kept. Open gives an untitled copy; the backup stays as it "
                                  "is."),
                               &dialog);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    auto* list = new QListWidget(&dialog);
    list->setMinimumSize(520, 260);
    for (std::size_t i = 0; i < backups.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(BackupListText(backups[i])), list);
        // The index into backups travels with the item, so the choice is found again without
        // parsing the row's text.
        item->setData(Qt::UserRole, static_cast<int>(i));
        item->setToolTip(QString::fromStdString(backups[i].path));
    }
    // Row 0 exists, as an empty list has returned above; with it current, Open works without a
    // click first.
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double click ends the dialog with the same result as Open, so both pass through the test
    // below.
    connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted || list->currentItem() == nullptr) return;
    const BackupInfo& backup =
        backups[static_cast<std::size_t>(list->currentItem()->data(Qt::UserRole).toInt())];
    OpenBackupCopy(backup);
}

// Passes OpenCopy the backup's path, a text for its origin and a file name made from the setup
// name: Hall gives Hall.cvc. The output line is written only once OpenCopy has succeeded.
void CBackupCommands::OpenBackupCopy(const BackupInfo& backup) {
    // A copy, never the backup itself: a save would otherwise write into the backups folder
    // and the setup as it was kept would be gone.
    const QString name = QString::fromStdString(backup.setupName);
    // Both values go into one arg() call, which fills the places in a single pass: a setup named
    // A%2 keeps its %2 instead of having the time put there.
    const QString origin =
        tr("copy of backup %1 of %2").arg(name, QString::fromStdString(BackupTimeText(backup)));
    const QString path = QString::fromStdString(backup.path);
    if (!m_lifecycle.OpenCopy(path, origin, name + QStringLiteral(".cvc"))) return;
    m_services.AddOutputLine(tr("Opened a copy of the backup %1 (%2) as an untitled setup; "
                                "File > Save As keeps it under a name of your choice.")
                                 .arg(path, QString::fromStdString(BackupReasonText(backup.reason)))
                                 .toStdString());
}

// The file is read before the form is touched, so an unreadable one leaves the document as it was.
// A successful result holds at least the heading line, which is why an empty list can stand for
// failure.
QStringList CBackupCommands::CompareLines(const QString& path, QString* pError) {
    CSetup other;
    std::string error;
    if (!ReadSetupFile(path.toStdString(), other, error)) {
        if (pError != nullptr) *pError = QString::fromStdString(error);
        return {};
    }
    // The open setup is what the form shows, edits not yet saved included.
    m_doc.StoreViewEdits();
    // The open setup goes first and the file second, matching the direction of the arrow in the
    // heading line.
    const std::vector<SetupDifference> differences = DiffSetups(m_doc.Setup(), other);
    QStringList lines;
    lines << tr("Open setup -> %1").arg(path);
    // This line can still be followed by the notes below, which cover flags the comparison leaves
    // out.
    if (differences.empty()) lines << tr("No differences.");
    for (const SetupDifference& difference : differences)
        lines << QString::fromStdString(FormatDifference(difference));
    // Flags beyond the active zones are not compared; say where they are set.
    const std::string openNote = InactiveMusicNote(m_doc.Setup());
    const std::string otherNote = InactiveMusicNote(other);
    if (!openNote.empty()) lines << tr("Open setup: %1").arg(QString::fromStdString(openNote));
    if (!otherNote.empty())
        lines << tr("%1: %2").arg(QFileInfo(path).fileName(), QString::fromStdString(otherNote));
    return lines;
}

// A cancelled file dialog gives an empty path and ends the command without a word; an empty list
// of lines means the file could not be read, with the reason in error.
void CBackupCommands::OnCompareWith() {
    const QString path =
        GetOpenFileNameWithHelp(kCompareWithDialogResource, &m_frame, tr("Compare With"),
                                QString::fromLatin1(kSetupFileFilter) + tr(";;All files (*)"));
    if (path.isEmpty()) return;
    QString error;
    const QStringList lines = CompareLines(path, &error);
    if (lines.isEmpty()) {
        LogBoxShown(g_LogFile, error.toStdString(), MB_ICONEXCLAMATION);
        QMessageBox::warning(&m_frame, Title(), error);
        return;
    }
    QDialog dialog(&m_frame);
    dialog.setWindowTitle(tr("Compare With"));
    dialog.setProperty(kHelpResourceProperty, kCompareWithDialogResource);
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QPlainTextEdit(lines.join('\n'), &dialog);
    text->setReadOnly(true);
    text->setMinimumSize(560, 320);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // Close has the reject role in a button box, so rejected is the signal that has to end the
    // dialog.
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
}

}  // namespace corvane
