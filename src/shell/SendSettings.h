#pragma once
// How Send Configuration ends, kept in the per-user settings file (lifecycle/SettingsFile)
// under [Sending]: ReadBack, whether the configuration is read back and compared after the
// controller accepted it (on unless set to "false").

#include <QString>

#include "lifecycle/SettingsFile.h"

namespace corvane {

class CSendSettings {
  public:
    // The user's settings.
    CSendSettings();
    // Settings kept in an INI file of its own (tests).
    explicit CSendSettings(const QString& iniPath);

    bool ReadBack() const;
    // False when the file could not be written; the settings file has logged why.
    bool SetReadBack(bool readBack);

  private:
    CSettingsFile m_file;
};

}  // namespace corvane
