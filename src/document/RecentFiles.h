#pragma once
// The recent-file list of the File menu: four entries, newest first, kept in the per-user
// settings under the program's organisation name.

#include <QSettings>
#include <QString>
#include <QStringList>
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

    QStringList Files() const { return m_files; }
    // Puts path first (absolute), dropping an older entry for it and the oldest beyond four.
    void Add(const QString& path);
    void Remove(const QString& path);

  private:
    void Load();
    void Save();

    std::unique_ptr<QSettings> m_pSettings;
    QStringList m_files;
};

}  // namespace corvane
