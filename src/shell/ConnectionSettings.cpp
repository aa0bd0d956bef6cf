/*
 * Converts a connection choice to and from two stored values, to the text shown for it, and to the
 * device backend that serves it. The kind is stored as a word and the port path beside it, so the
 * words in Load and Save must stay the same. Automatic is the fallback throughout.
 */
#include "shell/ConnectionSettings.h"

#include <QCoreApplication>
#include <QSettings>

#include "platform/SerialD2xx.h"
#include "sim/SimulatedD2xx.h"

namespace corvane {

namespace {

const char* const kKindKey = "Connection/Kind";
const char* const kPathKey = "Connection/Port";

}  // namespace

// m_settings binds to the object m_pOwned holds, so m_pOwned must stay declared first in the
// class.
CConnectionSettings::CConnectionSettings()
    : m_pOwned(std::make_unique<QSettings>(QCoreApplication::organizationName(),
                                           QCoreApplication::applicationName())),
      m_settings(*m_pOwned) {}

// m_pOwned stays null here, and the caller's settings must outlive this object.
CConnectionSettings::CConnectionSettings(QSettings& settings) : m_settings(settings) {}

CConnectionSettings::~CConnectionSettings() = default;

// Anything else gives the automatic default: the stored word "automatic", no entry at all, an
// unknown word, or "port" with an empty path.
ConnectionChoice CConnectionSettings::Load() const {
    const QString kind = m_settings.value(QLatin1String(kKindKey)).toString();
    const QString path = m_settings.value(QLatin1String(kPathKey)).toString();
    if (kind == QLatin1String("simulator")) return {ConnectionChoice::kSimulator, {}};
    if (kind == QLatin1String("port") && !path.isEmpty()) return {ConnectionChoice::kPort, path};
    return {};
}

// The path is removed for kinds that have none. Saving "COM3" and then the simulator leaves the
// kind "simulator" and no port entry.
void CConnectionSettings::Save(const ConnectionChoice& choice) {
    switch (choice.kind) {
        case ConnectionChoice::kSimulator:
            m_settings.setValue(QLatin1String(kKindKey), QStringLiteral("simulator"));
            m_settings.remove(QLatin1String(kPathKey));
            break;
        case ConnectionChoice::kPort:
            m_settings.setValue(QLatin1String(kKindKey), QStringLiteral("port"));
            m_settings.setValue(QLatin1String(kPathKey), choice.path);
            break;
        case ConnectionChoice::kAutomatic:
            m_settings.setValue(QLatin1String(kKindKey), QStringLiteral("automatic"));
            m_settings.remove(QLatin1String(kPathKey));
            break;
    }
    // Writes the change out now instead of leaving it to QSettings' own later sync.
    m_settings.sync();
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

// Makes a new backend on each call, owned by the caller. Automatic leaves the switch and calls
// MakeSerialD2xx without a path.
std::unique_ptr<ID2xx> MakeDevice(const ConnectionChoice& choice) {
    switch (choice.kind) {
        case ConnectionChoice::kSimulator:
            return std::make_unique<CSimulatedD2xx>();
        case ConnectionChoice::kPort:
            return MakeSerialD2xx(choice.path.toStdString());
        case ConnectionChoice::kAutomatic:
            break;
    }
    return MakeSerialD2xx();
}

}  // namespace corvane
