/*
 * Checks how XML text becomes a document: the line at which a syntax error is reported, what
 * counts towards the nesting limit, which entities are expanded and what a further parse leaves
 * behind. The tests load text through a rig that ties a handler to a document and collects the
 * messages, then compare the messages or walk the nodes. The last test builds its own document on
 * the rig's handler, to choose the error prefix and context per parse.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "XmlReaderRig.h"

using orvo::FDXmlHandler;

namespace {

const char* const CONTEXT = "I FDXmlHandler: When parsing test document";

// Elements nested that deep, one per line, around an optional innermost text.
std::string nested(int depth, const std::string& inner = "")
{
    std::string text;
    for (int i = 0; i < depth; i++) {
        text += "<e>\n";
    }
    text += inner;
    for (int i = 0; i < depth; i++) {
        text += "</e>";
    }
    return text;
}

int depthOf(const XmlNode* node)
{
    // Follows one child per level and leaves out the node passed in, so the document node of
    // nested(256) gives 256.
    int depth = 0;
    for (const XmlNode* child = node->first_node("e"); child != nullptr; child = child->first_node("e")) {
        depth++;
    }
    return depth;
}

struct ParseErrorCase {
    std::string xml;
    std::string message;
};

TEST(FDXmlDocumentTest, TextsThatCannotBeParsedAreReportedAtTheirLine)
{
    const std::vector<ParseErrorCase> cases = {
        {"\n  hello", "E <timeline blocks>:2 FDXmlHandler: PTR parse error: expected <"},
        {"<a>\n<b>\n</a>", "E <timeline blocks>:3 FDXmlHandler: PTR parse error: invalid closing tag name"},
        {"<a>\r\n<b x=1/>", "E <timeline blocks>:2 FDXmlHandler: PTR parse error: expected ' or \""},
        {"<a>\n\n", "E <timeline blocks>:3 FDXmlHandler: PTR parse error: unexpected end of data"},
        {"<a>&#99999999;</a>", "E <timeline blocks>:1 FDXmlHandler: PTR parse error: invalid numeric character entity"},
    };
    for (const ParseErrorCase& error : cases) {
        XmlReaderRig<FDXmlHandler> rig;
        EXPECT_FALSE(rig.load(error.xml, FDXmlHandler::TIMELINE_BLOCKS)) << error.xml;
        EXPECT_EQ(rig.messages(), (std::vector<std::string>{error.message, CONTEXT})) << error.xml;
        // After a failed parse the document node can still be asked, but holds none of the
        // elements read before the error.
        EXPECT_EQ(rig.documentNode()->first_node(), nullptr);
    }
}

TEST(FDXmlDocumentTest, AByteOrderMarkIsSkipped)
{
    XmlReaderRig<FDXmlHandler> rig;
    // The last hex escape ends at the angle bracket, which is no hex digit; a letter from a to f
    // in its place would join the escape.
    const XmlNode* root = rig.root("\xEF\xBB\xBF<prm>\n<x/></prm>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->name(), "prm");
    EXPECT_EQ(rig.handler.traceLine(root->first_node(), false), 2);
    EXPECT_TRUE(rig.messages().empty());
}

TEST(FDXmlDocumentTest, NestingIsBoundedBeforeTheParserRuns)
{
    XmlReaderRig<FDXmlHandler> rig;
    ASSERT_TRUE(rig.load(nested(256)));
    EXPECT_EQ(depthOf(rig.documentNode()), 256);

    // The 257th element, on line 257, is refused; so is a deeper empty element.
    for (const std::string& text : {nested(300), nested(256, "<e/>")}) {
        EXPECT_FALSE(rig.load(text));
        EXPECT_EQ(rig.messages(),
                  (std::vector<std::string>{
                      "E <fixed definitions>:257 FDXmlHandler: PTR parse error: element nesting deeper than 256 levels",
                      CONTEXT}));
        rig.clearMessages();
    }
    // Depth falls again when elements close.
    ASSERT_TRUE(rig.load("<r>" + nested(200) + nested(200) + "</r>"));
}

TEST(FDXmlDocumentTest, TheDepthScanSplitsTheTextAsTheParserDoes)
{
    const std::string deepMarkup = nested(300);
    // What the parser skips does not count.
    const std::vector<std::string> shallow = {
        "<r><!--" + deepMarkup + "--></r>",
        "<r><![CDATA[" + deepMarkup + "]]></r>",
        "<?pi " + deepMarkup + "?><r/>",
        "<!DOCTYPE r [<!ENTITY x '" + deepMarkup + "'> [ ]]><r/>",
        "<r a='" + deepMarkup + "' b=\"/>" + deepMarkup + "\"/>",
        "<r>a > b</r>",
    };
    for (const std::string& text : shallow) {
        XmlReaderRig<FDXmlHandler> rig;
        EXPECT_TRUE(rig.load(text)) << text.substr(0, 40);
        EXPECT_TRUE(rig.messages().empty()) << text.substr(0, 40);
    }
    // What the parser reads as elements counts, however odd its names.
    std::string oddNames;
    for (int i = 0; i < 300; i++) {
        // The quotes and the second bracket belong to names. No element is closed, so the depth
        // error must come before the parser can miss the closing tags.
        oddNames += "<e<\"'! x\"'='1'>";
    }
    const std::vector<std::string> deep = {
        "<?x?><!unknown>" + deepMarkup,
        "<r><!-- a -- b -> -->" + deepMarkup + "</r>",
        oddNames,
    };
    for (const std::string& text : deep) {
        XmlReaderRig<FDXmlHandler> rig;
        EXPECT_FALSE(rig.load(text)) << text.substr(0, 40);
        ASSERT_FALSE(rig.messages().empty());
        EXPECT_NE(rig.messages()[0].find("element nesting deeper than 256 levels"), std::string::npos);
    }
}

TEST(FDXmlDocumentTest, OnlyPredefinedAndNumericEntitiesAreExpanded)
{
    XmlReaderRig<FDXmlHandler> rig;
    const XmlNode* root =
        rig.root("<!DOCTYPE r [<!ENTITY e 'boom'>]>\n<r a='&quot;&#x41;'>&lt;&amp;&gt;&apos;&#66; &e;</r>");
    ASSERT_NE(root, nullptr);
    // Hexadecimal 41 is A and decimal 66 is B; the entity declared in the document type stays as
    // written.
    EXPECT_STREQ(root->value(), "<&>'B &e;");
    EXPECT_STREQ(root->first_attribute("a")->value(), "\"A");
}

TEST(FDXmlDocumentTest, EachParseReplacesTheDocumentAndItsKind)
{
    XmlReaderRig<FDXmlHandler> rig;
    orvo::FDXmlDocument document(rig.handler);
    const char* first = "<a/>";
    ASSERT_TRUE(document.parse(first, FDXmlHandler::USER_DEFINITIONS, "PDFM parse error: ", ""));
    EXPECT_EQ(rig.handler.traceFile(), "<user definitions>");
    const char* second = "\n<b>";
    EXPECT_FALSE(document.parse(second, FDXmlHandler::ATTITUDE_SCHEDULE, "Attitude Schedule parse error: ", ""));
    // No context message when none is given.
    EXPECT_EQ(rig.messages(), (std::vector<std::string>{"E <attitude schedule>:2 FDXmlHandler: Attitude Schedule "
                                                        "parse error: unexpected end of data"}));
    // Null text is accepted and gives a document node without children.
    ASSERT_TRUE(document.parse(nullptr, FDXmlHandler::TIMELINE_BLOCKS, "PTR parse error: ", ""));
    EXPECT_EQ(document.getDocumentNode()->first_node(), nullptr);
}

} // namespace
