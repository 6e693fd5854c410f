#include "platform/base/json_text.h"

#include <optional>
#include <type_traits>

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

std::string at(const TextPlace& p) { return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column); }

// Offset of the first bracket that opens more than `maxDepth` levels, or npos. Brackets in
// strings and comments do not count. Runs on refused text only.
size_t tooDeepAt(std::string_view text, int maxDepth, bool comments) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find('\n', i);
            if (i == std::string_view::npos) break;
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string_view::npos) break;
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

// The parser quotes what it last read, which may be any bytes of the file; messages go to logs.
std::string printable(std::string s) {
    for (char& c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f) c = '?';
    }
    return s;
}

// The library's message without its id and its own "parse error at line 1, column 2: ".
std::string reason(const std::exception& e) {
    std::string why = e.what();
    if (const size_t id = why.find("] "); id != std::string::npos) why = why.substr(id + 2);
    const size_t column = why.find("column ");
    const size_t colon = column == std::string::npos ? column : why.find(": ", column);
    if (colon != std::string::npos) why = why.substr(colon + 2);
    return printable(why);
}

// json::parse's own document builder with a nesting limit, which keeps the first fault
// instead of throwing it (a number too large for a double comes as an out_of_range error).
template <class json>
class LimitedBuilder {
public:
    LimitedBuilder(json& out, int maxDepth) : dom_(out, false), maxDepth_(maxDepth) {}
    bool tooDeep() const { return tooDeep_; }
    struct Fault {
        JsonTextFault::Kind kind;
        size_t offset;  // where in the text
        std::string what;
    };
    const std::optional<Fault>& fault() const { return fault_; }

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(typename json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(typename json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(typename json::number_float_t v, const typename json::string_t& s) { return dom_.number_float(v, s); }
    bool string(typename json::string_t& v) { return dom_.string(v); }
    bool binary(typename json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
    bool key(typename json::string_t& k) { return dom_.key(k); }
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
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        if (fault_) return false;
        // Only a number beyond the double range comes as out_of_range; the token is its text.
        if constexpr (std::is_same_v<Exception, nlohmann::detail::out_of_range>) {
            const size_t start = position > token.size() ? position - token.size() : 0;
            fault_ = {JsonTextFault::Kind::TooLarge, start, printable(token.substr(0, 40))};
        } else {
            fault_ = {JsonTextFault::Kind::Malformed, position > 0 ? position - 1 : 0, reason(e)};
        }
        return false;
    }

private:
    bool enter() {
        tooDeep_ = ++depth_ > maxDepth_;
        return !tooDeep_;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int depth_ = 0;
    const int maxDepth_;
    bool tooDeep_ = false;
    std::optional<Fault> fault_;
};

template <class json>
JsonTextFault parse(std::string_view text, json& out, const JsonTextOptions& options) {
    LimitedBuilder<json> builder(out, options.maxDepth);
    const bool parsed =
        json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true, options.allowComments);
    if (parsed) return {};
    out = nullptr;
    if (builder.tooDeep()) {
        // Only refused text pays for finding where.
        std::string message = "nesting deeper than " + std::to_string(options.maxDepth) + " levels";
        const size_t deep = tooDeepAt(text, options.maxDepth, options.allowComments);
        if (deep != std::string_view::npos) message += " at " + at(placeOf(text, deep));
        return {JsonTextFault::Kind::TooDeep, std::move(message)};
    }
    if (const auto& f = builder.fault()) {
        const std::string place = at(placeOf(text, f->offset));
        if (f->kind == JsonTextFault::Kind::TooLarge)
            return {f->kind, "a number too large at " + place + ": " + f->what};
        return {f->kind, "at " + place + ": " + f->what};
    }
    return {JsonTextFault::Kind::Malformed, "at " + at(placeOf(text, text.size())) + ": unexpected end"};
}

}  // namespace

JsonTextFault parseJsonText(std::string_view text, nlohmann::json& out, const JsonTextOptions& options) {
    return parse(text, out, options);
}

JsonTextFault parseJsonText(std::string_view text, nlohmann::ordered_json& out, const JsonTextOptions& options) {
    return parse(text, out, options);
}

}  // namespace tv
