#pragma once
// How much of a refused text an error line quotes: enough to recognise it, never so much that
// one bad argument or value floods the terminal or the log.

#include <cstddef>
#include <string>

namespace corvane {

inline constexpr std::size_t kMaxQuotedCharacters = 200;

// text itself when it has at most 200 characters, else its first 200 followed by "...". A
// UTF-8 sequence counts as one character and is never cut, so the excerpt stays valid UTF-8
// when the text was.
std::string ErrorExcerpt(const std::string& text);

}  // namespace corvane
