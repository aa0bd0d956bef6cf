/*
 * Scans the arguments from the front, setting aside recognised device options with their values,
 * and treats the first other word as the command. The result is that word, then the options in
 * their given order, then the remaining arguments unchanged.
 */
#include "cli/ArgumentOrder.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace corvane::cli {

namespace {

constexpr std::array<std::string_view, 2> kWithValue = {"--port", "--wait"};
constexpr std::array<std::string_view, 5> kFlags = {"--simulator", "--yes", "--json", "--frames",
                                                    "--force"};

bool Contains(const auto& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

std::vector<std::string> CommandFirst(const std::vector<std::string>& args) {
    std::vector<std::string> leading;
    std::size_t at = 0;
    while (at < args.size()) {
        const std::string& word = args[at];
        // Without '=' the find gives npos and substr keeps the whole word, so --port and
        // --port=PATH both yield the name --port.
        const std::string_view name = std::string_view(word).substr(0, word.find('='));
        if (word == "-p" || Contains(kWithValue, name)) {
            // The value follows unless it was attached (--port=PATH).
            const bool attached = word.find('=') != std::string::npos;
            leading.push_back(word);
            if (!attached && at + 1 < args.size()) leading.push_back(args[++at]);
        } else if (word.size() > 2 && word.rfind("-p", 0) == 0 && word[2] != '-') {
            leading.push_back(word);  // -pPATH
        } else if (Contains(kFlags, word)) {
            leading.push_back(word);
        } else {
            break;
        }
        ++at;
    }
    // A list of options alone, or one ending in an option that lacks its value, goes back
    // untouched. Otherwise {-p, X, send, a.cvc} becomes {send, -p, X, a.cvc}.
    if (leading.empty() || at >= args.size()) return args;
    std::vector<std::string> ordered{args[at]};
    ordered.insert(ordered.end(), leading.begin(), leading.end());
    ordered.insert(ordered.end(), args.begin() + static_cast<std::ptrdiff_t>(at) + 1, args.end());
    return ordered;
}

}  // namespace corvane::cli
