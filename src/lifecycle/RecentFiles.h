#pragma once
// The recent-file list of the File menu: four entries, newest first, kept in the per-user
// settings file (lifecycle/SettingsFile) under [Recent File List], File1 to File4.

#include <QString>
#include <QStringList>
#include <QTimer>

#include "lifecycle/SettingsFile.h"

namespace corvane {

class CRecentFiles {
  public:
    static constexpr int kMaxEntries = 4;

    // The user's settings.
    CRecentFiles();
    // Settings kept in an INI file of its own (tests, portable use).
    explicit CRecentFiles(const QString& iniPath);
    ~CRecentFiles();  // writes a change that is still waiting, or one whose write failed

    QStringList Files() const { return m_files; }
    // Puts path first (absolute), dropping an older entry for it and the oldest beyond four.
    void Add(const QString& path);
    void Remove(const QString& path);

    // How long a change waits before it is written: the write ends in a flush to disk, which
    // must not hold up the window that opened the file (at start-up, its first paint).
    static constexpr int kWriteDelayMs = 500;
    bool IsWritePending() const { return m_writeTimer.isActive(); }

  private:
    void Load();
    void Write();

    CSettingsFile m_settings;
    QStringList m_files;  // kept when a write fails; the next change and the end try again
    QTimer m_writeTimer;
};

}  // namespace corvane
