/*
 * Feeds XML definition documents to the generic parser and checks what comes out: the return
 * value, the exact messages, and the definitions left in the rig's block handler. A parser
 * subclass exposes the block parse state, so that the starting values can be compared with a clean
 * state. Most documents are written inline, with line breaks placed so that the expected line
 * numbers can be told apart, while one test reads a fixture from disk. Handler and message list
 * belong to the rig and are shared by the reads of one test, so tests that parse repeatedly reset
 * them between documents.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockDefinition.h"
#include "DefinitionReaderRig.h"
#include "DirectionDefinition.h"
#include "FDXmlParserGen.h"
#include "FileData.h"
#include "SurfaceDefinition.h"

using orvo::FDXmlHandler;
using orvo::FDXmlParserGen;

namespace {

// The trace is a file name or a bracketed placeholder followed by a colon and line, so
// "user.xml:3" and "text" give "E user.xml:3 FDXmlParser: text". The messages carry the base class
// name although the parser under test is derived from it.
std::string parserErrorAt(const std::string& trace, const std::string& text)
{
    return "E " + trace + " FDXmlParser: " + text;
}

// The generic parser with its block parse state in view.
class ParserInView : public FDXmlParserGen {
public:
    explicit ParserInView(const orvo::ModuleRegistryIF* registry, FDXmlParser* parent = nullptr)
        : FDXmlParserGen(registry, parent)
    {
    }

    std::vector<bool> flags() const
    {
        // The start test compares this list with 14 false values, so a flag added here needs that
        // count raised as well. Since all are expected false, their order does not matter.
        const orvo::DialectBlockState_s& s = blockState;
        return {s.isSlewBlock,       s.vstpAllowed,        s.planningAllowed,       s.refIsMaintenanceBlock,
                s.positionErrorAllowed, s.hgaRequestAllowed, s.powerOptimisedDerived, s.derivedAttitude,
                s.basicAttitude,     s.compositeRefGiven,  s.phaseAngleRefGiven,    s.derPhaseAngleRefGiven,
                s.timelineMode,      s.blockOpenedVstp};
    }
    std::vector<double> times() const
    {
        // Compared with four zeros in the start test, so the number of entries must stay in step
        // with it.
        return {blockState.blockStartTime, blockState.compositeRefTime, blockState.phaseAngleRefTime,
                blockState.derPhaseAngleRefTime};
    }
    ParseOption_e option() const { return blockState.parseOption; }
};

// What a definitions document leaves in the block handler.
struct DocumentCase {
    std::string text;
    // Selects the placeholder used in the traces and the wording of the closing info message, such
    // as "<user definitions>" with "When parsing user definitions".
    FDXmlHandler::ParseType_e parseType;
    bool succeeds;
    // The full list in the order of reporting; empty means the read must be silent.
    std::vector<std::string> messages;
    // Positions are enough to count here, because the documents of the table define orbits and
    // these land in the position list.
    int nrOfPositions;
};

class FDXmlParserGenTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the rig
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(rig.ready); }

    int nrOfPositions() const { return rig.blockHandler->getPositionDefList().getNrOfDefinitions(); }
    int nrOfDirections() const { return rig.blockHandler->getDirectionDefList().getNrOfDefinitions(); }
    int nrOfSurfaces() const { return rig.blockHandler->getSurfaceDefList().getNrOfDefinitions(); }

    DefinitionReaderRig<ParserInView> rig;
};

TEST_F(FDXmlParserGenTest, AParserStartsAndEveryReadBeginsClean)
{
    EXPECT_EQ(rig.handler.option(), orvo::FDXmlParser::PO_BLOCK_LIST);
    // Fourteen is the number of entries that flags() returns.
    EXPECT_EQ(rig.handler.flags(), std::vector<bool>(14, false));
    EXPECT_EQ(rig.handler.times(), std::vector<double>(4, 0.0));

    // A nested parser collects into its parent's lists, which every read empties first.
    ParserInView nested(rig.registry(), &rig.handler);
    // The record goes in through the nested parser's pointer and is then counted through the
    // parent's, which shows that both use one list.
    nested.getPosErrMetadataPtr()->push_back({1.0, 2.0, 3.0, 4.0});
    ASSERT_EQ(rig.handler.getPosErrMetadataPtr()->size(), 1u);
    // An empty text is a successful read with nothing in it, and it still empties the records left
    // from before.
    EXPECT_TRUE(rig.handler.parsePDFMData("", FIXED));
    EXPECT_TRUE(rig.handler.getPosErrMetadataPtr()->empty());
    orvo::TimelineDefinitions::MTPMetadata_s period;
    nested.getMTPMetadataPtr()->push_back(period);
    // A direct cleanup empties the shared list too, without any document being read.
    rig.handler.cleanup();
    EXPECT_TRUE(rig.handler.getMTPMetadataPtr()->empty());
    EXPECT_TRUE(rig.messages().empty());
}

TEST_F(FDXmlParserGenTest, DocumentsAreCheckedAndTheirReadableDefinitionsKept)
{
    // The last case holds this element twice and expects two positions, so a repeated name neither
    // replaces nor drops the earlier definition.
    const std::string orbit = "<orbit name='A' ref='MARS'/>";
    const std::vector<DocumentCase> cases = {
        {"", FIXED, true, {}, 0},
        {" \n ",
         FIXED,
         false,
         {parserErrorAt("<fixed definitions>:0", "Mandatory element <definition> not defined as root element"),
          parserInfo("When parsing fixed definitions")},
         0},
        {" ",
         FDXmlHandler::PREDEFINED_BLOCKS,
         false,
         {parserErrorAt("<predefined blocks>:0", "Mandatory element <definition> not defined as root element"),
          parserInfo("When parsing definitions")},
         0},
        {"<Definition>" + orbit + "</Definition>", USER, true, {}, 1},
        {"\xEF\xBB\xBF<?xml version='1.0'?>\n<definition>" + orbit + "</definition>", FIXED, true, {}, 1},
        // A parse error reads nothing.
        {"<definition>\n" + orbit + "\n<orbit name='B' ref='MARS'>\n</definition>",
         USER,
         false,
         {parserErrorAt("<user definitions>:4", "PDFM parse error: invalid closing tag name"),
          parserInfo("When parsing user definitions")},
         0},
        {"<definition/>\ntext",
         FIXED,
         false,
         {parserErrorAt("<fixed definitions>:2", "PDFM parse error: expected <"),
          parserInfo("When parsing fixed definitions")},
         0},
        // Schema faults are reported and the definitions around them read all the same.
        {"<definition>" + orbit + "</definition>\n<definition>" + orbit + orbit + "</definition>",
         FIXED,
         false,
         {parserErrorAt("<fixed definitions>:2", "Duplicate element <definition> defined as root element"),
          parserInfo("When parsing fixed definitions")},
         1},
        {"<definition>" + orbit + "\n<position/>note" + orbit + "</definition>",
         FIXED,
         false,
         {parserErrorAt("<fixed definitions>:2", "Unknown element <position> found in parent element <definition>"),
          parserErrorAt("<fixed definitions>:2", "Data \"note\" not allowed in element <definition>"),
          parserInfo("When parsing fixed definitions")},
         2},
    };
    for (const DocumentCase& testCase : cases) {
        // Without both resets, the definitions and messages of the previous case would be counted
        // in this one.
        rig.blockHandler->cleanup(false);
        rig.clearMessages();
        EXPECT_EQ(rig.handler.parsePDFMData(testCase.text.c_str(), testCase.parseType), testCase.succeeds)
            << testCase.text;
        EXPECT_EQ(rig.messages(), testCase.messages) << testCase.text;
        EXPECT_EQ(nrOfPositions(), testCase.nrOfPositions) << testCase.text;
    }
}

TEST_F(FDXmlParserGenTest, ABadDefinitionIsDroppedAndEachOtherTracedToItsFileAndLine)
{
    // A USER read takes its file name from the second argument, so "user.xml" appears in messages
    // and traces where the placeholder stood before.
    rig.handler.setFileTraceData("fixed.xml", "user.xml", "", "");
    const std::string text = "<definition>\n"
                             "<orbit name='SITE' ref='MARS'/>\n"
                             "<orbit ref='MARS'/>\n"
                             "<dirVector name='UP' frame='EME2000'><x>0</x><y>0</y><z>1</z></dirVector>\n"
                             "<surface name='BALL' ref='OTHER'/>\n"
                             "</definition>";
    // The result is false although three definitions are stored; it tells that a fault was found,
    // not that nothing was read.
    EXPECT_FALSE(rig.handler.parsePDFMData(text.c_str(), USER));
    EXPECT_EQ(rig.messages(),
              (std::vector<std::string>{parserErrorAt("user.xml:3", "Position name mandatory on user definition"),
                                        parserInfo("When parsing user defined position definition")}));
    ASSERT_EQ(nrOfPositions(), 1);
    ASSERT_EQ(nrOfDirections(), 1);
    ASSERT_EQ(nrOfSurfaces(), 1);
    const std::vector<std::pair<const orvo::NamedReference*, int>> traces = {
        {rig.blockHandler->getPositionDefinition("SITE"), 2},
        {rig.blockHandler->getDirectionDefinition("UP"), 4},
        {rig.blockHandler->getSurfaceDefinition("BALL"), 5}};
    for (const auto& [definition, line] : traces) {
        ASSERT_NE(definition, nullptr) << line;
        std::string file;
        int traced = 0;
        EXPECT_TRUE(definition->getFileTrace(file));
        EXPECT_EQ(file, "user.xml");
        EXPECT_TRUE(definition->getLineTrace(traced));
        EXPECT_EQ(traced, line);
        // Definitions from a USER read are not predefined, unlike those of the FIXED read in the
        // fixture test.
        EXPECT_FALSE(definition->getIsPredefined());
    }
}

TEST_F(FDXmlParserGenTest, TheDefinitionsFixtureFillsTheBlockHandler)
{
    orvo::FileData file(std::string(QUOR_TEST_DATA_DIR) + "/attitude/readers/data/definitions.xml");
    ASSERT_TRUE(file.load());
    EXPECT_TRUE(rig.handler.parsePDFMData(file.getData(), FIXED));
    EXPECT_TRUE(rig.messages().empty()) << ::testing::PrintToString(rig.messages());
    // The total spans all three lists, so a definition added to the fixture has to be counted
    // here.
    ASSERT_EQ(nrOfPositions() + nrOfDirections() + nrOfSurfaces(), 4);

    orvo::PositionDefinition* site = rig.blockHandler->getPositionDefinition("PHOBOS_SITE");
    ASSERT_NE(site, nullptr);
    EXPECT_TRUE(site->getIsPredefined());
    int object = -1;
    int frame = -1;
    double xyz[3];
    // Object and frame are needed for the call, but just the first and last coordinates are
    // checked.
    ASSERT_TRUE(site->getLandmark(object, frame, xyz));
    EXPECT_EQ(xyz[0], 11200.0);
    EXPECT_EQ(xyz[2], -250.0);

    // The tilted axis refers to the other direction by name.
    orvo::DirectionDefinition* tilted = rig.blockHandler->getDirectionDefinition("SC_Z_TILTED");
    ASSERT_NE(tilted, nullptr);
    double direction[3];
    ASSERT_TRUE(tilted->getDirection(direction));
    // A unit Z axis tilted by 20 degrees towards Y has y = sin 20 = 0.342 and z = cos 20 = 0.940.
    // The tolerance absorbs rounding in the rotation; the lengths in this test are compared
    // exactly.
    EXPECT_NEAR(direction[1], std::sin(20.0 * M_PI / 180.0), 1e-12);
    EXPECT_NEAR(direction[2], std::cos(20.0 * M_PI / 180.0), 1e-12);

    orvo::SurfaceDefinition* ellipsoid = rig.blockHandler->getSurfaceDefinition("MARS_ELLIPSOID");
    ASSERT_NE(ellipsoid, nullptr);
    double semiAxis[3];
    ASSERT_TRUE(ellipsoid->getSemiAxis(semiAxis));
    EXPECT_EQ(semiAxis[2], 3376200.0);
    EXPECT_TRUE(rig.messages().empty()) << ::testing::PrintToString(rig.messages());
}

// A direction rotated about an axis that is itself rotated, levels deep.
std::string rotatedChain(int levels)
{
    // The opening tags grow at the end of text while the closing parts grow at the front of tail,
    // so that they nest properly when joined. For levels = 2 the result is definition, dirVector,
    // rotated axis, plain axis: four elements deep, or levels + 2.
    std::string text = "<definition><dirVector name='DEEP' ref='rotate'>";
    std::string tail =
        "<rotationAxis ref='SC_Z'/><rotationAngle units='deg'>1</rotationAngle></dirVector></definition>";
    // Starts at 1 because the dirVector is already the first rotated level.
    for (int i = 1; i < levels; i++) {
        text += "<axis ref='rotate'>";
        tail = "<rotationAxis ref='SC_Z'/><rotationAngle units='deg'>1</rotationAngle></axis>" + tail;
    }
    return text + "<axis ref='SC_Z'/>" + tail;
}

TEST_F(FDXmlParserGenTest, NestedDirectionsAreBoundedByTheDocumentNesting)
{
    // The definition element and the innermost axis take two of the levels.
    const int deepest = orvo::FDXmlDocument::MAX_ELEMENT_DEPTH - 2;
    // With the limit of 256, deepest is 254, and definition plus 254 rotations plus the innermost
    // axis is exactly 256. One more level makes 257 and is refused.
    EXPECT_TRUE(rig.handler.parsePDFMData(rotatedChain(deepest).c_str(), FIXED));
    EXPECT_TRUE(rig.messages().empty());
    EXPECT_EQ(nrOfDirections(), 1);

    // Removes the direction stored by the accepted chain, which would otherwise spoil the count of
    // 0 below.
    rig.blockHandler->cleanup(false);
    EXPECT_FALSE(rig.handler.parsePDFMData(rotatedChain(deepest + 1).c_str(), FIXED));
    ASSERT_EQ(rig.messages().size(), 2u);
    EXPECT_EQ(rig.messages()[0],
              parserErrorAt("<fixed definitions>:1", "PDFM parse error: element nesting deeper than 256 levels"));
    EXPECT_EQ(nrOfDirections(), 0);
}

} // namespace
