/*
 * Checks how a parsed pointing request is turned back into a list of named parameter values. The
 * fixture parses a request line into an entry, asks PointingHandlerGetParList for its parameters
 * and can write them out as a request line again. The main test sends many requests round this
 * loop and compares the two lists; the others pin down which defaults are left out, how a folded
 * pitch is shown, and the kinds and units of values.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DescriptionReader.h"
#include "PHParamTables.h"
#include "PHTestSupport.h"

namespace {

// Joins a name and its value, which the list function delivers in two parallel arrays.
struct Listed {
    std::string name;
    DRParamValue_t value;
};

// Keeps the order of the list, so comparing names also checks order and number.
std::vector<std::string> Names(const std::vector<Listed>& listed)
{
    std::vector<std::string> names;
    for (const Listed& parameter : listed) {
        names.push_back(parameter.name);
    }
    return names;
}

class PHParameterListTest : public PHRequestTest {
protected:
    std::vector<Listed> List(IRPointingDef_t* pointing)
    {
        // Both arrays have room for PH_NR_OF_PARAMS entries, and the list function gets no size,
        // so it relies on the caller for that room. Entry i of one array belongs to entry i of the
        // other.
        char names[PH_NR_OF_PARAMS][PH_TEXT_LENGTH];
        DRParamValue_t values[PH_NR_OF_PARAMS];
        int32_t count = -1;
        PointingHandlerGetParList(pointing, &count, names, values);
        std::vector<Listed> listed;
        for (int32_t i = 0; i < count; i++) {
            listed.push_back({names[i], values[i]});
        }
        return listed;
    }

    // Reads the line into a fresh entry, so nothing is carried over from an earlier request. A
    // line that parses but leaves a message fails too.
    std::vector<Listed> ListOf(const std::string& line)
    {
        IRTimelineEntry_t* entry = NewEntry();
        EXPECT_EQ(Parse(line, entry), 1) << line;
        EXPECT_EQ(IRBufferedMessages(), Messages{}) << line;
        return List(entry->pointingDef);
    }

    // The list written as a request line of the mode.
    static std::string Write(const char* mode, const std::vector<Listed>& listed)
    {
        std::string line = mode;
        line += listed.empty() ? "" : " (";
        for (const Listed& parameter : listed) {
            const DRParamValue_t& value = parameter.value;
            char number[64];
            if (value.type == DR_VALUE_REAL) {
                // Seventeen significant digits are enough for a double to be read back as the same
                // value; fewer would make the second list drift from the first.
                snprintf(number, sizeof(number), "%.17g", value.realValue);
            } else {
                snprintf(number, sizeof(number), "%d", value.intValue);
            }
            line += " " + parameter.name + "=";
            line += value.type == DR_VALUE_TEXT ? std::string(value.text) : std::string(number);
            // Unit and FIXED share one pair of brackets. A duration of 120 in seconds becomes
            // "DURATION=120 [seconds]", and a fixed NORTH without a unit becomes "NORTH=TRUE [
            // FIXED]".
            line += value.hasUnit || value.fixed ? " [" : "";
            line += value.hasUnit ? std::string(value.unit) : "";
            line += value.fixed ? " FIXED" : "";
            line += value.hasUnit || value.fixed ? "]" : "";
        }
        return line + (listed.empty() ? "" : ")");
    }
};

void ExpectSameLists(const std::vector<Listed>& actual, const std::vector<Listed>& expected)
{
    // Must come before the loop, which uses one index for both lists; a different length ends this
    // function here. The calling test itself goes on.
    ASSERT_EQ(Names(actual), Names(expected));
    for (size_t i = 0; i < actual.size(); i++) {
        SCOPED_TRACE(actual[i].name);
        const DRParamValue_t& a = actual[i].value;
        const DRParamValue_t& b = expected[i].value;
        EXPECT_EQ(a.type, b.type);
        EXPECT_STREQ(a.text, b.text);
        EXPECT_EQ(a.intValue, b.intValue);
        EXPECT_NEAR(a.realValue, b.realValue, 1e-12);
        EXPECT_EQ(a.hasUnit, b.hasUnit);
        EXPECT_STREQ(a.unit, b.unit);
        EXPECT_EQ(a.fixed, b.fixed);
    }
}

// A listed request, written out and read again, lists the same parameters.
TEST_F(PHParameterListTest, ListedRequestsReadBackToTheSameList)
{
    // The first list is the reference, not the line itself, because reading already changes
    // values: DURATION=2 [minutes] is listed as 120 seconds. Together the lines touch the modes,
    // the alternative ways to give an axis or target, and the roll, spiral and derived parameters.
    const char* const lines[] = {
        "NADIR (DURATION=2 [minutes] OBSERVATION=7 GROUP_TAG=G1 SCIENCE_CASE=3 NORTH=TRUE [FIXED] FLAGCOMMS=FALSE "
        "HGA=HGA1 ECLIPTIC=TRUE YDIR=NEGATIVE [FIXED] SLEW_PATH=COMPUTE FRAME=RST THERMAL_CONDITION=PIL "
        "NR_OF_MTL_COMMANDS=2 SLEW_POLICY=NO_SLEW SLEW_RATE=1 SLEW_ACC=2 RW_ZERO_CRS_ALLOWED=FALSE "
        "RW_ZERO_CRS_EXCEPTION=TRUE)",
        "NADIR (POINTING_AXIS=USER POINTING_AXIS_X=3 POINTING_AXIS_Y=0 POINTING_AXIS_Z=4 UP_VECTOR_X=0 UP_VECTOR_Y=1 "
        "UP_VECTOR_Z=0 REF_BODY=MARS POSITION_ANGLE=3 OFFSET_ANGLE=4)",
        "NADIR (POINTING_AXIS=USER POINTING_AXIS_RA=10 POINTING_AXIS_DEC=20 OFFSET_X=1 OFFSET_Y=2 OFFSET_Z=3)",
        "INERT (RA=1 DEC=2 PITCH=1 YAW=2 OBJECT_TO_BE_POINTED=CAM)",
        "INERT (OBJECT=EARTH GSEP_VERSION=5 POINTING_AXIS=X)",
        "INERT (INERT_X=1 INERT_Y=2 INERT_Z=2 SPIRAL_RADIUS=1 SPIRAL_SPACING=2 SPIRAL_SLEW_RATE=3 "
        "SPIRAL_ORIENTATION=COUNTER_CLOCKWISE)",
        "TRACK (LATITUDE=1 LONGITUDE=2 RADIUS=3 ALONG_TRACK_ANGLE=1 CROSS_TRACK_ANGLE=0 ROLL_MODE=ALIGN_X_EAST "
        "ANGLE_X_EAST=5 REF_AXIS_X=1 REF_AXIS_Y=0 REF_AXIS_Z=0)",
        "TRACK (LATITUDE=1 LONGITUDE=2 HEIGHT=3 CROSS_TRACK_LM=L1)",
        "TRACK (OBJECT=MOON ROLL_MODE=PERP_OBJ_VEL REF_OBJECT=CAM ALONG_SC_ANGLE=1 CROSS_SC_ANGLE=2)",
        "TRACK (OBJECT=MOON ALONG_TRACK_DISTANCE=5 [km] CROSS_TRACK_DISTANCE=6)",
        "LIMB (LATITUDE=1 NODE=DESCENDING HEIGHT=2)",
        "LIMB (OBJECT=MARS NODE=ASCENDING)",
        "LIMB (POSITION_ANGLE=3 LIMB_POSITION=DARK_LIMB)",
        "LIMB (LIMB_POSITION=NORTH)",
        "LIMB (LIMB_ANGLE=5 ANGLE_TYPE=SUN)",
        "LIMB (LIMB_ANGLE=5 ROLL_MODE=POWER_OPTIMISED)",
        "NADIR (ROLL_MODE=USER_ROLL ROLL_AXIS_RA=1 ROLL_AXIS_DEC=2 REF_AXIS_X=0 REF_AXIS_Y=0 REF_AXIS_Z=1)",
        "NADIR (ROLL_MODE=USER_ROLL ROLL_AXIS_X=1 ROLL_AXIS_Y=1 ROLL_AXIS_Z=0 REF_OBJECT=CAM)",
        "NADIR (PITCH=10 PITCH_YAW_BEFORE_ROLL=TRUE)",
        "NADIR (DER_TREF_0=1 DER_TREF_1=2 DER_ANG1_START=1 DER_ANG1D_END=2 DER_ANG3_END=3 DER_AXIS3_X=1 "
        "DER_AXIS3_Y=0 DER_AXIS3_Z=0)",
        "NADIR (MOSAIC_TYPE=SINGLE)",
        "MNT_OCM (SLEW_POLICY=IMMEDIATE)",
        "CUSTOM (DURATION=5)",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        IRTimelineEntry_t* entry = NewEntry();
        ASSERT_EQ(Parse(line, entry), 1);
        const std::vector<Listed> listed = List(entry->pointingDef);
        // Two empty lists would compare as equal and prove nothing, so an empty first list is a
        // failure.
        EXPECT_FALSE(listed.empty());
        const std::string written =
            Write(PHGetPointingModeLabel(entry->pointingDef->body.ptrRequest.pointingMode), listed);
        SCOPED_TRACE(written);
        ExpectSameLists(ListOf(written), listed);
    }
}

// A parameter is left out when its value equals the default, even if the line gave it:
// SLEW_POLICY=BEFORE_NEXT and FRAME=EME below are accepted but not listed. An END request lists
// nothing.
TEST_F(PHParameterListTest, DefaultsAreLeftOut)
{
    IRTimelineEntry_t* end = NewEntry();
    ASSERT_EQ(Parse("NADIR_END", end), 1);
    EXPECT_EQ(List(end->pointingDef).size(), 0u);

    SetSetting(USE_RUFF_PTR_FORMAT, 1);
    EXPECT_EQ(Names(ListOf("NADIR")), std::vector<std::string>{});
    // With the RUFF format set, plain NADIR lists no roll mode but an explicit POWER_OPTIMISED is
    // listed, so it is not the default there.
    const std::vector<Listed> powerOptimised = ListOf("NADIR (ROLL_MODE=POWER_OPTIMISED)");
    ASSERT_EQ(Names(powerOptimised), std::vector<std::string>{"ROLL_MODE"});
    EXPECT_STREQ(powerOptimised[0].value.text, "POWER_OPTIMISED");
    EXPECT_EQ(powerOptimised[0].value.type, DR_VALUE_TEXT);

    EXPECT_EQ(Names(ListOf("LIMB (LIMB_ANGLE=5 ANGLE_TYPE=SUN SLEW_POLICY=BEFORE_NEXT FRAME=EME)")),
              (std::vector<std::string>{"LIMB_ANGLE", "ANGLE_TYPE"}));
    EXPECT_EQ(Names(ListOf("NADIR (RASTER_WIDTH_POINTS=1 RASTER_HEIGHT_POINTS=1 RASTER_WIDTH_START=0 "
                           "RASTER_HEIGHT_START=0 RASTER_WIDTH_DELTA=1 RASTER_HEIGHT_DELTA=1 RASTER_SLEW_TIME=1)")),
              std::vector<std::string>{});
    // The raster entry itself lists nothing; its one point is fetched from the pointing requests
    // and shows up as a mosaic point.
    IRTimelineEntry_t* point = IRGetPointingRequest(0);
    EXPECT_EQ(Names(List(point->pointingDef)), (std::vector<std::string>{"MOSAIC_TYPE"}));
}

// The pitch is turned into the pointing axis when read, yet the list has to show the 10 degrees
// that were asked for. YAW appears with 0 although the line did not give it, as the two angles are
// listed as a pair.
TEST_F(PHParameterListTest, FoldedPitchIsListedAsGiven)
{
    const std::vector<Listed> asked = ListOf("NADIR (PITCH=10 PITCH_YAW_BEFORE_ROLL=TRUE)");
    ASSERT_EQ(Names(asked), (std::vector<std::string>{"PITCH", "YAW", "PITCH_YAW_BEFORE_ROLL"}));
    EXPECT_EQ(asked[0].value.realValue, 10.0);
    EXPECT_EQ(asked[0].value.hasUnit, 1);
    EXPECT_STREQ(asked[0].value.unit, "degrees");
    EXPECT_EQ(asked[1].value.realValue, 0.0);
    EXPECT_STREQ(asked[2].value.text, "TRUE");

    // With this setting the pair is still listed, but PITCH_YAW_BEFORE_ROLL is not, whether the
    // line omits it or gives FALSE.
    SetSetting(PITCH_YAW_POW_OPT, 1);
    EXPECT_EQ(Names(ListOf("NADIR (PITCH=10)")), (std::vector<std::string>{"PITCH", "YAW"}));
    const std::vector<Listed> kept = ListOf("NADIR (PITCH=10 PITCH_YAW_BEFORE_ROLL=FALSE)");
    EXPECT_EQ(Names(kept), (std::vector<std::string>{"PITCH", "YAW"}));
}

TEST_F(PHParameterListTest, ValueKindsAndQualifiers)
{
    // Written as a number and not as PH_NR_OF_PARAMS, so a change in the count fails here and has
    // to be confirmed.
    EXPECT_EQ(PointingHandlerGetMaxNrOfPars(), 110);
    const std::vector<Listed> listed =
        ListOf("NADIR (DURATION=1 [minutes] OBSERVATION=4 NORTH=FALSE [FIXED] ALONG_TRACK_ANGLE=1 CROSS_TRACK_ANGLE=2)");
    // NORTH stands before the angles in the request but after them in the list: the order does not
    // follow the line.
    ASSERT_EQ(Names(listed), (std::vector<std::string>{"DURATION", "OBSERVATION", "ALONG_TRACK_ANGLE",
                                                       "CROSS_TRACK_ANGLE", "NORTH"}));
    EXPECT_EQ(listed[0].value.type, DR_VALUE_REAL);
    // One minute is listed as 60 with the unit seconds; the unit of the input is not kept.
    EXPECT_EQ(listed[0].value.realValue, 60.0);
    EXPECT_STREQ(listed[0].value.unit, "seconds");
    EXPECT_EQ(listed[1].value.type, DR_VALUE_INTEGER);
    EXPECT_EQ(listed[1].value.intValue, 4);
    EXPECT_EQ(listed[4].value.fixed, 1);
    EXPECT_STREQ(listed[4].value.text, "FALSE");

    PHParamValue_t observation = {};
    QUORStringCopy(observation.text, sizeof(observation.text), "obs.itl");
    char name[PH_TEXT_LENGTH];
    DRParamValue_t value;
    // Called directly, without a request, to show that the parameter decides the kind of value:
    // the same source gives a string for RASTER_OBSERVATION and a real without a unit for an axis
    // component. Keywords such as TRUE have the separate kind DR_VALUE_TEXT.
    PHAddParameter(PH_PAR_RASTER_OBSERVATION, &observation, name, &value);
    EXPECT_STREQ(name, "RASTER_OBSERVATION");
    EXPECT_EQ(value.type, DR_VALUE_STRING);
    EXPECT_STREQ(value.text, "obs.itl");
    PHAddParameter(PH_PAR_POINTING_AXIS_X, &observation, name, &value);
    EXPECT_EQ(value.type, DR_VALUE_REAL);
    EXPECT_EQ(value.hasUnit, 0);
}

}  // namespace
