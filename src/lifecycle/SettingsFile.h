#pragma once
// The per-user settings file that the recent-file list and the connection choice share, in
// the INI form QSettings uses (docs/file-format.md, "Settings"). It is read through QSettings'
// own reader, read-only: nothing is ever set on that reader nor synced, so QSettings writes
// nothing, not even its lock file. It is written whole through WriteFileAtomically. Each user
// changes only its own keys, and a write reads the file again first, so the keys another user
// (or another running copy of the program) wrote since stay as they are.

#include <QString>
#include <QVariantMap>
#include <map>
#include <optional>
#include <string>

#include "product/Product.h"

namespace corvane {

class CLogFile;

inline constexpr const char* kSettingsApplication = "RK7 Corvane Programmer";

class CSettingsFile {
  public:
    // Where QSettings keeps the program's per-user settings: on Linux
    // ~/.config/Kestrova RK7 Corvane Programmer/RK7 Corvane Programmer.conf.
    static QString UserPath();

    // Reads the file at path; a missing file holds nothing. A file that cannot be read is
    // reported to log in one line, holds nothing here and is not written over while it stays
    // unreadable.
    CSettingsFile(QString path, CLogFile& log);

    const QString& Path() const { return m_path; }

    // Keys are "Group/Key"; the text is empty for a key that is not set.
    QString Text(const QString& key) const;
    void SetText(const QString& key, const QString& text);
    void Remove(const QString& key);

    // Reads the file again, applies the changes made here since the last write that went
    // through and writes the whole file (nothing when it would not change). On failure the
    // values here keep the changes, the next Write tries them again, one line goes to the log
    // and LastError says why.
    bool Write();
    bool HasUnwrittenChanges() const { return !m_changes.empty(); }
    const std::string& LastError() const { return m_lastError; }

  private:
    bool Failed(const std::string& error);

    QString m_path;
    CLogFile& m_log;
    QVariantMap m_values;
    std::map<QString, std::optional<QString>> m_changes;  // a value, or removed
    std::string m_lastError;
};

}  // namespace corvane
