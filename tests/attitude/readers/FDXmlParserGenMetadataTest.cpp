/*
 * Calls the block handler's parseMetadata() directly on single metadata elements, with no document
 * around them. Since no document read has prepared the handler, timelineState() sets the lists and
 * flags by hand, and the tests then change the one or two that matter to them. read() turns the
 * text into a node and passes it on with the fixture's block. Results are checked in the messages,
 * in the block and in the handler's own lists of planning periods and position errors. The handler
 * keeps its state from read to read, so timelineState() has to come before each one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"

using orvo::BlockDefinition;
using orvo::FDXmlHandler;
using orvo::TimelineDefinitions::MTPMetadata_s;
using orvo::TimelineDefinitions::PositionError_s;

namespace {

// One hour apart, so that T1 can serve as a block start lying between records at T0 and T2.
const double T0 = absolute("2030-01-01T00:00:00");
const double T1 = absolute("2030-01-01T01:00:00");
const double T2 = absolute("2030-01-01T02:00:00");

// Last message of a failed read on a timeline block; predefined blocks have a wording of their
// own.
const std::string METADATA_CONTEXT = "When parsing timeline block metadata";

// Adds no line break, so the line numbers in the messages depend on the breaks in the children
// alone.
std::string metadata(const std::string& children) { return "<metadata>" + children + "</metadata>"; }

// A position error on line 2 of its metadata, its lists on the lines after.
std::string positionError(const std::string& epoch, const std::string& along, const std::string& cross,
                          const std::string& radial, const std::string& alongUnits = "m",
                          const std::string& radialUnits = "m")
{
    std::string text = "\n<positionError>";
    if (!epoch.empty()) {
        text += "\n<epoch>" + epoch + "</epoch>";
    }
    // The cross track list has its units fixed to metres; the other two can be varied to test the
    // conversion.
    return metadata(text + "\n<alongtrack units='" + alongUnits + "'>" + along +
                    "</alongtrack>\n<crosstrack units='m'>" + cross + "</crosstrack>\n<radial units='" + radialUnits +
                    "'>" + radial + "</radial></positionError>");
}

// Each record as its epoch and three offsets.
std::vector<std::vector<double>> rows(const std::vector<PositionError_s>& records)
{
    // Plain numbers can be compared and printed by GoogleTest without an equality operator on the
    // record type.
    std::vector<std::vector<double>> result;
    for (const PositionError_s& record : records) {
        result.push_back({record.epochTime, record.alongTrack, record.crossTrack, record.radial});
    }
    return result;
}

// Holds a handler and one block to read into. The block outlives a single read, so values stored
// by an earlier one stay in it unless a test asks for a new block.
class FDXmlParserGenMetadataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.ready);
        block = rig.completeBlock();
    }

    // A timeline block of a document with planning periods, one period open, the block
    // opening a VSTP and being a maintenance block; everything allowed.
    void timelineState(double startTime)
    {
        // The accessors give references into the handler, so the assignments below change its
        // state directly.
        BlockParser& parser = rig.handler;
        // Clears what the last case left in the handler; it has to come first, or it would undo
        // the settings that follow.
        parser.cleanup();
        parser.getMTPMetadataPtr()->push_back(MTPMetadata_s());
        // A start of 0.0 means that the block has no start time.
        parser.startTime() = startTime;
        parser.mtpMetadata() = true;
        // vstpFound() is state that the read itself sets on meeting a VSTP number, whereas vstp()
        // in the next line is the permission to have one.
        parser.vstpFound() = true;
        parser.vstp() = true;
        parser.maintenance() = true;
        // This flag and the next are permissions too: with one of them off, the element is still
        // read but reported as not allowed.
        parser.positionError() = true;
        parser.hgaRequest() = true;
    }

    // The parse type reaches the handler just through the node made by rig.element(); it decides
    // whether messages speak of a timeline or a predefined block.
    bool read(const std::string& xml, FDXmlHandler::ParseType_e parseType = TIMELINE)
    {
        const XmlNode* node = rig.element(xml, parseType);
        return rig.handler.parseMetadata(node, *block);
    }

    // Returns a copy, so a result stays as it was when the handler is reset.
    std::vector<PositionError_s> positionErrors() { return *rig.handler.getPosErrMetadataPtr(); }

    // The numbers of the VSTPs of the last planning period.
    std::vector<int> vstpNumbers()
    {
        // Needs at least one planning period, since back() on an empty list is undefined; the test
        // that clears the list does not call this afterwards.
        std::vector<int> numbers;
        for (const auto& vstp : rig.handler.getMTPMetadataPtr()->back().vstps) {
            // Reading metadata fills in the number alone, so both times must still be 0.0 at this
            // stage.
            EXPECT_EQ(vstp.startTime, 0.0);
            EXPECT_EQ(vstp.endTime, 0.0);
            numbers.push_back(vstp.number);
        }
        return numbers;
    }

    BlockReaderRig rig;
    std::unique_ptr<BlockDefinition> block;
};

// A refused number still opens an entry, whose number then stays 0.
struct VstpCase {
    std::string number;
    bool succeeds;
    std::vector<std::string> messages;
    // The number of the opened entry; -1 when none was opened.
    int opened;
};

// Covers the limits 1 to 999 from both sides, then three states of the handler in which a number
// must not be stored: no period wanted, numbers not permitted, and no period to put it in.
TEST_F(FDXmlParserGenMetadataTest, AVstpNumberOpensAnEntryInTheLastPlanningPeriod)
{
    const std::string range = "Value shall be between 1 and 999";
    const std::vector<VstpCase> cases = {
        {"7", true, {}, 7},
        {"999", true, {}, 999},
        {"0",
         false,
         {parserError(TIMELINE, 2, "VSTP number 0 out of range"), parserInfo(range), parserInfo(METADATA_CONTEXT)},
         0},
        {"1000",
         false,
         {parserError(TIMELINE, 2, "VSTP number 1000 out of range"), parserInfo(range), parserInfo(METADATA_CONTEXT)},
         0},
        {"seven", false, {parserError(TIMELINE, 2, "Invalid integer value seven"), parserInfo(METADATA_CONTEXT)}, 0},
    };
    for (const VstpCase& testCase : cases) {
        timelineState(T0);
        // Switched off so that the check at the end of the loop can tell that the read switched it
        // on.
        rig.handler.vstpFound() = false;
        // With a second period in the list, the first and the last differ, and the check on
        // front() can show that the entry went to the last.
        rig.handler.getMTPMetadataPtr()->push_back(MTPMetadata_s());
        EXPECT_EQ(read(metadata("<vstpNumber>\n" + testCase.number + "</vstpNumber>")), testCase.succeeds);
        EXPECT_EQ(rig.messages(), testCase.messages) << testCase.number;
        EXPECT_EQ(vstpNumbers(), std::vector<int>{testCase.opened}) << testCase.number;
        EXPECT_TRUE(rig.handler.getMTPMetadataPtr()->front().vstps.empty());
        // Holds for refused numbers as well: the block counts as opening a VSTP as soon as the
        // element is there.
        EXPECT_TRUE(rig.handler.vstpFound());
    }

    // A bare block list read on its own stores nothing.
    timelineState(T0);
    // Without planning periods wanted, the number is read and passed over: success, no entry, and
    // vstpFound() stays off.
    rig.handler.mtpMetadata() = false;
    rig.handler.vstpFound() = false;
    EXPECT_TRUE(read(metadata("<vstpNumber>7</vstpNumber>")));
    EXPECT_TRUE(vstpNumbers().empty());
    EXPECT_FALSE(rig.handler.vstpFound());

    // Predefined blocks carry none.
    timelineState(0.0);
    rig.handler.mtpMetadata() = false;
    rig.handler.vstp() = false;
    EXPECT_FALSE(read(metadata("\n<vstpNumber>7</vstpNumber>"), PREDEFINED));
    EXPECT_EQ(rig.messages(),
              (std::vector<std::string>{parserError(PREDEFINED, 2, "VSTP number not allowed on predefined block"),
                                        parserInfo("Only allowed on timeline blocks"),
                                        parserInfo("When parsing predefined block metadata")}));
    EXPECT_TRUE(vstpNumbers().empty());

    // A planning period always comes first in a document; without one the read stops.
    timelineState(T0);
    // mtpMetadata() is still on, so the handler expects a period that is not there. This is
    // reported as fatal, with no line number and with a closing line of its own.
    rig.handler.getMTPMetadataPtr()->clear();
    EXPECT_FALSE(read(metadata("<vstpNumber>7</vstpNumber><hgaRequest>stow</hgaRequest>")));
    EXPECT_EQ(rig.messages(),
              (std::vector<std::string>{"F FDXmlParser: No MTP metadata entry defined for new VSTP found",
                                        parserInfo("When parsing block in timeline mode")}));
    // Stow comes after the VSTP number and is not applied: the block still has the track request
    // it started with. Starting from HGA_UNDEFINED makes sure that the value compared was written
    // by the getter.
    BlockDefinition::HGARequest_e request = BlockDefinition::HGA_UNDEFINED;
    ASSERT_TRUE(block->getHGARequest(request));
    EXPECT_EQ(request, BlockDefinition::HGA_TRACK);
}

// One read of a position error: the handler's state before it, the messages, and the full record
// list before and after. The closing context line is left out of the messages because the loop
// adds it to the failing cases.
struct PositionErrorCase {
    std::string name;
    std::string xml;
    // 0.0 stands for a block without a start time, which matters when the epoch is left out and
    // the start has to replace it.
    double startTime;
    // Whether the block opens a VSTP and is a maintenance block.
    bool opensVstp;
    bool maintenance;
    // Records already in the handler. A new epoch is checked against the last of them, and a
    // failed read must leave them as they were.
    std::vector<PositionError_s> before;
    // The first letter of the first message decides the expected result: W for a read that
    // succeeds with warnings, anything else for a failure.
    std::vector<std::string> messages;
    std::vector<PositionError_s> after;
};

// Runs the epoch rules, the value counts, the units and the placement warnings through one table.
// Faults are collected and not cut off at the first one, so a case can expect several errors from
// one element. Nothing is appended when there is an error; a warning does not stop the records
// from being stored.
TEST_F(FDXmlParserGenMetadataTest, PositionErrorsAreCheckedAndAppendedInEpochOrder)
{
    const std::string epochs = "2030-01-01T00:00:00 2030-01-01T02:00:00";
    // Offsets match the usual "1", "2", "3" of the cases, so that a repeat at T0 is a true
    // duplicate and changing the radial value to 4 makes it inconsistent.
    const PositionError_s earlier = {T0, 1.0, 2.0, 3.0};
    const PositionError_s later = {T2, 1.0, 2.0, 3.0};
    // One minute before T0, so new records at T0 and T2 keep the list in order and are appended
    // after it.
    const PositionError_s previous = {T0 - 60.0, 1.0, 2.0, 3.0};
    const std::string conflicts = "This might be cause of conflicts when saving PTR files";
    // Offsets are stored in metres: "1.5 0.5" in km becomes 1500.0 and 500.0, and -0.005 km is
    // reported as -5. Without an epoch the block start is used and each list must hold one value;
    // with epochs the counts must match, so a list that cannot be read counts as none and one
    // value is already too many. Epochs must strictly increase, hence the error for an equal third
    // one. An epoch equal to the block start or to the last record is accepted, and duplicates are
    // appended, with a warning when the offsets differ.
    const std::vector<PositionErrorCase> cases = {
        {"two epochs",
         positionError(epochs, "1.5 0.5", "0 20", "10 10", "km"),
         T0,
         true,
         true,
         {previous},
         {},
         {previous, {T0, 1500.0, 0.0, 10.0}, {T2, 500.0, 20.0, 10.0}}},
        {"block start as epoch", positionError("", "1", "2", "3"), T1, true, true, {}, {}, {{T1, 1.0, 2.0, 3.0}}},
        {"no block start",
         positionError("", "1", "2", "3"),
         0.0,
         true,
         true,
         {},
         {parserError(TIMELINE, 2, "Missing position error epoch due to undefined block start time")},
         {}},
        {"block start before the last epoch",
         positionError("", "1", "2", "3"),
         T1,
         true,
         true,
         {later},
         {parserError(TIMELINE, 2, "Conflicting position error epoch defined before previous one"),
          parserInfo("Position error epoch assumed to be the same as block start time")},
         {later}},
        {"one value per list without epoch",
         positionError("", "1 1", "2 2", "3 3"),
         T1,
         true,
         true,
         {},
         {parserError(TIMELINE, 3, "The number of along track values shall be one"),
          parserError(TIMELINE, 4, "The number of cross track values shall be one"),
          parserError(TIMELINE, 5, "The number of radial values shall be one")},
         {}},
        {"epochs out of order",
         positionError("2030-01-01T02:00:00 2030-01-01T01:00:00 2030-01-01T01:00:00", "1 1 1", "2 2 2", "3 3 3"),
         0.0,
         true,
         true,
         {},
         {parserError(TIMELINE, 3, "Epoch times shall be in increasing order of time"),
          parserInfo("Epoch time number 2 must be later than number 1"),
          parserError(TIMELINE, 3, "Epoch times shall be in increasing order of time"),
          parserInfo("Epoch time number 3 must be later than number 2")},
         {}},
        {"epochs before the block and the last record",
         positionError(epochs, "1 1", "2 2", "3 3"),
         T1,
         true,
         true,
         {later},
         {parserError(TIMELINE, 3, "Invalid epoch time(s) defined before block start time"),
          parserError(TIMELINE, 3, "Conflicting epoch time(s) defined before previous position error")},
         {later}},
        {"unreadable epochs",
         positionError("2030-01-01 T00:00:00", "1", "2", "3"),
         T0,
         true,
         true,
         {},
         {parserError(TIMELINE, 3, "Invalid absolute time value 2030-01-01 T00:00:00"),
          parserError(TIMELINE, 4, "Number of along track and epoch values shall match"),
          parserError(TIMELINE, 5, "Number of cross track and epoch values shall match"),
          parserError(TIMELINE, 6, "Number of radial and epoch values shall match")},
         {}},
        {"negative offset",
         positionError("", "1", "2", "3 -0.005", "m", "km"),
         T0,
         true,
         true,
         {},
         {parserError(TIMELINE, 5, "Radial offset value -5 out of range"), parserInfo("Value shall not be negative"),
          parserError(TIMELINE, 5, "The number of radial values shall be one")},
         {}},
        {"list without units",
         "<metadata>\n<positionError><alongtrack>1</alongtrack>\n<crosstrack units='m'>2 2</crosstrack>"
         "<radial units='m'>3</radial></positionError></metadata>",
         T0,
         true,
         true,
         {},
         {parserError(TIMELINE, 2, "Missing units, required explicitly here"),
          parserInfo("Expected a unit value of type Distance"), parserInfo("When parsing real value list"),
          parserError(TIMELINE, 3, "The number of cross track values shall be one")},
         {}},
        {"same epoch, other offsets",
         positionError("", "1", "2", "4"),
         T0,
         true,
         true,
         {earlier},
         {parserTraced('W', TIMELINE, 2, "Inconsistent data for duplicated position error offset"),
          parserInfo("New offset values will override the ones from previous offset")},
         {earlier, {T0, 1.0, 2.0, 4.0}}},
        {"same epoch, same offsets",
         positionError("", "1", "2", "3"),
         T0,
         true,
         true,
         {earlier},
         {},
         {earlier, earlier}},
        {"neither first of its VSTP nor maintenance",
         positionError("", "1", "2", "3"),
         T1,
         false,
         false,
         {},
         {parserTraced('W', TIMELINE, 2, "Position error expected on the first block of the VSTP"),
          parserInfo(conflicts), parserTraced('W', TIMELINE, 2, "Position error expected on maintenance block"),
          parserInfo(conflicts)},
         {{T1, 1.0, 2.0, 3.0}}},
    };
    // The state is rebuilt first, because timelineState() sets both placement flags to true and
    // empties the record list that the case then fills.
    for (const PositionErrorCase& testCase : cases) {
        timelineState(testCase.startTime);
        rig.handler.vstpFound() = testCase.opensVstp;
        rig.handler.maintenance() = testCase.maintenance;
        *rig.handler.getPosErrMetadataPtr() = testCase.before;
        // The empty list is tested first, as there is no first message to look at then. Just the
        // first message is inspected, so a case must not put an error after a warning.
        const bool warnsOnly = testCase.messages.empty() || testCase.messages[0][0] == 'W';
        EXPECT_EQ(read(testCase.xml), warnsOnly) << testCase.name;
        std::vector<std::string> expected = testCase.messages;
        // The context line follows a failed read and not one that merely warned.
        if (!warnsOnly) {
            expected.push_back(parserInfo(METADATA_CONTEXT));
        }
        EXPECT_EQ(rig.messages(), expected) << testCase.name;
        // Compares the whole list, which also proves that a failed read neither added to the
        // earlier records nor removed them.
        EXPECT_EQ(rows(positionErrors()), rows(testCase.after)) << testCase.name;
    }
}

// Two ways for a position error to be refused: on a predefined block, and on a timeline block that
// may not have one. In the second the element is incomplete as well.
TEST_F(FDXmlParserGenMetadataTest, PositionErrorsOutsideTimelineDocumentsAreCheckedAndDropped)
{
    // With no block start and no epoch, a timeline block would get the missing epoch error; here
    // the refusal is the one error expected.
    timelineState(0.0);
    rig.handler.mtpMetadata() = false;
    rig.handler.positionError() = false;
    EXPECT_FALSE(read(positionError("", "1", "2", "3"), PREDEFINED));
    EXPECT_EQ(rig.messages(),
              (std::vector<std::string>{parserError(PREDEFINED, 2, "Position error not allowed on predefined block"),
                                        parserInfo("Only allowed on timeline blocks"),
                                        parserInfo("When parsing predefined block metadata")}));

    // A schema fault skips the values but not the placement checks.
    timelineState(T0);
    rig.handler.positionError() = false;
    // Calls for the warning about the first block of the VSTP. maintenance() stays on, so the
    // second placement warning is not expected.
    rig.handler.vstpFound() = false;
    EXPECT_FALSE(read(metadata("\n<positionError><radial units='m'>1</radial></positionError>")));
    // The order is fixed: missing elements first, then the refusal, then the placement warning,
    // and the context line last. The radial list present in the element draws no message.
    EXPECT_EQ(
        rig.messages(),
        (std::vector<std::string>{
            parserError(TIMELINE, 2, "Mandatory element <alongtrack> not found in parent element <positionError>"),
            parserError(TIMELINE, 2, "Mandatory element <crosstrack> not found in parent element <positionError>"),
            parserError(TIMELINE, 2, "Position error not allowed on block"),
            parserTraced('W', TIMELINE, 2, "Position error expected on the first block of the VSTP"),
            parserInfo("This might be cause of conflicts when saving PTR files"), parserInfo(METADATA_CONTEXT)}));
    EXPECT_TRUE(positionErrors().empty());
}

// Checks the spellings against the stored requests, then a keyword that is refused even though the
// block type has a request of that kind.
TEST_F(FDXmlParserGenMetadataTest, HgaRequestsAreExplicitKeywordsInAnyCase)
{
    const std::vector<std::pair<std::string, BlockDefinition::HGARequest_e>> requests = {
        {"Track", BlockDefinition::HGA_TRACK},
        {"track_if_possible", BlockDefinition::HGA_TRACK_IF_POSSIBLE},
        {"Track_When_Possible", BlockDefinition::HGA_TRACK_WHEN_POSSIBLE},
        {"ELE-090", BlockDefinition::HGA_ELEVATION_MINUS_90},
        {"STOW", BlockDefinition::HGA_STOW},
    };
    for (const auto& [text, expected] : requests) {
        timelineState(T0);
        block = rig.completeBlock();
        // Preset to a request that no entry of the table expects, so a read that stored nothing
        // could not pass by chance.
        ASSERT_TRUE(block->setHGARequest(BlockDefinition::HGA_MAINT, true));
        EXPECT_TRUE(read(metadata("<hgaRequest>" + text + "</hgaRequest>"))) << text;
        BlockDefinition::HGARequest_e request = BlockDefinition::HGA_UNDEFINED;
        ASSERT_TRUE(block->getHGARequest(request));
        EXPECT_EQ(request, expected) << text;
        // Marks the request as given in the input, which the value alone could not tell.
        EXPECT_TRUE(block->getInputFlags().hgaRequestInInput) << text;
    }

    timelineState(T0);
    rig.handler.hgaRequest() = false;
    EXPECT_FALSE(read(metadata("\n<hgaRequest>\nmaint</hgaRequest>")));
    EXPECT_EQ(rig.messages(), (std::vector<std::string>{parserError(TIMELINE, 3, "Unknown HGA request maint"),
                                                        parserError(TIMELINE, 2, "HGA request not allowed on block"),
                                                        parserInfo(METADATA_CONTEXT)}));
}

// The same values are read twice into the same block, first next to an unknown element and then
// without it, so the fault is shown to be what kept them out.
TEST_F(FDXmlParserGenMetadataTest, AFaultyMetadataElementIsReadToTheEndAndStoresNothing)
{
    timelineState(T0);
    rig.handler.vstpFound() = false;
    // Forbids the planning element, which gives a second error at the very end of the text.
    rig.handler.planning() = false;
    // An old comment is needed to see whether the failed read replaces it.
    ASSERT_TRUE(block->setCommentText({"old"}));
    const std::string xml =
        metadata("<vstpNumber>7</vstpNumber>\n<unknown/><mntBlockNumber>12</mntBlockNumber>"
                 "<hgaRequest>stow</hgaRequest><comment>a</comment><comment>b</comment>\n<planning "
                 "isMaintenance='true' hasInternalSlews='false' allowAttitude='false' allowHgaRequest='false'/>");
    EXPECT_FALSE(read(xml));
    EXPECT_EQ(rig.messages(),
              (std::vector<std::string>{
                  parserError(TIMELINE, 2, "Unknown element <unknown> found in parent element <metadata>"),
                  parserError(TIMELINE, 3, "Planning node not allowed on timeline block"),
                  parserInfo("Only allowed on predefined blocks"), parserInfo(METADATA_CONTEXT)}));
    // The entry is opened but keeps number 0, although the 7 comes before the unknown element: a
    // schema fault anywhere in the element holds back its values.
    EXPECT_EQ(vstpNumbers(), std::vector<int>{0});
    EXPECT_TRUE(rig.handler.vstpFound());
    // Starts as true so that the false expected below must come from the getter.
    bool defined = true;
    ASSERT_TRUE(block->getMaintBlockNumberDefined(defined));
    EXPECT_FALSE(defined);
    BlockDefinition::HGARequest_e request = BlockDefinition::HGA_UNDEFINED;
    ASSERT_TRUE(block->getHGARequest(request));
    EXPECT_EQ(request, BlockDefinition::HGA_TRACK);
    std::vector<std::string> comments;
    ASSERT_TRUE(block->getCommentText(comments));
    EXPECT_EQ(comments, std::vector<std::string>{"old"});

    // The same element, sound, stores every value.
    timelineState(T0);
    // Planning is permitted again, as timelineState() does not set this flag itself. The sound
    // text has no planning element.
    rig.handler.planning() = true;
    const std::string sound = metadata("<vstpNumber>7</vstpNumber><mntBlockNumber>12</mntBlockNumber>"
                                       "<hgaRequest>stow</hgaRequest><comment>a</comment><comment>b</comment>");
    EXPECT_TRUE(read(sound));
    EXPECT_TRUE(rig.messages().empty());
    // A single entry, since timelineState() replaced the period in which the failed read had
    // opened one.
    EXPECT_EQ(vstpNumbers(), std::vector<int>{7});
    int number = 0;
    ASSERT_TRUE(block->getMaintBlockNumber(number));
    EXPECT_EQ(number, 12);
    ASSERT_TRUE(block->getCommentText(comments));
    // The new comments replace "old" and are not added to it, and they keep the order of the
    // input.
    EXPECT_EQ(comments, (std::vector<std::string>{"a", "b"}));
}

} // namespace
