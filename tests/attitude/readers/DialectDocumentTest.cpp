/*
 * Feeds complete inputs to the dialect parsers: timeline documents, bare block lists, include
 * files, single blocks and definition documents. The tests check the returned result, the exact
 * messages and what ended up in the timeline or the block handler. A recurring point is how far
 * reading goes on after an error: the call returns false, yet good blocks and definitions beside
 * the bad one are kept. Messages run from the error itself outwards through the Infos of the
 * enclosing steps.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"
#include "DialectReaderRig.h"
#include "FDXmlParserHeron.h"
#include "FDXmlParserPlover.h"
#include "FDXmlParserTern.h"

using orvo::FDXmlHandler;
using orvo::FDXmlParser;
using Texts = std::vector<std::string>;
using Times = std::vector<std::pair<double, double>>;

namespace {

const FDXmlParser::ParseOption_e BLOCKS = FDXmlParser::PO_BLOCK_LIST;

// Left without its closing tag, so that gsepBlock can append time elements before closing it.
const char* const GSEP_BLOCK = "<block ref='GSEP'><pointedAxis frame='SC'><x>0</x><y>0</y><z>1</z></pointedAxis>"
                               "<sunPointing>true</sunPointing><ecliptic>false</ecliptic><north>true</north>";

// The attributes go in at index 6, right after "<block", and so must begin with a space: "
// name='SECOND'" gives "<block name='SECOND' ref='GSEP'>".
std::string gsepBlock(const std::string& attributes, const std::string& times)
{
    std::string text = GSEP_BLOCK;
    return text.insert(6, attributes) + times + "</block>";
}

// GoogleTest builds a new fixture for each test, so timeline, definitions and messages start
// afresh.
struct HeronDocuments : ::testing::Test {
    DialectReaderRig<orvo::FDXmlParserHeron> rig;

    bool read(const std::string& text, FDXmlHandler::ParseType_e parseType, FDXmlParser::ParseOption_e option)
    {
        return rig.parser->parsePTRData(text.c_str(), parseType, option);
    }
};

} // namespace

// The first read leaves one planning entry behind, which gives the second something to disturb. An
// empty text counts as success and leaves that entry neither cleared nor doubled.
TEST_F(HeronDocuments, AnEmptyTextReadsNothingAndHandsNothingOver)
{
    ASSERT_TRUE(read("<prm><body><segment><data><timeline frame='SC'><block ref='SLEW'/></timeline></data>"
                     "</segment></body></prm>",
                     TIMELINE, PTR_DOCUMENT));
    ASSERT_EQ(rig.timeline->getPlanningMetadata().size(), 1u);
    EXPECT_TRUE(read("", TIMELINE, PTR_DOCUMENT));
    EXPECT_EQ(rig.timeline->getPlanningMetadata().size(), 1u);
    EXPECT_EQ(rig.messages(), Texts());
}

// The text starts with a UTF-8 byte order mark, which the reader has to skip. Of the three blocks
// the two slews give entries with times 0 and 0, and the GSEP block gives its absolute start time.
// The handler therefore gains one definition, not three, and without surrounding segments there is
// no planning metadata.
TEST_F(HeronDocuments, ABlockListReadAsTimelineBecomesEntriesWithoutPlanning)
{
    const int definitions = rig.blockHandler->getNrOfBlockDefinitions();
    EXPECT_TRUE(read("\xEF\xBB\xBF<block ref='SLEW'/>" + gsepBlock("", "<startTime>2030-01-01T00:00:00</startTime>") +
                         "<block ref='slew'/>",
                     TIMELINE, PTR_DOCUMENT));
    EXPECT_EQ(rig.messages(), Texts());
    EXPECT_EQ(rig.entryTimes(), Times({{0, 0}, {absolute("2030-01-01T00:00:00"), 0}, {0, 0}}));
    EXPECT_TRUE(rig.timeline->getPlanningMetadata().empty());
    // Slew entries keep no definition.
    EXPECT_EQ(rig.blockHandler->getNrOfBlockDefinitions(), definitions + 1);
}

TEST_F(HeronDocuments, AMalformedDocumentIsRefusedAtItsLine)
{
    EXPECT_FALSE(read("<block ref='SLEW'>\n</blok>", TIMELINE, PTR_DOCUMENT));
    EXPECT_EQ(rig.messages(), Texts({parserError(TIMELINE, 2, "PTR parse error: invalid closing tag name"),
                                     parserInfo("When parsing timeline pointing blocks")}));
}

TEST_F(HeronDocuments, ATimelineDocumentNeedsItsPrmElement)
{
    EXPECT_FALSE(read("<ptr/>", TIMELINE, PTR_DOCUMENT));
    EXPECT_EQ(rig.messages(), Texts({parserError(TIMELINE, 1, "Unknown element <ptr> defined as root element"),
                                     parserError(TIMELINE, 0, "Mandatory element <prm> not defined as root element"),
                                     parserInfo("When parsing timeline pointing blocks")}));
}

TEST_F(HeronDocuments, PredefinedBlocksAreReadOnAfterOneFails)
{
    EXPECT_FALSE(read(gsepBlock("", "") + "\n" + gsepBlock(" name='SECOND'", ""), PREDEFINED, BLOCKS));
    EXPECT_EQ(rig.messages(), Texts({parserError(PREDEFINED, 1, "Block name mandatory on predefined block"),
                                     parserInfo("When parsing predefined block")}));
    EXPECT_NE(rig.blockHandler->getBlockDefinition("SECOND"), nullptr);
    EXPECT_EQ(rig.timeline->getNrOfPointingBlocks(), 0);
}

TEST_F(HeronDocuments, AnIncludedFileHoldsBlocksOnly)
{
    // Relative href values are resolved against this directory, so it must be set before reading.
    rig.parser->setBaseDirectory(dialectFixture("heron"));
    EXPECT_FALSE(read("<prm>\n<body><segment><data><timeline frame='SC'>\n<include href='nested_prm.xml'/>"
                      "</timeline></data></segment></body></prm>",
                      TIMELINE, PTR_DOCUMENT));
    EXPECT_EQ(rig.messages(),
              Texts({"E nested_prm.xml:3 FDXmlParser: Timeline elements not allowed in include file",
                     parserInfo("Only blocks are allowed here"),
                     "I <timeline blocks>:3 FDXmlParser: When parsing include file",
                     parserInfo("When parsing segment timeline node")}));
}

TEST_F(HeronDocuments, AnIncludedFileThatCannotBeLoadedFailsItsSegmentOnly)
{
    rig.parser->setBaseDirectory(dialectFixture("heron"));
    EXPECT_FALSE(read("<prm><body><segment><data><timeline frame='SC'>\n<include href='missing.xml'/>\n"
                      "<include href='included.xml'/></timeline></data></segment></body></prm>",
                      TIMELINE, PTR_DOCUMENT));
    EXPECT_EQ(rig.messages(),
              Texts({parserError(TIMELINE, 2, "Cannot load include file " + dialectFixture("heron") + "/missing.xml"),
                     parserInfo("When parsing segment timeline node"),
                     "E included.xml:4 BlockDefinition: Cannot resolve block definition GSEP_SUN",
                     parserInfo("When parsing timeline block"),
                     "I <timeline blocks>:3 FDXmlParser: When parsing include file",
                     parserInfo("When parsing segment timeline node")}));
    // Both entries come from included.xml, whose other blocks are kept despite the failing one.
    EXPECT_EQ(rig.timeline->getNrOfPointingBlocks(), 2);
}

TEST(DialectSingleBlocks, AreReadResolvedAndEvaluated)
{
    DialectReaderRig<orvo::FDXmlParserHeron> rig;
    orvo::BlockDefinition block(rig.registry());
    EXPECT_TRUE(rig.parser->parseSingleBlock(gsepBlock("", "").c_str(), block));
    EXPECT_EQ(rig.messages(), Texts());
    // Given a value at once because the EXPECT below does not stop the test, and mode is compared
    // even if the call fails.
    orvo::BlockDefinition::PointingMode_e mode = orvo::BlockDefinition::PointingMode_e();
    EXPECT_TRUE(block.getPointingMode(mode));
    EXPECT_EQ(mode, orvo::BlockDefinition::GSEP);
}

TEST(DialectSingleBlocks, RefuseWhatIsNoSingleTimelineBlock)
{
    const std::string single = "When parsing single pointing block";
    const std::vector<std::pair<std::string, Texts>> cases = {
        {"", {parserError(TIMELINE, 0, "Mandatory element <block> not defined as root element"), parserInfo(single)}},
        {"<blocks/>",
         {parserError(TIMELINE, 1, "Unknown element <blocks> defined as root element"),
          parserError(TIMELINE, 0, "Mandatory element <block> not defined as root element"), parserInfo(single)}},
        {"<block\nname='B' ref='SLEW'/>",
         {parserError(TIMELINE, 2, "Block name not allowed on timeline block"),
          parserError(TIMELINE, 2, "Slew block not allowed when parsing in block mode"),
          parserInfo("No parser timeline option has been selected"), parserInfo("When parsing timeline block"),
          parserInfo(single)}},
        {"<block ref='NOWHERE'/>",
         {"E BlockDefinition: Cannot resolve block definition NOWHERE",
          parserInfo("When parsing timeline block"), parserInfo(single)}},
    };
    for (const auto& [text, messages] : cases) {
        // A new rig for each text keeps the messages of one case out of the next.
        DialectReaderRig<orvo::FDXmlParserHeron> rig;
        orvo::BlockDefinition block(rig.registry());
        EXPECT_FALSE(rig.parser->parseSingleBlock(text.c_str(), block)) << text;
        EXPECT_EQ(rig.messages(), messages) << text;
    }
}

TEST(DialectSingleBlocks, ReadPloverTimesAsAbsoluteTimesOnly)
{
    DialectReaderRig<orvo::FDXmlParserPlover> rig;
    orvo::BlockDefinition block(rig.registry());
    EXPECT_FALSE(
        rig.parser->parseSingleBlock(gsepBlock("", "\n<startTime>00:10:00</startTime>").c_str(), block));
    EXPECT_EQ(rig.messages(), Texts({parserError(TIMELINE, 2, "Invalid absolute time value 00:10:00"),
                                     parserInfo("When parsing start time value"),
                                     parserInfo("When parsing timeline block"),
                                     parserInfo("When parsing single pointing block")}));
}

// The bad direction stands between a good position and a good surface, so finding both shows that
// reading goes on past the error. D itself is not stored, not even in part.
TEST(DialectDefinitions, KeepTheGoodDefinitionsOfADocumentWithABadOne)
{
    DialectReaderRig<orvo::FDXmlParserTern> rig;
    EXPECT_FALSE(rig.parser->parsePDFMData("<definition><ORBIT name='P'><position frame='MARS_FIXED'>"
                                           "<x units='km'>1</x><y units='km'>0</y><z units='km'>0</z></position>"
                                           "<origin ref='PHOBOS'/></ORBIT>\n<dirVector name='D'><bogus/></dirVector>"
                                           "<surface name='S' ref='Moro'/></definition>",
                                           FDXmlHandler::USER_DEFINITIONS));
    EXPECT_EQ(rig.messages(), Texts({tracedMessage('E', "FDXmlParser", FDXmlHandler::USER_DEFINITIONS, 2,
                                                   "Unknown element <bogus> found in parent element <dirVector>"),
                                     parserInfo("When parsing user defined direction definition")}));
    EXPECT_NE(rig.blockHandler->getPositionDefinition("P"), nullptr);
    EXPECT_EQ(rig.blockHandler->getDirectionDefinition("D"), nullptr);
    EXPECT_NE(rig.blockHandler->getSurfaceDefinition("S"), nullptr);
}

TEST(DialectDefinitions, RefuseAMalformedDocument)
{
    DialectReaderRig<orvo::FDXmlParserPlover> rig;
    // An empty text is accepted without a message; the list below, holding just the messages of
    // the second read, confirms it.
    EXPECT_TRUE(rig.parser->parsePDFMData("", FIXED));
    EXPECT_FALSE(rig.parser->parsePDFMData("<definition>\n<orbit>", FIXED));
    EXPECT_EQ(rig.messages(), Texts({parserError(FIXED, 2, "PDFM parse error: unexpected end of data"),
                                     parserInfo("When parsing fixed definitions")}));
}
