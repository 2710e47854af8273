/*
 * Drives FDXmlHandler::checkNode with short XML texts and tables of allowed attributes and child
 * elements, and compares both its result and the exact messages it logs. A case goes from its
 * SchemaCase through the fixture's check(), which unpacks the vectors into the count and pointer
 * pairs the handler takes. The rig loads the XML and gathers the messages, which pile up until
 * cleared, so their number and order are part of what is tested. Two further tests cover the
 * document node as parent and a table filled through SubDefHelper.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "XmlReaderRig.h"

using orvo::FDXmlHandler;
using SubDef = FDXmlHandler::SubDef_s;

namespace {

const std::string FILE_TRACE = "E <fixed definitions>:";

// An empty messages list means the check must succeed; otherwise it must fail with just these
// messages, in this order.
struct SchemaCase {
    const char* xml;
    std::vector<SubDef> attributes;
    std::vector<SubDef> elements;
    // DT_NONE refuses text, DT_SINGLE needs exactly one text and DT_MULTIPLE at least one. The 7
    // cast to this type below lets two texts pass without a message.
    FDXmlHandler::DataType_e dataType;
    std::vector<std::string> messages;
};

class FDXmlHandlerSchemaTest : public ::testing::Test {
protected:
    bool check(const XmlNode* node, const SchemaCase& schema)
    {
        return rig.handler.checkNode(node, static_cast<int>(schema.attributes.size()), schema.attributes.data(),
                                     static_cast<int>(schema.elements.size()), schema.elements.data(),
                                     schema.dataType);
    }

    XmlReaderRig<FDXmlHandler> rig;
};

TEST_F(FDXmlHandlerSchemaTest, ElementsAreCheckedAgainstTheirTables)
{
    const SubDef REF = {"ref", FDXmlHandler::ST_OPTIONAL};
    const std::vector<SchemaCase> cases = {
        // Unknown, duplicate (only the second one reported) and repeatable children.
        {"<block>\n<foo/>\n</block>", {}, {}, FDXmlHandler::DT_NONE,
         {FILE_TRACE + "2 FDXmlHandler: Unknown element <foo> found in parent element <block>"}},
        {"<block><a/>\n<a/>\n<a/><m/><m/><m/></block>",
         {},
         {{"a", FDXmlHandler::ST_OPTIONAL}, {"m", FDXmlHandler::ST_MULTIPLE}},
         FDXmlHandler::DT_NONE,
         {FILE_TRACE + "2 FDXmlHandler: Duplicate element <a> found in parent element <block>"}},
        // Attributes: unknown, duplicate once however often repeated, mandatory ones missing in
        // table order at the element's line.
        {"<block\nref='1'\nref='2' ref='3' x='4'/>", {REF}, {}, FDXmlHandler::DT_NONE,
         {FILE_TRACE + "3 FDXmlHandler: Duplicate attribute \"ref\" found in element <block>",
          FILE_TRACE + "3 FDXmlHandler: Unknown attribute \"x\" found in element <block>"}},
        {"\n<block/>", {{"b", FDXmlHandler::ST_MANDATORY}, {"a", FDXmlHandler::ST_MANDATORY}}, {},
         FDXmlHandler::DT_NONE,
         {FILE_TRACE + "2 FDXmlHandler: Mandatory attribute \"b\" not found in element <block>",
          FILE_TRACE + "2 FDXmlHandler: Mandatory attribute \"a\" not found in element <block>"}},
        {"<block>\n</block>", {}, {{"prm", FDXmlHandler::ST_MANDATORY}, {"x", FDXmlHandler::ST_OPTIONAL}},
         FDXmlHandler::DT_NONE,
         {FILE_TRACE + "1 FDXmlHandler: Mandatory element <prm> not found in parent element <block>"}},
        // Texts: a comment splits a value into two texts; a structural element reports only its
        // first text; a comment alone is no text.
        {"<count>1<!-- c -->\n2</count>", {}, {}, FDXmlHandler::DT_SINGLE,
         {FILE_TRACE + "2 FDXmlHandler: Multiple data \"2\" not allowed in parent element <count>"}},
        {"<block>\n  one  text <x/> two</block>", {}, {{"x", FDXmlHandler::ST_OPTIONAL}}, FDXmlHandler::DT_NONE,
         {FILE_TRACE + "2 FDXmlHandler: Data \"one text\" not allowed in element <block>"}},
        {"<count><!-- 1 --></count>", {}, {}, FDXmlHandler::DT_SINGLE,
         {FILE_TRACE + "1 FDXmlHandler: Mandatory data not found in element <count>"}},
        {"<list>a<x/>b</list>", {}, {{"x", FDXmlHandler::ST_OPTIONAL}}, FDXmlHandler::DT_MULTIPLE, {}},
        {"<list/>", {}, {}, FDXmlHandler::DT_MULTIPLE,
         {FILE_TRACE + "1 FDXmlHandler: Mandatory data not found in element <list>"}},
        {"<any>a<x/>b</any>", {}, {{"x", FDXmlHandler::ST_OPTIONAL}}, static_cast<FDXmlHandler::DataType_e>(7), {}},
        {"<block>\n<![CDATA[raw]]></block>", {}, {}, FDXmlHandler::DT_NONE,
         {FILE_TRACE + "2 FDXmlHandler: Invalid CDATA node found in parent element <block>"}},
        // Names match in any letter case.
        {"<Block REF='obs'><FOO/></Block>", {REF}, {{"foo", FDXmlHandler::ST_MANDATORY}}, FDXmlHandler::DT_NONE, {}},
    };
    for (const SchemaCase& schema : cases) {
        // Without this, messages of the previous case would still be in the list compared below.
        rig.clearMessages();
        EXPECT_EQ(check(rig.root(schema.xml), schema), schema.messages.empty()) << schema.xml;
        EXPECT_EQ(rig.messages(), schema.messages) << schema.xml;
    }
}

TEST_F(FDXmlHandlerSchemaTest, RootElementsAreCheckedOnTheDocumentNode)
{
    ASSERT_TRUE(rig.load("<?xml version='1.0'?>\n<!-- header -->\n<foo/>"));
    const SchemaCase schema = {"", {}, {{"prm", FDXmlHandler::ST_MANDATORY}}, FDXmlHandler::DT_NONE, {}};
    // The declaration and the comment draw no message. The foo element does, because the table
    // knows only prm.
    EXPECT_FALSE(check(rig.documentNode(), schema));
    EXPECT_EQ(rig.messages(), (std::vector<std::string>{
                                  FILE_TRACE + "3 FDXmlHandler: Unknown element <foo> defined as root element",
                                  FILE_TRACE + "0 FDXmlHandler: Mandatory element <prm> not defined as root element",
                              }));
}

TEST_F(FDXmlHandlerSchemaTest, TablesBuiltThroughTheHelperWork)
{
    SubDef table[2];
    table[0] = FDXmlHandler::SubDefHelper::init("event", FDXmlHandler::ST_MANDATORY);
    table[1] = FDXmlHandler::SubDefHelper::init("count", FDXmlHandler::ST_OPTIONAL);
    EXPECT_EQ(table[0].name, "event");
    EXPECT_EQ(table[1].type, FDXmlHandler::ST_OPTIONAL);
    // A count of 0 with a null table stands for "no attributes". The count child matches the
    // optional entry, so only the absent event is reported.
    EXPECT_FALSE(rig.handler.checkNode(rig.root("<e><count/></e>"), 0, nullptr, 2, table, FDXmlHandler::DT_NONE));
    EXPECT_EQ(rig.messages(),
              std::vector<std::string>{
                  FILE_TRACE + "1 FDXmlHandler: Mandatory element <event> not found in parent element <e>"});
}

} // namespace
