/*
 * Joins disk access to the byte format, so a parse starts only once all bytes are loaded and a
 * write only once they are all built.
 */
#include "document/SetupFile.h"

#include <vector>

#include "document/FileIo.h"

namespace corvane {

bool ReadSetupFile(const std::string& path, CSetup& setup, std::string& error,
                   SetupFileLayout* layout) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    // The path doubles as the name that parse errors start with.
    return ParseSetup(bytes, path, setup, error, layout);
}

bool WriteSetupFile(const std::string& path, const CSetup& setup, std::string& error,
                    const SetupFileLayout* layout) {
    const std::vector<std::uint8_t> bytes = SerializeSetup(setup, layout);
    return WriteFileAtomically(path, bytes, error);
}

}  // namespace corvane
