/*
 * Calls the dialects' parsePointingMode directly on single attitude elements and checks the mode
 * set in the block, the messages and the flags left in the parser state. Each ModeReading does one
 * complete reading in its constructor: it prepares the block, sets the parser state, parses the
 * XML and keeps the result, so a test only builds one and looks at it. Heron serves for most of
 * the rules, and Plover shows where defaults and power-optimised keywords change them.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"
#include "DialectReaderRig.h"
#include "DirectionDefinition.h"
#include "FDXmlDocument.h"
#include "FDXmlParserHeron.h"
#include "FDXmlParserPlover.h"

using orvo::BlockDefinition;
using orvo::FDXmlHandler;
using Texts = std::vector<std::string>;

namespace {

// The using declaration makes parsePointingMode callable from a test, and state() hands out a
// reference, so that flags can be set before a reading and examined after it.
template <class P> struct ModeProbe : P {
    using P::P;
    using P::parsePointingMode;
    orvo::DialectBlockState_s& state() { return this->blockState; }
};

// Reads one attitude element of a timeline block into a block that has all but a pointing
// mode: boresight +Z of the spacecraft, a power-optimised phase angle and an HGA request.
template <class P> struct ModeReading {
    // Must stay ahead of block, whose initialiser takes the registry from this rig; members are
    // initialised in the order of declaration.
    DialectReaderRig<ModeProbe<P>> rig;
    BlockDefinition block{rig.registry()};
    bool result = false;

    // Uses EXPECT checks throughout, since the fatal ASSERT macros contain a return and do not
    // compile in a constructor.
    explicit ModeReading(const std::string& xml, bool basicAttitude = false)
    {
        EXPECT_TRUE(block.setBoresight(rig.cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::SC_FRAME), false));
        EXPECT_TRUE(block.setPhaseAnglePowOpt(true, 90.0, BlockDefinition::YDIR_FIXED, true));
        EXPECT_TRUE(block.setHGARequest(BlockDefinition::HGA_TRACK, false));
        // Set by hand because the element reader is entered directly, without a parsePTRData call
        // before it.
        rig.parser->state().parseOption = orvo::FDXmlParser::PO_PTR_DOCUMENT;
        rig.parser->state().basicAttitude = basicAttitude;
        orvo::FDXmlDocument document(*rig.parser);
        EXPECT_TRUE(document.parse(xml.c_str(), TIMELINE, "PTR parse error: ", "")) << xml;
        result = rig.parser->parsePointingMode(document.getDocumentNode()->first_node(), block);
    }

    BlockDefinition::PointingMode_e mode()
    {
        // Value-initialised, so that a failed getter still leaves something defined to return.
        BlockDefinition::PointingMode_e value = BlockDefinition::PointingMode_e();
        EXPECT_TRUE(block.getPointingMode(value)) << testing::PrintToString(rig.messages());
        return value;
    }
};

} // namespace

TEST(DialectPointingModes, NeedAKnownReference)
{
    const std::string noReference = parserInfo("Cannot parse attitude without a valid reference");
    ModeReading<orvo::FDXmlParserHeron> missing("<attitude/>");
    EXPECT_FALSE(missing.result);
    // A missing attribute has a message of its own before the general one.
    EXPECT_EQ(missing.rig.messages(), Texts({timelineError(1, "Missing reference attribute in attitude element"),
                                             noReference}));
    ModeReading<orvo::FDXmlParserHeron> empty("<attitude ref=''/>");
    EXPECT_FALSE(empty.result);
    EXPECT_EQ(empty.rig.messages().back(), noReference);
    ModeReading<orvo::FDXmlParserHeron> powerOptimised("<attitude\nref='inertial_pwropt'/>");
    EXPECT_FALSE(powerOptimised.result);
    // Heron knows inertial but not its _pwropt form. The line is 2 because the break in the tag
    // puts the attribute there.
    EXPECT_EQ(powerOptimised.rig.messages(), Texts({timelineError(2, "Invalid pointing inertial_pwropt")}));
}

TEST(DialectPointingModes, SetTheModeOfTheirKeywordInAnyLetterCase)
{
    ModeReading<orvo::FDXmlParserHeron> limb(
        "<attitude ref='LIMB'><targetDir ref='Moro2Sun'/><height units='km'>2</height><surface ref='Moro'/></attitude>");
    EXPECT_TRUE(limb.result);
    EXPECT_EQ(limb.mode(), BlockDefinition::LIMB);
    orvo::DirectionDefinition direction(limb.rig.registry());
    orvo::SurfaceDefinition surface(limb.rig.registry());
    double height = 0.0;
    EXPECT_TRUE(limb.block.getLimbPointing(direction, height, surface));
    // The height is given as 2 km and stored in metres. Direction and surface are fetched only
    // because the getter needs somewhere to put them.
    EXPECT_DOUBLE_EQ(height, 2000.0);

    ModeReading<orvo::FDXmlParserHeron> velocity("<attitude ref='Velocity'/>");
    EXPECT_TRUE(velocity.result);
    EXPECT_EQ(velocity.mode(), BlockDefinition::VELOCITY);
    ModeReading<orvo::FDXmlParserHeron> track("<attitude ref='track'><target ref='Moro'/></attitude>");
    EXPECT_TRUE(track.result);
    EXPECT_EQ(track.mode(), BlockDefinition::TRACK);
    EXPECT_EQ(track.rig.messages(), Texts());
}

TEST(DialectPointingModes, ReadEveryChildBeforeRefusingASchema)
{
    ModeReading<orvo::FDXmlParserHeron> limb("<attitude ref='limb'>\n<target ref='Moro'/><height>2</height></attitude>");
    EXPECT_FALSE(limb.result);
    // The unknown target does not end the reading: the height behind it is still read and reports
    // its missing units, so one run shows both errors. Each cause is followed by its context, from
    // the innermost step outwards.
    EXPECT_EQ(limb.rig.messages(),
              Texts({timelineError(2, "Unknown element <target> found in parent element <attitude>"),
                     parserInfo("When parsing limb pointing parameters"),
                     timelineError(2, "Missing units, required explicitly here"),
                     parserInfo("Expected a unit value of type Distance"), parserInfo("When parsing real value 2"),
                     parserInfo("When parsing height parameter")}));
    // The empty target direction of a Heron inertial attitude is refused by the block.
    ModeReading<orvo::FDXmlParserHeron> inertial("<attitude ref='inertial'/>");
    EXPECT_FALSE(inertial.result);
    EXPECT_EQ(inertial.rig.messages().back(), "I <timeline blocks>:1 FDXmlParser: When parsing inertial pointing parameters");
}

TEST(DialectPointingModes, PloverTakesItsDefaultsAndPowerOptimisedKeywords)
{
    ModeReading<orvo::FDXmlParserPlover> limb("<attitude ref='limb_PWROPT'/>");
    EXPECT_TRUE(limb.result);
    // The suffix is recognised in any letter case and only sets this flag; the mode is the same
    // LIMB as without it. The element has no children, so target, height and surface come from
    // Plover's defaults.
    EXPECT_TRUE(limb.rig.parser->state().powerOptimisedDerived);
    EXPECT_EQ(limb.mode(), BlockDefinition::LIMB);
    EXPECT_EQ(limb.rig.messages(), Texts());

    ModeReading<orvo::FDXmlParserPlover> inertial("<attitude ref='inertial'/>");
    EXPECT_TRUE(inertial.result);
    EXPECT_FALSE(inertial.rig.parser->state().powerOptimisedDerived);
    orvo::DirectionDefinition target(inertial.rig.registry());
    EXPECT_TRUE(inertial.block.getInertialPointing(target));
    orvo::DirectionDefinition::CoordinatesType_e type = orvo::DirectionDefinition::CoordinatesType_e();
    int32_t frame = -1;
    double coordinates[3] = {0.0, 0.0, 0.0};
    double latitude = 0.0;
    double longitude = 0.0;
    EXPECT_TRUE(target.getCoordinates(type, frame, coordinates, latitude, longitude));
    // The target was not written, so this is Plover's default: the +Z axis of EME2000. The
    // coordinates start as zeros, hence the 1.0 must come from the getter.
    EXPECT_EQ(frame, AnalyticEnvironment::EME2000);
    EXPECT_EQ(std::vector<double>(coordinates, coordinates + 3), std::vector<double>({0.0, 0.0, 1.0}));

    // The second argument marks the reading as that of a nested basic attitude, where a
    // power-optimised keyword is refused.
    ModeReading<orvo::FDXmlParserPlover> basic("<attitude\nref='track_pwropt'/>", true);
    EXPECT_FALSE(basic.result);
    EXPECT_EQ(basic.rig.messages(), Texts({timelineError(2, "Power optimised derived phase angle not allowed"),
                                           parserInfo("When parsing basic attitude pointing parameters")}));
}

TEST(DialectPointingModes, CaptureReadsItsTimeAndNamesItsBlock)
{
    ModeReading<orvo::FDXmlParserHeron> capture("<attitude ref='capture'><captureTime>2030-01-01T00:00:00</captureTime>"
                                                "<captureBlockRef>OBS_1</captureBlockRef></attitude>");
    EXPECT_TRUE(capture.result);
    EXPECT_EQ(capture.rig.messages(), Texts());
    double time = 0.0;
    // Starts as the opposite of what is expected, so the check below fails if the getter does not
    // write it. The flag comes back false although the input gives a full date.
    bool isAbsolute = true;
    EXPECT_TRUE(capture.block.getCapturePointing(time, isAbsolute));
    EXPECT_DOUBLE_EQ(time, absolute("2030-01-01T00:00:00"));
    EXPECT_FALSE(isAbsolute);
    // A copy shares the placeholder, which outlives the block it was read into.
    BlockDefinition copy(capture.block);
    capture.block.resetCaptureBlockDef();
    EXPECT_TRUE(copy.getCapturePointing(time, isAbsolute));

    // The same time without a captureBlockRef is refused: a capture needs both.
    ModeReading<orvo::FDXmlParserHeron> unnamed("<attitude ref='capture'><captureTime>2030-01-01T00:00:00</captureTime></attitude>");
    EXPECT_FALSE(unnamed.result);
    EXPECT_EQ(unnamed.rig.messages().back(), parserInfo("When parsing capture pointing parameters"));
    // A time of day without a date is not accepted as a capture time.
    ModeReading<orvo::FDXmlParserPlover> relative("<attitude ref='capture'><captureTime>01:00:00</captureTime></attitude>");
    EXPECT_FALSE(relative.result);
    EXPECT_EQ(relative.rig.messages().back(), parserInfo("When parsing capture time parameter"));
}

TEST(DialectPointingModes, ADerivedAttitudeNestsOneBasicAttitude)
{
    ModeReading<orvo::FDXmlParserHeron> derived(
        "<attitude ref='phaseAngle'><attitude ref='track'><target ref='Moro'/></attitude></attitude>");
    EXPECT_TRUE(derived.result);
    // The outer element leaves derivedAttitude set, while basicAttitude is set only during the
    // nested reading and is cleared again. The mode is that of the nested element.
    EXPECT_TRUE(derived.rig.parser->state().derivedAttitude);
    EXPECT_FALSE(derived.rig.parser->state().basicAttitude);
    EXPECT_EQ(derived.mode(), BlockDefinition::TRACK);

    ModeReading<orvo::FDXmlParserHeron> nested(
        "<attitude ref='phaseAngle'>\n<attitude ref='capture'><captureTime>2030-01-01T00:00:00</captureTime>"
        "<captureBlockRef>B</captureBlockRef></attitude></attitude>");
    EXPECT_FALSE(nested.result);
    EXPECT_EQ(nested.rig.messages(),
              Texts({timelineError(2, "Capture pointing not allowed in basic attitude"),
                     parserInfo("When parsing block basic attitude"), parserInfo("When parsing basic attitude parameter")}));
    // The flag has to be cleared on the failure path too, or the next attitude read by this parser
    // would be taken for a nested one.
    EXPECT_FALSE(nested.rig.parser->state().basicAttitude);
}
