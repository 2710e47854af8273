#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FDXmlParser.h"
#include "XmlReaderRig.h"

using orvo::FDXmlHandler;

namespace {

// Exposes the working copy, so that positions can be looked up directly.
class OpenHandler : public FDXmlHandler {
public:
    using FDXmlHandler::FDXmlHandler;
    const char* workCopy() const { return xmlWorkCopy; }
    void setParseType(ParseType_e type) { parseType = type; }
};

// A parser that reads nothing, for its file names.
class NamedParser : public orvo::FDXmlParser {
public:
    explicit NamedParser(const orvo::ModuleRegistryIF* registry) : FDXmlParser(registry, nullptr) {}
    bool parsePDFMData(const char*, ParseType_e) override { return false; }
    bool parsePTRData(const char*, ParseType_e, ParseOption_e) override { return false; }
    bool parseSingleBlock(const char*, orvo::BlockDefinition&) override { return false; }
    void setParseType(ParseType_e type) { parseType = type; }
};

// The line of every element, in document order.
std::vector<int> elementLines(const OpenHandler& handler, const XmlNode* node)
{
    std::vector<int> lines;
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_element) {
            lines.push_back(handler.traceLine(child, false));
            const std::vector<int> inner = elementLines(handler, child);
            lines.insert(lines.end(), inner.begin(), inner.end());
        }
    }
    return lines;
}

std::string withLineEnds(const std::string& text, const std::string& lineEnd)
{
    std::string result;
    for (char byte : text) {
        result += byte == '\n' ? lineEnd : std::string(1, byte);
    }
    return result;
}

TEST(FDXmlHandlerLineTest, EveryLineEndStyleGivesTheSameLines)
{
    const std::string text = "<prm>\n<a/><b>\n\n<c>x</c>\n</b>\n<!-- two\nlines -->\n\n<d/>\n</prm>\n";
    const std::vector<int> expected = {1, 2, 2, 4, 9};
    for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
        XmlReaderRig<OpenHandler> rig;
        ASSERT_TRUE(rig.load(withLineEnds(text, lineEnd)));
        EXPECT_EQ(elementLines(rig.handler, rig.documentNode()), expected);
        // Looked up again after the cache moved past them, from line 1.
        EXPECT_EQ(elementLines(rig.handler, rig.documentNode()), expected);
    }
}

TEST(FDXmlHandlerLineTest, PositionsInsideALineEndCountLikeTheirLine)
{
    XmlReaderRig<OpenHandler> rig;
    ASSERT_TRUE(rig.load("<a>\r\n<b/>\r\n</a>"));
    const char* copy = rig.handler.workCopy();
    // The line feed of a CR LF pair lies after the carriage return's line end.
    EXPECT_EQ(rig.handler.getLineNumber(copy + 4), 2);
    EXPECT_EQ(rig.handler.getLineNumber(copy + 5), 2);
    EXPECT_EQ(rig.handler.getLineNumber(copy + 11), 3);
    EXPECT_EQ(rig.handler.getLineNumber(copy + 3), 1);
    EXPECT_EQ(rig.handler.getLineNumber(copy + 12), 3);
    EXPECT_EQ(rig.handler.getLineNumber(copy + 14), 3);
    // The terminator is part of the copy; beyond it, and in the caller's own text, is not.
    EXPECT_EQ(rig.handler.getLineNumber(copy + 15), 3);
    EXPECT_EQ(rig.handler.getLineNumber(copy + 16), 0);
    EXPECT_EQ(rig.handler.getLineNumber(rig.text.c_str() + 5), 0);
    EXPECT_EQ(rig.handler.getLineNumber(nullptr), 0);
}

// The line of every offset of the text, walking it once: a line ends at a lone CR, at a lone
// LF, and at the CR of a CR LF pair, whose LF lies on the next line.
std::vector<int> linesByOffset(const std::string& text)
{
    std::vector<int> lines;
    int line = 1;
    for (std::size_t i = 0; i <= text.size(); i++) {
        lines.push_back(line);
        const bool crlf = i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n';
        if (crlf) {
            lines.push_back(++line);
            i++;
        } else if (i < text.size() && (text[i] == '\r' || text[i] == '\n')) {
            line++;
        }
    }
    return lines;
}

TEST(FDXmlHandlerLineTest, LookupsInAnyOrderGiveTheLineOfEveryOffset)
{
    const std::string text = "<a>\r\n<b/>\r\r\n\n<c\nx='1'/>\n\r<d/>\r\n\r\n<e/>\r</a>\n";
    const std::vector<int> expected = linesByOffset(text);
    ASSERT_EQ(expected.size(), text.size() + 1);
    const std::size_t count = expected.size();
    std::vector<std::size_t> forwards;
    std::vector<std::size_t> backwards;
    std::vector<std::size_t> jumping;
    for (std::size_t i = 0; i < count; i++) {
        forwards.push_back(i);
        backwards.push_back(count - 1 - i);
        // 7 and the count share no factor, so this visits every offset once, out of order.
        jumping.push_back(i * 7 % count);
    }
    ASSERT_NE(count % 7, 0u);
    for (const std::vector<std::size_t>& order : {forwards, backwards, jumping}) {
        XmlReaderRig<OpenHandler> rig;
        ASSERT_TRUE(rig.load(text));
        for (std::size_t offset : order) {
            EXPECT_EQ(rig.handler.getLineNumber(rig.handler.workCopy() + offset), expected[offset]) << offset;
        }
    }
}

TEST(FDXmlHandlerLineTest, NamesAndValuesAreTracedToTheirOwnLines)
{
    XmlReaderRig<OpenHandler> rig;
    const XmlNode* root = rig.root("<a\nref=\n'x'\nempty=''>\n\ntext</a>");
    const XmlAttribute* ref = root->first_attribute("ref");
    const XmlAttribute* empty = root->first_attribute("empty");
    EXPECT_EQ(rig.handler.traceLine(ref, false), 2);
    EXPECT_EQ(rig.handler.traceLine(ref, true), 3);
    EXPECT_EQ(rig.handler.traceLine(empty, true), 4);
    EXPECT_EQ(rig.handler.traceLine(root, false), 1);
    EXPECT_EQ(rig.handler.traceLine(root, true), 6);
    EXPECT_EQ(rig.handler.traceLine(root->first_node(), false), 6);
    EXPECT_EQ(rig.handler.traceLine(rig.documentNode(), false), 0);
}

TEST(FDXmlHandlerLineTest, NoDocumentGivesLineZero)
{
    XmlReaderRig<OpenHandler> rig;
    EXPECT_EQ(rig.handler.getLineNumber("<a/>"), 0);
    const XmlNode* root = rig.root("\n<a/>");
    ASSERT_EQ(rig.handler.traceLine(root, false), 2);
    // The text is detached with its document, so kept nodes no longer point into it.
    rig.document.reset();
    EXPECT_EQ(rig.handler.getLineNumber(rig.text.c_str() + 2), 0);
    EXPECT_EQ(rig.handler.workCopy(), nullptr);
}

TEST(FDXmlHandlerLineTest, InputsAreReportedUnderTheirNames)
{
    AttitudeServices services;
    NamedParser parser(&services.registry);
    const std::vector<std::string> defaults = {"<fixed definitions>", "<user definitions>", "<predefined blocks>",
                                               "<timeline blocks>",   "<event definitions>", "<attitude schedule>"};
    for (int kind = 0; kind < FDXmlHandler::NR_OF_PARSE_TYPES; kind++) {
        parser.setParseType(static_cast<FDXmlHandler::ParseType_e>(kind));
        EXPECT_EQ(parser.traceFile(), defaults[static_cast<std::size_t>(kind)]);
    }
    // Another kind keeps the last name.
    parser.setParseType(static_cast<FDXmlHandler::ParseType_e>(9));
    EXPECT_EQ(parser.traceFile(), "<attitude schedule>");

    parser.setFileTraceData("fixed.xml", "", "blocks.xml", "ptr.xml");
    const std::vector<std::string> named = {"fixed.xml", "", "blocks.xml", "ptr.xml", "<event definitions>"};
    for (int kind = 0; kind < 5; kind++) {
        parser.setParseType(static_cast<FDXmlHandler::ParseType_e>(kind));
        EXPECT_EQ(parser.traceFile(), named[static_cast<std::size_t>(kind)]);
    }
    parser.resetFileTraceData();
    parser.setParseType(FDXmlHandler::USER_DEFINITIONS);
    EXPECT_EQ(parser.traceFile(), "<user definitions>");
}

} // namespace
