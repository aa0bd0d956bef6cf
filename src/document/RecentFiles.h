#pragma once
// The recent-file list of the File menu: four entries, newest first, kept in the per-user
// settings under the program's organisation name.

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace corvane {

inline constexpr const char* kSettingsOrganisation = "Kestrova RK7 Corvane Programmer";
inline constexpr const char* kSettingsApplication = "RK7 Corvane Programmer";

class CRecentFiles {
  public:
    static constexpr int kMaxEntries = 4;

    // The user's settings.
    CRecentFiles();
    // Settings kept in an INI file of its own (tests, portable use).
    explicit CRecentFiles(const QString& iniPath);
    ~CRecentFiles();  // writes a change that is still waiting

    QStringList Files() const { return m_files; }
    // Puts path first (absolute), dropping an older entry for it and the oldest beyond four.
    void Add(const QString& path);
    void Remove(const QString& path);

    // How long a change waits before it is written: the write ends in two flushes to disk,
    // which must not hold up the window that opened the file (at start-up, its first paint).
    static constexpr int kWriteDelayMs = 500;
    bool IsWritePending() const { return m_writeTimer.isActive(); }

  private:
    explicit CRecentFiles(std::unique_ptr<QSettings> settings);
    void Load();
    void Write();

    std::unique_ptr<QSettings> m_pSettings;
    QStringList m_files;
    QTimer m_writeTimer;
};

}  // namespace corvane
