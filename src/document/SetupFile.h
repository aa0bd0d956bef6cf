#pragma once
// Reading and writing setup files (.cvc) on disk.

#include <string>

#include "document/Setup.h"
#include "document/SetupFileFormat.h"

namespace corvane {

// Reads and parses the whole file. On failure: false, error names the file and the problem,
// setup and layout are left as they were.
bool ReadSetupFile(const std::string& path, CSetup& setup, std::string& error,
                   SetupFileLayout* layout = nullptr);

// Serializes and writes all-or-nothing (the old file stays when anything fails).
bool WriteSetupFile(const std::string& path, const CSetup& setup, std::string& error,
                    const SetupFileLayout* layout = nullptr);

}  // namespace corvane
