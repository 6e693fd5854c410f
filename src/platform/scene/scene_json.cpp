#include "platform/scene/scene_json.h"

#include <string>

#include "platform/scene/scene_loader.h"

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
// strings do not count; a broken string is the parser's business.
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
    const size_t deep = tooDeepAt(text);
    if (deep != std::string_view::npos) {
        result.ok = false;
        result.message = "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels at " +
                         at(placeOf(text, deep));
        return false;
    }
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // `byte` counts from 1 and points at the last character read.
        const TextPlace p = placeOf(text, e.byte > 0 ? e.byte - 1 : 0);
        std::string why = e.what();
        const size_t column = why.find("column ");
        const size_t colon = column == std::string::npos ? column : why.find(": ", column);
        if (colon != std::string::npos) why = why.substr(colon + 2);
        result.ok = false;
        result.message = "malformed JSON at " + at(p) + ": " + printable(why);
        return false;
    }
    return true;
}

}  // namespace tv
