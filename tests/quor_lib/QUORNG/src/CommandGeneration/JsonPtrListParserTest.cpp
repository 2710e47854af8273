/*
 * Tests the parser that turns a JSON text into a list of ObsPTRSnippet objects and a default
 * snippet id. A table of texts fixes the exact message for each malformed shape and the number of
 * snippets kept. A second test follows one parser through a good parse, a failing one and
 * clearError, since results and error state live in the parser between calls.
 */
#include "JsonPtrListParser.h"

#include <gtest/gtest.h>

using quorng::JsonPtrListParser;
using quorng::ObsPTRSnippet;

namespace {

// A complete element with its four required members; the failing cases below leave some out.
const std::string ELEMENT = R"({"id": "a", "startTimeDelta": "START 0", "endTimeDelta": "END 0", "content": "<a/>"})";

// Puts the elements, already separated by commas, into an otherwise valid document; an empty
// string gives an empty list.
std::string ListOf(const std::string& elements)
{
    return R"({"defaultPtrId": "a", "ptrList": [)" + elements + "]}";
}

// Each text gives its first error only; the elements accepted before a failing one stay.
TEST(JsonPtrListParserTest, ShapeIsCheckedStrictly)
{
    struct Case {
        std::string text;
        std::string error;  // empty when accepted
        size_t snippets;
    };
    // The order of the checks shows in the messages: an empty object is reported for defaultPtrId,
    // not ptrList, and an element lacking both content and id for content. Accepted cases show
    // what is not checked: a default id that names no snippet, and two snippets with the same id.
    const std::vector<Case> cases = {
        {"", "Unable to parse JSON text: The document is empty.", 0},
        {"  \n", "Unable to parse JSON text: The document is empty.", 0},
        {"{} x", "Unable to parse JSON text: The document root must not be followed by other values.", 0},
        {"[]", "JSON Object expected after parsing text.", 0},
        {"{}", "Member defaultPtrId not found.", 0},
        {R"({"ptrList": []})", "Member defaultPtrId not found.", 0},
        {R"({"defaultPtrId": "a"})", "Member ptrList not found.", 0},
        {R"({"defaultPtrId": 1, "ptrList": []})", "Member type is wrong: Number , expected: String", 0},
        {R"({"defaultPtrId": "a", "ptrList": true})", "Member type is wrong: True , expected: Array", 0},
        {R"({"defaultPtrId": "a", "ptrList": [], "comment": "x"})", "Unknown member comment found.", 0},
        {R"({"defaultPtrId": "a", "defaultPtrId": "b", "ptrList": []})", "Member already defined: defaultPtrId", 0},
        {ListOf(""), "", 0},
        {ListOf(R"({"startTimeDelta": "", "endTimeDelta": ""})"), "Member content not found.", 0},
        {ListOf(ELEMENT + R"(, {"content": "", "startTimeDelta": "", "endTimeDelta": ""}, )" + ELEMENT),
         "Member id not found.", 1},
        {ListOf(ELEMENT + ", null"), "Member type is wrong: Null , expected: Object", 1},
        {ListOf(ELEMENT + ", " + ELEMENT), "", 2},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.text);
        JsonPtrListParser parser;
        EXPECT_EQ(parser.parse(entry.text), entry.error.empty());
        EXPECT_EQ(parser.hasError(), !entry.error.empty());
        EXPECT_EQ(parser.getErrorMessage(), entry.error);
        EXPECT_EQ(parser.getObsPTRSnippets().size(), entry.snippets);
    }
}

TEST(JsonPtrListParserTest, SnippetsKeepTheirTextsAndStartAfreshOnEveryParse)
{
    JsonPtrListParser parser;
    ASSERT_TRUE(parser.parse(R"({"ptrList": [{"content": "<x/>\u0000hidden", "id": "x", "endTimeDelta": "END -5",
                                  "startTimeDelta": "CENTER 5"}], "defaultPtrId": "x"})"));
    ASSERT_EQ(parser.getObsPTRSnippets().size(), 1u);
    const ObsPTRSnippet snippet = parser.getObsPTRSnippets()[0];
    EXPECT_EQ(snippet.getId(), "x");
    EXPECT_EQ(snippet.getType(), ObsPTRSnippet::PTR_TEXT);
    EXPECT_EQ(snippet.getValue(), "<x/>");
    EXPECT_EQ(snippet.getPtrStartTimeDeltaStr(), "CENTER 5");
    EXPECT_EQ(snippet.getPtrEndTimeDeltaStr(), "END -5");
    // Only the text is stored: the parsed reference is still START although the text says CENTER.
    EXPECT_EQ(snippet.getPtrStartTimeDelta().reference, ObsPTRSnippet::START);
    EXPECT_EQ(parser.getDefaultObsPTRSnippetId(), "x");

    // A failing parse also drops the snippets and default id of the earlier one.
    EXPECT_FALSE(parser.parse("{"));
    EXPECT_TRUE(parser.getObsPTRSnippets().empty());
    EXPECT_EQ(parser.getDefaultObsPTRSnippetId(), "");
    parser.clearError();
    EXPECT_FALSE(parser.hasError());
    EXPECT_EQ(parser.getErrorMessage(), "");
}

}  // namespace
