#pragma once
// The controller keeps no names. When it holds what was last sent to it, the setup that was
// sent (still the same file) gives them: for a backup of what it holds, and for Get
// Configuration in both programs.

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "document/Setup.h"

namespace corvane {

struct RecordedSetup {
    CSetup setup;  // the file as it was sent
    std::string path;
    std::time_t time = 0;
};

// The setup last sent to the installation with these serial numbers, when its file still has
// the SHA-256 it was sent with and it holds on the controller exactly what held holds; none
// otherwise (no record, no such installation, a file changed or gone, other zones).
std::optional<RecordedSetup> LastSentMatching(const std::string& recordPath,
                                              const std::vector<std::string>& serials,
                                              const CSetup& held);

// "The zone names come from hotel.cvc, last sent to this installation on 2027-01-03 14:02."
std::string NamesFromRecordText(const RecordedSetup& recorded);

}  // namespace corvane
