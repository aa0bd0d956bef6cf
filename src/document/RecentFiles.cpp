/*
 * Changes go to the list in memory first and to QSettings later: Add and Remove edit m_files and
 * start a timer, whose timeout rewrites all the stored entries. The settings are read once, during
 * construction, so m_files is what counts from then on.
 */
#include "document/RecentFiles.h"

#include <QFileInfo>

namespace corvane {

namespace {
constexpr const char* kGroup = "Recent File List";

QString EntryKey(int index) {
    return QStringLiteral("File%1").arg(index + 1);
}
// Entries are compared as text in this form; links are not resolved, so one file reached by two
// names gives two entries.
QString Absolute(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}
}  // namespace

CRecentFiles::CRecentFiles()
    : CRecentFiles(std::make_unique<QSettings>(kSettingsOrganisation, kSettingsApplication)) {}

CRecentFiles::CRecentFiles(const QString& iniPath)
    : CRecentFiles(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

CRecentFiles::CRecentFiles(std::unique_ptr<QSettings> settings) : m_pSettings(std::move(settings)) {
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(kWriteDelayMs);
    QObject::connect(&m_writeTimer, &QTimer::timeout, [this] { Write(); });
    Load();
}

CRecentFiles::~CRecentFiles() {
    if (m_writeTimer.isActive()) Write();
}

void CRecentFiles::Add(const QString& path) {
    const QString entry = Absolute(path);
    m_files.removeAll(entry);
    m_files.prepend(entry);
    while (m_files.size() > kMaxEntries) m_files.removeLast();
    // Starting a running timer begins the delay again, so quick changes in a row share one write.
    m_writeTimer.start();
}

void CRecentFiles::Remove(const QString& path) {
    if (m_files.removeAll(Absolute(path)) > 0) m_writeTimer.start();
}

void CRecentFiles::Load() {
    m_pSettings->beginGroup(kGroup);
    for (int i = 0; i < kMaxEntries; ++i) {
        const QString entry = m_pSettings->value(EntryKey(i)).toString();
        // Gaps close up: with only File1 and File3 stored, they load as indices 0 and 1.
        if (!entry.isEmpty() && !m_files.contains(entry)) m_files.append(entry);
    }
    m_pSettings->endGroup();
}

void CRecentFiles::Write() {
    // Half a second after the change and at the end at the latest, so a crash later in the
    // session keeps the list.
    m_writeTimer.stop();
    m_pSettings->beginGroup(kGroup);
    for (int i = 0; i < kMaxEntries; ++i) {
        if (i < m_files.size()) {
            m_pSettings->setValue(EntryKey(i), m_files[i]);
        } else {
            // Without this, a removed file's old key would bring it back at the next Load.
            m_pSettings->remove(EntryKey(i));
        }
    }
    m_pSettings->endGroup();
    m_pSettings->sync();
}

}  // namespace corvane
