#include "document/JsonParse.h"

#include <set>
#include <vector>

#include "document/ErrorExcerpt.h"

namespace corvane {

namespace {

using Json = nlohmann::json;
using DomParser = nlohmann::detail::json_sax_dom_parser<Json>;

// nlohmann's text without its "[json.exception.parse_error.101] parse error at " lead-in.
std::string ParseErrorText(const std::string& what) {
    std::string text = what;
    const std::size_t bracket = text.find("] ");
    if (!text.empty() && text.front() == '[' && bracket != std::string::npos) {
        text.erase(0, bracket + 2);
    }
    const std::string lead = "parse error at ";
    if (text.rfind(lead, 0) == 0) text.erase(0, lead.size());
    // The token the parser quotes ("last read: '...'", "number overflow parsing '...'") may be
    // the rest of a huge file: only its start is kept.
    const std::size_t open = text.find('\'');
    const std::size_t close = text.rfind('\'');
    if (open != std::string::npos && close > open) {
        text = text.substr(0, open + 1) + ErrorExcerpt(text.substr(open + 1, close - open - 1)) +
               text.substr(close);
    }
    return text;
}

// Builds the value as nlohmann's own parser does, counting the open arrays and objects and
// stopping the parse at the first one too many.
class CDepthLimitedSax : public nlohmann::json_sax<Json> {
  public:
    // The builder writes straight into result, which must outlive this object; false keeps it from
    // throwing on a parse error.
    CDepthLimitedSax(Json& result, int maxDepth) : m_dom(result, false), m_nMaxDepth(maxDepth) {}

    bool null() override { return m_dom.null(); }
    bool boolean(bool value) override { return m_dom.boolean(value); }
    bool number_integer(number_integer_t value) override { return m_dom.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) override { return m_dom.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) override {
        return m_dom.number_float(value, text);
    }
    bool string(string_t& value) override { return m_dom.string(value); }
    bool binary(binary_t& value) override { return m_dom.binary(value); }
    bool start_object(std::size_t elements) override {
        m_keys.emplace_back();
        return Deeper() && m_dom.start_object(elements);
    }
    // A key given twice would leave only one of its values, silently: refused by name.
    bool key(string_t& value) override {
        if (!m_keys.back().insert(value).second) {
            m_strError = "the key \"" + ErrorExcerpt(value) + "\" is given twice in one object";
            return false;
        }
        return m_dom.key(value);
    }
    bool end_object() override {
        m_keys.pop_back();
        --m_nDepth;
        return m_dom.end_object();
    }
    bool start_array(std::size_t elements) override {
        return Deeper() && m_dom.start_array(elements);
    }
    bool end_array() override {
        --m_nDepth;
        return m_dom.end_array();
    }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        m_strError = "not valid JSON: " + ParseErrorText(ex.what());
        return false;
    }

    const std::string& Error() const { return m_strError; }

  private:
    bool Deeper() {
        // With a limit of 64 the 64th open level passes and the 65th stops the parse.
        if (++m_nDepth <= m_nMaxDepth) return true;
        m_strError = "nested more than " + std::to_string(m_nMaxDepth) +
                     " levels deep; not read any further";
        return false;
    }

    DomParser m_dom;
    int m_nMaxDepth;
    int m_nDepth = 0;
    std::vector<std::set<std::string>> m_keys;  // of each object open, innermost last
    std::string m_strError;
};

}  // namespace

bool ParseJsonBounded(std::string_view text, Json& value, std::string& error, int maxDepth) {
    Json result;
    CDepthLimitedSax sax(result, maxDepth);
    if (!Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json,
                         true) ||
        !sax.Error().empty()) {
        // The plain text covers a parse that stopped without leaving a message.
        error = sax.Error().empty() ? std::string("not valid JSON") : sax.Error();
        return false;
    }
    value = std::move(result);
    return true;
}

}  // namespace corvane
