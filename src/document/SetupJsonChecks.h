#pragma once
// Checks of JSON values for the setup import (internal to document/): each check stores the
// first problem as "FIELD: problem" and returns false, so an import reads as one chain of
// checks that stops at the first failure.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace corvane::json_fields {

using Json = nlohmann::json;

// "field[index]" and "field.key", the names errors use for nested values.
std::string Indexed(const std::string& field, std::size_t index);
std::string Dot(const std::string& field, const char* key);
// User text in an error, quoted and escaped so the error stays one line.
std::string Quoted(const std::string& utf8);

class CJsonChecker {
  public:
    const std::string& Error() const { return m_error; }

  protected:
    bool Fail(const std::string& field, const std::string& problem);
    // An object with every required key and no key outside required and optional.
    bool Object(const Json& value, const std::string& field,
                std::initializer_list<const char*> required,
                std::initializer_list<const char*> optional);
    // An array, of exactly size entries when size is given.
    bool Array(const Json& value, const std::string& field, std::optional<std::size_t> size);
    bool Int(const Json& value, const std::string& field, std::int64_t low, std::int64_t high,
             std::int64_t& out);
    bool Int32(const Json& value, const std::string& field, std::int32_t& out);
    // A string of characters U+0000 to U+00FF, stored as one byte each.
    bool Name(const Json& value, const std::string& field, std::string& out);
    // A string of hex digit pairs.
    bool Hex(const Json& value, const std::string& field, std::vector<std::uint8_t>& out);

  private:
    std::string m_error;
};

}  // namespace corvane::json_fields
