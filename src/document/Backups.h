#pragma once
// Backups of a setup, kept before a configuration read from the controller replaces it or
// when a quit request from outside ends the program with unsaved changes: one .cvc file per
// backup in the per-user backups folder, named after the setup, the local time and why it
// was kept: "NAME_YYYY-MM-DD_HH-MM-SS[-N][.REASON].cvc" ("-2", "-3", ... when that name is
// taken; no reason tag for a backup before Get Configuration, the first kind there was).

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/Setup.h"

namespace corvane {

class CCvcconfigDoc;

// Why a backup was kept. A new kind gets a row in the table of tags and texts in Backups.cpp.
enum class BackupReason {
    kBeforeGetConfiguration,  // the setup as it stood before a configuration read replaced it
    kQuitWithUnsavedChanges,  // a quit request from outside while the setup was not saved
};

struct BackupInfo {
    std::string path;
    std::string setupName;
    std::time_t time = 0;  // from the file name, local time
    int sequence = 1;      // 1, or the n of "-n"
    BackupReason reason = BackupReason::kBeforeGetConfiguration;
};

// Why the backup was kept, for a list: "kept before Get Configuration replaced it", "kept at
// a quit with unsaved changes".
std::string BackupReasonText(BackupReason reason);

// The document's title without ".cvc"; "Untitled" for a setup never saved. Characters a file
// name cannot hold become '_'.
std::string BackupSetupName(const CCvcconfigDoc& doc);

// Writes the setup (all or nothing) under a name not yet used. On success savedPath holds
// the file's path; on failure error names the file and the reason.
bool SaveBackup(const std::string& folder, const std::string& setupName, const CSetup& setup,
                std::time_t when, std::string& savedPath, std::string& error,
                BackupReason reason = BackupReason::kBeforeGetConfiguration);

// Every backup in the folder, newest first (files of other names are left out).
std::vector<BackupInfo> ListBackups(const std::string& folder);

// For a list: "NAME  YYYY-MM-DD HH:MM:SS", with " (n)" for a second backup in one second.
std::string BackupLabel(const BackupInfo& backup);
// The same followed by two spaces and the reason's text.
std::string BackupListText(const BackupInfo& backup);
// "YYYY-MM-DD HH:MM:SS" of the backup's local time.
std::string BackupTimeText(const BackupInfo& backup);

// The name a setup file's backups carry: its file name without ".cvc", as BackupSetupName.
std::string BackupSetupNameOfPath(const std::string& setupPath);
// The newest backup kept at a quit with unsaved changes for the setup file at setupPath that
// is newer than the file (any such backup when the file does not exist); none otherwise.
std::optional<BackupInfo> NewerQuitBackup(const std::string& folder, const std::string& setupPath);

}  // namespace corvane

namespace corvane {

// A "before apply" hook for the application services: saves the document's setup, as it
// stands, to folder() at clock(), and tells report(true, path) or report(false, error). The
// apply goes on either way.
using BackupReport = std::function<void(bool saved, const std::string& pathOrError)>;
std::function<void(const CCvcconfigDoc&)> MakeBackupHook(std::function<std::string()> folder,
                                                         std::function<std::time_t()> clock,
                                                         BackupReport report);

}  // namespace corvane
