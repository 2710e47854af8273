/*
 * Checks how the Heron parser reads the metadata element of predefined blocks and of timeline
 * entries: planning flags, slew durations, source texts, numbers, position errors, HGA requests
 * and comments. A test puts the rig in the predefined or the timeline state, reads with the
 * matching input kind, and compares the messages and what was stored. The central rule is what a
 * source inside a planning element does: it turns missing attributes and a missing permission into
 * mere messages, but does not excuse a bad value. VSTP numbers and position errors end up in the
 * parser's own lists, the rest in the block.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"
#include "DialectMetadataRig.h"
#include "FDXmlParserHeron.h"

using orvo::BlockDefinition;

namespace {

// Follows the finding when planning fails, also where the fault is in an attribute and there is no
// source at all.
const std::string SOURCE_CONTEXT = parserInfo("When parsing timeline block metadata source");

// Has a value for each of the mandatory attributes, so a test of the source gets no findings from
// them.
const char* const PLANNING_FLAGS =
    "isMaintenance='false' hasInternalSlews='false' allowAttitude='true' allowHgaRequest='true'";
// Fills three of the four texts that metadataTexts() returns; the third one stays empty.
const char* const SOURCE = "<source><inst_name>CAM</inst_name><obs_name>MAP_1</obs_name>"
                           "<obsQuorEventState>ON</obsQuorEventState></source>";

std::string metadataPlanning(const std::string& attributes, const std::string& children)
{
    return "<metadata><planning " + attributes + ">\n" + children + "</planning></metadata>";
}

class HeronMetadata : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.ready); }

    std::vector<std::string> metadataTexts() const
    {
        const BlockDefinition::BlockDefMetadata_s metadata = rig.block->getMetaData();
        return {metadata.instName, metadata.obsName, metadata.metadataText3, metadata.obsQuorEventState};
    }

    // Takes the getter as a member pointer, so one helper serves all the flags. The getter returns
    // whether it succeeded and writes the flag to its argument. In the call the leading star binds
    // tighter than the member access, so the block is dereferenced first.
    bool flag(bool (BlockDefinition::*getter)(bool&)) const
    {
        bool value = false;
        EXPECT_TRUE((*rig.block.*getter)(value));
        return value;
    }

    DialectMetadataRig<orvo::FDXmlParserHeron> rig;
};

} // namespace

TEST_F(HeronMetadata, APredefinedPlanningStoresItsFlagsDurationsAndSource)
{
    rig.predefinedState();
    // A flag in capitals is accepted too. allowAttitude is the one false among the flags, so
    // mixing it up with another would show.
    const std::string xml = metadataPlanning("isMaintenance='true' hasInternalSlews='TRUE' allowAttitude='false' "
                                     "allowHgaRequest='true' resetWheelMomentum='true'",
                                     "<intSlewDurationBefore units='sec'>30</intSlewDurationBefore>"
                                     "<intSlewDurationAfter units='min'>1</intSlewDurationAfter>" +
                                         std::string(SOURCE));
    EXPECT_TRUE(rig.read(xml, PREDEFINED));
    EXPECT_EQ(rig.messages(), Texts{});
    EXPECT_TRUE(flag(&BlockDefinition::getIsMaintenanceBlock));
    EXPECT_FALSE(flag(&BlockDefinition::getAllowAttitude));
    EXPECT_TRUE(flag(&BlockDefinition::getAllowHGARequest));
    EXPECT_TRUE(flag(&BlockDefinition::getAllowResetWheelMomentum));
    // Starting at -1 shows that the two zeros come from the block. The written durations take the
    // middle places: 30 s before, and 1 min after as 60 s.
    double durations[4] = {-1.0, -1.0, -1.0, -1.0};
    ASSERT_TRUE(rig.block->getIntSlewsDuration(durations[0], durations[1], durations[2], durations[3]));
    EXPECT_EQ(std::vector<double>(durations, durations + 4), (std::vector<double>{0.0, 30.0, 60.0, 0.0}));
    EXPECT_EQ(metadataTexts(), (Texts{"CAM", "MAP_1", "", "ON"}));
}

TEST_F(HeronMetadata, ASourceMakesOnlySchemaAndPermissionFindingsPass)
{
    // Timelines skip the schema: the block writer's planning element of a source alone.
    rig.timelineState(absolute("2030-01-01T00:00:00"));
    rig.state().planningAllowed = true;
    EXPECT_TRUE(rig.read(metadataPlanning("", SOURCE), TIMELINE));
    EXPECT_EQ(rig.messages(), Texts{});
    EXPECT_EQ(metadataTexts(), (Texts{"CAM", "MAP_1", "", "ON"}));

    // A timeline entry that may carry no planning: reported, and its source still read.
    rig.block->setMetaData(BlockDefinition::BlockDefMetadata_s());
    rig.state().planningAllowed = false;
    // The texts were emptied above, so those checked below come from this read. It returns true
    // although a message of error level was given, so messages alone do not tell a failed read.
    EXPECT_TRUE(rig.read("<metadata>\n<planning>" + std::string(SOURCE) + "</planning></metadata>", TIMELINE));
    EXPECT_EQ(rig.messages(), (Texts{parserError(TIMELINE, 2, "Planning node not allowed on timeline block"),
                                     parserInfo("Only allowed on predefined blocks")}));
    EXPECT_EQ(metadataTexts(), (Texts{"CAM", "MAP_1", "", "ON"}));

    // Predefined blocks check the schema; a source makes its findings messages only.
    rig.predefinedState();
    EXPECT_TRUE(rig.read(metadataPlanning("", SOURCE), PREDEFINED));
    Texts expected;
    // One finding for each missing mandatory attribute, in this order. resetWheelMomentum is
    // missing as well but is not mandatory.
    for (const char* name : {"isMaintenance", "hasInternalSlews", "allowAttitude", "allowHgaRequest"}) {
        expected.push_back(parserError(PREDEFINED, 1, "Mandatory attribute \"" + std::string(name) +
                                                          "\" not found in element <planning>"));
    }
    EXPECT_EQ(rig.messages(), expected);
    // Without a source the same four findings make the read fail, and the two context messages are
    // added after them.
    EXPECT_FALSE(rig.read(metadataPlanning("", ""), PREDEFINED));
    expected.push_back(SOURCE_CONTEXT);
    expected.push_back(PREDEFINED_CONTEXT);
    EXPECT_EQ(rig.messages(), expected);
}

TEST_F(HeronMetadata, ABadAttributeFailsThePlanningEvenWithASource)
{
    rig.predefinedState();
    const std::string attributes =
        "isMaintenance='maybe' hasInternalSlews='false' allowAttitude='true' allowHgaRequest='true' "
        "resetWheelMomentum='true'";
    // One list serves both reads, since a source must make no difference to a value that cannot be
    // read.
    const Texts failed = {parserError(PREDEFINED, 1, "Invalid boolean value maybe"), SOURCE_CONTEXT,
                          PREDEFINED_CONTEXT};
    EXPECT_FALSE(rig.read(metadataPlanning(attributes, ""), PREDEFINED));
    EXPECT_EQ(rig.messages(), failed);
    EXPECT_FALSE(rig.read(metadataPlanning(attributes, SOURCE), PREDEFINED));
    EXPECT_EQ(rig.messages(), failed);
    // The flags read after the finding are not stored; the wheel momentum reset is.
    EXPECT_FALSE(flag(&BlockDefinition::getAllowAttitude));
    // Both flags are true in the text, so the false just above shows that the first was dropped,
    // and the true here that the second was kept.
    EXPECT_TRUE(flag(&BlockDefinition::getAllowResetWheelMomentum));
}

TEST_F(HeronMetadata, AnEmptySourceTextStoresNoPlanningMetadata)
{
    rig.predefinedState();
    const std::string source = "<source><inst_name>CAM</inst_name>\n<obs_name></obs_name></source>";
    EXPECT_FALSE(rig.read(metadataPlanning(PLANNING_FLAGS, source), PREDEFINED));
    EXPECT_EQ(rig.messages(),
              (Texts{parserError(PREDEFINED, 3, "Node \"obs_name\" has been defined but the value is empty"),
                     SOURCE_CONTEXT, PREDEFINED_CONTEXT}));
    EXPECT_EQ(metadataTexts(), (Texts{"", "", "", ""}));
}

TEST_F(HeronMetadata, TheSharedStepsReadAndStoreInTimelineMode)
{
    rig.timelineState(absolute("2030-01-01T01:00:00"));
    // 9999 is the highest maintenance block number allowed, an offset of 0 is accepted, and
    // repeated comments are kept in their order.
    const std::string xml = "<metadata><vstpNumber>12</vstpNumber><mntBlockNumber>9999</mntBlockNumber>"
                            "<positionError><alongtrack units='km'>1.5</alongtrack><crosstrack units='m'>0"
                            "</crosstrack><radial units='m'>2</radial></positionError>"
                            "<hgaRequest>TRACK</hgaRequest><comment>a</comment><comment>b</comment></metadata>";
    EXPECT_TRUE(rig.read(xml, TIMELINE));
    EXPECT_EQ(rig.messages(), Texts{});
    // Asserted, because the next line reads the first element, which must exist.
    ASSERT_EQ(rig.parser->getMTPMetadataPtr()->back().vstps.size(), 1u);
    EXPECT_EQ(rig.parser->getMTPMetadataPtr()->back().vstps[0].number, 12);
    ASSERT_EQ(rig.parser->getPosErrMetadataPtr()->size(), 1u);
    const orvo::TimelineDefinitions::PositionError_s& error = rig.parser->getPosErrMetadataPtr()->front();
    // With no epoch element the error gets the entry's start time. Lengths are stored in metres,
    // so 1.5 km gives 1500.
    EXPECT_EQ(std::vector<double>({error.epochTime, error.alongTrack, error.crossTrack, error.radial}),
              (std::vector<double>{absolute("2030-01-01T01:00:00"), 1500.0, 0.0, 2.0}));
    int number = 0;
    ASSERT_TRUE(rig.block->getMaintBlockNumber(number));
    EXPECT_EQ(number, 9999);
    BlockDefinition::HGARequest_e request = BlockDefinition::HGA_UNDEFINED;
    ASSERT_TRUE(rig.block->getHGARequest(request));
    EXPECT_EQ(request, BlockDefinition::HGA_TRACK);
    std::vector<std::string> comments;
    ASSERT_TRUE(rig.block->getCommentText(comments));
    EXPECT_EQ(comments, (Texts{"a", "b"}));
}

struct MetadataCase {
    std::string name;
    std::string xml;
    Texts messages;
};

TEST_F(HeronMetadata, EveryFindingIsReportedAndFailsTheElement)
{
    const std::string start = "2030-01-01T01:00:00";
    // The number limits are tested one step outside: 1000 for a maximum of 999 and 10000 for 9999.
    // Epochs have to rise strictly, so two equal ones fail, and the message counts them from 1.
    const std::vector<MetadataCase> cases = {
        {"VSTP number out of range",
         "<metadata><vstpNumber>\n1000</vstpNumber></metadata>",
         {parserError(TIMELINE, 2, "VSTP number 1000 out of range"), parserInfo("Value shall be between 1 and 999"),
          TIMELINE_CONTEXT}},
        {"maintenance block number out of range",
         "<metadata><mntBlockNumber>\n10000</mntBlockNumber></metadata>",
         {parserError(TIMELINE, 2, "Maintenance block number 10000 out of range"),
          parserInfo("Value shall be between 1 and 9999"), TIMELINE_CONTEXT}},
        {"equal epochs",
         "<metadata><positionError><epoch>\n" + start + " " + start +
             "</epoch><alongtrack units='m'>1 1</alongtrack><crosstrack units='m'>1 1</crosstrack>"
             "<radial units='m'>1 1</radial></positionError></metadata>",
         {parserError(TIMELINE, 2, "Epoch times shall be in increasing order of time"),
          parserInfo("Epoch time number 2 must be later than number 1"), TIMELINE_CONTEXT}},
        {"negative offset",
         "<metadata><positionError><alongtrack units='m'>\n-0.5</alongtrack><crosstrack units='m'>0</crosstrack>"
         "<radial units='m'>0</radial></positionError></metadata>",
         {parserError(TIMELINE, 2, "Along track offset value -0.5 out of range"),
          parserInfo("Value shall not be negative"), TIMELINE_CONTEXT}},
        {"unknown HGA request",
         "<metadata><hgaRequest>\nmaint</hgaRequest></metadata>",
         {parserError(TIMELINE, 2, "Unknown HGA request maint"), TIMELINE_CONTEXT}},
        {"unknown child",
         "<metadata>\n<wolTimes/></metadata>",
         {parserError(TIMELINE, 2, "Unknown element <wolTimes> found in parent element <metadata>"),
          TIMELINE_CONTEXT}},
    };
    for (const MetadataCase& test : cases) {
        // Set anew for each case, so that the reads all begin with the same entry start time.
        rig.timelineState(absolute(start));
        EXPECT_FALSE(rig.read(test.xml, TIMELINE)) << test.name;
        EXPECT_EQ(rig.messages(), test.messages) << test.name;
        // Two of the cases hold a position error. Its valid crosstrack and radial values must not
        // be kept when the epochs or the along track offset are refused.
        EXPECT_TRUE(rig.parser->getPosErrMetadataPtr()->empty()) << test.name;
    }
}
