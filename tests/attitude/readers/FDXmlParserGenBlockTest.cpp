/*
 * Parses <block> documents under different parse types and options, and checks the return value,
 * the messages and the entries left in the timeline. The fixture first loads predefined blocks,
 * which timeline blocks can then refer to by name. Two routes are used: read() passes a whole
 * document to the parser, while parseSingleBlock fills a block owned by the caller and leaves the
 * timeline alone. Messages gather in the rig until takeMessages() collects them, so a test drains
 * them before it compares the next list.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockDefinition.h"
#include "BlockReaderRig.h"
#include "TimelineReaderRig.h"

using orvo::BlockDefinition;
using orvo::FDXmlHandler;
using orvo::FDXmlParser;

namespace {

// Carries its own boresight, target and phase angle, so that a refusal in a case comes from the
// rules for the block and not from a gap in the attitude.
const std::string TRACK = "<attitude ref='track'><boresight ref='SC_Z'/><target ref='PHOBOS_SITE'/>"
                          "<phaseAngle ref='powerOptimised'><yDir>false</yDir></phaseAngle></attitude>";
// The four parameters a GSEP block must have; leaving them all out gives four separate errors.
const std::string GSEP_PARAMETERS =
    "<pointedAxis ref='SC_Z'/><sunPointing>true</sunPointing><ecliptic>false</ecliptic><north>true</north>";
// Allowed on a timeline OBS block, refused on predefined and slew blocks.
const std::string START_NODE = "<startTime>" + START_TEXT + "</startTime>";

// What one document of blocks gives.
struct GenericBlockCase {
    const char* name;
    // Decides together with the option which rules apply: the same empty slew block is accepted in
    // a timeline document and refused in block mode.
    FDXmlHandler::ParseType_e parseType;
    FDXmlParser::ParseOption_e option;
    std::string xml;
    bool succeeds;
    // The complete list in order; empty for a case that succeeds.
    std::vector<std::string> messages;
};

class FDXmlParserGenBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.ready);
        orvo::FileData file(TIMELINE_FIXTURES + "/predefined.xml");
        ASSERT_TRUE(file.load());
        // Has to come before any timeline block is read, because references are resolved by name
        // against the predefined blocks.
        ASSERT_TRUE(rig.parser->parsePTRData(file.getData(), PREDEFINED, BLOCK_LIST));
        // Discards the messages of the load, so the first comparison in a test starts from an
        // empty list.
        rig.takeMessages();
    }

    bool read(const std::string& xml, FDXmlHandler::ParseType_e parseType, FDXmlParser::ParseOption_e option)
    {
        return rig.parser->parsePTRData(xml.c_str(), parseType, option);
    }

    // The default HGA request of a single block (none when it cannot be read).
    BlockDefinition::HGARequest_e singleBlockRequest(const std::string& xml)
    {
        BlockDefinition block(rig.registry());
        // Starts undefined, so a request the getter does not set cannot pass for one of the
        // defaults.
        BlockDefinition::HGARequest_e request = BlockDefinition::HGA_UNDEFINED;
        EXPECT_TRUE(rig.parser->parseSingleBlock(xml.c_str(), block)) << xml;
        EXPECT_TRUE(block.getHGARequest(request));
        return request;
    }

    TimelineReaderRig rig;
};

TEST_F(FDXmlParserGenBlockTest, EachKindIsCheckedUnderTheRulesOfItsDocument)
{
    const std::vector<GenericBlockCase> cases = {
        {"keywords in any case",
         TIMELINE,
         PTR_DOCUMENT,
         "<block ref='obs'>" + START_NODE + TRACK + "</block><block ref='Gsep'>" + GSEP_PARAMETERS +
             "</block><block ref='slew'/>",
         true,
         {}},
        {"OBS with a GSEP parameter and no attitude",
         TIMELINE,
         PTR_DOCUMENT,
         "<block\nref='OBS'><north>true</north></block>",
         false,
         {timelineError(2, "GSEP parameters not allowed on OBS block"),
          timelineError(2, "Attitude element mandatory on OBS block"), parserInfo("When parsing timeline block")}},
        {"GSEP without parameters",
         TIMELINE,
         PTR_DOCUMENT,
         "<block ref='GSEP'/>",
         false,
         {timelineError(1, "GSEP pointed axis parameter not defined"),
          timelineError(1, "GSEP Sun pointing flag not defined"),
          timelineError(1, "GSEP ecliptic flag not defined"), timelineError(1, "GSEP north flag not defined"),
          parserInfo("When parsing timeline block")}},
        {"GSEP axis in an inertial frame, and an attitude",
         TIMELINE,
         PTR_DOCUMENT,
         "<block ref='GSEP'>\n" + vectorElement("pointedAxis", "EME2000", "001") +
             "<sunPointing>true</sunPointing><ecliptic>false</ecliptic><north>true</north>\n" + TRACK + "</block>",
         false,
         {timelineError(2, "Invalid pointed axis definition"),
          parserInfo("Axis shall be defined in the spacecraft frame"),
          timelineError(3, "Attitude not allowed on GSEP pointing"), parserInfo("When parsing timeline block")}},
        {"slew with a child",
         TIMELINE,
         PTR_DOCUMENT,
         "<block ref='SLEW'>" + START_NODE + "</block>",
         false,
         {timelineError(1, "No parameters allowed on slew block"), parserInfo("When parsing timeline block")}},
        {"slew in block mode",
         TIMELINE,
         BLOCK_LIST,
         "<block ref='SLEW'/>",
         false,
         {timelineError(1, "Slew block not allowed when parsing in block mode"),
          parserInfo("No parser timeline option has been selected"), parserInfo("When parsing timeline block")}},
        {"slew with a child among predefined blocks",
         PREDEFINED,
         BLOCK_LIST,
         "<block name='S' ref='SLEW'>" + START_NODE + "</block>",
         false,
         {predefinedError(1, "No parameters allowed on slew block"),
          predefinedError(1, "Slew block not allowed when parsing in block mode"),
          parserInfo("Timeline nodes not allowed for predefined blocks"), parserInfo("When parsing predefined block")}},
        {"name on a timeline block",
         TIMELINE,
         PTR_DOCUMENT,
         "<block\nname='A' ref='OBS'>" + TRACK + "</block>",
         false,
         {timelineError(2, "Block name not allowed on timeline block"), parserInfo("When parsing timeline block")}},
        {"predefined block without name, with a start time",
         PREDEFINED,
         BLOCK_LIST,
         "<block ref='OBS'>\n" + START_NODE + TRACK + "</block>",
         false,
         {predefinedError(1, "Block name mandatory on predefined block"),
          predefinedError(2, "Start time not allowed on predefined block"),
          parserInfo("When parsing predefined block")}},
        {"predefined block referencing one",
         PREDEFINED,
         BLOCK_LIST,
         "<block name='B' ref='OBS_TRACK'/>",
         false,
         {predefinedError(1, "Predefined block not allowed to reference any block"),
          parserInfo("When parsing predefined block")}},
        {"no ref",
         TIMELINE,
         PTR_DOCUMENT,
         "<block name='A'/>",
         false,
         {timelineError(1, "Mandatory attribute \"ref\" not found in element <block>"),
          timelineError(1, "Block name not allowed on timeline block"), parserInfo("When parsing timeline block")}},
        {"GSEP parameter and attitude on a reference refusing attitude",
         TIMELINE,
         PTR_DOCUMENT,
         "<block ref='MNT_FIXED'><north>true</north>\n" + TRACK + "</block>",
         false,
         {timelineError(1, "GSEP parameters not allowed on referenced block"),
          timelineError(2, "Attitude not allowed on predefined block MNT_FIXED"),
          parserInfo("When parsing timeline block")}},
        {"unknown reference",
         TIMELINE,
         PTR_DOCUMENT,
         "<block ref='NOWHERE'/>",
         false,
         {"E <timeline blocks>:1 BlockDefinition: Cannot resolve block definition NOWHERE",
          parserInfo("When parsing timeline block")}},
    };
    for (const GenericBlockCase& c : cases) {
        // The rig is shared by the whole loop, so the timeline is cleaned up before each case.
        // Predefined blocks survive this: MNT_FIXED is still found in one of the last cases.
        rig.timeline->cleanup(false, false);
        EXPECT_EQ(read(c.xml, c.parseType, c.option), c.succeeds) << c.name;
        // A block that fails adds no context of the document.
        EXPECT_EQ(rig.takeMessages(), c.messages) << c.name;
    }
}

TEST_F(FDXmlParserGenBlockTest, KindsSetTheirDefaultHgaRequestAndReferencesTheirOwn)
{
    // With no request in the XML, the kind of block supplies it. The defaults of OBS and GSEP
    // differ, so mixing them up would fail here.
    EXPECT_EQ(singleBlockRequest("<block ref='OBS'>" + TRACK + "</block>"), BlockDefinition::HGA_TRACK_WHEN_POSSIBLE);
    EXPECT_EQ(singleBlockRequest("<block ref='GSEP'>" + GSEP_PARAMETERS + "</block>"), BlockDefinition::HGA_TRACK);
    BlockDefinition::HGARequest_e request = BlockDefinition::HGA_UNDEFINED;
    // Takes the request from the stored predefined block first; a timeline reference to it must
    // then give the same HGA_MAINT and not the OBS default.
    ASSERT_TRUE(rig.blockHandler->getBlockDefinition("OBS_TRACK")->getHGARequest(request));
    EXPECT_EQ(request, BlockDefinition::HGA_MAINT);
    EXPECT_EQ(singleBlockRequest("<block ref='OBS_TRACK'/>"), BlockDefinition::HGA_MAINT);
    // Covers all three single reads above, since none of them drains the messages.
    EXPECT_TRUE(rig.messages().empty());
}

TEST_F(FDXmlParserGenBlockTest, ATimelineAttitudeReplacesThatOfAReferenceAllowingIt)
{
    const std::string inertial = "<attitude ref='inertial'><boresight ref='SC_Z'/>" +
                                 vectorElement("target", "EME2000", "100") +
                                 "<phaseAngle ref='powerOptimised'><yDir>false</yDir></phaseAngle></attitude>";
    BlockDefinition block(rig.registry());
    // The joined string is a temporary that lives to the end of the full expression, so the
    // pointer from c_str() stays valid for the whole parse.
    ASSERT_TRUE(rig.parser->parseSingleBlock(("<block ref='OBS_TRACK'>" + inertial + "</block>").c_str(), block));
    BlockDefinition::PointingMode_e mode = BlockDefinition::UNDEFINED;
    ASSERT_TRUE(block.getPointingMode(mode));
    EXPECT_EQ(mode, BlockDefinition::INERTIAL);

    // A reference refusing attitude keeps its own.
    BlockDefinition refused(rig.registry());
    // The read returns false, yet the block has been filled from the reference, so its mode can
    // still be asked for. The track attitude offered in the XML must not show up in it.
    EXPECT_FALSE(rig.parser->parseSingleBlock(("<block ref='MNT_FIXED'>" + TRACK + "</block>").c_str(), refused));
    ASSERT_TRUE(refused.getPointingMode(mode));
    EXPECT_EQ(mode, BlockDefinition::INERTIAL);
    // A single read adds one more context after that of the timeline block.
    EXPECT_EQ(rig.takeMessages(),
              std::vector<std::string>({timelineError(1, "Attitude not allowed on predefined block MNT_FIXED"),
                                        parserInfo("When parsing timeline block"),
                                        parserInfo("When parsing single pointing block")}));
}

TEST_F(FDXmlParserGenBlockTest, SingleBlocksAreOneResolvedBlockOutsideTheTimeline)
{
    BlockDefinition block(rig.registry());
    // An empty text holds no block: a failure, not a success that sets nothing.
    EXPECT_FALSE(rig.parser->parseSingleBlock("", block));
    EXPECT_EQ(rig.takeMessages(),
              std::vector<std::string>({timelineError(0, "Mandatory element <block> not defined as root element"),
                                        parserInfo("When parsing single pointing block")}));
    // A second root block is refused even though the first one is valid. Just the first message is
    // compared here, which leaves open what follows it.
    EXPECT_FALSE(
        rig.parser->parseSingleBlock(("<block ref='OBS'>" + TRACK + "</block><block ref='OBS'/>").c_str(), block));
    EXPECT_EQ(rig.takeMessages().front(), timelineError(1, "Duplicate element <block> defined as root element"));
    // A single read counts as block mode with no timeline option selected, so a slew is refused
    // with the same messages as in a BLOCK_LIST document, plus the single-block context.
    EXPECT_FALSE(rig.parser->parseSingleBlock("<block ref='SLEW'/>", block));
    EXPECT_EQ(rig.takeMessages(),
              std::vector<std::string>({timelineError(1, "Slew block not allowed when parsing in block mode"),
                                        parserInfo("No parser timeline option has been selected"),
                                        parserInfo("When parsing timeline block"),
                                        parserInfo("When parsing single pointing block")}));
    // None of these reads may add to the timeline, and the handler's list of timeline blocks must
    // stay empty as well.
    EXPECT_EQ(rig.timeline->getNrOfPointingBlocks(), 0);
    EXPECT_EQ(rig.blockHandler->getTimelineBlockList().getNrOfDefinitions(), 0);
}

TEST_F(FDXmlParserGenBlockTest, ACompositeTimelineBlockWithoutStartStillBecomesAnEntry)
{
    // The raster offsets make this block composite. Their start time of 2 minutes counts from the
    // start of the block, so a composite reference time needs a block start.
    const std::string raster = "<block name='RASTER' ref='OBS'><attitude ref='inertial'><boresight ref='SC_Z'/>" +
                               vectorElement("target", "EME2000", "100") +
                               "<phaseAngle ref='powerOptimised'><yDir>false</yDir></phaseAngle>" +
                               vectorElement("offsetRefAxis", "SC", "100") +
                               "<offsetAngles ref='raster'><startTime units='min'>2</startTime><xPoints>2</xPoints>"
                               "<yPoints>2</yPoints></offsetAngles></attitude></block>";
    // Stored as a predefined block first, so that the timeline blocks can refer to RASTER by name.
    ASSERT_TRUE(read(raster, PREDEFINED, BLOCK_LIST));
    EXPECT_FALSE(read("<block ref='RASTER'/>\n<block ref='RASTER'>" + START_NODE + "</block>", TIMELINE, PTR_DOCUMENT));
    EXPECT_EQ(rig.takeMessages(),
              std::vector<std::string>({timelineError(1, "No composite reference time could be determined"),
                                        parserInfo("Block has no start time defined"),
                                        parserInfo("When parsing timeline pointing blocks")}));
    const double start = absolute("2030-01-01T00:00:00");
    // The block without a start is kept, with time 0.0, in front of the second one; the failure
    // removes neither.
    EXPECT_EQ(rig.entryTimes(), (std::vector<std::pair<double, double>>{{0.0, 0.0}, {start, 0.0}}));
    BlockDefinition::ReferenceTime_s referenceTime;
    // Receives both ends of the time range, which the check below does not use.
    double ignored = 0.0;
    // Index 1 is the second entry, the one that has a start time.
    rig.timeline->getPointingBlock(1).getTimeRange(&ignored, &ignored, &referenceTime);
    // The offsets begin 2 minutes into the block, so the composite reference time lies 2 * 60 =
    // 120 seconds after its start.
    EXPECT_EQ(referenceTime.compositeRefTime - start, 120.0);
}

} // namespace
