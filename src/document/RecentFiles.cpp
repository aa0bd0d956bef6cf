#include "document/RecentFiles.h"

#include <QFileInfo>

namespace corvane {

namespace {
constexpr const char* kGroup = "Recent File List";

QString EntryKey(int index) {
    return QStringLiteral("File%1").arg(index + 1);
}
QString Absolute(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}
}  // namespace

CRecentFiles::CRecentFiles()
    : m_pSettings(std::make_unique<QSettings>(kSettingsOrganisation, kSettingsApplication)) {
    Load();
}

CRecentFiles::CRecentFiles(const QString& iniPath)
    : m_pSettings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {
    Load();
}

void CRecentFiles::Add(const QString& path) {
    const QString entry = Absolute(path);
    m_files.removeAll(entry);
    m_files.prepend(entry);
    while (m_files.size() > kMaxEntries) m_files.removeLast();
    Save();
}

void CRecentFiles::Remove(const QString& path) {
    if (m_files.removeAll(Absolute(path)) > 0) Save();
}

void CRecentFiles::Load() {
    m_pSettings->beginGroup(kGroup);
    for (int i = 0; i < kMaxEntries; ++i) {
        const QString entry = m_pSettings->value(EntryKey(i)).toString();
        if (!entry.isEmpty() && !m_files.contains(entry)) m_files.append(entry);
    }
    m_pSettings->endGroup();
}

void CRecentFiles::Save() {
    // Written at once, so a crash later in the session keeps the list.
    m_pSettings->beginGroup(kGroup);
    for (int i = 0; i < kMaxEntries; ++i) {
        if (i < m_files.size()) {
            m_pSettings->setValue(EntryKey(i), m_files[i]);
        } else {
            m_pSettings->remove(EntryKey(i));
        }
    }
    m_pSettings->endGroup();
    m_pSettings->sync();
}

}  // namespace corvane
