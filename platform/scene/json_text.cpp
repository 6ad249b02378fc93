// JSON text in and out for outside data: parsing with every parser fault as an error naming the place, and short
// renderings of values for error texts.

#include "platform/value.h"

#include <string>

namespace platform {

namespace {

/// Line and column (from 1) of the character at `index` (from 0) of `text`.
std::string Place(std::string_view text, size_t index) {
    size_t line = 1, column = 1;
    index = std::min(index, text.size());
    for (size_t i = 0; i < index; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

/// The index of the bracket that opens one level more than kMaxJsonDepth, in text that is well-formed up to there.
size_t TooDeepAt(std::string_view text) {
    size_t depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return text.size();
}

/// The parser's explanation without its "[json.exception.<kind>] " tag and "parse error at ...: " preamble.
std::string Why(const std::string& what) {
    size_t start = what.find("] ");
    std::string why = start == std::string::npos ? what : what.substr(start + 2);
    if (why.rfind("parse error", 0) == 0) {
        size_t colon = why.find(": ");
        if (colon != std::string::npos) why = why.substr(colon + 2);
    }
    return why;
}

/// Builds the value as the library's own reader does, refusing nesting past kMaxJsonDepth and keeping where a
/// fault was found instead of throwing it.
template <class J> class CheckedReader {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<J>;

    explicit CheckedReader(J& root) : m_dom(root, false) {}

    bool null() { return m_dom.null(); }
    bool boolean(bool v) { return m_dom.boolean(v); }
    bool number_integer(typename J::number_integer_t v) { return m_dom.number_integer(v); }
    bool number_unsigned(typename J::number_unsigned_t v) { return m_dom.number_unsigned(v); }
    bool number_float(typename J::number_float_t v, const typename J::string_t& s) { return m_dom.number_float(v, s); }
    bool string(typename J::string_t& v) { return m_dom.string(v); }
    bool binary(typename J::binary_t& v) { return m_dom.binary(v); }
    bool key(typename J::string_t& v) { return m_dom.key(v); }
    bool start_object(size_t n) { return Open() && m_dom.start_object(n); }
    bool end_object() {
        --m_depth;
        return m_dom.end_object();
    }
    bool start_array(size_t n) { return Open() && m_dom.start_array(n); }
    bool end_array() {
        --m_depth;
        return m_dom.end_array();
    }
    bool parse_error(size_t position, const std::string& lastToken, const nlohmann::detail::exception& e) {
        m_why = Why(e.what());
        // A syntax error is at the last character read; a number out of range starts where its token does.
        bool isSyntax = dynamic_cast<const nlohmann::detail::parse_error*>(&e) != nullptr;
        m_index = isSyntax ? (position > 0 ? position - 1 : 0) : position - std::min(position, lastToken.size());
        return false;
    }

    bool tooDeep() const { return m_tooDeep; }
    const std::string& why() const { return m_why; }
    size_t index() const { return m_index; }

private:
    bool Open() {
        if (++m_depth <= kMaxJsonDepth) return true;
        m_tooDeep = true;
        return false;
    }

    Dom m_dom;
    size_t m_depth = 0;
    bool m_tooDeep = false;
    std::string m_why;
    size_t m_index = 0;
};

template <class J> void AppendShort(const J& value, std::string& out, size_t width) {
    if (out.size() > width) return;
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= width; ++it) {
            if (!first) out += ',';
            first = false;
            out += J(it.key()).dump();
            out += ':';
            AppendShort(it.value(), out, width);
        }
        if (out.size() <= width) out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= width; ++it) {
            if (!first) out += ',';
            first = false;
            AppendShort(*it, out, width);
        }
        if (out.size() <= width) out += ']';
    } else {
        out += value.dump();
    }
}

} // namespace

template <class J> std::string ShortJsonText(const J& value, size_t width) {
    std::string text;
    // Every level adds a character before it descends, so the descent stops within `width` levels.
    AppendShort(value, text, width);
    if (text.size() > width) text = text.substr(0, width >= 3 ? width - 3 : 0) + "...";
    return text;
}

template <class J> J ParseJson(std::string_view text, const std::string& label) {
    J root;
    CheckedReader<J> reader(root);
    bool ok;
    try {
        ok = J::sax_parse(text.begin(), text.end(), &reader);
    } catch (const nlohmann::detail::exception& e) {
        throw JsonTextError(label + ": malformed JSON: " + Why(e.what()));
    }
    if (ok) return root;
    if (reader.tooDeep())
        throw JsonTextError(label + ":" + Place(text, TooDeepAt(text)) + ": malformed JSON: nested deeper than " +
                            std::to_string(kMaxJsonDepth) + " levels");
    throw JsonTextError(label + ":" + Place(text, reader.index()) + ": malformed JSON: " + reader.why());
}

template std::string ShortJsonText<Json>(const Json&, size_t);
template std::string ShortJsonText<nlohmann::json>(const nlohmann::json&, size_t);
template Json ParseJson<Json>(std::string_view, const std::string&);
template nlohmann::json ParseJson<nlohmann::json>(std::string_view, const std::string&);

std::string DescribeJson(const Json& value) {
    return ShortJsonText(value, 60);
}

} // namespace platform
