#pragma once
// The connection the installer chose (Zone Setup > Connection...), kept in the per-user
// settings: automatic (the first FTDI serial port, the default), a port by path, or the
// built-in simulator; and the device backend each stands for.

#include <QString>
#include <memory>

class QSettings;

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
    // The program's settings (organisation and application of the running program).
    CConnectionSettings();
    // Settings of the caller's (tests); not owned.
    explicit CConnectionSettings(QSettings& settings);
    ~CConnectionSettings();

    ConnectionChoice Load() const;
    void Save(const ConnectionChoice& choice);

  private:
    std::unique_ptr<QSettings> m_pOwned;
    QSettings& m_settings;
};

// "Automatic (first FTDI serial port)", the port's path ("/dev/serial/by-id/...", "COM3"),
// "Simulator".
QString ConnectionText(const ConnectionChoice& choice);

// The backend for a choice: the tty backend on the first FTDI port or on the path, or the
// in-process simulated controller.
std::unique_ptr<ID2xx> MakeDevice(const ConnectionChoice& choice);

}  // namespace corvane
