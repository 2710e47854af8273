/*
 * Tests how parsePhaseAngle turns a phaseAngle element into the nominal or derived phase angle of
 * a block. The tests set the handler's option, start time and derived or basic flags, parse into
 * the fixture's block, and then compare that block with one built through its setters or query its
 * getters. Absolute times have two results that are checked separately: the time relative to the
 * block start stored in the block, and the absolute time recorded in the handler, in slot 1 for
 * the nominal and slot 2 for the derived phase angle. Flags and recorded times last between reads,
 * so the order of steps within a test matters.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"

using orvo::BlockDefinition;
using orvo::FDXmlHandler;
using orvo::FDXmlParser;

namespace {

// The block start of the timeline blocks, and times around it.
const std::string AFTER_START = "2030-01-01T00:00:10";
// 10 s before the block start, as AFTER_START is 10 s after it, so the first is refused whenever
// the block start is known and the second becomes 10.
const std::string BEFORE_START = "2029-12-31T23:59:50";

std::string fixedPowerOptimised(const std::string& epoch)
{
    return "<phaseAngle ref='fixedPowerOptimised'>\n<refEpoch>" + epoch +
           "</refEpoch><deltaTime units='min'>5</deltaTime></phaseAngle>";
}

// Each child has a line of its own, so the position in a message shows which one was refused: 2
// for the type, 3 for the start time.
std::string flip(const std::string& type, const std::string& start)
{
    return "<phaseAngle ref='flip'>\n<flipType>" + type + "</flipType>\n<flipStartTime>" + start +
           "</flipStartTime></phaseAngle>";
}

// Keeps one rig and one block per test. Handler flags start afresh with each test but stay set
// from read to read inside it.
class FDXmlParserGenPhaseAngleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.ready);
        block = rig.completeBlock();
    }

    // Sets the handler's state before parsing, since the same XML is accepted or refused depending
    // on option and start time. The derived and basic flags are left as the test set them.
    bool read(const std::string& xml, FDXmlHandler::ParseType_e parseType, FDXmlParser::ParseOption_e option,
              double startTime)
    {
        rig.handler.option() = option;
        rig.handler.startTime() = startTime;
        return rig.handler.parsePhaseAngle(rig.element(xml, parseType), *block);
    }

    // A block in a timeline document starting at START_TEXT.
    bool readInTimeline(const std::string& xml)
    {
        return read(xml, TIMELINE, FDXmlParser::PO_PTR_DOCUMENT, absolute(START_TEXT));
    }

    // Applies the setter to a fresh complete block and compares whole blocks, so an unwanted
    // change to another compared property shows up as well. A setter that does nothing turns this
    // into a check that the block is unchanged.
    bool equalsBlockWith(const std::function<bool(BlockDefinition&)>& setter)
    {
        auto expected = rig.completeBlock();
        EXPECT_TRUE(setter(*expected));
        // Starts false, so a comparison that fails without writing its result cannot pass as
        // equal.
        bool equal = false;
        EXPECT_TRUE(block->checkIfEqual(*expected, equal));
        return equal;
    }

    BlockReaderRig rig;
    std::unique_ptr<BlockDefinition> block;
};

// Covers the accepted kinds and what they fill in when children are left out.
TEST_F(FDXmlParserGenPhaseAngleTest, EachKindReachesItsSetterWithItsDefaults)
{
    // -1 marks an empty slot, so this is the state of a handler that has recorded nothing.
    const double noTimes[3] = {-1.0, -1.0, -1.0};
    const std::vector<double> notRecorded(noTimes, noTimes + 3);
    ASSERT_TRUE(readInTimeline("<phaseAngle ref='powerOptimised'><yDir>false</yDir></phaseAngle>"));
    // The missing angle defaults to 90 deg, and the next read shows that a given one, 75 deg,
    // replaces it.
    EXPECT_TRUE(equalsBlockWith(
        [](BlockDefinition& b) { return b.setPhaseAnglePowOpt(false, 90.0, BlockDefinition::YDIR_FIXED, false); }));
    EXPECT_TRUE(block->getInputFlags().phaseAngleInInput);

    // Element name, attribute name, type and boolean are all in a different case here and must
    // still match.
    ASSERT_TRUE(readInTimeline("<PhaseAngle REF='POWEROPTIMISED'><yDir>TRUE</yDir><angle units='deg'>75</angle>"
                               "</PhaseAngle>"));
    EXPECT_TRUE(equalsBlockWith(
        [](BlockDefinition& b) { return b.setPhaseAnglePowOpt(true, 75.0, BlockDefinition::YDIR_FIXED, false); }));

    ASSERT_TRUE(readInTimeline("<phaseAngle ref='align'>" + vectorElement("SCAxis", "SC", "100") +
                               vectorElement("inertialAxis", "EME2000", "010") + "</phaseAngle>"));
    // The digits are the components: "100" is the X axis in the spacecraft frame and "010" the Y
    // axis in EME2000. The lambda captures this to build them with the fixture's rig.
    EXPECT_TRUE(equalsBlockWith([this](BlockDefinition& b) {
        return b.setPhaseAngleAlignAxis(rig.cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::SC_FRAME),
                                        rig.cartesian(0.0, 1.0, 0.0, AnalyticEnvironment::EME2000), 0.0, false);
    }));
    // Neither power optimised nor align carries a time, so three reads in timeline mode have
    // recorded nothing.
    EXPECT_EQ(rig.handler.recordedTimes(), notRecorded);

    ASSERT_TRUE(readInTimeline(fixedPowerOptimised(AFTER_START)));
    double refTime = 0.0;
    double deltaTime = 0.0;
    ASSERT_TRUE(block->getPhaseAngleFixedPowOpt(refTime, deltaTime));
    // 00:00:10 less the block start of 00:00:00 gives 10 s.
    EXPECT_EQ(refTime, 10.0);
    EXPECT_EQ(deltaTime, 300.0);

    ASSERT_TRUE(readInTimeline(flip("MYNEGROT", "2030-01-01T00:00:20")));
    BlockDefinition::FlipType_e flipType = BlockDefinition::UNDEFINED_FLIP;
    double start = 0.0;
    double duration = 0.0;
    ASSERT_TRUE(block->getPhaseAngleFlip(flipType, start, duration));
    EXPECT_EQ(flipType, BlockDefinition::MY_NEG);
    EXPECT_EQ(start, 20.0);
    // The XML gives no duration, so this is the default of 3600 s.
    EXPECT_EQ(duration, 3600.0);
    EXPECT_TRUE(rig.messages().empty());
    // The flip start has replaced the 00:00:10 recorded by the fixed power optimised read, because
    // both use the nominal slot and nothing was cleared between them.
    EXPECT_EQ(rig.handler.recordedTimes(), (std::vector<double>{-1.0, absolute("2030-01-01T00:00:20"), -1.0}));
}

// Checks that faults are collected over the whole element and that a refused one leaves the block
// as it was.
TEST_F(FDXmlParserGenPhaseAngleTest, RefusedElementsAreReadToTheEndAndSetNothing)
{
    const std::string inPowerOptimised = "In power optimised phase angle";
    const std::vector<ReaderCase> cases = {
        {TIMELINE,
         "<phaseAngle>\n<yDir>true</yDir></phaseAngle>",
         false,
         {parserError(TIMELINE, 1, "Missing reference attribute in phase angle element"),
          parserInfo("Cannot parse phase angle without a valid reference")}},
        {TIMELINE,
         "<phaseAngle\nref=''/>",
         false,
         {parserError(TIMELINE, 2, "No value defined for attribute ref"), parserInfo("When parsing string value"),
          parserInfo("Cannot parse phase angle without a valid reference")}},
        {TIMELINE,
         "<phaseAngle\nref='flipPowerOptimised'/>",
         false,
         {parserError(TIMELINE, 2, "Unsupported phase angle flipPowerOptimised"),
          parserInfo("Phase angle type has not been implemented yet")}},
        {TIMELINE, "<phaseAngle\nref='sideways'/>", false, {parserError(TIMELINE, 2, "Invalid phase angle sideways")}},
        {TIMELINE,
         "<phaseAngle ref='powerOptimised'/>",
         false,
         {parserError(TIMELINE, 1, "Mandatory element <yDir> not found in parent element <phaseAngle>"),
          parserInfo("When parsing power optimised phase angle parameters")}},
        // Every child is read after a schema fault, and each problem reported.
        {TIMELINE,
         "<phaseAngle ref='powerOptimised'>\n<yDir>maybe</yDir>\n<deltaTime>5</deltaTime></phaseAngle>",
         false,
         {parserError(TIMELINE, 3, "Unknown element <deltaTime> found in parent element <phaseAngle>"),
          parserInfo("When parsing power optimised phase angle parameters"),
          parserError(TIMELINE, 2, "Invalid boolean value maybe"), parserInfo("When parsing Y-direction parameter"),
          parserInfo(inPowerOptimised), parserError(TIMELINE, 3, "Missing units, required explicitly here"),
          parserInfo("Expected a unit value of type Delta time"), parserInfo("When parsing real value 5"),
          parserInfo("When parsing delta time parameter")}},
        {TIMELINE,
         "<phaseAngle ref='align'>" + vectorElement("SCAxis", "SC", "100") +
             vectorElement("inertialAxis", "EME2000", "010") +
             "\n<angle units='deg'>3</angle></phaseAngle>",
         false,
         {parserError(TIMELINE, 2, "Unknown element <angle> found in parent element <phaseAngle>"),
          parserInfo("When parsing align phase angle parameters")}},
        {TIMELINE,
         flip("myNeg", AFTER_START),
         false,
         {parserError(TIMELINE, 2, "Invalid flip type parameter value myNeg")}},
    };
    for (const ReaderCase& testCase : cases) {
        block = rig.completeBlock();
        EXPECT_FALSE(readInTimeline(testCase.xml)) << testCase.xml;
        EXPECT_EQ(rig.messages(), testCase.messages) << testCase.xml;
        // The setter changes nothing, so the block must still equal a fresh complete one.
        EXPECT_TRUE(equalsBlockWith([](BlockDefinition&) { return true; })) << testCase.xml;
    }
}

// One time rule. An empty message list means that the read must succeed.
struct TimeRuleCase {
    std::string xml;
    FDXmlParser::ParseOption_e option;
    // 0.0 stands for a block start that is not available.
    double startTime;
    std::vector<std::string> messages;
    // The nominal phase angle's recorded time, -1 when none.
    double recorded;
};

// Runs the same times with and without a block start, in both parse options, and checks what is
// recorded as well as what is reported.
TEST_F(FDXmlParserGenPhaseAngleTest, AbsoluteTimesBecomeRelativeToTheBlockStart)
{
    const FDXmlParser::ParseOption_e timeline = FDXmlParser::PO_PTR_DOCUMENT;
    const FDXmlParser::ParseOption_e blockList = FDXmlParser::PO_BLOCK_LIST;
    const double start = absolute(START_TEXT);
    const std::string epochContext = "When parsing reference epoch parameter";
    const std::string flipContext = "When parsing flip start time parameter";
    // Without a block start the timeline option still accepts and records the time, while the
    // block list option refuses it. Block lists record nothing even on success. A time before the
    // block start is not recorded here, unlike a composite start. The wording for an early epoch
    // differs between the options, "Reference time" against "Reference epoch", but for a flip it
    // is the same.
    const std::vector<TimeRuleCase> cases = {
        {fixedPowerOptimised(AFTER_START), timeline, 0.0, {}, absolute(AFTER_START)},
        {fixedPowerOptimised(AFTER_START), timeline, start, {}, absolute(AFTER_START)},
        {fixedPowerOptimised(AFTER_START), blockList, start, {}, -1.0},
        {fixedPowerOptimised(BEFORE_START),
         timeline,
         start,
         {parserError(TIMELINE, 2, "Reference time before block start time"), parserInfo(epochContext)},
         -1.0},
        {fixedPowerOptimised(BEFORE_START),
         blockList,
         start,
         {parserError(TIMELINE, 2, "Reference epoch before block start time"), parserInfo(epochContext)},
         -1.0},
        {fixedPowerOptimised(AFTER_START),
         blockList,
         0.0,
         {parserError(TIMELINE, 2, "Absolute reference epoch cannot be used"),
          parserInfo("Block start time is not available here"), parserInfo(epochContext)},
         -1.0},
        {fixedPowerOptimised(AFTER_START + "Z"),
         timeline,
         start,
         {parserError(TIMELINE, 2, "Invalid absolute time value " + AFTER_START + "Z"), parserInfo(epochContext)},
         -1.0},
        {flip("pyPosRot", BEFORE_START),
         timeline,
         start,
         {parserError(TIMELINE, 3, "Flip start time before block start time"), parserInfo(flipContext)},
         -1.0},
        {flip("pyPosRot", BEFORE_START),
         blockList,
         start,
         {parserError(TIMELINE, 3, "Flip start time before block start time"), parserInfo(flipContext)},
         -1.0},
        {flip("pyPosRot", AFTER_START),
         blockList,
         0.0,
         {parserError(TIMELINE, 3, "Absolute flip start time cannot be used"),
          parserInfo("Block start time is not available here"), parserInfo(flipContext)},
         -1.0},
    };
    for (const TimeRuleCase& testCase : cases) {
        // Needed because recorded times persist, and a row expecting -1 may follow one that
        // recorded a time.
        rig.handler.clearRecordedTimes();
        block = rig.completeBlock();
        // The local variable hides the method of the same name, so the call has to go through
        // this.
        const bool read = this->read(testCase.xml, TIMELINE, testCase.option, testCase.startTime);
        EXPECT_EQ(read, testCase.messages.empty()) << testCase.xml;
        EXPECT_EQ(rig.messages(), testCase.messages) << testCase.xml;
        // Comparing all three slots also proves that the composite and derived ones stay empty.
        EXPECT_EQ(rig.handler.recordedTimes(), (std::vector<double>{-1.0, testCase.recorded, -1.0})) << testCase.xml;
    }
}

// The handler's two flags decide where a phase angle goes. The test takes it through derived,
// nominal and derived again, so the flag changes have to stay in this order.
TEST_F(FDXmlParserGenPhaseAngleTest, TheDerivedAttitudeSetsTheDerivedPhaseAngleAndItsSlot)
{
    rig.handler.derivedFlag() = true;
    ASSERT_TRUE(readInTimeline(fixedPowerOptimised(AFTER_START)));
    double refTime = 0.0;
    double deltaTime = 0.0;
    // Asks the derived getter, as the element is the same one that fills the nominal phase angle
    // when the flag is off.
    ASSERT_TRUE(block->getDerPhaAngFixedPowOpt(refTime, deltaTime));
    EXPECT_EQ(refTime, 10.0);
    EXPECT_EQ(deltaTime, 300.0);
    EXPECT_EQ(rig.handler.recordedTimes(), (std::vector<double>{-1.0, -1.0, absolute(AFTER_START)}));

    // Inside its basic attitude the phase angle is the nominal one.
    rig.handler.clearRecordedTimes();
    // The derived flag is still set, so this shows that the basic flag takes precedence and sends
    // the time to slot 1.
    rig.handler.basicFlag() = true;
    ASSERT_TRUE(readInTimeline(fixedPowerOptimised(AFTER_START)));
    ASSERT_TRUE(block->getPhaseAngleFixedPowOpt(refTime, deltaTime));
    EXPECT_EQ(rig.handler.recordedTimes(), (std::vector<double>{-1.0, absolute(AFTER_START), -1.0}));

    // A refused phase angle still leaves its absolute time for the timeline reader.
    rig.handler.clearRecordedTimes();
    // Back to the derived phase angle, so the refused flip below must record in slot 2.
    rig.handler.basicFlag() = false;
    // The axis has to be set before the raster, as offset patterns need it. With raster offsets in
    // the block, the flip that follows must be refused.
    ASSERT_TRUE(block->setOffsetRefAxis(rig.cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::SC_FRAME), false));
    ASSERT_TRUE(
        block->setRasterOffsetAngles(0.0, 2, 2, 0.0, 0.0, 1.0, 1.0, 5.0, 5.0, 5.0, BlockDefinition::X_AXIS, false));
    // Drops whatever the direct setter calls above may have left, so the list holds only what the
    // next read reports.
    rig.clearMessages();
    EXPECT_FALSE(readInTimeline("<phaseAngle\nref='flip'><flipType>pyPosRot</flipType><flipStartTime>" + AFTER_START +
                                "</flipStartTime></phaseAngle>"));
    const std::vector<std::string> messages = rig.messages();
    // Keeps end() - 2 within the vector.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(messages.end() - 2, messages.end()),
              (std::vector<std::string>{parserTraced('I', TIMELINE, 2, "When parsing flip phase angle"),
                                        parserInfo("In derived phase angle of block definition")}));
    // The time is stored before the block refuses the flip, so it remains although the read
    // returned false.
    EXPECT_EQ(rig.handler.recordedTimes(), (std::vector<double>{-1.0, -1.0, absolute(AFTER_START)}));
}

} // namespace
