/*
 * Turns a list of arguments into one line that a shell splits back into the same words, leaving a
 * word bare when all its characters are on a short list and quoting it otherwise.
 */
#include "platform/ShellCommandLine.h"

#include <string_view>

namespace corvane {

namespace {

bool IsPlainWord(const std::string& word) {
    // An empty word has to be quoted as '' or the shell would drop it.
    if (word.empty()) return false;
    for (const char c : word) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') ||
                           std::string_view("-_./=:,+@%").find(c) != std::string_view::npos;
        if (!plain) return false;
    }
    return true;
}

// 'word' with every ' written as '\'' and control bytes as $'\xNN' (outside the quotes), which
// a shell reads back as the same word.
std::string Quoted(const std::string& word) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "'";
    for (const unsigned char c : word) {
        if (c == '\'') {
            out += "'\\''";
        } else if (c < 0x20 || c == 0x7F) {
            // Closes the quote, writes the byte, then opens a new quote: a, tab, b becomes
            // 'a'$'\x09''b'.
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

std::string ShellCommandLine(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& word : arguments) {
        // An empty first argument has already added '', so the next word still gets its space.
        if (!text.empty()) text += ' ';
        text += IsPlainWord(word) ? word : Quoted(word);
    }
    return text;
}

}  // namespace corvane
