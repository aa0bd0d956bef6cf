#pragma once
// JSON text into a value, with the nesting bounded: the parse refuses input nested deeper
// than the limit as soon as it gets there, so a file of a million "[" costs no more than a
// short one (internal to the core: the import, the simulator's files).

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace corvane {

// Far more than any file of the programs nests (the setup's JSON: four levels).
inline constexpr int kMaxJsonDepth = 64;

// On failure: false, value untouched, error "not valid JSON: ..." (quoting at most 200
// characters of the input), "nested more than N levels deep ..." or "the key "NAME" is given
// twice in one object".
bool ParseJsonBounded(std::string_view text, nlohmann::json& value, std::string& error,
                      int maxDepth = kMaxJsonDepth);

}  // namespace corvane
