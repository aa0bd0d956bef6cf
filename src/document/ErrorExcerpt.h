#pragma once
// How much of a refused text an error line quotes: enough to recognise it, never so much that
// one bad argument or value floods the terminal or the log.

#include <cstddef>
#include <string>

namespace corvane {

inline constexpr std::size_t kMaxQuotedCharacters = 200;

// text itself when it has at most 200 characters, else its first 200 followed by "...". A
// UTF-8 sequence counts as one character and is never cut, so the excerpt stays valid UTF-8
// when the text was. Control characters are written as JSON escapes (\n, \u0001), so that
// the error stays one line.
std::string ErrorExcerpt(const std::string& text);

// The same excerpt as a JSON string, in its quotes, escaped as JSON escapes it.
std::string QuotedExcerpt(const std::string& utf8);

}  // namespace corvane
