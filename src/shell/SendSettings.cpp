/*
 * Stores the read-back choice as the text "true" or "false" in a settings file.
 */
#include "shell/SendSettings.h"

#include "log/LogFile.h"

namespace corvane {

namespace {
const char* const kReadBackKey = "Sending/ReadBack";
}  // namespace

CSendSettings::CSendSettings() : CSendSettings(CSettingsFile::UserPath()) {}

CSendSettings::CSendSettings(const QString& iniPath) : m_file(iniPath, g_LogFile) {}

bool CSendSettings::ReadBack() const {
    // Only the exact text "false" turns it off; "0" or "False" would still count as on.
    return m_file.Text(QLatin1String(kReadBackKey)) != QLatin1String("false");
}

bool CSendSettings::SetReadBack(bool readBack) {
    m_file.SetText(QLatin1String(kReadBackKey),
                   readBack ? QStringLiteral("true") : QStringLiteral("false"));
    return m_file.Write();
}

}  // namespace corvane
