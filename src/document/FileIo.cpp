/*
 * Wraps the platform's file calls so that callers get a bool and one line of error text. A read
 * turns each outcome into its own wording. A write first resolves where the data really goes, then
 * replaces that file and words a failure by the step that was reached.
 */
#include "document/FileIo.h"

#include <filesystem>

#include "document/SaveTarget.h"
#include "platform/FileSystem.h"
#include "platform/SystemError.h"

namespace corvane {

namespace {

// The texts continue a line that starts with the path, as in "setup.cvc: is a folder, not a file".
std::string NotRegularText(fsys::EntryKind kind) {
    switch (kind) {
        case fsys::EntryKind::kFolder:
            return "is a folder, not a file";
        case fsys::EntryKind::kCharDevice:
        case fsys::EntryKind::kBlockDevice:
            return "is a device, not a file";
        case fsys::EntryKind::kFifo:
            return "is a FIFO (named pipe), not a file";
        case fsys::EntryKind::kSocket:
            return "is a socket, not a file";
        default:
            return "is not a regular file";
    }
}

const char* StepText(fsys::ReplaceStep step) {
    switch (step) {
        case fsys::ReplaceStep::kCreatingTemporary:
            return "creating a temporary file";
        case fsys::ReplaceStep::kWriting:
            return "writing";
        case fsys::ReplaceStep::kSettingPermissions:
            return "setting permissions";
        case fsys::ReplaceStep::kFlushing:
            return "flushing to disk";
        case fsys::ReplaceStep::kClosing:
            return "closing";
        case fsys::ReplaceStep::kReplacing:
            return "replacing the old file";
    }
    // Reached only for a value outside the cases above, so the caller never gets a null pointer.
    return "saving";
}

std::string FolderText(const std::string& path) {
    // A bare "setup.cvc" has no parent, which gives "the current folder"; "/data/setup.cvc" gives
    // "the folder /data".
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "the current folder" : "the folder " + folder;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   std::size_t maxBytes) {
    const fsys::ReadResult result = fsys::ReadRegularFile(path, maxBytes, bytes);
    switch (result.outcome) {
        case fsys::ReadOutcome::kRead:
            // A successful read leaves error as it was, so callers must go by the result and not
            // by the text.
            return true;
        case fsys::ReadOutcome::kOpenFailed:
            error = path + ": cannot open the file: " + SystemErrorText(result.error);
            break;
        case fsys::ReadOutcome::kNotRegular:
            error = path + ": " + NotRegularText(result.kind);
            break;
        case fsys::ReadOutcome::kTooLarge:
            // A size of 0 means the size is not known. With the default limit the text reads
            // "(70000000 bytes, at most 67108864)" for a known size and "(more than 67108864
            // bytes)" otherwise.
            error = path + ": the file is too large (" +
                    (result.size > 0 ? std::to_string(result.size) + " bytes, at most "
                                     : std::string("more than ")) +
                    std::to_string(maxBytes) + (result.size > 0 ? ")" : " bytes)");
            break;
        case fsys::ReadOutcome::kReadFailed:
            error = path + ": cannot read the file: " + SystemErrorText(result.error);
            break;
    }
    return false;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& error) {
    SaveTarget target;
    // target.path can differ from path when path is a symbolic link. The write and the folder text
    // use the target, while the messages built below start with the path the caller gave.
    if (!ResolveSaveTarget(path, target, error)) return false;
    fsys::ReplaceStep step{};
    const int code = fsys::ReplaceWithNewFile(target.path, bytes, target.permissions, step);
    if (code == 0) return true;
    // Both conditions are needed: only a denial while creating the temporary file points at the
    // folder. A denial at a later step gets the general text, for example "setup.cvc: cannot save
    // the file (writing): " and the system's reason.
    if (step == fsys::ReplaceStep::kCreatingTemporary && fsys::IsAccessDenied(code)) {
        // The file itself may well be writable; the folder is what stops the save.
        error = path + ": cannot save the file: " + FolderText(target.path) +
                " must be writable to save here, since the new file is written beside the old "
                "one and then takes its place (" +
                SystemErrorText(code) + ")";
        return false;
    }
    error = path + ": cannot save the file (" + StepText(step) + "): " + SystemErrorText(code);
    return false;
}

}  // namespace corvane
