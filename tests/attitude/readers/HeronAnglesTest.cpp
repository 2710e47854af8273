/*
 * Checks how the Heron parser turns phase angle, derived phase angle and offset angle elements
 * into settings of a block. A test feeds an XML text through the HeronAngles helper, then compares
 * the block with a plain one on which the expected setter was called, or compares the reported
 * messages with an exact list. Times are the second theme: a reference time goes into the block as
 * seconds from the block start, while an absolute one is also kept in the parser state for the
 * timeline entry. Refused phase angle elements are checked for leaving the block as it was.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialectElementRig.h"

using orvo::BlockDefinition;
using orvo::FDXmlHandler;
using orvo::FDXmlParser;
using Texts = std::vector<std::string>;

namespace {

// Runs one element text through the parser and into the rig's block, which keeps its settings from
// one call to the next. The default block start of 0.0 counts as no known start, so tests that
// need an absolute time turned into a relative one pass their own.
struct HeronAngles : DialectElementRig<HeronProbe> {
    bool phaseAngle(const std::string& xml, Option option = PTR_DOCUMENT, double blockStart = 0.0)
    {
        return rig.parser->parsePhaseAngle(element(xml, option, blockStart), *block);
    }
    bool derPhaseAngle(const std::string& xml) { return rig.parser->parseDerPhaseAngle(element(xml), *block); }
};

} // namespace

TEST(HeronPhaseAngles, NeedAKnownReference)
{
    const std::string noReference = parserInfo("Cannot parse phase angle without a valid reference");
    HeronAngles heron;
    EXPECT_FALSE(heron.phaseAngle("<phaseAngle><yDir>true</yDir></phaseAngle>"));
    EXPECT_EQ(heron.rig.messages(), Texts({timelineError(1, "Missing reference attribute in phase angle element"),
                                           noReference}));
    heron.rig.takeMessages();
    EXPECT_FALSE(heron.phaseAngle("<phaseAngle\nref='flipPowerOptimised'/>"));
    EXPECT_EQ(heron.rig.messages(), Texts({timelineError(2, "Unsupported phase angle flipPowerOptimised"),
                                           parserInfo("Phase angle type has not been implemented yet")}));
    heron.rig.takeMessages();
    EXPECT_FALSE(heron.phaseAngle("<phaseAngle ref='spin'/>"));
    EXPECT_EQ(heron.rig.messages(), Texts({timelineError(1, "Invalid phase angle spin")}));
    // The callback changes nothing, so the three refused elements must have left the block equal
    // to a plain one.
    EXPECT_TRUE(heron.blockEqualsPlainWith([](BlockDefinition&) { return true; }));
}

TEST(HeronPhaseAngles, PowerOptimisedReadsTheAutomaticYDirection)
{
    HeronAngles heron;
    // The reference matches in capitals too. With no angle child the block gets 90 degrees.
    ASSERT_TRUE(heron.phaseAngle("<phaseAngle ref='POWEROPTIMISED'><yDir auto='min_slew_after'>false</yDir>"
                                 "</phaseAngle>"));
    EXPECT_TRUE(heron.blockEqualsPlainWith([](BlockDefinition& b) {
        return b.setPhaseAnglePowOpt(false, 90.0, BlockDefinition::YDIR_MIN_SLEW_AFTER, false);
    }));
    // A second element on the same block replaces the first: yDir without auto gives YDIR_FIXED,
    // and the written 80 takes the place of 90.
    ASSERT_TRUE(heron.phaseAngle("<phaseAngle ref='powerOptimised'><yDir>True</yDir><angle units='deg'>80</angle>"
                                 "</phaseAngle>"));
    EXPECT_TRUE(heron.blockEqualsPlainWith(
        [](BlockDefinition& b) { return b.setPhaseAnglePowOpt(true, 80.0, BlockDefinition::YDIR_FIXED, false); }));

    // The required yDir is missing: the block keeps its phase angle.
    EXPECT_FALSE(heron.phaseAngle("<phaseAngle ref='powerOptimised'/>"));
    EXPECT_EQ(heron.rig.messages().back(), parserInfo("When parsing power optimised phase angle parameters"));
    // Both the text and the auto attribute are wrong here. The parser goes on after the first to
    // report the second, each with its own two context messages. The expected list holds this
    // element's findings alone.
    EXPECT_FALSE(heron.phaseAngle("<phaseAngle ref='powerOptimised'>\n<yDir auto='always'>maybe</yDir></phaseAngle>"));
    EXPECT_EQ(heron.rig.messages(),
              Texts({timelineError(2, "Invalid boolean value maybe"), parserInfo("When parsing Y-direction parameter"),
                     parserInfo("In power optimised phase angle"),
                     timelineError(2, "Invalid yDir auto attribute value always, expected: max_ptr_duration, "
                                      "min_slew_before or min_slew_after"),
                     parserInfo("When parsing Y-direction auto attribute value"),
                     parserInfo("In power optimised phase angle")}));
    EXPECT_TRUE(heron.blockEqualsPlainWith(
        [](BlockDefinition& b) { return b.setPhaseAnglePowOpt(true, 80.0, BlockDefinition::YDIR_FIXED, false); }));
}

// Calls the yDir step directly, because its two outputs are written independently of each other,
// even when the call returns false.
TEST(HeronPhaseAngles, YDirNodeWritesOnlyItsValidParts)
{
    HeronAngles heron;
    // Both start with values other than those in the text, so an output that was not written would
    // be noticed.
    bool yDir = true;
    BlockDefinition::YDirComputationType_e computation = BlockDefinition::YDIR_MAX_PTR_DURATION;
    // The by attribute is what makes this call fail; the text and auto are valid and still reach
    // the outputs.
    EXPECT_FALSE(heron.rig.parser->parseYDirNode(heron.element("<yDir auto='min_slew_before' by='me'>false</yDir>"),
                                                 yDir, computation));
    EXPECT_FALSE(yDir);
    EXPECT_EQ(computation, BlockDefinition::YDIR_MIN_SLEW_BEFORE);
    const Texts messages = heron.rig.messages();
    // Stepping back two from the end needs at least two messages. Those before the last two are
    // left unchecked.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(Texts(messages.end() - 2, messages.end()),
              Texts({parserInfo("When parsing Y-direction parameter."), parserInfo("In power optimised phase angle")}));

    // Set back to true so that a no taken as false would show; computation keeps the value from
    // the first call.
    yDir = true;
    EXPECT_FALSE(heron.rig.parser->parseYDirNode(heron.element("<yDir auto='often'>no</yDir>"), yDir, computation));
    EXPECT_TRUE(yDir);
    EXPECT_EQ(computation, BlockDefinition::YDIR_MIN_SLEW_BEFORE);
}

TEST(HeronPhaseAngles, AlignTakesTheWrittenAzimuthAndFixedPowerOptimisedBothNames)
{
    const std::string axes = "<SCAxis frame='SC'><x>0</x><y>0</y><z>1</z></SCAxis>"
                             "<inertialAxis frame='EME2000'><x>0</x><y>1</y><z>0</z></inertialAxis>";
    HeronAngles heron;
    ASSERT_TRUE(heron.phaseAngle("<phaseAngle ref='align'>" + axes + "<azi units='deg'>30</azi></phaseAngle>"));
    const orvo::DirectionDefinition plusZ = heron.scAxis(0.0, 0.0, 1.0);
    const orvo::DirectionDefinition plusY = heron.rig.cartesian(0.0, 1.0, 0.0, AnalyticEnvironment::EME2000);
    EXPECT_TRUE(heron.blockEqualsPlainWith(
        [&](BlockDefinition& b) { return b.setPhaseAngleAlignAxis(plusZ, plusY, 30.0, false); }));
    EXPECT_TRUE(heron.block->getInputFlags().alignAngleInInput);

    // Both names must lead to the same setter call. Counted from the block start at midnight,
    // 00:10:00 becomes 600 s, and 5 min becomes 300 s, while the state keeps the absolute epoch.
    for (const char* ref : {"fixedPowerOptimised", "alignYMoroSCSunNormal"}) {
        HeronAngles fixed;
        ASSERT_TRUE(fixed.phaseAngle(std::string("<phaseAngle ref='") + ref + "'><refEpoch>2030-01-01T00:10:00"
                                         "</refEpoch><deltaTime units='min'>5</deltaTime></phaseAngle>",
                                     PTR_DOCUMENT, absolute(START_TEXT)))
            << ref;
        EXPECT_TRUE(fixed.blockEqualsPlainWith(
            [](BlockDefinition& b) { return b.setPhaseAngleFixedPowOpt(600.0, 300.0, false); }));
        EXPECT_TRUE(fixed.state().phaseAngleRefGiven);
        EXPECT_DOUBLE_EQ(fixed.state().phaseAngleRefTime, absolute("2030-01-01T00:10:00"));
    }
}

TEST(HeronPhaseAngles, ReferenceTimesFollowTheDocumentAndTheBlockStart)
{
    const std::string flip = "<phaseAngle ref='flip'><flipType>pyPosRot</flipType>\n<flipStartTime>";
    HeronAngles timeline;
    ASSERT_TRUE(timeline.phaseAngle(flip + "2030-01-01T00:10:00</flipStartTime></phaseAngle>", PTR_DOCUMENT,
                                    absolute(START_TEXT)));
    // Ten minutes after the start gives 600. The text has no duration, and 3600 is what the block
    // then holds.
    EXPECT_TRUE(timeline.blockEqualsPlainWith(
        [](BlockDefinition& b) { return b.setPhaseAngleFlip(BlockDefinition::PY_POS, 600.0, 3600.0, false); }));

    // Without a block start the relative epoch is 0 and the absolute one goes to the entry.
    HeronAngles noStart;
    ASSERT_TRUE(noStart.phaseAngle("<phaseAngle ref='fixedPowerOptimised'><refEpoch>2030-01-01T00:10:00</refEpoch>"
                                   "<deltaTime units='sec'>1</deltaTime></phaseAngle>"));
    EXPECT_TRUE(noStart.blockEqualsPlainWith(
        [](BlockDefinition& b) { return b.setPhaseAngleFixedPowOpt(0.0, 1.0, false); }));
    EXPECT_DOUBLE_EQ(noStart.state().phaseAngleRefTime, absolute("2030-01-01T00:10:00"));

    struct Case {
        std::string child;
        FDXmlParser::ParseOption_e option;
        double blockStart;
        Texts messages;
    };
    // The timeline case gives an absolute date, the block list cases a number with units. The
    // first epoch lies an hour before the start. The second, 10 s, is refused because a start of
    // 0.0 counts as not available, and the third because 10 s lies before the start at 20 s.
    const Case cases[] = {
        {"<refEpoch>2029-12-31T23:00:00</refEpoch>", PTR_DOCUMENT, absolute(START_TEXT),
         {timelineError(2, "Reference time before block start time"),
          parserInfo("When parsing reference epoch parameter")}},
        {"<refEpoch units='sec'>10</refEpoch>", BLOCK_LIST, 0.0,
         {timelineError(2, "Absolute reference epoch cannot be used"),
          parserInfo("Block start time is not available here"),
          parserInfo("When parsing reference epoch parameter")}},
        {"<refEpoch units='sec'>10</refEpoch>", BLOCK_LIST, 20.0,
         {timelineError(2, "Reference epoch before block start time"),
          parserInfo("When parsing reference epoch parameter")}},
    };
    for (const Case& c : cases) {
        HeronAngles heron;
        EXPECT_FALSE(heron.phaseAngle("<phaseAngle ref='fixedPowerOptimised'><deltaTime units='sec'>1</deltaTime>\n" +
                                          c.child + "</phaseAngle>",
                                      c.option, c.blockStart));
        EXPECT_EQ(heron.rig.messages(), c.messages) << c.child;
        // The valid deltaTime was read before the bad epoch, so these checks show that nothing of
        // a half-read element is kept, neither in the state nor in the block.
        EXPECT_FALSE(heron.state().phaseAngleRefGiven);
        EXPECT_TRUE(heron.blockEqualsPlainWith([](BlockDefinition&) { return true; }));
    }
}

// The same phaseAngle element serves both attitudes. The derivedAttitude flag decides which setter
// gets the values, so it has to be set before the parse.
TEST(HeronPhaseAngles, InsideADerivedAttitudeSetTheDerivedOne)
{
    HeronAngles heron;
    heron.state().derivedAttitude = true;
    ASSERT_TRUE(heron.phaseAngle("<phaseAngle ref='flip'><flipType>myNegRot</flipType><flipStartTime>"
                                 "2030-01-01T00:00:30</flipStartTime></phaseAngle>",
                                 PTR_DOCUMENT, absolute(START_TEXT)));
    EXPECT_TRUE(heron.blockEqualsPlainWith(
        [](BlockDefinition& b) { return b.setDerPhaAngFlip(BlockDefinition::MY_NEG, 30.0, 3600.0, false); }));
    // The absolute time belongs to the derived phase angle alone; marking the other reference as
    // well would give the main phase angle a time it never had.
    EXPECT_TRUE(heron.state().derPhaseAngleRefGiven);
    EXPECT_FALSE(heron.state().phaseAngleRefGiven);
}

// A derived phase angle takes powerOptimised alone, so align, which a phaseAngle element accepts,
// is refused here.
TEST(HeronDerivedPhaseAngles, ArePowerOptimisedAndGiven)
{
    HeronAngles heron;
    ASSERT_TRUE(heron.derPhaseAngle("<derPhaseAngle ref='powerOptimised'><yDir auto='max_ptr_duration'>TRUE</yDir>"
                                    "</derPhaseAngle>"));
    EXPECT_TRUE(heron.blockEqualsPlainWith([](BlockDefinition& b) {
        return b.setDerPhaAngPowOpt(true, 90.0, BlockDefinition::YDIR_MAX_PTR_DURATION, false);
    }));
    EXPECT_TRUE(heron.block->getInputFlags().derivedPhaseAngleInInput);

    EXPECT_FALSE(heron.derPhaseAngle("<derPhaseAngle>\n<yDir>true</yDir></derPhaseAngle>"));
    EXPECT_EQ(heron.rig.messages(),
              Texts({timelineError(1, "Missing reference attribute in derived phase angle element"),
                     parserInfo("Cannot derived parse phase angle without a valid reference")}));
    heron.rig.takeMessages();
    EXPECT_FALSE(heron.derPhaseAngle("<derPhaseAngle\nref='align'/>"));
    EXPECT_EQ(heron.rig.messages(),
              Texts({timelineError(2, "Invalid derived phase angle align. Only powerOptimised is allowed.")}));
}

// The first element stores false. The second has a valid yDir of true but an angle without units,
// and the block still holds false: the values are stored only once the children have been read
// without a fault.
TEST(HeronDerivedPhaseAngles, AFailedChildLeavesTheBlockUnchanged)
{
    HeronAngles heron;
    ASSERT_TRUE(heron.derPhaseAngle("<derPhaseAngle ref='powerOptimised'><yDir>false</yDir></derPhaseAngle>"));
    EXPECT_FALSE(heron.derPhaseAngle("<derPhaseAngle ref='powerOptimised'><yDir>true</yDir>\n<angle>45</angle>"
                                     "</derPhaseAngle>"));
    EXPECT_EQ(heron.rig.messages().back(), parserInfo("In power optimised phase angle"));
    EXPECT_TRUE(heron.blockEqualsPlainWith(
        [](BlockDefinition& b) { return b.setDerPhaAngPowOpt(false, 90.0, BlockDefinition::YDIR_FIXED, false); }));
}

TEST(HeronOffsets, StartAtABlockTime)
{
    const std::string raster = "<offsetAngles ref='raster'>\n<startTime>";
    HeronAngles list;
    // Only the start time is written. The block gets 2 min as 120 s, and for the rest the values
    // in the call below: one point by one, zero start and step angles, and 60 for both slews and
    // the dwell. Unlike a refEpoch, a relative start in a block list is accepted without a block
    // start.
    ASSERT_TRUE(list.offsets("<offsetAngles ref='raster'><startTime units='min'>2</startTime></offsetAngles>",
                             BLOCK_LIST));
    EXPECT_TRUE(list.blockEqualsPlainWith([](BlockDefinition& b) {
        return b.setRasterOffsetAngles(120.0, 1, 1, 0.0, 0.0, 0.0, 0.0, 60.0, 60.0, 60.0, BlockDefinition::Y_AXIS,
                                       false);
    }));
    // A relative start must not be marked as an absolute reference in the state.
    EXPECT_FALSE(list.state().compositeRefGiven);

    HeronAngles timeline;
    ASSERT_TRUE(timeline.offsets(raster + "2030-01-01T00:01:00</startTime></offsetAngles>", PTR_DOCUMENT,
                                 absolute(START_TEXT)));
    double start = 0.0;
    int xPoints = 0, yPoints = 0;
    double xStart, yStart, xDelta, yDelta, pointSlew, lineSlew, dwell;
    BlockDefinition::LineAxis_e axis;
    bool keep = true;
    // The getter fills all the outputs. It is asserted because start would say nothing after a
    // failed call.
    ASSERT_TRUE(timeline.block->getRasterOffsetAngles(start, xPoints, yPoints, xStart, yStart, xDelta, yDelta,
                                                      pointSlew, lineSlew, dwell, axis, keep));
    // 00:01:00 is 60 s after the block start; the state is marked as well, since the text gave an
    // absolute time.
    EXPECT_DOUBLE_EQ(start, 60.0);
    EXPECT_TRUE(timeline.state().compositeRefGiven);

    // The absolute start is kept for the entry at once, even when the element fails.
    HeronAngles noStart;
    EXPECT_FALSE(noStart.offsets(raster + "2030-01-01T00:01:00</startTime></offsetAngles>"));
    EXPECT_EQ(noStart.rig.messages(),
              Texts({timelineError(2, "Absolute composite start time cannot be used"),
                     parserInfo("Block start time is not available here"),
                     parserInfo("When parsing startTime parameter value")}));
    EXPECT_TRUE(noStart.state().compositeRefGiven);
    EXPECT_DOUBLE_EQ(noStart.state().compositeRefTime, absolute("2030-01-01T00:01:00"));

    // A start that is known but later than the written time is a different finding from a start
    // that is not available, and has one context message instead of two.
    HeronAngles before;
    EXPECT_FALSE(before.offsets(raster + "2029-12-31T00:01:00</startTime></offsetAngles>", PTR_DOCUMENT,
                                absolute(START_TEXT)));
    EXPECT_EQ(before.rig.messages(), Texts({timelineError(2, "Composite start time before block start time"),
                                            parserInfo("When parsing startTime parameter value")}));
}
