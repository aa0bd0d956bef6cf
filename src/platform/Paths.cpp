#include "platform/Paths.h"

#include <filesystem>
#include <utility>

#include "platform/PrivateFolder.h"

namespace corvane {

namespace {

constexpr const char* kProgramFolder = "RK7 Corvane Programmer";

// "/", or "\" on Windows, which users read back in the program's messages.
constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

void SetError(std::string* pError, std::string text) {
    if (pError != nullptr) *pError = std::move(text);
}

}  // namespace

std::string StateFolder(std::string* pError) {
    std::string why;
    const std::string base = StateHome(&why);
    if (base.empty()) {
        SetError(pError, std::move(why));
        return {};
    }
    std::string folder = base + kSeparator + kProgramFolder;
    std::string error = CreateFolders(folder);
    // One made by someone else first is not used: they could point its files anywhere.
    if (error.empty()) {
        const std::string problem = PrivateFolderProblem(folder);
        if (!problem.empty()) error = "the state folder is refused: " + problem;
    }
    SetError(pError, std::move(error));
    return folder;
}

std::string BackupsFolder(std::string* pError) {
    std::string error;
    std::string state = StateFolder(&error);
    if (state.empty()) {
        SetError(pError, error);
        return {};
    }
    std::string folder = state + kSeparator + "backups";
    SetError(pError, error.empty() ? CreateFolders(folder) : error);
    return folder;
}

}  // namespace corvane
