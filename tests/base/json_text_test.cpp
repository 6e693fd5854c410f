/*
 * Feeds text to the JSON parser and checks either the fault it returns or the value it reads.
 * Faults come back as a kind and a message with line and column, both counted from 1, instead of
 * as exceptions. The depth limit and permission for comments are passed with each call. Sorted and
 * ordered JSON values go through the same function and meet the same limits.
 */
#include <gtest/gtest.h>

#include "platform/base/json_text.h"

using namespace tv;
using Kind = JsonTextFault::Kind;

// The place is the first character that cannot stand: in the first case the closing brace, column
// 9, after the trailing comma. With a depth of 32 the 33rd bracket is at fault. A long run of '{'
// is malformed at column 2 instead, because a key must follow the first brace.
TEST(JsonText, FaultsSayWhatAndWhereWithoutThrowing) {
    struct Case {
        std::string text;
        JsonTextOptions options;
        Kind kind;
        const char* message;
    };
    const Case cases[] = {
        {R"({"a": 1,})", {}, Kind::Malformed, "at line 1, column 9: syntax error"},
        {"", {}, Kind::Malformed, "at line 1, column 1"},
        {"{\n  \"a\": [tru]\n}", {}, Kind::Malformed, "at line 2, column 12"},
        {"[1, // two\n 2]", {}, Kind::Malformed, "at line 1, column 5"},
        {"[1] x", {}, Kind::Malformed, "at line 1, column 5"},
        // A number beyond a double: json::parse throws out_of_range for it, no parse_error.
        {R"({"frameTime": 1e999})", {}, Kind::TooLarge, "a number too large at line 1, column 15: 1e999"},
        {"[0,\n -1e400]", {}, Kind::TooLarge, "a number too large at line 2, column 2: -1e400"},
        {std::string(1'000'000, '['), {.maxDepth = 32}, Kind::TooDeep, "nesting deeper than 32 levels at line 1, column 33"},
        {std::string(1'000'000, '{'), {}, Kind::Malformed, "at line 1, column 2"},
        {R"({"a": {"b": {"c": {}}}})", {.maxDepth = 3}, Kind::TooDeep, "nesting deeper than 3 levels at line 1, column 19"},
        // Brackets inside strings and comments are not nesting, for the parse nor for the place.
        {"[\"[[[[\", /* [[ */ [[[1]]]]", {.maxDepth = 3, .allowComments = true}, Kind::TooDeep,
         "nesting deeper than 3 levels at line 1, column 21"},
    };
    for (const Case& c : cases) {
        // Some texts are a million characters long, so failure messages show only the first 30.
        const std::string label = c.text.substr(0, 30);
        // Starts as a non-null value, so the null check below proves that a failed parse resets
        // the output.
        nlohmann::json out = 5;
        const JsonTextFault f = parseJsonText(c.text, out, c.options);
        EXPECT_EQ(f.kind, c.kind) << label << ": " << f.message;
        EXPECT_NE(f.message.find(c.message), std::string::npos) << label << ": " << f.message;
        EXPECT_TRUE(out.is_null()) << label;
    }
}

// These sit just inside the limits: depth 3 is allowed when the limit is 3, and an integer too big
// for 64 bits is read as a double.
TEST(JsonText, ReadsWhatIsWithinItsLimits) {
    struct Case {
        std::string text;
        JsonTextOptions options;
        const char* expected;  // as compact JSON
    };
    const Case cases[] = {
        {R"({"a": [1, 2.5, "[{"], "b": null})", {}, R"({"a":[1,2.5,"[{"],"b":null})"},
        {"[[[1]]]", {.maxDepth = 3}, "[[[1]]]"},
        {"// hand-written\n{\"n\": /* five */ 5}", {.allowComments = true}, R"({"n":5})"},
        {"[1.7e308, 123456789012345678901234567890]", {}, "[1.7e+308,1.2345678901234568e+29]"},
        {"[1e-400]", {}, "[0.0]"},  // underflow is a small number, not a fault
    };
    for (const Case& c : cases) {
        nlohmann::json out;
        const JsonTextFault f = parseJsonText(c.text, out, c.options);
        EXPECT_FALSE(f) << c.text << ": " << f.message;
        EXPECT_EQ(out.dump(), c.expected) << c.text;
    }
    // The ordered kind keeps keys as written, under the same limits.
    nlohmann::ordered_json ordered;
    // z is written before a, so a kind that sorts its keys would fail the dump below.
    ASSERT_FALSE(parseJsonText(R"({"z": 1, "a": {"m": 2, "b": 3}})", ordered));
    EXPECT_EQ(ordered.dump(), R"({"z":1,"a":{"m":2,"b":3}})");
    EXPECT_EQ(parseJsonText(std::string(100000, '['), ordered, {.maxDepth = 32}).kind, Kind::TooDeep);
    EXPECT_EQ(parseJsonText("[1e999]", ordered).kind, Kind::TooLarge);
}
