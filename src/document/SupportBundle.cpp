/*
 * Gathers an installer's files and descriptions in memory, then packs them into one ZIP.
 * CollectSupportBundle passes one SupportBundleContents through the helpers, which append what
 * they could read to entries and a reason to leftOut for what they could not, so one unreadable
 * file does not stop the rest. Manifest reads both lists, so it has to run after everything else
 * is collected.
 */
#include "document/SupportBundle.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "document/FileIo.h"
#include "document/InstallationRecord.h"
#include "document/Sha256.h"
#include "platform/FileSystem.h"
#include "platform/LocalClock.h"
#include "platform/SystemDescription.h"
#include "platform/SystemError.h"
#include "product/Product.h"

namespace corvane {

namespace {

namespace fs = std::filesystem;

constexpr std::time_t kDay = 24 * 60 * 60;

std::string UtcText(std::time_t when) {
    const std::tm utc = ToUtcTime(when);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string FileName(const std::string& path) {
    return fs::path(path).filename().string();
}

// A file of the state folder: a regular file there itself, never what a link points at.
bool ReadOwnFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
    fsys::EntryInfo info;
    if (const int error = fsys::LookUpEntry(path, info); error != 0) {
        why = SystemErrorText(error);
        return false;
    }
    // A lookup that finds nothing returns 0 and reports kMissing, so absence is told apart from a
    // failed lookup.
    if (info.kind == fsys::EntryKind::kMissing) {
        why = "not there";
        return false;
    }
    if (info.kind != fsys::EntryKind::kRegular) {
        why = info.kind == fsys::EntryKind::kLink ? "a symbolic link, not the program's own file"
                                                  : "not a regular file";
        return false;
    }
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) {
        why = error;
        return false;
    }
    return true;
}

std::int64_t ModifiedTime(const std::string& path, std::time_t fallback) {
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    if (error) return fallback;
    // The file clock may count from another epoch than system_clock, so only the file's distance
    // from now is carried over: a file written 60 s ago becomes the system time less 60 s.
    const auto system = std::chrono::time_point_cast<std::chrono::seconds>(
        written - fs::file_time_type::clock::now() + std::chrono::system_clock::now());
    return system.time_since_epoch().count();
}

// A .txt file that cannot be read is listed in leftOut whatever its age, because the age is looked
// at only after the read.
void AddLogs(const SupportBundleInput& input, SupportBundleContents& out) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(input.stateFolder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().extension() == ".txt") names.push_back(it->path().filename().string());
    }
    // The error may come from opening the folder or from a step part way through it; names found
    // before that are still read.
    if (error) out.leftOut.push_back("logs: " + error.message());
    std::sort(names.begin(), names.end());
    // 14 days of 86400 s are 1209600 s; a log exactly that old still goes in, as the test below is
    // a strict less-than.
    const std::time_t oldest = input.now - kBundleLogDays * kDay;
    for (const std::string& name : names) {
        const std::string path = (fs::path(input.stateFolder) / name).string();
        std::vector<std::uint8_t> bytes;
        std::string why;
        if (!ReadOwnFile(path, bytes, why)) {
            out.leftOut.push_back("logs/" + name + ": " + why);
            continue;
        }
        // With now as the fallback, a log whose time cannot be read counts as new and is kept.
        const std::int64_t modified = ModifiedTime(path, input.now);
        if (modified < oldest) continue;  // older than the bundle's days: not asked for
        out.entries.push_back({"logs/" + name, std::move(bytes), modified});
    }
}

void AddOwnFile(const std::string& path, const std::string& name, std::time_t now,
                SupportBundleContents& out) {
    if (path.empty()) return;
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!ReadOwnFile(path, bytes, why)) {
        out.leftOut.push_back(name + ": " + why);
        return;
    }
    out.entries.push_back({name, std::move(bytes), ModifiedTime(path, now)});
}

// Adds up to two entries, each depending on its own input, so a setup file that cannot be read
// still leaves the unsaved setup in the bundle.
void AddSetup(const SupportBundleInput& input, SupportBundleContents& out) {
    const std::string name = input.setupPath.empty() ? "untitled.cvc" : FileName(input.setupPath);
    if (!input.setupPath.empty()) {
        // The one file from outside the state folder, as the installer named or opened it.
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (ReadWholeFile(input.setupPath, bytes, error)) {
            out.entries.push_back(
                {"setup/" + name, std::move(bytes), ModifiedTime(input.setupPath, input.now)});
        } else {
            out.leftOut.push_back("setup/" + name + ": " + error);
        }
    }
    if (!input.unsavedSetup.empty()) {
        // "house.cvc" gives "setup/house (unsaved).cvc"; with no path the entry is "setup/untitled
        // (unsaved).cvc".
        const std::string stem = fs::path(name).stem().string();
        out.entries.push_back({"setup/" + stem + " (unsaved).cvc", input.unsavedSetup, input.now});
    }
}

// Describes the entries as they are at the call, so bundle.txt itself is not listed: its text
// could not hold its own hash.
std::string Manifest(const SupportBundleInput& input, const SupportBundleContents& contents) {
    std::string text;
    text += std::string(kApplicationTitle) + " support bundle\n";
    text += "Program: " + input.program + " " + kVersionText + "\n";
    text += "Build: " + BuildDescription() + "\n";
    text += "Platform: " + SystemDescription() + "\n";
    text += "Made: " + UtcText(input.now) + "\n";
    text += "State folder: " + input.stateFolder + "\n";
    text += "Setup: " + (input.setupPath.empty() ? std::string("(none named)") : input.setupPath) +
            "\n";
    text += "Logs: the last " + std::to_string(kBundleLogDays) + " days\n\nFiles (SHA-256):\n";
    for (const ZipEntry& entry : contents.entries) {
        text += "  " + entry.name + "  " + std::to_string(entry.bytes.size()) + " bytes  " +
                Sha256Hex(entry.bytes) + "\n";
    }
    text += "\nLeft out:\n";
    if (contents.leftOut.empty()) text += "  nothing\n";
    for (const std::string& line : contents.leftOut) text += "  " + line + "\n";
    return text;
}

}  // namespace

std::string BuildDescription() {
    // __VERSION__ must be a string literal, as GCC and Clang define it, for it to join the text
    // before it at compile time.
    std::string text = "compiler " __VERSION__;
#ifdef NDEBUG
    text += ", release";
#else
    text += ", debug";
#endif
    return text;
}

SupportBundleContents CollectSupportBundle(const SupportBundleInput& input) {
    SupportBundleContents contents;
    AddLogs(input, contents);
    AddOwnFile((fs::path(input.stateFolder) / "installations.json").string(), "installations.json",
               input.now, contents);
    if (!input.settingsPath.empty())
        AddOwnFile(input.settingsPath, "settings/" + FileName(input.settingsPath), input.now,
                   contents);
    AddSetup(input, contents);
    contents.entries.push_back({"ports.txt", Bytes(input.portsText), input.now});
    // The manifest is built in full before insert changes the vector, then goes to the front so
    // that it is the first entry.
    contents.entries.insert(contents.entries.begin(),
                            ZipEntry{"bundle.txt", Bytes(Manifest(input, contents)), input.now});
    return contents;
}

bool WriteSupportBundle(const std::string& path, const SupportBundleInput& input,
                        std::string& error, std::vector<std::string>* listing) {
    const SupportBundleContents contents = CollectSupportBundle(input);
    std::vector<std::uint8_t> archive;
    // The archive is complete in memory before path is touched, so a failure to make it leaves any
    // file there as it was.
    if (!MakeZip(contents.entries, archive, error)) return false;
    if (!WriteFileAtomically(path, archive, error)) return false;
    if (listing != nullptr) {
        listing->clear();
        for (const ZipEntry& entry : contents.entries) listing->push_back(entry.name);
    }
    return true;
}

}  // namespace corvane
