// Outside JSON text: what the reader refuses, and where it says the fault is.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/reflect/JsonText.h"

namespace wf {
namespace {

// A place reads as keys joined by dots with list positions in brackets, so a[2].b is key b in the
// third element of a. A fault in the outermost value has no such path and reads as "at the top".
// The line and column case counts from 1: the stray comma is the eighth character of the second
// line.
TEST(JsonTextTest, EachRefusalSaysWhere) {
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {R"({"a": [1, 2, {"b": 1e999}]})", "number overflow parsing '1e999' at a[2].b"},
        {R"({"a": [1, -1e400]})", "number overflow parsing '-1e400' at a[1]"},
        {"1e999", "number overflow parsing '1e999' at the top"},
        {R"({"a": {"b": 1, "c": 2, "b": 3}})", "the key \"b\" is given twice in one object at a"},
        {"{\n  \"a\": ,\n}", "not valid JSON: parse error at line 2, column 8"},
        {std::string(JsonText::MaxDepth + 1, '[') + std::string(JsonText::MaxDepth + 1, ']'),
         "nested deeper than 256 levels at [0]"},
    };
    for (const auto& c : cases) {
        nlohmann::json out;
        std::string error;
        EXPECT_FALSE(JsonText::Parse(c.text, out, error)) << c.text.substr(0, 80);
        // Looks for the expected text inside the message, so the reader may put more words around
        // it.
        EXPECT_NE(error.find(c.error), std::string::npos) << error.substr(0, 300);
    }
}

TEST(JsonTextTest, WellFormedTextReadsWhole) {
    nlohmann::json out;
    std::string error;
    // Exactly MaxDepth levels must pass while one more is refused in the test above, so the limit
    // is inclusive.
    const std::string deepest = std::string(JsonText::MaxDepth, '[') + std::string(JsonText::MaxDepth, ']');
    ASSERT_TRUE(JsonText::Parse(deepest, out, error)) << error;
    ASSERT_TRUE(JsonText::Parse(R"({"a": [{"b": 1}, {"b": 2}], "c": {"b": 3}, "d": 1.5e300})", out, error)) << error;
    EXPECT_EQ(out["a"][1]["b"], 2) << "the same key in sibling objects is no repeat";
    // Comments are refused unless the fourth argument asks for them; the same text is read both
    // ways.
    EXPECT_FALSE(JsonText::Parse("{\"a\": 1 // note\n}", out, error));
    EXPECT_TRUE(JsonText::Parse("{\"a\": 1 // note\n}", out, error, true)) << error;
}

} // namespace
} // namespace wf
