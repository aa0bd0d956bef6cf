/*
 * Takes the setup last recorded for these serial numbers and returns it only after its file hash
 * and its contents both match what the controller holds.
 */
#include "protocol/RecordedSetup.h"

#include <filesystem>

#include "document/ControllerChanges.h"
#include "document/InstallationRecord.h"
#include "document/SetupFile.h"
#include "protocol/SafeSend.h"

namespace corvane {

std::optional<RecordedSetup> LastSentMatching(const std::string& recordPath,
                                              const std::vector<std::string>& serials,
                                              const CSetup& held) {
    if (serials.empty() || recordPath.empty()) return std::nullopt;
    CInstallationRecord record(recordPath);
    std::string error;
    const SentSetup* last = record.Load(error) ? record.LastSent(serials) : nullptr;
    // FileSha256 gives an empty string for an unreadable file, so an empty recorded hash is
    // refused first; otherwise two empty strings would count as a match.
    if (last == nullptr || last->sha256.empty() || FileSha256(last->path) != last->sha256)
        return std::nullopt;
    RecordedSetup recorded;
    // An unchanged file is not enough: the controller may have been programmed with something else
    // since.
    if (!ReadSetupFile(last->path, recorded.setup, error) ||
        !SameOnController(recorded.setup, held))
        return std::nullopt;
    recorded.path = last->path;
    recorded.time = last->time;
    return recorded;
}

std::string NamesFromRecordText(const RecordedSetup& recorded) {
    return "The zone names come from " + std::filesystem::path(recorded.path).filename().string() +
           ", last sent to this installation on " + RecordTimeText(recorded.time) + ".";
}

}  // namespace corvane
