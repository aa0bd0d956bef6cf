#pragma once
// Backups and comparing in the desktop program: the hook that keeps the setup as it stood
// before Get Configuration replaces it, File > Open Backup (the backups newest first, each
// with why it was kept, opened as an untitled copy) and
// File > Compare With... (the open setup against another file, field by field).

#include <QObject>
#include <QString>
#include <QStringList>
#include <ctime>
#include <functional>

class QMainWindow;

namespace corvane {

class CAppContext;
class CCvcconfigDoc;
class CDocumentLifecycle;
struct BackupInfo;

class CBackupCommands : public QObject {
    Q_OBJECT

  public:
    using Folder = std::function<std::string()>;
    using Clock = std::function<std::time_t()>;

    // Installs the backup hook on services. Folder and clock default to the per-user
    // backups folder and the time now.
    CBackupCommands(QMainWindow& frame, CAppContext& services, CCvcconfigDoc& doc,
                    CDocumentLifecycle& lifecycle, Folder folder = {}, Clock clock = {});
    ~CBackupCommands() override;

    void OnOpenBackup();
    // Opens an untitled copy of the backup that names it, and says so in the output list.
    void OpenBackupCopy(const BackupInfo& backup);
    void OnCompareWith();

    // The differences between the open setup and the file, one line each ("field: open ->
    // file"); the first line says what was compared. Empty with *pError when unreadable.
    // The form's edits go into the document first.
    QStringList CompareLines(const QString& path, QString* pError);
    // The last backup report (path, or the reason none was made).
    const QString& LastReport() const { return m_strLastReport; }

  signals:
    void backupSaved(const QString& path);

  private:
    QMainWindow& m_frame;
    CAppContext& m_services;
    CCvcconfigDoc& m_doc;
    CDocumentLifecycle& m_lifecycle;
    Folder m_folder;
    QString m_strLastReport;
};

}  // namespace corvane
