#pragma once
// Backups of a setup, kept before a configuration read from the controller replaces it:
// one .cvc file per backup in the per-user backups folder, named after the setup and the
// local time, "NAME_YYYY-MM-DD_HH-MM-SS.cvc" (with "-2", "-3", ... when that name is taken).

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "document/Setup.h"

namespace corvane {

class CCvcconfigDoc;

struct BackupInfo {
    std::string path;
    std::string setupName;
    std::time_t time = 0;  // from the file name, local time
    int sequence = 1;      // 1, or the n of "-n"
};

// The document's title without ".cvc"; "Untitled" for a setup never saved. Characters a file
// name cannot hold become '_'.
std::string BackupSetupName(const CCvcconfigDoc& doc);

// Writes the setup (all or nothing) under a name not yet used. On success savedPath holds
// the file's path; on failure error names the file and the reason.
bool SaveBackup(const std::string& folder, const std::string& setupName, const CSetup& setup,
                std::time_t when, std::string& savedPath, std::string& error);

// Every backup in the folder, newest first (files of other names are left out).
std::vector<BackupInfo> ListBackups(const std::string& folder);

// For a list: "NAME  YYYY-MM-DD HH:MM:SS", with " (n)" for a second backup in one second.
std::string BackupLabel(const BackupInfo& backup);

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
