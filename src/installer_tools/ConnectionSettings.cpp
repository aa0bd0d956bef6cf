/*
 * Translates the connection choice between its forms: words in the settings file, a label for the
 * user, the core's device choice and a device backend. Load and Save work on the same two entries,
 * and whatever Load cannot use becomes Automatic. The conversions likewise fall back to Automatic
 * after their switch.
 */
#include "installer_tools/ConnectionSettings.h"

#include <QCoreApplication>

#include "log/LogFile.h"
#include "platform/D2xx.h"

namespace corvane {

namespace {

const char* const kKindKey = "Connection/Kind";
const char* const kPathKey = "Connection/Port";

}  // namespace

// Delegates to the other constructor, so both kinds of settings log to g_LogFile.
CConnectionSettings::CConnectionSettings() : CConnectionSettings(CSettingsFile::UserPath()) {}

CConnectionSettings::CConnectionSettings(const QString& iniPath) : m_file(iniPath, g_LogFile) {}

ConnectionChoice CConnectionSettings::Load() const {
    const QString kind = m_file.Text(QLatin1String(kKindKey));
    const QString path = m_file.Text(QLatin1String(kPathKey));
    if (kind == QLatin1String("simulator")) return {ConnectionChoice::kSimulator, {}};
    // A port entry without a path is no use and falls through to Automatic, as a missing or
    // unknown kind does.
    if (kind == QLatin1String("port") && !path.isEmpty()) return {ConnectionChoice::kPort, path};
    return {};
}

// Each case settles both entries, removing the path where the kind has none, so no earlier port
// stays behind. The file is written once, after both are in step.
bool CConnectionSettings::Save(const ConnectionChoice& choice) {
    switch (choice.kind) {
        case ConnectionChoice::kSimulator:
            m_file.SetText(QLatin1String(kKindKey), QStringLiteral("simulator"));
            m_file.Remove(QLatin1String(kPathKey));
            break;
        case ConnectionChoice::kPort:
            m_file.SetText(QLatin1String(kKindKey), QStringLiteral("port"));
            m_file.SetText(QLatin1String(kPathKey), choice.path);
            break;
        case ConnectionChoice::kAutomatic:
            m_file.SetText(QLatin1String(kKindKey), QStringLiteral("automatic"));
            m_file.Remove(QLatin1String(kPathKey));
            break;
    }
    return m_file.Write();
}

QString ConnectionText(const ConnectionChoice& choice) {
    switch (choice.kind) {
        case ConnectionChoice::kSimulator:
            return QCoreApplication::translate("Connection", "Simulator");
        case ConnectionChoice::kPort:
            return choice.path;
        case ConnectionChoice::kAutomatic:
            break;
    }
    return QCoreApplication::translate("Connection", "Automatic (first FTDI serial port)");
}

DeviceChoice ToDeviceChoice(const ConnectionChoice& choice) {
    switch (choice.kind) {
        case ConnectionChoice::kSimulator:
            return {DeviceChoice::kSimulator, {}};
        case ConnectionChoice::kPort:
            // toStdString gives UTF-8 and FromDeviceChoice reads UTF-8, so a path with letters
            // beyond ASCII survives the way there and back.
            return {DeviceChoice::kPort, choice.path.toStdString()};
        case ConnectionChoice::kAutomatic:
            break;
    }
    return {};
}

ConnectionChoice FromDeviceChoice(const DeviceChoice& choice) {
    switch (choice.kind) {
        case DeviceChoice::kSimulator:
            return {ConnectionChoice::kSimulator, {}};
        case DeviceChoice::kPort:
            return {ConnectionChoice::kPort, QString::fromUtf8(choice.path)};
        case DeviceChoice::kAutomatic:
            break;
    }
    return {};
}

std::unique_ptr<ID2xx> MakeDevice(const ConnectionChoice& choice) {
    // The converted argument selects the overload for DeviceChoice; passing choice itself would
    // call this function again without end.
    return MakeDevice(ToDeviceChoice(choice));
}

}  // namespace corvane
