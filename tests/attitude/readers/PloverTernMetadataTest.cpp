/*
 * Checks how the Plover and Tern parsers read the metadata element of predefined and timeline
 * blocks. A test first puts the rig into the predefined or the timeline state, then reads one
 * element with the matching parse type and compares the messages, the block and the parser's
 * metadata lists. The two dialects differ in the elements they know and in the planning attributes
 * they demand. Several cases look at what remains in the block or the lists after a refused read,
 * since some values are stored before the finding and others are not.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"
#include "DialectMetadataRig.h"
#include "FDXmlParserPlover.h"
#include "FDXmlParserTern.h"

using orvo::FDXmlHandler;

namespace {

// Epochs in the wheel off-loading tests are measured from this time, so 01:10:00 becomes 600 s.
const double ENTRY_START = absolute("2030-01-01T01:00:00");

std::string unknown(FDXmlHandler::ParseType_e parseType, int line, const std::string& element)
{
    return parserError(parseType, line, "Unknown element <" + element + "> found in parent element <metadata>");
}

} // namespace

TEST(PloverMetadata, HasNoEquipmentRequestsAndRequiresTheFourPlanningFlags)
{
    DialectMetadataRig<orvo::FDXmlParserPlover> rig;
    ASSERT_TRUE(rig.ready);
    rig.predefinedState();
    EXPECT_TRUE(rig.read("<metadata><planning isMaintenance='true' hasInternalSlews='false' allowAttitude='false' "
                         "allowHgaRequest='true'/><hgaRequest>stow</hgaRequest></metadata>",
                         PREDEFINED));
    EXPECT_EQ(rig.messages(), Texts{});
    bool maintenance = false;
    // The getter returns whether it succeeded and hands the flag over through its argument, which
    // starts as false so that true can only come from the block.
    ASSERT_TRUE(rig.block->getIsMaintenanceBlock(maintenance));
    EXPECT_TRUE(maintenance);

    EXPECT_FALSE(rig.read("<metadata><planning isMaintenance='true' hasInternalSlews='false' allowAttitude='false'/>"
                          "\n<wheelMomentumTarget/></metadata>",
                          PREDEFINED));
    EXPECT_EQ(rig.messages(),
              (Texts{unknown(PREDEFINED, 2, "wheelMomentumTarget"),
                     parserError(PREDEFINED, 1,
                                 "Mandatory attribute \"allowHgaRequest\" not found in element <planning>"),
                     PREDEFINED_CONTEXT}));

    rig.timelineState(ENTRY_START);
    EXPECT_FALSE(rig.read("<metadata><vstpNumber>\n0</vstpNumber></metadata>", TIMELINE));
    EXPECT_EQ(rig.messages(), (Texts{parserError(TIMELINE, 2, "VSTP number 0 out of range"),
                                     parserInfo("Value shall be between 1 and 999"), TIMELINE_CONTEXT}));
    // The refused number still leaves an entry in the list, with number 0. The size check protects
    // the index access that follows.
    ASSERT_EQ(rig.parser->getMTPMetadataPtr()->back().vstps.size(), 1u);
    EXPECT_EQ(rig.parser->getMTPMetadataPtr()->back().vstps[0].number, 0);
}

// Holds a rig for the Tern dialect with a wheel off-loading slot duration of 600 s. GoogleTest
// builds a new fixture for each test, so state and parameters do not carry over, and a failed
// assertion in SetUp keeps the test body from running.
class TernMetadata : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.ready);
        rig.setParameter(AttitudeServices::doubleValue(orvo::ConfigDefinitions::PID_AC_WOLDURATION, 600.0));
    }

    // Returns the offsets first and the durations second, two empty lists if the block has no
    // slots. The check is an EXPECT because ASSERT macros cannot be used in a function that
    // returns a value.
    std::vector<std::vector<double>> wolTimes() const
    {
        std::vector<double> offsets;
        std::vector<double> durations;
        EXPECT_TRUE(rig.block->getWolTime(offsets, durations));
        return {offsets, durations};
    }

    DialectMetadataRig<orvo::FDXmlParserTern> rig;
};

TEST_F(TernMetadata, NumbersStpsAndKnowsNoPositionErrorsOrHgaRequests)
{
    rig.timelineState(ENTRY_START);
    // Cleared beforehand so that the check after the read shows that the new STP number sets it.
    rig.state().blockOpenedVstp = false;
    EXPECT_TRUE(rig.read("<metadata><stpNumber>7</stpNumber><mntBlockNumber>1</mntBlockNumber></metadata>", TIMELINE));
    EXPECT_EQ(rig.messages(), Texts{});
    ASSERT_EQ(rig.parser->getMTPMetadataPtr()->back().vstps.size(), 1u);
    EXPECT_EQ(rig.parser->getMTPMetadataPtr()->back().vstps[0].number, 7);
    EXPECT_TRUE(rig.state().blockOpenedVstp);

    rig.timelineState(ENTRY_START);
    EXPECT_FALSE(rig.read("<metadata><stpNumber>\n1000</stpNumber>\n<hgaRequest>track</hgaRequest>\n<positionError/>"
                          "</metadata>",
                          TIMELINE));
    EXPECT_EQ(rig.messages(), (Texts{unknown(TIMELINE, 3, "hgaRequest"), unknown(TIMELINE, 4, "positionError"),
                                     parserError(TIMELINE, 2, "STP number 1000 out of range"),
                                     parserInfo("Value shall be between 1 and 999"), TIMELINE_CONTEXT}));
    // The entry exists but does not carry the refused 1000.
    EXPECT_EQ(rig.parser->getMTPMetadataPtr()->back().vstps[0].number, 0);
    EXPECT_TRUE(rig.parser->getPosErrMetadataPtr()->empty());

    rig.timelineState(ENTRY_START);
    // Has to follow timelineState, which leaves the list with an entry for the new STP to go into.
    // Without one the parser reports a fatal message, marked F, not an error.
    rig.parser->getMTPMetadataPtr()->clear();
    EXPECT_FALSE(rig.read("<metadata><stpNumber>7</stpNumber></metadata>", TIMELINE));
    EXPECT_EQ(rig.messages(), (Texts{"F FDXmlParser: No MTP metadata entry defined for new STP found",
                                     parserInfo("When parsing block in timeline mode")}));

    rig.predefinedState();
    // STP numbers belong to timeline entries, so the same element that passed above is refused on
    // a predefined block.
    EXPECT_FALSE(rig.read("<metadata>\n<stpNumber>7</stpNumber></metadata>", PREDEFINED));
    EXPECT_EQ(rig.messages(), (Texts{parserError(PREDEFINED, 2, "STP number not allowed on predefined block"),
                                     parserInfo("Only allowed on timeline blocks"), PREDEFINED_CONTEXT}));
}

TEST_F(TernMetadata, ABlockThatBehavesLikeASlewHasNoInternalSlews)
{
    rig.predefinedState();
    // It is the presence of hasInternalSlews that clashes with behaveLikeSlew, as its value is
    // false here. The absent allowAttitude draws no message, whereas Plover's planning element was
    // given it along with the other flags.
    EXPECT_FALSE(rig.read("<metadata>\n<planning isMaintenance='false' behaveLikeSlew='true' hasInternalSlews='false' "
                          "allowHgaRequest='false'/></metadata>",
                          PREDEFINED));
    EXPECT_EQ(rig.messages(),
              (Texts{parserError(PREDEFINED, 2,
                                 "Attribute hasInternalSlews is not allowed when behaveLikeSlew attribute is set to "
                                 "True"),
                     PREDEFINED_CONTEXT}));
    bool behaveLikeSlew = false;
    // This flag was stored before the clash was found, so it survives the failed read.
    ASSERT_TRUE(rig.block->getMustBehaveLikeSlew(behaveLikeSlew));
    EXPECT_TRUE(behaveLikeSlew);
    bool allowHgaRequest = true;
    ASSERT_TRUE(rig.block->getAllowHGARequest(allowHgaRequest));
    EXPECT_TRUE(allowHgaRequest) << "not stored after a finding";
}

TEST_F(TernMetadata, WheelOffLoadingTimesAreOffsetsFromTheBlockStart)
{
    rig.timelineState(ENTRY_START);
    EXPECT_TRUE(rig.read("<metadata><wolTimes><epoch>2030-01-01T01:10:00</epoch><epoch>2030-01-01T02:00:00</epoch>"
                         "</wolTimes><wolTimes><epoch>bad</epoch></wolTimes></metadata>",
                         TIMELINE));
    EXPECT_EQ(rig.messages(), Texts{});
    // The epochs 01:10:00 and 02:00:00 less the start at 01:00:00 give 600 and 3600 s, each with
    // the configured 600 s duration. The second wolTimes node, with its unreadable epoch, leaves
    // no slot and no message.
    EXPECT_EQ(wolTimes(), (std::vector<std::vector<double>>{{600.0, 3600.0}, {600.0, 600.0}}));

    // A new block, so that the slots of the first read cannot appear in the result of the second.
    rig.block = rig.completeBlock();
    EXPECT_FALSE(rig.read("<metadata><wolTimes><epoch>2030-01-01T01:10:00</epoch><epoch>soon</epoch>"
                          "<epoch>2030-01-01T02:00:00</epoch></wolTimes></metadata>",
                          TIMELINE));
    const Texts messages = rig.messages();
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(Texts(messages.end() - 3, messages.end()),
              (Texts{"E FDXmlParser: When parsing epoch node, wrong epoch: soon",
                     parserInfo("When parsing wolTimes node"), TIMELINE_CONTEXT}));
    // One unreadable epoch discards the whole list, including the valid epoch read before it.
    EXPECT_EQ(wolTimes(), (std::vector<std::vector<double>>{{}, {}}));
}

TEST_F(TernMetadata, AnUndefinedSlotDurationIsFatal)
{
    // Leaves a single unrelated parameter in the configuration, which takes away the slot duration
    // that SetUp defined.
    rig.keepOnlyParameter(AttitudeServices::doubleValue(orvo::ConfigDefinitions::PID_AC_SA_ROT_MIN, -90.0));
    rig.timelineState(ENTRY_START);
    EXPECT_FALSE(rig.read("<metadata><wolTimes><epoch>2030-01-01T01:10:00</epoch></wolTimes></metadata>", TIMELINE));
    EXPECT_EQ(rig.messages(),
              (Texts{"F FDXmlParser: Cannot get configuration parameter AC_WOLDURATION", TIMELINE_CONTEXT}));
    // The epoch itself is valid, but without a duration no slot is stored, not even its offset.
    EXPECT_EQ(wolTimes(), (std::vector<std::vector<double>>{{}, {}}));
}
