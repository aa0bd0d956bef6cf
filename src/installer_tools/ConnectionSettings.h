#pragma once
// The connection the installer chose (Zone Setup > Connection...), kept in the per-user
// settings file (lifecycle/SettingsFile) under [Connection], Kind and Port: automatic (the
// first FTDI serial port, the default), a port by path, or the built-in simulator; and the
// device backend each stands for.

#include <QString>
#include <memory>

#include "lifecycle/SettingsFile.h"
#include "sim/DeviceChoice.h"

namespace corvane {

class ID2xx;

struct ConnectionChoice {
    enum Kind { kAutomatic, kPort, kSimulator };
    Kind kind = kAutomatic;
    QString path;  // kPort only

    bool operator==(const ConnectionChoice&) const = default;
};

class CConnectionSettings {
  public:
    // The user's settings.
    CConnectionSettings();
    // Settings kept in an INI file of its own (tests).
    explicit CConnectionSettings(const QString& iniPath);

    // The choice read at the start or saved since, also when its write failed.
    ConnectionChoice Load() const;
    // False when the file could not be written; the settings file has logged why.
    bool Save(const ConnectionChoice& choice);

  private:
    CSettingsFile m_file;
};

// "Automatic (first FTDI serial port)", the port's path ("/dev/serial/by-id/...", "COM3"),
// "Simulator".
QString ConnectionText(const ConnectionChoice& choice);

// The same choice as the core's device choice, and back.
DeviceChoice ToDeviceChoice(const ConnectionChoice& choice);
ConnectionChoice FromDeviceChoice(const DeviceChoice& choice);

// The backend for a choice: the tty backend on the first FTDI port or on the path, or the
// in-process simulated controller.
std::unique_ptr<ID2xx> MakeDevice(const ConnectionChoice& choice);

}  // namespace corvane
