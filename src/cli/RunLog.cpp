/*
 * Keeps the activity log of a run in the shared g_LogFile. StartRunLog opens it, PrintError copies
 * errors into it, and EndRunLog logs the status and decides what the run returns. EndRunLog
 * flushes before each count of lost lines, so lines still waiting are counted too.
 */
#include "cli/RunLog.h"

#include <iostream>
#include <vector>

#include "log/LogFile.h"
#include "platform/Paths.h"
#include "platform/ShellCommandLine.h"
#include "ui/MessageBox.h"

namespace corvane::cli {

std::string CommandLineText(int argc, const char* const* argv) {
    std::vector<std::string> words;
    // A null argument becomes an empty word, because building a std::string from a null pointer is
    // undefined.
    for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return ShellCommandLine(words);
}

void StartRunLog(const std::string& commandLine, IMessageBoxService& boxes) {
    std::string folderError;
    const std::string folder = StateFolder(&folderError);
    if (!folderError.empty())
        boxes.MessageBox(folderError + "; the activity log cannot be kept", MB_ICONEXCLAMATION);
    g_LogFile.StartLog(folder, commandLine);
    g_LogFile.LogMsg("Command line: %s", commandLine.c_str());
}

void PrintError(const std::string& text) {
    std::string line;
    // Escapes apply to the standard error copy; the log gets the text with its line breaks.
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            line += c == '\n' ? "\\n" : "\\r";
        } else {
            line.push_back(c);
        }
    }
    std::cerr << "error: " << line << "\n" << std::flush;
    g_LogFile.LogMsg("error: %s", text.c_str());
}

void LogExitStatus(int status) {
    g_LogFile.LogMsg("Exit status: %d", status);
}

int EndRunLog(int status, bool keepsLog) {
    if (!keepsLog) {
        LogExitStatus(status);
        return status;
    }
    // Known failing before the last line, the exit status it logs is already the failure's.
    g_LogFile.FlushPending();
    // A failing status stays as it is: 2 remains 2 even with lines lost.
    if (status == 0 && g_LogFile.LostSoFar().Lines() > 0) status = 1;
    LogExitStatus(status);
    g_LogFile.FlushPending();
    const CLogFile::Losses losses = g_LogFile.LostSoFar();
    if (losses.Lines() == 0) return status;
    // Standard error only: the log is what failed. The count includes the exit status's line.
    std::string text = "activity log: " + std::to_string(losses.Lines()) +
                       (losses.Lines() == 1 ? " line" : " lines") + " could not be written";
    if (!losses.problem.empty()) text += " (" + losses.problem + ")";
    std::cerr << "error: " << text << "\n" << std::flush;
    // Reached with 0 when the loss came with the final flush: the log was given 0, yet the run
    // returns 1.
    return status == 0 ? 1 : status;
}

}  // namespace corvane::cli
