#pragma once
// Reading JSON written by people (scenes, settings): syntax faults and numbers out of range
// come back as messages with line and column, never as exceptions, and a nesting limit keeps
// code that walks the document from recursing without bound on hostile input.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tv {

struct JsonTextOptions {
    int maxDepth = 200;          ///< Deepest nesting of arrays and objects. [Limit: >= 1]
    bool allowComments = false;  ///< `//` and `/* */`, for files edited by hand.
};

struct JsonTextFault {
    enum class Kind { None, Malformed, TooDeep, TooLarge };
    Kind kind = Kind::None;
    /// Malformed: "at line 3, column 18: syntax error ..."; TooDeep: "nesting deeper than 200
    /// levels at line 1, column 201"; TooLarge (beyond a double): "a number too large at line 2,
    /// column 9: 1e999".
    std::string message;
    explicit operator bool() const { return kind != Kind::None; }
};

/// Parses `text` into `out`; the fault, if any, says what and where.
JsonTextFault parseJsonText(std::string_view text, nlohmann::json& out, const JsonTextOptions& options = {});
/// The same, keeping the keys in the order they were written.
JsonTextFault parseJsonText(std::string_view text, nlohmann::ordered_json& out, const JsonTextOptions& options = {});

}  // namespace tv
