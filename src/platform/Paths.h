#pragma once
// Per-user folders of the program. The activity log and the setup backups live in the user's
// state folder: $XDG_STATE_HOME (when set and absolute), else $HOME/.local/state, followed by
// "/RK7 Corvane Programmer"; on Windows %LOCALAPPDATA%\RK7 Corvane Programmer. Folders are
// created on demand, owner-only (0700 on POSIX systems); an existing state folder that another
// user owns or may write in is refused (PrivateFolder.h).

#include <string>

namespace corvane {

// The state folder, created with its parents when missing. On failure the path is still
// returned and *pError (when given) receives a text naming the folder and the reason;
// on success *pError is cleared.
std::string StateFolder(std::string* pError = nullptr);

// StateFolder() + "/backups", created on demand like the state folder (not inside a refused
// one).
std::string BackupsFolder(std::string* pError = nullptr);

// The desktop program's settings file where the system's own place for settings is not a
// file: on Windows StateFolder() + "\\settings.ini" (Qt would use the registry, which the
// program's safe writer cannot write). Empty on POSIX systems, where Qt's own file is used
// ($XDG_CONFIG_HOME/Kestrova/...). One implementation per platform.
std::string SettingsFileInStateFolder();

// The system's folder for per-user state, trailing separators dropped ($XDG_STATE_HOME or
// $HOME/.local/state; %LOCALAPPDATA%); StateFolder puts the program's folder in it. Empty when
// there is none, with *pWhy saying so. One implementation per platform.
std::string StateHome(std::string* pWhy);

// Creates path and its missing parents with the given mode. Returns an empty string on
// success, else a text naming the path and the reason.
std::string CreateFolders(const std::string& path, unsigned mode = 0700);

}  // namespace corvane
