#pragma once
// For the desktop program's tests: its state folder (log, backups) and its settings in a
// temporary home of the test's own, home/state and home/config, for the rest of the program.

#include <QTemporaryDir>
#include <QtGlobal>

namespace corvane::test {

// Points XDG_STATE_HOME and XDG_CONFIG_HOME into home; false when home could not be made.
inline bool UseHomeFolders(const QTemporaryDir& home) {
    if (!home.isValid()) return false;
    qputenv("XDG_STATE_HOME", (home.path() + "/state").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    return true;
}

}  // namespace corvane::test
