#include "lifecycle/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <span>

#include "document/FileIo.h"
#include "lifecycle/SettingsIni.h"
#include "log/LogFile.h"
#include "platform/Paths.h"

namespace corvane {

namespace {

std::string Local(const QString& path) {
    return path.toUtf8().toStdString();
}

// The file as QSettings reads it; size is the file's size at the read (0 when missing).
bool ReadValues(const QString& path, QVariantMap& values, qint64& size, std::string& error) {
    const QSettings reader(path, QSettings::IniFormat);
    if (reader.status() == QSettings::AccessError) {
        error = Local(path) + ": cannot read the settings file";
        return false;
    }
    values.clear();
    for (const QString& key : reader.allKeys()) values.insert(key, reader.value(key));
    size = QFileInfo(path).size();
    return true;
}

}  // namespace

QString CSettingsFile::UserPath() {
    const std::string own = SettingsFileInStateFolder();
    if (!own.empty()) return QString::fromStdString(own);
    // Only asked for its file name: nothing is set on it, so it writes nothing.
    const QSettings native(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromLatin1(kSettingsOrganisation),
                           QString::fromLatin1(kSettingsApplication));
    return native.fileName();
}

CSettingsFile::CSettingsFile(QString path, CLogFile& log) : m_path(std::move(path)), m_log(log) {
    std::string error;
    qint64 size = 0;
    if (!ReadValues(m_path, m_values, size, error)) {
        m_log.LogMsg("Settings not read: %s", error.c_str());
    }
}

QString CSettingsFile::Text(const QString& key) const {
    return m_values.value(key).toString();
}

void CSettingsFile::SetText(const QString& key, const QString& text) {
    m_values.insert(key, text);
    m_changes[key] = text;
}

void CSettingsFile::Remove(const QString& key) {
    m_values.remove(key);
    m_changes[key] = std::nullopt;
}

bool CSettingsFile::Write() {
    std::string error;
    QVariantMap onDisk;
    qint64 sizeRead = 0;
    // A file that cannot be read is not replaced: the other user's keys in it would be lost.
    if (!ReadValues(m_path, onDisk, sizeRead, error)) return Failed(error);
    QVariantMap values = onDisk;
    for (const auto& [key, text] : m_changes) {
        if (text) {
            values.insert(key, *text);
        } else {
            values.remove(key);
        }
    }
    m_values = values;
    if (values != onDisk) {
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!QDir().mkpath(folder)) return Failed(Local(folder) + ": cannot make the folder");
        QByteArray text = SettingsIniText(values);
        // QSettings keeps every file it has read, process-wide, and reads one again only when
        // its size or modification time has changed. A new file of the same size written in the
        // same clock tick as the one just read would pass for it, and the next read in this
        // process would give the old values. A blank line at the end, which QSettings skips,
        // keeps the size apart.
        if (text.size() == sizeRead) text += '\n';
        const auto* data = reinterpret_cast<const std::uint8_t*>(text.constData());
        if (!WriteFileAtomically(Local(m_path),
                                 std::span(data, static_cast<std::size_t>(text.size())), error)) {
            return Failed(error);
        }
    }
    m_changes.clear();
    m_lastError.clear();
    return true;
}

bool CSettingsFile::Failed(const std::string& error) {
    m_lastError = error;
    m_log.LogMsg("Settings not saved: %s", error.c_str());
    return false;
}

}  // namespace corvane
