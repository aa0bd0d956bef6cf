#include "platform/win32/WindowsCommandLine.h"

#include <cstddef>

namespace corvane {

namespace {

bool NeedsQuotes(const std::string& argument) {
    return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string::npos;
}

// Backslashes mean themselves unless a quote follows them, so only a run that ends at a quote
// (or at the closing quote) is doubled; the quote itself then gets one more.
void AppendQuoted(std::string& line, const std::string& argument) {
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            line.append(backslashes * 2 + 1, '\\');
        } else {
            line.append(backslashes, '\\');
        }
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

}  // namespace

std::string WindowsCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        if (NeedsQuotes(argument)) {
            AppendQuoted(line, argument);
        } else {
            line += argument;
        }
    }
    return line;
}

}  // namespace corvane
