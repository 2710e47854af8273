/*
 * Checks the readers that carry planning flags, slew durations, maintenance numbers and comments
 * from an XML element into a block. The rig turns a snippet into an element, a reader gets that
 * element and a block, and the tests compare the messages and the values read back from the block.
 * The single readers answer in two ways: the return value tells whether the reader could do its
 * work, and the error reference is set when the input is faulty. The planning element as a whole
 * reports faulty input through its return value instead.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"

using orvo::BlockDefinition;
using orvo::FDXmlHandler;

namespace {

// A planning element with the four flags on its first line and the children below.
std::string planning(const std::string& flags, const std::string& children = "")
{
    return "<planning " + flags + ">" + children + "</planning>";
}

// Reads back as false, false, true, false. The last two differ from the untouched block, so a
// store that should not have happened shows up.
const std::string PLAIN_FLAGS = "isMaintenance='false' hasInternalSlews='false' allowAttitude='true' "
                                "allowHgaRequest='false'";
// Reads back as false, true, false, true, which differs from the untouched block in the internal
// slews alone. With these flags the two internal durations become mandatory.
const std::string WITH_SLEWS = "isMaintenance='false' hasInternalSlews='true' allowAttitude='false' "
                               "allowHgaRequest='true'";

std::string duration(const std::string& name, const std::string& value, const std::string& units = "sec")
{
    // The value is text so that bad numbers can be passed as well. Units matter to the stored
    // result: "1" with "min" is read back as 60.0 seconds.
    return "\n<" + name + " units='" + units + "'>" + value + "</" + name + ">";
}

// The flags of a block as it starts: not maintenance, no internal slews, no attitude, HGA
// requests allowed.
const std::vector<bool> UNTOUCHED_FLAGS = {false, false, false, true};

struct PlanningCase {
    // Changes the info text of a refusal as well as the trace: a timeline block is told that
    // planning belongs on predefined blocks, a predefined one that it belongs on OBS blocks.
    FDXmlHandler::ParseType_e parseType;
    // Handed to the parser before the read; when false, the whole element is refused however
    // correct its content is.
    bool planningAllowed;
    std::string xml;
    bool succeeds;
    std::vector<std::string> messages;
    // In the order of flagsOf(); for failing cases this is the untouched state.
    std::vector<bool> flags;
    // Border before, internal before, internal after, border after; empty without slews.
    std::vector<double> durations;
};

class FDXmlParserPlanningTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.ready); }

    // Maintenance, internal slews, attitude allowed, HGA requests allowed.
    static std::vector<bool> flagsOf(BlockDefinition& block)
    {
        bool maintenance = false;
        bool internalSlews = false;
        bool attitude = false;
        bool hgaRequest = false;
        // The getters are chained, so after a failing one the rest are skipped and their values
        // stay false. EXPECT is used because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(block.getIsMaintenanceBlock(maintenance) && block.getHasInternalSlews(internalSlews) &&
                    block.getAllowAttitude(attitude) && block.getAllowHGARequest(hgaRequest));
        return {maintenance, internalSlews, attitude, hgaRequest};
    }

    static std::vector<double> durationsOf(BlockDefinition& block)
    {
        double durations[4] = {0.0, 0.0, 0.0, 0.0};
        // A block without durations gives an empty list, which keeps it apart from a block whose
        // durations are zero.
        if (!block.getIntSlewsDuration(durations[0], durations[1], durations[2], durations[3])) {
            return {};
        }
        return {durations[0], durations[1], durations[2], durations[3]};
    }

    BlockReaderRig rig;
};

TEST_F(FDXmlParserPlanningTest, ThePlanningElementStoresItsFlagsAndDurationsOrNothing)
{
    const std::vector<PlanningCase> cases = {
        {PREDEFINED, true, planning(PLAIN_FLAGS), true, {}, {false, false, true, false}, {}},
        {PREDEFINED,
         true,
         planning("isMaintenance='TRUE' hasInternalSlews='false' allowAttitude='false' allowHgaRequest='False'"),
         true,
         {},
         {true, false, false, false},
         {}},
        // Every problem is reported; nothing is stored once one was found.
        {PREDEFINED,
         true,
         planning("isMaintenance='false' hasInternalSlews='false' allowAttitude='true'"),
         false,
         {parserError(PREDEFINED, 1, "Mandatory attribute \"allowHgaRequest\" not found in element <planning>")},
         UNTOUCHED_FLAGS,
         {}},
        {TIMELINE,
         false,
         planning(PLAIN_FLAGS),
         false,
         {parserError(TIMELINE, 1, "Planning node not allowed on timeline block"),
          parserInfo("Only allowed on predefined blocks")},
         UNTOUCHED_FLAGS,
         {}},
        {PREDEFINED,
         false,
         planning(PLAIN_FLAGS),
         false,
         {parserError(PREDEFINED, 1, "Planning node not allowed on block"), parserInfo("Only allowed on OBS blocks")},
         UNTOUCHED_FLAGS,
         {}},
        {PREDEFINED,
         true,
         planning(PLAIN_FLAGS, "\n<note/>"),
         false,
         {parserError(PREDEFINED, 2, "Unknown element <note> found in parent element <planning>")},
         UNTOUCHED_FLAGS,
         {}},
        // Internal slews: 30 sec and 1 min; absent borders last 0.
        {PREDEFINED,
         true,
         planning(WITH_SLEWS, duration("intSlewDurationBefore", "30") + duration("intSlewDurationAfter", "1", "min")),
         true,
         {},
         {false, true, false, true},
         {0.0, 30.0, 60.0, 0.0}},
        {PREDEFINED,
         true,
         planning(WITH_SLEWS, duration("borderSlewDurationBefore", "0") + duration("intSlewDurationBefore", "5") +
                                  duration("intSlewDurationAfter", "5") + duration("borderSlewDurationAfter", "2")),
         true,
         {},
         {false, true, false, true},
         {0.0, 5.0, 5.0, 2.0}},
        {PREDEFINED,
         true,
         "<planning\nhasInternalSlews='true' isMaintenance='false' allowAttitude='false' allowHgaRequest='true'/>",
         false,
         {parserError(PREDEFINED, 2, "Missing internal slew duration before in block with internal slews"),
          parserError(PREDEFINED, 2, "Missing internal slew duration after in block with internal slews")},
         UNTOUCHED_FLAGS,
         {}},
        {PREDEFINED,
         true,
         planning(WITH_SLEWS, duration("borderSlewDurationBefore", "0") + duration("intSlewDurationBefore", "0") +
                                  duration("intSlewDurationAfter", "5") + duration("borderSlewDurationAfter", "-1")),
         false,
         {parserError(PREDEFINED, 3, "Invalid intSlewDurationBefore parameter value"),
          parserInfo("Only positive non-zero values are allowed here"),
          parserError(PREDEFINED, 5, "Invalid borderSlewDurationAfter parameter value"),
          parserInfo("Only zero or positive values are allowed here")},
         UNTOUCHED_FLAGS,
         {}},
        {PREDEFINED,
         true,
         planning(WITH_SLEWS,
                  "\n<intSlewDurationBefore>30</intSlewDurationBefore>" + duration("intSlewDurationAfter", "5")),
         false,
         {parserError(PREDEFINED, 2, "Missing units, required explicitly here"),
          parserInfo("Expected a unit value of type Delta time"), parserInfo("When parsing real value 30"),
          parserInfo("When parsing intSlewDurationBefore parameter value")},
         UNTOUCHED_FLAGS,
         {}},
        // Without internal slews each duration is refused, in the block's order.
        {PREDEFINED,
         true,
         planning(PLAIN_FLAGS, duration("borderSlewDurationAfter", "1") + duration("intSlewDurationAfter", "1") +
                                   duration("intSlewDurationBefore", "1") + duration("borderSlewDurationBefore", "1")),
         false,
         {parserError(PREDEFINED, 5, "Border slew duration node not allowed for block without internal slews"),
          parserError(PREDEFINED, 4, "Internal slew duration node not allowed for block without internal slews"),
          parserError(PREDEFINED, 3, "Internal slew duration node not allowed for block without internal slews"),
          parserError(PREDEFINED, 2, "Border slew duration node not allowed for block without internal slews")},
         UNTOUCHED_FLAGS,
         {}},
    };
    for (const PlanningCase& testCase : cases) {
        // A fresh block per case keeps the values stored by one case from passing for those of the
        // next.
        auto block = rig.completeBlock();
        // The handler is shared by all cases, so the permission has to be set each time.
        rig.handler.planning() = testCase.planningAllowed;
        // Nothing else in the loop clears the messages, and each case expects its own alone, so
        // loading an element has to start with an empty message list.
        const XmlNode* node = rig.element(testCase.xml, testCase.parseType);
        EXPECT_EQ(rig.handler.parsePlanning(node, *block), testCase.succeeds) << testCase.xml;
        EXPECT_EQ(rig.messages(), testCase.messages) << testCase.xml;
        // Compared for failing cases too, since a reader that stored some flags before finding the
        // fault would return the right result and still leave a changed block.
        EXPECT_EQ(flagsOf(*block), testCase.flags) << testCase.xml;
        EXPECT_EQ(durationsOf(*block), testCase.durations) << testCase.xml;
    }
}

TEST_F(FDXmlParserPlanningTest, SharedReadersStoreOnlyWhileTheErrorFlagIsClear)
{
    const XmlNode* node = rig.element(planning(PLAIN_FLAGS), PREDEFINED);
    auto block = rig.completeBlock();
    // One flag runs through all four calls, the way a caller combines the readers: a fault found
    // by one stops the stores of those after it.
    bool error = false;
    EXPECT_TRUE(rig.handler.setIsMaintenanceBlock(node, *block, error));
    EXPECT_TRUE(rig.handler.setHasInternalSlews(node, *block, error));
    EXPECT_TRUE(rig.handler.setAllowAttitude(node, *block, error));
    EXPECT_TRUE(rig.handler.setAllowHgaRequest(node, *block, error));
    EXPECT_FALSE(error);
    EXPECT_EQ(flagsOf(*block), (std::vector<bool>{false, false, true, false}));

    // A flag set before stops every store; an unreadable value sets it and still answers true.
    auto untouched = rig.completeBlock();
    error = true;
    // True here means that the reader could work, not that it stored something. The attributes
    // would allow attitude and refuse HGA requests, so a store would be seen in the comparison
    // below.
    EXPECT_TRUE(rig.handler.setAllowAttitude(node, *untouched, error));
    EXPECT_TRUE(rig.handler.setAllowHgaRequest(node, *untouched, error));
    EXPECT_EQ(flagsOf(*untouched), UNTOUCHED_FLAGS);
    node = rig.element("<planning\nisMaintenance='yes'/>", PREDEFINED);
    // Has to be cleared, or the check below could not tell whether this reader set the flag.
    error = false;
    EXPECT_TRUE(rig.handler.setIsMaintenanceBlock(node, *untouched, error));
    EXPECT_TRUE(error);
    EXPECT_EQ(rig.messages(), (std::vector<std::string>{parserError(PREDEFINED, 2, "Invalid boolean value yes")}));
    // Absent attributes are no problem.
    error = false;
    // The element now holds isMaintenance alone, so neither of the attributes asked for here
    // exists; the block keeps its values and the flag stays clear.
    EXPECT_TRUE(rig.handler.setAllowHgaRequest(node, *untouched, error));
    EXPECT_TRUE(rig.handler.setHasInternalSlews(node, *untouched, error));
    EXPECT_FALSE(error);
    EXPECT_EQ(flagsOf(*untouched), UNTOUCHED_FLAGS);
}

TEST_F(FDXmlParserPlanningTest, SlewLikeBlocksRefuseAttitudeAndInternalSlews)
{
    // The value of hasInternalSlews is false and it is refused all the same: its presence counts,
    // not what it says.
    const XmlNode* node = rig.element("<planning\nhasInternalSlews='false' allowAttitude='true'/>", PREDEFINED);
    auto block = rig.completeBlock();
    // Must come before the readers, which ask the block itself whether it behaves like a slew.
    ASSERT_TRUE(block->setMustBehaveLikeSlew(true));
    bool error = false;
    EXPECT_TRUE(rig.handler.setAllowAttitude(node, *block, error));
    // The flag is already set by the first reader, yet this one still checks and reports. The flag
    // holds back stores, not messages.
    EXPECT_TRUE(rig.handler.setHasInternalSlews(node, *block, error));
    EXPECT_TRUE(error);
    EXPECT_EQ(rig.messages(),
              (std::vector<std::string>{
                  parserError(PREDEFINED, 1,
                              "Attribute allowAttitude is not allowed when behaveLikeSlew attribute is set to True"),
                  parserError(PREDEFINED, 1,
                              "Attribute hasInternalSlews is not allowed when behaveLikeSlew attribute is set to "
                              "True")}));
    EXPECT_EQ(flagsOf(*block), UNTOUCHED_FLAGS);

    // A block that cannot be evaluated cannot tell: the reader gives up.
    rig.clearMessages();
    // Built directly and not through completeBlock(), so it lacks what an evaluation needs.
    BlockDefinition empty(rig.registry());
    error = false;
    // The return value is false while the error flag stays clear: the failure lies in the block
    // and not in the XML, and callers have to check both.
    EXPECT_FALSE(rig.handler.setAllowAttitude(node, empty, error));
    EXPECT_FALSE(error);
    const std::vector<std::string> messages = rig.messages();
    ASSERT_FALSE(messages.empty());
    // Just the last message is compared, because the failed evaluation may report on its own
    // before the reader does.
    EXPECT_EQ(messages.back(), parserError(PREDEFINED, 1, "Cannot retrieve if block shall behave like slew."));
}

struct NumberCase {
    FDXmlHandler::ParseType_e parseType;
    // Passed straight to the reader, which leaves the decision whether a number is permitted to
    // its caller.
    bool allowed;
    // Kept as text so that values which are not integers can be tried.
    std::string number;
    std::vector<std::string> messages;
    // -1 when none is stored.
    int stored;
};

TEST_F(FDXmlParserPlanningTest, MaintenanceBlockNumbersLieBetweenOneAndNineThousandNineHundredNinetyNine)
{
    const std::string outOfRange = "Value shall be between 1 and 9999";
    // Tries both ends of the range and their neighbours: 1 and 9999 are stored, 0 and 10000 are
    // not. The last case breaks two rules at once and gets both messages, the range first and the
    // permission after it, so the value is checked even where no number is allowed.
    const std::vector<NumberCase> cases = {
        {TIMELINE, true, "1", {}, 1},
        {TIMELINE, true, "9999", {}, 9999},
        {TIMELINE,
         true,
         "0",
         {parserError(TIMELINE, 2, "Maintenance block number 0 out of range"), parserInfo(outOfRange)},
         -1},
        {TIMELINE,
         true,
         "10000",
         {parserError(TIMELINE, 2, "Maintenance block number 10000 out of range"), parserInfo(outOfRange)},
         -1},
        {TIMELINE, true, "x", {parserError(TIMELINE, 2, "Invalid integer value x")}, -1},
        {PREDEFINED,
         false,
         "5",
         {parserError(PREDEFINED, 1, "Maintenance block number not allowed on block"),
          parserInfo("Predefined blocks cannot be of type maintenance")},
         -1},
        {TIMELINE,
         false,
         "0",
         {parserError(TIMELINE, 2, "Maintenance block number 0 out of range"), parserInfo(outOfRange),
          parserError(TIMELINE, 1, "Maintenance block number not allowed on block"),
          parserInfo("Only maintenance blocks may have block number")},
         -1},
    };
    for (const NumberCase& testCase : cases) {
        const std::string xml = "<metadata><mntBlockNumber>\n" + testCase.number + "</mntBlockNumber></metadata>";
        const XmlNode* node = rig.element(xml, testCase.parseType);
        auto block = rig.completeBlock();
        bool error = false;
        // Returns true for faulty numbers too; those show in the error flag. The "context" text
        // appears in none of the expected messages.
        EXPECT_TRUE(rig.handler.setMaintBlockNumber(node, *block, "context", testCase.allowed, error)) << xml;
        EXPECT_EQ(error, !testCase.messages.empty()) << xml;
        EXPECT_EQ(rig.messages(), testCase.messages) << xml;
        bool defined = false;
        // Keeps -1 when the block has no number, because the getter is called just for a defined
        // one. That matches the marker used in the table.
        int number = -1;
        ASSERT_TRUE(block->getMaintBlockNumberDefined(defined));
        if (defined) {
            ASSERT_TRUE(block->getMaintBlockNumber(number));
        }
        EXPECT_EQ(number, testCase.stored) << xml;
    }
}

TEST_F(FDXmlParserPlanningTest, CommentsReplaceTheBlocksInDocumentOrder)
{
    // The foreign element between the comments is passed over without a message, and the comments
    // around it are still collected.
    const XmlNode* node = rig.element(
        "<metadata><comment>one</comment><x/><comment>two</comment>\n<comment>three</comment></metadata>", TIMELINE);
    auto block = rig.completeBlock();
    // Gives the block a text that must be gone afterwards, which shows that the reader replaces
    // the list and does not append to it.
    ASSERT_TRUE(block->setCommentText({"old"}));
    bool error = false;
    EXPECT_TRUE(rig.handler.setBlockComments(node, *block, "context", error));
    EXPECT_FALSE(error);
    std::vector<std::string> comments;
    ASSERT_TRUE(block->getCommentText(comments));
    EXPECT_EQ(comments, (std::vector<std::string>{"one", "two", "three"}));

    // Texts read before a bad comment are handed over; none after it.
    node = rig.element("<metadata><comment>one</comment>\n<comment a='1'>two</comment><comment>three</comment>"
                       "</metadata>",
                       TIMELINE);
    // The block still holds the three texts from the first read. Unlike the planning flags,
    // comments are stored despite the fault, so the list shrinks to "one" and the earlier texts
    // are lost.
    EXPECT_TRUE(rig.handler.setBlockComments(node, *block, "context", error));
    EXPECT_TRUE(error);
    EXPECT_EQ(rig.messages(), (std::vector<std::string>{
                                  parserError(TIMELINE, 2, "Unknown attribute \"a\" found in element <comment>")}));
    ASSERT_TRUE(block->getCommentText(comments));
    EXPECT_EQ(comments, (std::vector<std::string>{"one"}));
}

} // namespace
