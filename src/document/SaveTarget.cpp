/*
 * Finds the file a save may write by looking up one name at a time and following symbolic links by
 * hand. In ResolveSaveTarget a link replaces the current name and sends the loop round again,
 * while any other kind of entry ends it with a target or a refusal. Two lambdas build the error
 * text and return false, so each refusal is a single return statement. The target is set only on
 * the two paths that succeed.
 */
#include "document/SaveTarget.h"

#include <filesystem>

#include "platform/FileSystem.h"
#include "platform/SystemError.h"

namespace corvane {

namespace {

// The system's own limit on links followed in one look-up.
constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& path) {
    // A bare name such as "a.cfg" has no parent part; "." stands for the working folder, so the
    // callers get a usable folder name.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

const char* KindText(fsys::EntryKind kind) {
    switch (kind) {
        case fsys::EntryKind::kCharDevice:
        case fsys::EntryKind::kBlockDevice:
            return "a device";
        case fsys::EntryKind::kFifo:
            return "a FIFO (named pipe)";
        case fsys::EntryKind::kSocket:
            return "a socket";
        default:
            return "not a regular file";
    }
}

}  // namespace

bool ResolveSaveTarget(const std::string& path, SaveTarget& target, std::string& error) {
    // Messages open with the name the caller gave, even when the trouble lies at the end of a
    // chain of links.
    const std::string prefix = path + ": cannot save the file";
    const auto failStep = [&](const std::string& step, int code) {
        error = prefix + " (" + step + "): " + SystemErrorText(code);
        return false;
    };
    const auto refuse = [&](const std::string& reason) {
        error = prefix + ": " + reason;
        return false;
    };
    if (path.empty()) {
        error = "cannot save a file without a name";
        return false;
    }

    std::string current = path;
    // No end condition is needed: each case returns except a followed link, and the hop check
    // bounds those.
    for (int hops = 0;; ++hops) {
        fsys::EntryInfo info;
        if (const int code = fsys::LookUpEntry(current, info); code != 0)
            return failStep("looking it up", code);
        // Tells the user how the entry was reached: "it is a device" for the name itself, "it
        // leads to /dev/null, a device" after a link.
        const std::string via = hops == 0 ? "it is " : "it leads to " + current + ", ";
        switch (info.kind) {
            case fsys::EntryKind::kMissing:
                if (hops > 0)
                    return refuse("it is a symbolic link to " + current +
                                  ", which does not exist; the link is not followed");
                target = {current, std::nullopt};
                return true;
            case fsys::EntryKind::kFolder:
                return refuse("the name is a folder");
            case fsys::EntryKind::kLink: {
                // The kernel's protected-symlinks rule: in a folder where others may add
                // names, follow only a link of the user's own, root's or the folder owner's.
                if (!info.ownedByUserOrAdmin && !info.ownedByFolderOwner &&
                    fsys::IsSharedFolder(FolderOf(current)))
                    return refuse("the symbolic link " + current +
                                  " belongs to another user in a shared folder and is not "
                                  "followed");
                // Links met at hops 0 to 39 are followed, the next one is refused. This also ends
                // a loop such as a to b to a, since visited names are not remembered.
                if (hops >= kMaxLinkHops)
                    return refuse("its symbolic links lead round in a loop or too far");
                std::string linkText;
                if (const int code = fsys::ReadLink(current, linkText); code != 0)
                    return failStep("reading the symbolic link", code);
                const std::filesystem::path next(linkText);
                // A relative link counts from the folder that holds it, not the working folder:
                // /home/u/a.cfg pointing to ../b.cfg gives /home/u/../b.cfg. The ".." is left for
                // the system to resolve, as cutting it out of the text would go wrong where a
                // folder is itself a link.
                current = next.is_absolute()
                              ? linkText
                              : (std::filesystem::path(FolderOf(current)) / next).string();
                continue;
            }
            case fsys::EntryKind::kRegular:
                // The kernel's protected-regular rule: a file in a shared folder that belongs
                // to someone else was perhaps put there for this user to write into.
                if (!info.ownedByUserOrAdmin && !info.ownedByFolderOwner &&
                    fsys::IsSharedFolder(FolderOf(current)))
                    return refuse(via +
                                  "a file of another user in a shared folder; it is not "
                                  "replaced (save under another name)");
                if (const int code = fsys::CheckWritable(current); code != 0)
                    return failStep("opening it for writing", code);
                // Passes on current, not path, so the caller gets the file itself and not a link
                // to it.
                target = {current, info.permissions};
                return true;
            default:
                return refuse(via + KindText(info.kind) +
                              ", not a regular file; it is never replaced");
        }
    }
}

}  // namespace corvane
