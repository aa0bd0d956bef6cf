#include "cli/RunLog.h"

#include <iostream>

#include "log/LogFile.h"
#include "platform/Paths.h"
#include "ui/MessageBox.h"

namespace corvane::cli {

namespace {

bool IsPlainWord(const std::string& word) {
    if (word.empty()) return false;
    for (const unsigned char c : word) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') ||
                           std::string("-_./=:,+@%").find(c) != std::string::npos;
        if (!plain) return false;
    }
    return true;
}

// 'word' with every ' written as '\'' and control bytes as \xNN (outside the quotes), so a
// line of the log stays one line.
std::string Quoted(const std::string& word) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "'";
    for (const unsigned char c : word) {
        if (c == '\'') {
            out += "'\\''";
        } else if (c < 0x20 || c == 0x7F) {
            out += "'$'\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
            out += "''";
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "'";
}

}  // namespace

std::string CommandLineText(int argc, const char* const* argv) {
    std::string text;
    for (int i = 0; i < argc; ++i) {
        const std::string word = argv[i] != nullptr ? argv[i] : "";
        if (i > 0) text += ' ';
        text += IsPlainWord(word) ? word : Quoted(word);
    }
    return text;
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
    return status == 0 ? 1 : status;
}

}  // namespace corvane::cli
