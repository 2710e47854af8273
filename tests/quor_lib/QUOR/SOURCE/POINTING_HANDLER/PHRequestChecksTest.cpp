/*
 * Runs request lines through the parser and compares the messages of refused ones, then confirms
 * that related valid lines pass. The refused lines sit in a table grouped by subject, and a row
 * holds the complete list of messages expected for its line. Since the table compares full lists,
 * it fixes which check speaks first as well as the wording. The fixture supplies a small global
 * list of inertialise events, which must be set up before lines with an inertialise offset are
 * parsed and withdrawn before its storage goes away.
 */
#include <gtest/gtest.h>

#include <string>

#include "PHParamTables.h"
#include "PHTestSupport.h"

namespace {

// Owns the event definitions through raw pointers in a vector and lends the vector's storage to
// the global event list. The global pointer is valid only while the vector neither grows nor is
// destroyed.
class PHRequestChecksTest : public PHRequestTest {
protected:
    // GoogleTest creates a new fixture object for each test, so the vector starts empty and need
    // not be cleared here. A test that configured no events passes through the loop without
    // deleting anything.
    void TearDown() override
    {
        for (CRInertialiseEventDef_t* definition : inertialise_) {
            delete definition;
        }
        // The pointer refers to memory inside this fixture. It is reset together with the count,
        // so that later code cannot walk definitions that have been deleted or a count that no
        // longer matches the list.
        CRInertialiseEventList = nullptr;
        CRNrOfInertialiseEvents = 0;
        PHRequestTest::TearDown();
    }

    // The configuration's inertialise events of these objects.
    void ConfigureInertialiseObjects()
    {
        // DEIMOS is left out on purpose of the table, whose DEIMOS row expects an object that is
        // not configured. The names are in capitals, while an accepted line tracks "moon", so the
        // lookup has to ignore case.
        for (const char* object : {"MOON", "PHOBOS"}) {
            CRInertialiseEventDef_t* definition = new CRInertialiseEventDef_t();
            // The size of the destination array bounds the copy, so this relies on the object name
            // being an array member and not a pointer.
            QUORStringCopy(definition->object, sizeof(definition->object), object);
            inertialise_.push_back(definition);
        }
        // Taken after the loop because push_back may move the vector's storage, which would leave
        // an earlier pointer dangling. A second call in the same test would append the two objects
        // again and publish four definitions.
        CRInertialiseEventList = inertialise_.data();
        CRNrOfInertialiseEvents = static_cast<int>(inertialise_.size());
    }

private:
    // Holds the owning pointers; the deletes in TearDown are their one release.
    std::vector<CRInertialiseEventDef_t*> inertialise_;
};

// A 3 by 2 raster with its points, starts and deltas but without a slew time.
const std::string PH_RASTER_GRID = "RASTER_WIDTH_POINTS=3 RASTER_HEIGHT_POINTS=2 RASTER_WIDTH_START=0 "
                                   "RASTER_HEIGHT_START=0 RASTER_WIDTH_DELTA=1 RASTER_HEIGHT_DELTA=1";

// Builds a raster line that is complete for a path without jumps, so a row can add a single
// conflicting parameter and reach the checks behind the mandatory ones. For example,
// Raster("NADIR", "PITCH=1") gives "NADIR (RASTER_WIDTH_POINTS=3 ... RASTER_HEIGHT_DELTA=1
// RASTER_SLEW_TIME=5 PITCH=1)", which is refused for the explicit pitch and not for a missing slew
// time.
std::string Raster(const std::string& mode, const std::string& more)
{
    return mode + " (" + PH_RASTER_GRID + " RASTER_SLEW_TIME=5 " + more + ")";
}

// Each line fails on the check named first; lines that pass a check are in the next rows.
TEST_F(PHRequestChecksTest, FirstFailingCheckReportsWithItsInfos)
{
    // Needed by the DEIMOS row, which must be refused for its object while other objects are
    // configured.
    ConfigureInertialiseObjects();
    // Shared by the rows where a NADIR line already has an offset of its own, by angle or by
    // vector, and then adds a track, spacecraft or landmark offset. Without such an offset of its
    // own, NADIR takes track angles, as the accepted lines show.
    const std::string nadirInfo = "NADIR pointing has an offset defined here";
    // Several rows sit on a limit. 101 by 100 raster points make 10100, above the maximum of
    // 10000, and that is reported although starts, deltas and slew time are missing too, so the
    // count is checked before them. DER_TREF_0 and DER_TREF_1 both at 10 are refused because the
    // second must be strictly later. A USER axis of (0, 2, 0) has a length but lies along Y, so it
    // gets a different message from the null vector. The lower case "earth" still counts as Earth
    // for the reaction wheel check.
    const struct {
        // A std::string rather than a literal pointer, because the raster rows are put together at
        // run time from PH_RASTER_GRID or by Raster.
        std::string line;
        // The error comes first and its infos follow in the order they are reported. Long
        // explanations are split over several infos, so changing where a text breaks in the parser
        // means changing the rows here as well. A row without infos also states that none may
        // appear.
        Messages messages;
    } cases[] = {
        // Pointing axis and object to be pointed.
        {"NADIR (POINTING_AXIS_X=1)",
         {PHError("USER pointing axis component(s) not allowed"), PHInfo("USER pointing axis has not been defined")}},
        {"NADIR (POINTING_AXIS=X POINTING_AXIS_RA=1)",
         {PHError("USER pointing axis component(s) not allowed"), PHInfo("USER pointing axis has not been defined")}},
        {"NADIR (POINTING_AXIS=USER POINTING_AXIS_X=1 POINTING_AXIS_Y=0 POINTING_AXIS_Z=0 POINTING_AXIS_DEC=1)",
         {PHError("USER axis RA and DEC not allowed with XYZ")}},
        {"NADIR (POINTING_AXIS=USER POINTING_AXIS_X=0 POINTING_AXIS_Y=0 POINTING_AXIS_Z=0)",
         {PHError("USER pointing axis is a null vector")}},
        {"NADIR (POINTING_AXIS=USER POINTING_AXIS_X=0 POINTING_AXIS_Y=2 POINTING_AXIS_Z=0)",
         {PHError("USER pointing axis is aligned with Y-axis")}},
        {"NADIR (POINTING_AXIS=USER POINTING_AXIS_X=1 POINTING_AXIS_Y=2)",
         {PHError("USER pointing axis component(s) not defined"), PHInfo("Components mandatory for USER pointing axis")}},
        {"NADIR (POINTING_AXIS=USER POINTING_AXIS_RA=1 POINTING_AXIS_DEC=2 POINTING_AXIS_Z=1)",
         {PHError("USER axis XYZ not allowed with RA and DEC")}},
        {"NADIR (POINTING_AXIS=X OBJECT_TO_BE_POINTED=CAM)",
         {PHError("OBJECT_TO_BE_POINTED not allowed"), PHInfo("An explicit pointing axis has been defined")}},
        {"NADIR (UP_VECTOR_X=1 UP_VECTOR_Z=1)",
         {PHError("UP_VECTOR component(s) not all defined"), PHInfo("All components mandatory for UP_VECTOR")}},
        {"NADIR (UP_VECTOR_X=0 UP_VECTOR_Y=0 UP_VECTOR_Z=0)", {PHError("UP_VECTOR is defined as a null vector")}},
        // Offsets.
        {"TRACK (OBJECT=MOON PITCH=1 CROSS_TRACK_ANGLE=1)", {PHError("OFF_TRACK_ANGLES not allowed on PITCH|YAW")}},
        {"TRACK (OBJECT=MOON YAW=1 ALONG_SC_ANGLE=1)", {PHError("OFF_SC_ANGLES not allowed on PITCH|YAW")}},
        {"TRACK (OBJECT=MOON YAW=1 CROSS_TRACK_DISTANCE=1)", {PHError("OFF_TRACK_DISTANCES not allowed on PITCH|YAW")}},
        {"TRACK (OBJECT=MOON PITCH=1 CROSS_TRACK_LM=L1)", {PHError("CROSS_TRACK_LM not allowed on PITCH|YAW")}},
        {"TRACK (OBJECT=MOON CROSS_TRACK_ANGLE=1 CROSS_SC_ANGLE=1)",
         {PHError("OFF_SC_ANGLE not allowed on OFF_TRACK_ANGLE")}},
        {"TRACK (OBJECT=MOON CROSS_SC_ANGLE=1 ALONG_TRACK_DISTANCE=1)",
         {PHError("OFF_TRACK_DISTANCES not allowed on ANGLES")}},
        {"TRACK (OBJECT=MOON CROSS_TRACK_LM=L1 ALONG_TRACK_ANGLE=1)",
         {PHError("OFF_TRACK_ANGLE not allowed on LANDMARK")}},
        {"TRACK (OBJECT=MOON CROSS_TRACK_LM=L1 ALONG_SC_ANGLE=1)", {PHError("OFF_SC_ANGLE not allowed on LANDMARK")}},
        {"TRACK (OBJECT=MOON CROSS_TRACK_LM=L1 CROSS_TRACK_DISTANCE=1)",
         {PHError("OFF_TRACK_DISTANCES not allowed on LANDMARK")}},
        {"NADIR (POSITION_ANGLE=1 OFFSET_ANGLE=1 ALONG_TRACK_ANGLE=1)",
         {PHError("OFF_TRACK/SC_ANGLES not allowed on NADIR"), PHInfo(nadirInfo)}},
        {"NADIR (OFFSET_ANGLE=1 CROSS_TRACK_DISTANCE=1)",
         {PHError("OFF_TRACK_DISTANCES not allowed on NADIR"), PHInfo(nadirInfo)}},
        {"NADIR (OFFSET_X=1 CROSS_TRACK_LM=L1)", {PHError("CROSS_TRACK_LM not allowed on NADIR"), PHInfo(nadirInfo)}},
        {"INERT (OBJECT=MOON RASTER_MODE=OFF_SC_ANGLES)", {PHError("OFF_TRACK/SC_ANGLES not allowed on INERT")}},
        {"WARMUP (RASTER_MODE=OFF_TRACK_DISTANCE)", {PHError("OFF_TRACK_DISTANCES not allowed on WARMUP")}},
        // Roll modes and references.
        {"NADIR (ROLL_MODE=ALIGN_X_EAST)", {PHError("Roll mode ALIGN_X_EAST only allowed on TRACK pointing")}},
        {"TRACK (OBJECT=MOON ROLL_MODE=ALIGN_LIMB)", {PHError("Roll mode ALIGN_LIMB only allowed on LIMB pointing")}},
        {"TRACK (LATITUDE=1 LONGITUDE=2 ROLL_MODE=PERP_OBJ_VEL)",
         {PHError("Roll mode PERP_OBJ_VEL only allowed on TRACK OBJECT")}},
        {"NADIR (ROLL_MODE=USER_ROLL REF_AXIS_X=1)",
         {PHError("Reference axis component(s) not defined"), PHInfo("All reference axis components must be given")}},
        {"NADIR (ROLL_MODE=USER_ROLL REF_AXIS_X=0 REF_AXIS_Y=0 REF_AXIS_Z=0)",
         {PHError("USER roll reference axis is a null vector")}},
        {"NADIR (ROLL_MODE=USER_ROLL REF_AXIS_X=1 REF_AXIS_Y=0 REF_AXIS_Z=0 REF_OBJECT=CAM)",
         {PHError("Both reference axis and object defined")}},
        {"NADIR (ROLL_MODE=USER_ROLL ROLL_AXIS_RA=1)",
         {PHError("USER roll axis RA or DEC not defined"), PHInfo("All USER roll axis components must be given")}},
        {"NADIR (ROLL_MODE=USER_ROLL ROLL_AXIS_Y=1)",
         {PHError("USER roll axis component(s) not defined"), PHInfo("All USER roll axis components must be given")}},
        {"NADIR (ROLL_MODE=USER_ROLL ROLL_AXIS_X=0 ROLL_AXIS_Y=0 ROLL_AXIS_Z=0)",
         {PHError("USER roll axis is a null vector")}},
        {"NADIR (ROLL_MODE=USER_ROLL ROLL_AXIS_RA=1 ROLL_AXIS_DEC=1 ROLL_AXIS_X=1 ROLL_AXIS_Y=0 ROLL_AXIS_Z=0)",
         {PHError("Both USER roll RA/DEC and roll axis defined")}},
        {"NADIR (ROLL_MODE=USER_ROLL)", {PHError("No USER roll RA/DEC and no roll axis defined")}},
        {"LIMB (LIMB_ANGLE=5 REF_AXIS_X=0 REF_AXIS_Y=0 REF_AXIS_Z=0)",
         {PHError("Roll reference axis is a null vector")}},
        {"LIMB (LIMB_ANGLE=5 ROLL_AXIS_DEC=1)",
         {PHError("USER roll axis RA and DEC not allowed"), PHInfo("USER roll mode has not been defined")}},
        {"NADIR (REF_AXIS_Z=1)",
         {PHError("USER roll reference axis not allowed"), PHInfo("USER roll mode has not been defined")}},
        {"NADIR (ROLL_MODE=ALIGN_ORBIT REF_OBJECT=CAM)",
         {PHError("USER roll reference object not allowed"), PHInfo("USER roll mode has not been defined")}},
        {"NADIR (ROLL_AXIS_X=1)",
         {PHError("USER roll axis component(s) not allowed"), PHInfo("USER roll mode has not been defined")}},
        {"TRACK (OBJECT=MOON ROLL_MODE=ALIGN_X_EAST)",
         {PHError("ANGLE_X_EAST parameter not defined"), PHInfo("Parameter required by ALIGN_X_EAST roll mode")}},
        {"TRACK (OBJECT=MOON ANGLE_X_EAST=3)",
         {PHError("ANGLE_X_EAST parameter not allowed"), PHInfo("ALIGN_X_EAST roll mode has not been defined")}},
        // Version, spiral, inertialise offset, slew.
        {"INERT (OBJECT=MARS GSEP_VERSION=1)", {PHError("GSEP version only allowed on Earth pointing")}},
        {"NADIR (SPIRAL_RADIUS=1 SPIRAL_SLEW_RATE=1)", {PHError("Parameter SPIRAL_SPACING mandatory for spiral scan")}},
        {"NADIR (SPIRAL_RADIUS=1 SPIRAL_SPACING=1)", {PHError("Parameter SPIRAL_SLEW_RATE mandatory for spiral scan")}},
        {"NADIR (SPIRAL_ORIENTATION=CLOCKWISE)", {PHError("Parameter SPIRAL_RADIUS mandatory for spiral scan")}},
        {"TRACK (LATITUDE=1 LONGITUDE=2 INERTIALISE_OFFSET=10)",
         {PHError("Parameter INERTIALISE_OFFSET only allowed on object tracking")}},
        {"TRACK (OBJECT=DEIMOS INERTIALISE_OFFSET=10)",
         {PHError("Invalid inertialise offset tracking object DEIMOS"), PHInfo("Object event reference not configured")}},
        {"NADIR (SLEW_POLICY=IMMEDIATE SLEW_RATE=1)",
         {PHError("SLEW_POLICY not allowed for user slew"), PHInfo("Allowed only if both RATE and ACC defined")}},
        {"NADIR (SLEW_POLICY=SMOOTH SLEW_RATE=1 SLEW_ACC=1)", {PHError("Slew policy SMOOTH not allowed for user slew")}},
        // Parameter sets of the modes.
        {"INERT",
         {PHError("Incorrect parameters for pointing INERT"), PHInfo("Either RA and DEC, INERT_XYZ components or"),
          PHInfo("celestial OBJECT shall be defined")}},
        {"INERT (RA=1 DEC=2 OBJECT=MOON)",
         {PHError("Incorrect parameters for pointing INERT"), PHInfo("Either RA and DEC, INERT_XYZ components or"),
          PHInfo("celestial OBJECT shall be defined")}},
        {"NADIR_START (POSITION_ANGLE=1)",
         {PHError("Incorrect parameters for pointing NADIR"), PHInfo("Either no parameters, POSITION_ANGLE and"),
          PHInfo("OFFSET_ANGLE or OFFSET_XYZ shall be defined")}},
        {"TRACK (LATITUDE=1 LONGITUDE=2 RADIUS=3 HEIGHT=4)",
         {PHError("Incorrect parameters for pointing TRACK"), PHInfo("Either LATITUDE and LONGITUDE or OBJECT shall"),
          PHInfo("be defined, RADIUS or HEIGHT are optional for"), PHInfo("LATITUDE and LONGITUDE and are exclusive")}},
        {"LIMB (NODE=ASCENDING LIMB_ANGLE=1)",
         {PHError("Incorrect parameters for pointing LIMB"), PHInfo("Either LATITUDE, OBJECT, POSITION_ANGLE or"),
          PHInfo("LIMB_ANGLE shall be defined, NODE is optional"), PHInfo("for both the LATITUDE and OBJECT parameters,"),
          PHInfo("LIMB_POSITION is optional for POSITION_ANGLE,"), PHInfo("with a zero default value if LIMB_POSITION is"),
          PHInfo("defined, ANGLE_TYPE is optional for LIMB_ANGLE")}},
        {"INERT (INERT_X=0 INERT_Y=0 INERT_Z=0)", {PHError("INERT_XYZ vector is a null vector")}},
        // Raster.
        {"NADIR (RASTER_WIDTH_POINTS=101 RASTER_HEIGHT_POINTS=100)",
         {PHError("Number of raster points exceeds maximum 10000"), PHInfo("Raster width 101 height 100")}},
        {"NADIR (RASTER_WIDTH_POINTS=2)", {PHError("Parameter RASTER_HEIGHT_POINTS mandatory for raster scan")}},
        {"NADIR (RASTER_WIDTH_POINTS=2 RASTER_HEIGHT_POINTS=2 RASTER_WIDTH_START=0 RASTER_HEIGHT_START=0 "
         "RASTER_HEIGHT_DELTA=1)",
         {PHError("Parameter RASTER_WIDTH_DELTA mandatory for raster scan")}},
        {"NADIR (RASTER_WIDTH_POINTS=3 RASTER_HEIGHT_POINTS=2 RASTER_WIDTH_START=0 RASTER_HEIGHT_START=0 "
         "RASTER_WIDTH_DELTA=1 RASTER_HEIGHT_DELTA=1 [seconds])",
         {PHError("Incompatible unit seconds for parameter RASTER_HEIGHT_DELTA"),
          PHInfo("degrees expected for raster START and DELTA")}},
        {"NADIR (RASTER_MODE=OFF_TRACK_DISTANCE RASTER_WIDTH_POINTS=3 RASTER_HEIGHT_POINTS=2 RASTER_WIDTH_START=0 "
         "RASTER_HEIGHT_START=0 RASTER_WIDTH_DELTA=1 [arcmin] RASTER_HEIGHT_DELTA=1)",
         {PHError("Incompatible unit arcmin for parameter RASTER_WIDTH_DELTA"),
          PHInfo("meters expected for raster START and DELTA")}},
        {"NADIR (" + PH_RASTER_GRID + ")", {PHError("Parameter RASTER_SLEW_TIME mandatory for raster scan")}},
        {Raster("NADIR", "RASTER_PATH=HEIGHT_JUMP_WIDTH"),
         {PHError("Parameter RASTER_JUMP_TIME mandatory for JUMP raster path")}},
        {Raster("NADIR", "PITCH=1"),
         {PHError("Explicit PITCH|YAW not allowed"), PHInfo("Raster scan defines parameters implicitly")}},
        {Raster("TRACK", "OBJECT=MOON CROSS_SC_ANGLE=1"),
         {PHError("Explicit OFF_TRACK/SC_ANGLES not allowed"), PHInfo("Raster scan defines parameters implicitly")}},
        {Raster("TRACK", "OBJECT=MOON ALONG_TRACK_DISTANCE=1"),
         {PHError("Explicit OFF_TRACK_DISTANCES not allowed"), PHInfo("Raster scan defines parameters implicitly")}},
        {Raster("NADIR", "CROSS_TRACK_LM=L1"),
         {PHError("Explicit CROSS_TRACK_LM not allowed"), PHInfo("Raster scan defines parameters implicitly")}},
        {Raster("NADIR", "SPIRAL_RADIUS=1 SPIRAL_SPACING=1 SPIRAL_SLEW_RATE=1"),
         {PHError("Spiral scan not allowed with raster scan")}},
        {"NADIR (RASTER_SLEW_TIME=3)", {PHError("Parameter RASTER_WIDTH_POINTS mandatory for raster scan")}},
        // Derived pointing.
        {"NADIR (DER_TREF_0=10 DER_TREF_1=10 DER_ANG1_START=1)", {PHError("TREF_1 less than or equal to TREF_0")}},
        {"NADIR (DER_TREF_1=10)",
         {PHError("TREF_0 and TREF_1 not allowed on request"), PHInfo("No derived pointing rotation parameters found")}},
        {"NADIR (DER_ANG1_END=1 DER_AXIS1_X=1)",
         {PHError("Derived AXIS1 component(s) not all defined"), PHInfo("All derived AXIS1 components shall be defined")}},
        {"NADIR (DER_ANG2_START=1 DER_AXIS2_X=0 DER_AXIS2_Y=0 DER_AXIS2_Z=0)",
         {PHError("Derived AXIS2 is a null vector")}},
        {"NADIR (DER_ANG1_START=1 DER_AXIS3_X=1 DER_AXIS3_Y=0 DER_AXIS3_Z=0)",
         {PHError("Derived AXIS3 not allowed on request"), PHInfo("No derived ANG3 rotation parameters found")}},
        {Raster("NADIR", "DER_ANG1_START=1"), {PHError("Raster scan not allowed with derived pointing")}},
        {"NADIR (DER_ANG1D_START=1 MOSAIC_TYPE=SINGLE)", {PHError("Raster point not allowed with derived pointing")}},
        {"NADIR (DER_ANG1_START=1 SPIRAL_RADIUS=1 SPIRAL_SPACING=1 SPIRAL_SLEW_RATE=1)",
         {PHError("Spiral scan not allowed with derived pointing")}},
        // Reaction wheels.
        {"INERT (OBJECT=earth RW_ZERO_CRS_ALLOWED=TRUE)", {PHError("RW zero crossing not allowed on Earth pointing")}},
    };
    // Rows are independent lines, and a mismatch does not stop the loop, so one run shows every
    // row that differs. When a new check is added to the parser, place its row by the order in
    // which the checks run: a line that breaks two rules reports only the earlier one. The row
    // with raster mode OFF_SC_ANGLES on INERT shows that a mode alone can trigger an offset check,
    // even with no raster grid on the line.
    for (const auto& c : cases) {
        // Names the line in a failure message, since the table index alone would be hard to trace
        // back.
        SCOPED_TRACE(c.line);
        // Equality of the whole list means that a second error after the expected one fails the
        // row too, so parsing has to stop reporting at the first failed check.
        EXPECT_EQ(Refused(c.line), c.messages);
    }
}

// The counterpart of the table above: these lines lie close to refused ones, so a check that
// becomes too strict is noticed. SMOOTH passes alone but is refused once both SLEW_RATE and
// SLEW_ACC are given, while NO_SLEW passes with both. INERT on Earth passes with
// RW_ZERO_CRS_ALLOWED=FALSE and is refused with TRUE. A reference object is accepted on LIMB with
// a limb angle although no USER roll mode is named, whereas NADIR with ALIGN_ORBIT refuses it.
TEST_F(PHRequestChecksTest, AcceptedParameterSets)
{
    // The line that tracks "moon" with an inertialise offset passes only if MOON is in the
    // configured list.
    ConfigureInertialiseObjects();
    // Optional values are left out on purpose in places: TRACK with HEIGHT and no RADIUS, LIMB
    // with a position and no angle, and MNT_WOL with no parameter list, which a bare INERT may not
    // do. The derived pointing line gives AXIS2 together with an ANG2 rotation parameter, because
    // an axis without its rotation is refused.
    const char* const lines[] = {
        "INERT (RA=1 DEC=2)",
        "INERT (INERT_X=1 INERT_Y=1 INERT_Z=0)",
        "INERT (OBJECT=EARTH RW_ZERO_CRS_ALLOWED=FALSE GSEP_VERSION=3)",
        "NADIR (OFFSET_X=1 OFFSET_Y=2 OFFSET_Z=3)",
        "NADIR (ALONG_TRACK_ANGLE=1 CROSS_TRACK_ANGLE=2)",
        "TRACK (LATITUDE=1 LONGITUDE=2 HEIGHT=3 CROSS_TRACK_LM=L1)",
        "TRACK (OBJECT=moon INERTIALISE_OFFSET=10 ROLL_MODE=PERP_OBJ_VEL REF_OBJECT=CAM)",
        "TRACK (OBJECT=PHOBOS ROLL_MODE=ALIGN_X_EAST ANGLE_X_EAST=5 REF_AXIS_X=1 REF_AXIS_Y=0 REF_AXIS_Z=0)",
        "LIMB (LIMB_POSITION=DARK_LIMB HEIGHT=10)",
        "LIMB (OBJECT=MARS NODE=DESCENDING)",
        "LIMB (LIMB_ANGLE=5 ANGLE_TYPE=POLE REF_OBJECT=CAM)",
        "NADIR (ROLL_MODE=USER_ROLL ROLL_AXIS_RA=1 ROLL_AXIS_DEC=2 REF_OBJECT=CAM)",
        "NADIR (SLEW_POLICY=SMOOTH)",
        "NADIR (SLEW_POLICY=NO_SLEW SLEW_RATE=1 SLEW_ACC=2)",
        "NADIR (SPIRAL_RADIUS=1 SPIRAL_SPACING=1 SPIRAL_SLEW_RATE=1 SPIRAL_ORIENTATION=COUNTER_CLOCKWISE)",
        "NADIR (DER_TREF_0=0 DER_TREF_1=10 DER_ANG2D_END=1 DER_AXIS2_X=0 DER_AXIS2_Y=0 DER_AXIS2_Z=3)",
        "SPECULAR (DURATION=1 PITCH=2)",
        "MNT_WOL",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // The returned request is dropped, as only acceptance matters here; the request filling
        // tests look at the stored values.
        Accepted(line);
    }
}

}  // namespace
