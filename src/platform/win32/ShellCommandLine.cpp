#include "platform/ShellCommandLine.h"

#include "platform/win32/WindowsCommandLine.h"

namespace corvane {

std::string ShellCommandLine(const std::vector<std::string>& arguments) {
    // The command line that splits back into these arguments; Windows has no way to write a
    // control character in one, so those are shown as \xNN.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char c : WindowsCommandLine(arguments)) {
        if (c < 0x20 || c == 0x7F) {
            text += "\\x";
            text += kHex[c >> 4];
            text += kHex[c & 0x0F];
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

}  // namespace corvane
