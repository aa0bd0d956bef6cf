#pragma once
// Typed text (command-line arguments, dialogs, file names) is UTF-8. What is not UTF-8 in it
// is shown, not guessed at: each such byte becomes U+FFFD.

#include <string>
#include <string_view>

namespace corvane {

// The text with every byte that does not belong to a well-formed UTF-8 sequence (overlong
// forms, surrogates and code points past U+10FFFF included) replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace corvane
