#include "lifecycle/RecentFiles.h"

#include <QFileInfo>

#include "log/LogFile.h"

namespace corvane {

namespace {
constexpr const char* kGroup = "Recent File List";

QString EntryKey(int index) {
    return QStringLiteral("%1/File%2").arg(QLatin1String(kGroup)).arg(index + 1);
}
QString Absolute(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}
}  // namespace

CRecentFiles::CRecentFiles() : CRecentFiles(CSettingsFile::UserPath()) {}

CRecentFiles::CRecentFiles(const QString& iniPath) : m_settings(iniPath, g_LogFile) {
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(kWriteDelayMs);
    QObject::connect(&m_writeTimer, &QTimer::timeout, [this] { Write(); });
    Load();
}

CRecentFiles::~CRecentFiles() {
    if (m_writeTimer.isActive() || m_settings.HasUnwrittenChanges()) Write();
}

void CRecentFiles::Add(const QString& path) {
    const QString entry = Absolute(path);
    m_files.removeAll(entry);
    m_files.prepend(entry);
    while (m_files.size() > kMaxEntries) m_files.removeLast();
    m_writeTimer.start();
}

void CRecentFiles::Remove(const QString& path) {
    if (m_files.removeAll(Absolute(path)) > 0) m_writeTimer.start();
}

void CRecentFiles::Load() {
    for (int i = 0; i < kMaxEntries; ++i) {
        const QString entry = m_settings.Text(EntryKey(i));
        if (!entry.isEmpty() && !m_files.contains(entry)) m_files.append(entry);
    }
}

void CRecentFiles::Write() {
    // Half a second after the change and at the end at the latest, so a crash later in the
    // session keeps the list. A failed write is reported by the settings file.
    m_writeTimer.stop();
    for (int i = 0; i < kMaxEntries; ++i) {
        if (i < m_files.size()) {
            m_settings.SetText(EntryKey(i), m_files[i]);
        } else {
            m_settings.Remove(EntryKey(i));
        }
    }
    m_settings.Write();
}

}  // namespace corvane
