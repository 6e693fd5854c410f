#include "platform/scene/scene_json.h"

#include <string>

#include "platform/scene/load_fault.h"

namespace tv {

namespace {

struct TextPlace {
    size_t line = 1;
    size_t column = 1;
};

TextPlace placeOf(std::string_view text, size_t offset) {
    TextPlace p;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

std::string at(const TextPlace& p) {
    return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

// Offset of the first bracket that opens more than kMaxJsonDepth levels, or npos. Brackets in
// strings do not count; a broken string is the parser's business. Runs on refused files only.
size_t tooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

// json::parse's own document builder with a nesting limit. The parser itself does not
// recurse, but code reading deeper documents might.
class DepthLimitedBuilder {
public:
    using json = nlohmann::json;
    explicit DepthLimitedBuilder(json& out) : dom_(out, true) {}
    bool tooDeep() const { return tooDeep_; }

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
    bool key(json::string_t& k) { return dom_.key(k); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return enter() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
        return dom_.parse_error(at, token, e);
    }

private:
    bool enter() {
        tooDeep_ = ++depth_ > kMaxJsonDepth;
        return !tooDeep_;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

// The parser quotes what it last read, which may be any bytes of the file; messages go to logs.
std::string printable(std::string s) {
    for (char& c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f) c = '?';
    }
    return s;
}

}  // namespace

bool parseSceneJson(std::string_view text, nlohmann::json& out, SceneLoadResult& result) {
    bool tooDeep = false;
    try {
        DepthLimitedBuilder builder(out);
        const bool parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
        tooDeep = builder.tooDeep();
        if (parsed) return true;
    } catch (const nlohmann::json::parse_error& e) {
        // `byte` counts from 1 and points at the last character read.
        const TextPlace p = placeOf(text, e.byte > 0 ? e.byte - 1 : 0);
        std::string why = e.what();
        const size_t column = why.find("column ");
        const size_t colon = column == std::string::npos ? column : why.find(": ", column);
        if (colon != std::string::npos) why = why.substr(colon + 2);
        return refuse(result, "", "", "malformed JSON at " + at(p) + ": " + printable(why));
    }
    // The builder stops a parse only for depth; anything else is a parser error above.
    if (!tooDeep) return refuse(result, "", "", "malformed JSON");
    // Only a refused file pays for finding where.
    std::string message = "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    const size_t deep = tooDeepAt(text);
    if (deep != std::string_view::npos) message += " at " + at(placeOf(text, deep));
    return refuse(result, "", "", std::move(message));
}

}  // namespace tv
