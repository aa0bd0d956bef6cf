#include "document/ErrorExcerpt.h"

namespace corvane {

std::string ErrorExcerpt(const std::string& text) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A continuation byte (10xxxxxx) belongs to the character before it.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
        if (++characters > kMaxQuotedCharacters) return text.substr(0, at) + "...";
    }
    return text;
}

}  // namespace corvane
