/*
 * Reads small <attitude> elements through the parser and checks the pointing data left in a block,
 * the parser's flags and the exact list of messages. The fixture loads shared definitions before a
 * test starts, and its read() resets the parser state, then hands one element and the current
 * block to parseAttitude. The block keeps what earlier reads stored, so tests put in a fresh one
 * between cases and reuse it where an overwrite is being checked. Messages run from the innermost
 * reader outwards, and the attitude's own context comes last.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"
#include "FileData.h"

using orvo::BlockDefinition;
using orvo::FDXmlHandler;
using orvo::FDXmlParser;

namespace {

// Closing message of a failed timeline attitude. Predefined input ends with a different text, so a
// case read as PREDEFINED must not expect this one.
const std::string ATTITUDE_CONTEXT = "When parsing timeline block attitude";
// Context given by the attitude nested inside a derived phase angle; it comes before the contexts
// of the outer reader.
const std::string BASIC_CONTEXT = "When parsing block basic attitude";

// Lies in the spacecraft frame, which the block demands of a boresight. The digits are the
// components, so "010" is (0, 1, 0).
const std::string BORESIGHT_Y = vectorElement("boresight", "SC", "010");
// Lies in EME2000 because the block refuses an inertial target given in the spacecraft frame.
const std::string INERTIAL_TARGET = vectorElement("target", "EME2000", "100");
// A nominal phase angle. On a power optimised or basic attitude it is accepted only when offsets
// are given too; otherwise the read fails with a warning.
const std::string POWER_OPTIMISED = "<phaseAngle ref='powerOptimised'><yDir>false</yDir></phaseAngle>";
// Needs no children; together with an offsetRefAxis element it is enough for the parser to treat
// the attitude as having offsets.
const std::string FIXED_OFFSETS = "<offsetAngles ref='fixed'/>";

std::string attitude(const std::string& ref, const std::string& children)
{
    return "<attitude ref='" + ref + "'>" + children + "</attitude>";
}

// GoogleTest builds a new fixture for every test, so flags, definitions and messages do not carry
// over between tests, while several reads inside one test share them.
class FDXmlParserGenAttitudeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here is fatal, and GoogleTest then skips the test body, so the tests
        // need not check the rig or the definitions themselves.
        ASSERT_TRUE(rig.ready);
        orvo::FileData file(std::string(QUOR_TEST_DATA_DIR) + "/attitude/readers/data/definitions.xml");
        ASSERT_TRUE(file.load());
        ASSERT_TRUE(rig.handler.parsePDFMData(file.getData(), FDXmlHandler::FIXED_DEFINITIONS));
        // Drops whatever loading the definitions reported, because the tests compare complete
        // message lists.
        rig.clearMessages();
        block = rig.completeBlock();
    }

    // An attitude of a timeline block starting at START_TEXT, the block's flags cleared first.
    bool read(const std::string& xml, FDXmlHandler::ParseType_e parseType = TIMELINE)
    {
        // The accessors hand back assignable state, so these assignments write into the parser
        // inside the rig. Without them a flag raised by one read could still be up after the next:
        // "specular" follows "velocity_pwropt" in the mode test and must leave the power optimised
        // flag false.
        BlockParser& parser = rig.handler;
        parser.powerOptimisedFlag() = false;
        parser.derivedFlag() = false;
        parser.basicFlag() = false;
        parser.option() = FDXmlParser::PO_PTR_DOCUMENT;
        // Supplies the start of the block. An epoch ten seconds later, as in the derived phase
        // angle test, is read back from the block as 10.0.
        parser.startTime() = absolute(START_TEXT);
        return parser.parseAttitude(rig.element(xml, parseType), *block);
    }

    BlockDefinition::PointingMode_e mode()
    {
        BlockDefinition::PointingMode_e current = BlockDefinition::UNDEFINED;
        // EXPECT is used since the ASSERT macros return without a value and cannot stand in a
        // function that has a result. The caller gets a mode to compare even when this check
        // fails.
        EXPECT_TRUE(block->getPointingMode(current));
        return current;
    }

    bool boresightIs(double x, double y, double z)
    {
        // Built in the spacecraft frame because the block takes no boresight outside it.
        orvo::DirectionDefinition expected = rig.cartesian(x, y, z, AnalyticEnvironment::SC_FRAME);
        return block->checkBoresight(expected);
    }

    // Declared before the block and so destroyed after it: blocks are built with the rig's
    // registry, which therefore outlives them.
    BlockReaderRig rig;
    std::unique_ptr<BlockDefinition> block;
};

TEST_F(FDXmlParserGenAttitudeTest, EachModeIsSetWithTheTargetsItsChildrenGive)
{
    // The spelling varies to show that keywords match in any case. The suffix _pwropt, in either
    // case, raises a flag but leaves the mode alone: "terminator_PWROPT" still gives TERMINATOR.
    const std::vector<std::pair<std::string, BlockDefinition::PointingMode_e>> attitudes = {
        {attitude("inertial", INERTIAL_TARGET), BlockDefinition::INERTIAL},
        {attitude("Track", "<target ref='PHOBOS_SITE'/>"), BlockDefinition::TRACK},
        {attitude("limb", vectorElement("targetDir", "EME2000", "100") + "<surface ref='MARS_ELLIPSOID'/>"),
         BlockDefinition::LIMB},
        {attitude("velocity_pwropt", ""), BlockDefinition::VELOCITY},
        {attitude("specular", "<surface ref='MARS_ELLIPSOID'/>"), BlockDefinition::SPECULAR},
        {attitude("terminator_PWROPT", "<surface ref='MARS_ELLIPSOID'/>"), BlockDefinition::TERMINATOR},
        {attitude("illuminatedpoint", "<surface ref='MARS_ELLIPSOID'/>"), BlockDefinition::ILLUM_POINT},
        {attitude("capture", "<captureTime>2030-01-01T00:01:00</captureTime>"), BlockDefinition::CAPTURE},
    };
    for (const auto& [xml, expected] : attitudes) {
        // A new block for each entry, so the mode found belongs to this element and not to the one
        // before.
        block = rig.completeBlock();
        EXPECT_TRUE(read(xml)) << xml;
        EXPECT_TRUE(rig.messages().empty()) << xml << ::testing::PrintToString(rig.messages());
        EXPECT_EQ(block->getInputFlags().pointingModeInInput, true) << xml;
        // A capture block evaluates only once linked to the block it captures.
        if (expected != BlockDefinition::CAPTURE) {
            EXPECT_EQ(mode(), expected) << xml;
        }
        // The expected flag is derived from the text itself: "velocity_pwropt" and
        // "terminator_PWROPT" must raise it, while the other six must leave it at the false that
        // read() set.
        EXPECT_EQ(rig.handler.powerOptimisedFlag(),
                  xml.find("pwropt") != std::string::npos || xml.find("PWROPT") != std::string::npos)
            << xml;
    }

    // A height in kilometres; without one the height is 0 and not given. (The capture above
    // cleared the boresight.)
    block = rig.completeBlock();
    ASSERT_TRUE(read(attitude("LIMB_pwropt", vectorElement("targetDir", "EME2000", "100") +
                                                 "<height units='km'>0.5</height><surface ref='MARS_ELLIPSOID'/>")));
    orvo::DirectionDefinition direction(rig.registry());
    orvo::SurfaceDefinition surface(rig.registry());
    double height = 0.0;
    ASSERT_TRUE(block->getLimbPointing(direction, height, surface));
    // 0.5 km comes out as 500.0, so the getter gives the height in metres.
    EXPECT_EQ(height, 500.0);
    EXPECT_TRUE(block->getInputFlags().limbHeightInInput && block->getInputFlags().limbSurfaceInInput);
    EXPECT_TRUE(rig.handler.powerOptimisedFlag());

    // Reads into the same block without renewing it. The 500.0 and its input flag from the
    // previous read must both be overwritten, which a new block could not show.
    ASSERT_TRUE(
        read(attitude("limb", vectorElement("targetDir", "EME2000", "100") + "<surface ref='MARS_ELLIPSOID'/>")));
    ASSERT_TRUE(block->getLimbPointing(direction, height, surface));
    EXPECT_EQ(height, 0.0);
    EXPECT_FALSE(block->getInputFlags().limbHeightInInput);

    // The velocity is the spacecraft's relative to the target object.
    ASSERT_TRUE(read(attitude("velocity", "")));
    // The XML gives no direction for this mode; the parser makes one, and the checks below take it
    // apart into origin, target and derivative.
    ASSERT_TRUE(block->getVelocityPointing(direction));
    orvo::PositionDefinition origin(rig.registry());
    orvo::PositionDefinition target(rig.registry());
    bool derivative = false;
    ASSERT_TRUE(direction.getOriginTarget(origin, target, derivative));
    int originObject = -1;
    int targetObject = -1;
    ASSERT_TRUE(origin.getObject(originObject) && target.getObject(targetObject));
    EXPECT_EQ(originObject, AnalyticEnvironment::TARGET);
    EXPECT_EQ(targetObject, AnalyticEnvironment::SC);
    EXPECT_TRUE(derivative);

    // Boresight, phase angle, offset axis and offsets are all read into the block.
    ASSERT_TRUE(read(attitude("inertial", INERTIAL_TARGET + BORESIGHT_Y + POWER_OPTIMISED +
                                              vectorElement("offsetRefAxis", "SC", "100") + FIXED_OFFSETS)));
    EXPECT_TRUE(boresightIs(0.0, 1.0, 0.0));
    EXPECT_EQ(block->getInputFlags().inertialTargetInInput, true);
    // Starts as NONE, so the FIXED expected below can come only from the getter.
    BlockDefinition::OffsetType_e offsetType = BlockDefinition::NONE;
    ASSERT_TRUE(block->getOffsetType(offsetType));
    EXPECT_EQ(offsetType, BlockDefinition::FIXED);
    EXPECT_TRUE(rig.messages().empty());
}

TEST_F(FDXmlParserGenAttitudeTest, PointingModeFaultsEndWithTheAttitudeContext)
{
    // The expected lists run from the fault outwards. A fault does not stop the reader: in the
    // velocity case the unexpected <target> is reported, yet its content is still read and gives a
    // second chain of messages, and the attitude context closes both once. Where a start tag is
    // split over two lines, the second is reported, as for the reference "sideways".
    const std::vector<ReaderCase> cases = {
        // The schema and the mode reader both miss the reference.
        {TIMELINE,
         "<attitude>" + INERTIAL_TARGET + "</attitude>",
         false,
         {parserError(TIMELINE, 1, "Mandatory attribute \"ref\" not found in element <attitude>"),
          parserError(TIMELINE, 1, "Missing reference attribute in attitude element"),
          parserInfo("Cannot parse attitude without a valid reference"), parserInfo(ATTITUDE_CONTEXT)}},
        {PREDEFINED,
         "<attitude\nref='sideways'/>",
         false,
         {parserError(PREDEFINED, 2, "Invalid pointing sideways"),
          parserInfo("When parsing predefined block attitude")}},
        // A child no schema knows is reported by both; one the mode does not take, once.
        {TIMELINE,
         attitude("inertial", INERTIAL_TARGET + "\n<foo/>"),
         false,
         {parserError(TIMELINE, 2, "Unknown element <foo> found in parent element <attitude>"),
          parserError(TIMELINE, 2, "Unknown element <foo> found in parent element <attitude>"),
          parserInfo("When parsing inertial pointing parameters"), parserInfo(ATTITUDE_CONTEXT)}},
        {TIMELINE,
         attitude("velocity", "\n<target ref='NOWHERE_SITE' name='X'/>"),
         false,
         {parserError(TIMELINE, 2, "Unknown element <target> found in parent element <attitude>"),
          parserInfo("When parsing velocity pointing parameters"),
          parserError(TIMELINE, 2, "Position name not allowed in timeline block"),
          parserInfo("When parsing timeline block position definition"),
          parserInfo("When parsing target position parameter"), parserInfo(ATTITUDE_CONTEXT)}},
        {TIMELINE,
         attitude("capture", "\n<captureTime>soon</captureTime>"),
         false,
         {parserError(TIMELINE, 2, "Invalid absolute time value soon"),
          parserInfo("When parsing capture time parameter"), parserInfo(ATTITUDE_CONTEXT)}},
        {TIMELINE,
         attitude("limb",
                  vectorElement("targetDir", "EME2000", "100") + "\n<height>1</height><surface ref='MARS_ELLIPSOID'/>"),
         false,
         {parserError(TIMELINE, 2, "Missing units, required explicitly here"),
          parserInfo("Expected a unit value of type Distance"), parserInfo("When parsing real value 1"),
          parserInfo("When parsing height parameter"), parserInfo(ATTITUDE_CONTEXT)}},
        // The block refuses a target in the spacecraft frame.
        {TIMELINE,
         "<attitude\nref='inertial'>" + vectorElement("target", "SC", "100") + "</attitude>",
         false,
         {"E BlockDefinition: Cannot set inertial target direction",
          "I BlockDefinition: Target direction is not relative to the INERTIAL frame",
          parserTraced('I', TIMELINE, 2, "When parsing inertial pointing parameters"), parserInfo(ATTITUDE_CONTEXT)}},
    };
    for (const ReaderCase& testCase : cases) {
        block = rig.completeBlock();
        EXPECT_FALSE(read(testCase.xml, testCase.parseType)) << testCase.xml;
        // Vectors compare by content, order and length, so an extra or repeated message fails the
        // case too.
        EXPECT_EQ(rig.messages(), testCase.messages) << testCase.xml;
    }
}

TEST_F(FDXmlParserGenAttitudeTest, PowerOptimisedAndBasicAttitudesTakeANominalPhaseAngleOnlyWithOffsets)
{
    const std::string trackWithPhaseAngle = "<target ref='PHOBOS_SITE'/>\n" + POWER_OPTIMISED;
    // The fault is reported as a warning, not an error, yet the read still returns false.
    EXPECT_FALSE(read(attitude("track_pwropt", trackWithPhaseAngle)));
    EXPECT_EQ(rig.messages(), (std::vector<std::string>{
                                  parserTraced('W', TIMELINE, 2, "Redundant nominal phase angle provided"),
                                  parserInfo("No offset angles have been defined"),
                                  parserInfo("Only derived phase angle will apply"), parserInfo(ATTITUDE_CONTEXT)}));
    // The phase angle was stored all the same.
    EXPECT_FALSE(block->getPhaseAngleYDir());

    // A new block, as the refused phase angle is still stored in the old one.
    block = rig.completeBlock();
    // Same target and phase angle as before; the offset axis and the fixed offsets alone turn the
    // refusal into a read without messages.
    EXPECT_TRUE(
        read(attitude("track_pwropt",
                      trackWithPhaseAngle + vectorElement("offsetRefAxis", "SC", "100") + FIXED_OFFSETS)));
    EXPECT_TRUE(rig.messages().empty());
    EXPECT_EQ(mode(), BlockDefinition::TRACK);
}

TEST_F(FDXmlParserGenAttitudeTest, ADerivedPhaseAngleWrapsOneBasicAttitude)
{
    const std::string basic = attitude("inertial", INERTIAL_TARGET + BORESIGHT_Y);
    const std::string derivedAngle = "<phaseAngle ref='fixedPowerOptimised'><refEpoch>2030-01-01T00:00:10</refEpoch>"
                                     "<deltaTime units='sec'>5</deltaTime></phaseAngle>";
    // The same boresight stands inside the basic attitude and beside it, since a boresight at the
    // derived level has to agree with the basic one.
    ASSERT_TRUE(read(attitude("phaseAngle", basic + BORESIGHT_Y + derivedAngle)));
    EXPECT_TRUE(rig.messages().empty());
    EXPECT_TRUE(rig.handler.derivedFlag());
    // Must be down once the read is over, on failing input too, which the fault cases check after
    // each element.
    EXPECT_FALSE(rig.handler.basicFlag());
    EXPECT_TRUE(boresightIs(0.0, 1.0, 0.0));
    // Without offsets the derived phase angle becomes the nominal one.
    double refTime = 0.0;
    double deltaTime = 0.0;
    ASSERT_TRUE(block->getPhaseAngleFixedPowOpt(refTime, deltaTime));
    // The epoch 00:00:10 comes out as seconds past the block's start at 00:00:00, and the delta as
    // the 5 seconds written.
    EXPECT_EQ(refTime, 10.0);
    EXPECT_EQ(deltaTime, 5.0);
    // Starts with a value the check below would reject, so the getter must have written
    // UNDEFINED_ANGLE: no derived angle is left once it has become the nominal one.
    BlockDefinition::AngleType_e derivedType = BlockDefinition::FIXED_PO;
    ASSERT_TRUE(block->getDerPhaAngType(derivedType));
    EXPECT_EQ(derivedType, BlockDefinition::UNDEFINED_ANGLE);
    // The epoch is recorded as an absolute time, after two entries of -1.0, while the block gives
    // it relative to its start.
    EXPECT_EQ(rig.handler.recordedTimes(), (std::vector<double>{-1.0, -1.0, absolute("2030-01-01T00:00:10")}));

    // ... also when the attitude fails afterwards.
    block = rig.completeBlock();
    // The derived angle itself is valid; the boresight after it names an unknown frame. That
    // failure must not keep the angle from becoming the nominal one.
    EXPECT_FALSE(read(attitude("phaseAngle", basic + derivedAngle + "\n<boresight frame='NOWHERE'/>")));
    ASSERT_TRUE(block->getPhaseAngleFixedPowOpt(refTime, deltaTime));
    EXPECT_EQ(refTime, 10.0);
}

TEST_F(FDXmlParserGenAttitudeTest, DerivedAttitudeFaultsAreReportedThroughBothLevels)
{
    // Comes from the outer level, after the basic attitude has closed its own messages with
    // BASIC_CONTEXT. A fault inside the basic attitude thus ends with three contexts.
    const std::string basicContext = parserInfo("When parsing basic attitude parameter");
    // Both levels use the element name <attitude>, so a missing basic attitude is reported as
    // <attitude> not found in <attitude>. A basic attitude may not be a capture, may not be power
    // optimised and may not hold a further derived phase angle. Boresights of the two levels are
    // compared: (0, 1, 0) inside and (0, 0, 1) outside fails, though only an informational message
    // says so.
    const std::vector<ReaderCase> cases = {
        {TIMELINE,
         attitude("phaseAngle", BORESIGHT_Y),
         false,
         {parserError(TIMELINE, 1, "Mandatory element <attitude> not found in parent element <attitude>"),
          parserInfo("When parsing derived phase angle parameters"), parserInfo(ATTITUDE_CONTEXT)}},
        {TIMELINE,
         attitude("phaseAngle", "<attitude\nref='capture'><captureTime>" + START_TEXT + "</captureTime></attitude>"),
         false,
         {parserError(TIMELINE, 2, "Capture pointing not allowed in basic attitude"), parserInfo(BASIC_CONTEXT),
          basicContext, parserInfo(ATTITUDE_CONTEXT)}},
        {TIMELINE,
         attitude("phaseAngle", "<attitude\nref='inertial_pwropt'>" + INERTIAL_TARGET + "</attitude>"),
         false,
         {parserError(TIMELINE, 2, "Power optimised derived phase angle not allowed"),
          parserInfo("When parsing basic attitude pointing parameters"), parserInfo(BASIC_CONTEXT), basicContext,
          parserInfo(ATTITUDE_CONTEXT)}},
        {TIMELINE,
         attitude("phaseAngle", "<attitude\nref='phaseAngle'><attitude ref='inertial'/></attitude>"),
         false,
         {parserError(TIMELINE, 2, "Derived phase angle not allowed in basic attitude"), parserInfo(BASIC_CONTEXT),
          basicContext, parserInfo(ATTITUDE_CONTEXT)}},
        // The basic attitude takes a nominal phase angle only with offsets.
        {TIMELINE,
         attitude("phaseAngle", attitude("inertial", INERTIAL_TARGET + "\n" + POWER_OPTIMISED)),
         false,
         {parserTraced('W', TIMELINE, 2, "Redundant nominal phase angle provided"),
          parserInfo("No offset angles have been defined"), parserInfo("Only derived phase angle will apply"),
          parserInfo(BASIC_CONTEXT), basicContext, parserInfo(ATTITUDE_CONTEXT)}},
        // The derived boresight repeats the basic one.
        {TIMELINE,
         attitude("phaseAngle",
                  attitude("inertial", INERTIAL_TARGET + BORESIGHT_Y) + "\n" + vectorElement("boresight", "SC", "001")),
         false,
         {parserTraced('I', TIMELINE, 2, "When checking derived boresight parameter"), parserInfo(ATTITUDE_CONTEXT)}},
        {TIMELINE,
         attitude("phaseAngle", attitude("inertial", INERTIAL_TARGET) + "\n<boresight ref='UNKNOWN_AXIS' name='B'/>"),
         false,
         {parserError(TIMELINE, 2, "Direction name not allowed in timeline block"),
          parserInfo("When parsing timeline block direction definition"),
          parserInfo("When parsing derived boresight parameter"), parserInfo(ATTITUDE_CONTEXT)}},
    };
    for (const ReaderCase& testCase : cases) {
        block = rig.completeBlock();
        EXPECT_FALSE(read(testCase.xml, testCase.parseType)) << testCase.xml;
        EXPECT_EQ(rig.messages(), testCase.messages) << testCase.xml;
        EXPECT_FALSE(rig.handler.basicFlag()) << testCase.xml;
    }

    // A basic attitude without boresight leaves none to compare with.
    block = std::make_unique<BlockDefinition>(rig.registry());
    EXPECT_FALSE(read(attitude("phaseAngle", attitude("inertial", INERTIAL_TARGET) + "\n" + BORESIGHT_Y)));
    EXPECT_EQ(rig.messages(),
              (std::vector<std::string>{"E BlockDefinition: No boresight available in block",
                                        parserTraced('I', TIMELINE, 2, "When checking derived boresight parameter"),
                                        parserInfo(ATTITUDE_CONTEXT)}));
}

TEST_F(FDXmlParserGenAttitudeTest, BoresightOffsetAxisAndOffsetFaultsAreEachReported)
{
    EXPECT_FALSE(
        read(attitude("inertial", INERTIAL_TARGET + "\n" + vectorElement("boresight", "EME2000", "001") +
                                      "\n<offsetRefAxis name='N' ref='SC_Z'/>\n<offsetAngles ref='spiral'/>")));
    // Each chain closes with the context of its own part, while the attitude context comes once at
    // the very end.
    EXPECT_EQ(rig.messages(),
              (std::vector<std::string>{"E BlockDefinition: Cannot set boresight direction",
                                        "I BlockDefinition: Direction is not relative to the SPACECRAFT frame",
                                        parserTraced('I', TIMELINE, 2, "When parsing boresight parameter"),
                                        parserError(TIMELINE, 3, "Direction name not allowed in timeline block"),
                                        parserInfo("When parsing timeline block direction definition"),
                                        parserInfo("When parsing offset reference axis"),
                                        parserError(TIMELINE, 4, "Invalid offset type spiral"),
                                        parserInfo("When parsing offset angles"), parserInfo(ATTITUDE_CONTEXT)}));
}

} // namespace
