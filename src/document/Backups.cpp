/*
 * Keeps setup backups as files whose names carry all that is known about them: setup name, local
 * time, sequence number and reason. SaveBackup builds such a name and ListBackups reads it back
 * with ParseBackupStem, so the two must change together or existing backups drop out of the list.
 * NewerQuitBackup relies on the newest-first order of that list. MakeBackupHook wraps SaveBackup
 * for use before a configuration is applied.
 */
#include "document/Backups.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "document/CvcconfigDoc.h"
#include "document/SetupFile.h"
#include "platform/LocalClock.h"
#include "platform/PrivateFolder.h"

namespace corvane {

namespace {

namespace fs = std::filesystem;

// The stamp's shape is also fixed by the length below, the scan in ParseStamp and the pattern in
// ParseBackupStem; a change here needs all of them.
constexpr const char* kStampFormat = "%Y-%m-%d_%H-%M-%S";
constexpr std::size_t kStampLength = 19;  // YYYY-MM-DD_HH-MM-SS

std::string Stamp(std::time_t when, const char* format) {
    const std::tm local = ToLocalTime(when);
    // strftime leaves the array's contents undefined when the result does not fit, and its return
    // value is not checked here, so a longer format needs a larger array.
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// Accepts exactly the six numbers. The final %c would make the scan return 7 if anything followed
// the seconds, and the length check rules out shortened fields.
bool ParseStamp(const std::string& text, std::time_t& when) {
    std::tm local{};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    if (text.size() != kStampLength ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d_%2d-%2d-%2d%c", &year, &month, &day, &hour, &minute,
                    &second, &tail) != 6)
        return false;
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets mktime work out whether daylight saving time applied at that moment; a fixed 0 would
    // put summer stamps an hour off.
    local.tm_isdst = -1;
    when = std::mktime(&local);
    return when != static_cast<std::time_t>(-1);
}

struct ReasonRow {
    BackupReason reason;
    const char* tag;  // in the file name after a dot; "" for none
    const char* text;
};

constexpr std::array<ReasonRow, 2> kReasons{{
    {BackupReason::kBeforeGetConfiguration, "", "kept before Get Configuration replaced it"},
    {BackupReason::kQuitWithUnsavedChanges, "quit", "kept at a quit with unsaved changes"},
}};

const ReasonRow& RowOf(BackupReason reason) {
    for (const ReasonRow& row : kReasons) {
        if (row.reason == reason) return row;
    }
    return kReasons[0];
}

// NAME_STAMP, NAME_STAMP-N, each perhaps followed by .TAG, without the extension. A tag this
// program does not know is not one of its backups.
bool ParseBackupStem(const std::string& stem, BackupInfo& info) {
    // Group 1 is the name, 2 the stamp, 4 the sequence number and 6 the tag.
    // "Hall_2027-01-03_14-02-11-2.quit" gives "Hall", the stamp, 2 and "quit". The name group is
    // greedy, so when a setup name itself contains a stamp, the last one counts as the backup's
    // time.
    static const std::regex pattern(
        R"(^(.+)_([0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2})(-([0-9]{1,3}))?(\.([a-z]+))?$)");
    std::smatch match;
    if (!std::regex_match(stem, match, pattern) || !ParseStamp(match[2].str(), info.time))
        return false;
    info.setupName = match[1].str();
    // The pattern allows at most three digits, so stoi cannot overflow; SaveBackup stops at 999 to
    // match.
    info.sequence = match[4].matched ? std::stoi(match[4].str()) : 1;
    const std::string tag = match[6].matched ? match[6].str() : std::string();
    const auto row = std::find_if(kReasons.begin(), kReasons.end(),
                                  [&](const ReasonRow& r) { return tag == r.tag; });
    if (row == kReasons.end()) return false;
    info.reason = row->reason;
    // Turns away "-0", which SaveBackup never writes.
    return info.sequence >= 1;
}

// Makes a title usable as the first part of a file name. "Hall.CVC" becomes "Hall", as the
// extension is compared in lower case, and a bare ".cvc" leaves nothing and becomes "Untitled".
std::string NameOfTitle(std::string name) {
    if (name.size() >= 4) {
        std::string extension = name.substr(name.size() - 4);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".cvc") name.resize(name.size() - 4);
    }
    if (name.empty()) return "Untitled";
    for (char& c : name) {
        // A slash would lead into another folder. Without the cast, bytes of UTF-8 letters could
        // be negative where char is signed, and would be replaced as control characters.
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
    }
    if (name == "." || name == "..") name = "Untitled";
    return name;
}

}  // namespace

std::string BackupReasonText(BackupReason reason) {
    return RowOf(reason).text;
}

std::string BackupSetupName(const CCvcconfigDoc& doc) {
    return NameOfTitle(doc.GetTitle());
}

std::string BackupSetupNameOfPath(const std::string& setupPath) {
    return NameOfTitle(fs::path(setupPath).filename().string());
}

bool SaveBackup(const std::string& folder, const std::string& setupName, const CSetup& setup,
                std::time_t when, std::string& savedPath, std::string& error, BackupReason reason) {
    // Only where no other user can plant a link in place of the next backup's name.
    if (std::string problem = PrivateFolderProblem(folder); !problem.empty()) {
        error = "cannot keep a backup in " + problem;
        return false;
    }
    const std::string base = setupName + "_" + Stamp(when, kStampFormat);
    std::error_code ignored;
    // Tries the plain name first, then "-2" up to "-999". The tag is part of the name tested, so
    // backups of different reasons made in the same second can both go without a number.
    for (int sequence = 1; sequence < 1000; ++sequence) {
        const std::string stem = sequence == 1 ? base : base + "-" + std::to_string(sequence);
        const std::string tag = RowOf(reason).tag;
        const fs::path path = fs::path(folder) / (stem + (tag.empty() ? "" : "." + tag) + ".cvc");
        if (fs::exists(path, ignored)) continue;
        // A failed write ends the search with the writer's error; only a name already taken leads
        // to the next number.
        if (!WriteSetupFile(path.string(), setup, error)) return false;
        savedPath = path.string();
        return true;
    }
    error = folder + ": too many backups named " + base;
    return false;
}

std::vector<BackupInfo> ListBackups(const std::string& folder) {
    std::vector<BackupInfo> backups;
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing: the loop ends and
    // the list holds what was found so far, perhaps nothing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() != ".cvc" || !it->is_regular_file(error)) continue;
        BackupInfo info;
        // stem() takes off only the final ".cvc", so a reason tag such as ".quit" is still there
        // for the parser.
        if (!ParseBackupStem(it->path().stem().string(), info)) continue;
        info.path = it->path().string();
        backups.push_back(std::move(info));
    }
    // Within one second the higher sequence number counts as newer. The path settles what is left,
    // so the order does not depend on how the folder is read.
    std::sort(backups.begin(), backups.end(), [](const BackupInfo& a, const BackupInfo& b) {
        if (a.time != b.time) return a.time > b.time;
        if (a.sequence != b.sequence) return a.sequence > b.sequence;
        return a.path < b.path;
    });
    return backups;
}

std::string BackupTimeText(const BackupInfo& backup) {
    return Stamp(backup.time, "%Y-%m-%d %H:%M:%S");
}

std::string BackupLabel(const BackupInfo& backup) {
    std::string label = backup.setupName + "  " + BackupTimeText(backup);
    if (backup.sequence > 1) label += " (" + std::to_string(backup.sequence) + ")";
    return label;
}

std::string BackupListText(const BackupInfo& backup) {
    return BackupLabel(backup) + "  " + BackupReasonText(backup.reason);
}

std::optional<BackupInfo> NewerQuitBackup(const std::string& folder, const std::string& setupPath) {
    std::error_code error;
    // Stays empty when the file's time cannot be read, as for a deleted setup; the newest quit
    // backup of that name is then returned whatever its age.
    std::optional<std::time_t> fileTime;
    const auto written = fs::last_write_time(setupPath, error);
    if (!error) {
        using std::chrono::system_clock;
        fileTime = system_clock::to_time_t(std::chrono::time_point_cast<system_clock::duration>(
            std::chrono::file_clock::to_sys(written)));
    }
    const std::string name = BackupSetupNameOfPath(setupPath);
    // Newest first: the first that fits is the one to name.
    for (const BackupInfo& backup : ListBackups(folder)) {
        if (backup.reason != BackupReason::kQuitWithUnsavedChanges || backup.setupName != name)
            continue;
        // The rest of the list is no newer than this one, so the search can end here. A backup
        // from the same second as the file does not count as newer.
        if (fileTime && backup.time <= *fileTime) return std::nullopt;
        return backup;
    }
    return std::nullopt;
}

}  // namespace corvane

namespace corvane {

std::function<void(const CCvcconfigDoc&)> MakeBackupHook(std::function<std::string()> folder,
                                                         std::function<std::time_t()> clock,
                                                         BackupReport report) {
    // The folder and the clock are asked at each backup, not when the hook is made, so a folder
    // changed later takes effect. Both must be callable; only the report may be left empty.
    return [folder = std::move(folder), clock = std::move(clock),
            report = std::move(report)](const CCvcconfigDoc& doc) {
        std::string path, error;
        const bool saved =
            SaveBackup(folder(), BackupSetupName(doc), doc.Setup(), clock(), path, error);
        if (report) report(saved, saved ? path : error);
    };
}

}  // namespace corvane
