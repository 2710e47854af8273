/*
 * Checks what an accepted request line leaves in the request record: normalised axes, the target
 * form of each mode, default roll modes, vectors taken from fields of view, and pitch and yaw
 * folded into the pointing axis. Most tests parse a line and read the fields of the returned
 * record; the folding is also called directly on records built by hand. Settings and described
 * fields of view are global inputs, so they are put in place before the line that depends on them
 * is parsed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DescriptionReader.h"
#include "PHParamTables.h"
#include "PHTestSupport.h"

namespace {

using PHRequestFillingTest = PHRequestTest;

// Compares within a tolerance because normalising and trigonometry leave rounding errors, such as
// a cosine of 90 degrees that is not exactly zero.
void ExpectVector(const double* actual, double x, double y, double z)
{
    EXPECT_NEAR(actual[0], x, 1e-12);
    EXPECT_NEAR(actual[1], y, 1e-12);
    EXPECT_NEAR(actual[2], z, 1e-12);
}

TEST_F(PHRequestFillingTest, AxesAreNormalisedOrComputedFromRightAscensionAndDeclination)
{
    const IRPTRRequest_t* user =
        Accepted("NADIR (POINTING_AXIS=USER POINTING_AXIS_X=3 POINTING_AXIS_Y=0 POINTING_AXIS_Z=4 UP_VECTOR_X=0 "
                 "UP_VECTOR_Y=2 UP_VECTOR_Z=0)");
    EXPECT_EQ(user->pointingAxis, PH_AXIS_USER);
    // (3, 0, 4) has length 5, so dividing by it gives (0.6, 0, 0.8).
    ExpectVector(user->pointingAxisVector, 0.6, 0.0, 0.8);
    EXPECT_EQ(user->pointingAxisFromRADEC, 0);
    EXPECT_EQ(user->upVectorDefined, 1);
    ExpectVector(user->upVector, 0.0, 1.0, 0.0);

    const IRPTRRequest_t* radec =
        Accepted("NADIR (POINTING_AXIS=USER POINTING_AXIS_RA=90 POINTING_AXIS_DEC=0.5 [degrees])");
    EXPECT_EQ(radec->pointingAxisFromRADEC, 1);
    EXPECT_DOUBLE_EQ(radec->pointingAxisDEC, 0.5);
    // With right ascension 90 and declination d the direction is (cos d cos 90, cos d sin 90, sin
    // d), which leaves (0, cos d, sin d).
    ExpectVector(radec->pointingAxisVector, 0.0, cos(0.5 * M_PI / 180.0), sin(0.5 * M_PI / 180.0));

    const IRPTRRequest_t* derived =
        Accepted("NADIR (DER_TREF_1=10 DER_ANG2_END=4 DER_AXIS2_X=0 DER_AXIS2_Y=0 DER_AXIS2_Z=3)");
    EXPECT_EQ(derived->derivedDefined, 1);
    EXPECT_EQ(derived->derTref1Defined, 1);
    EXPECT_EQ(derived->derAng1Defined, 0);
    EXPECT_EQ(derived->derAng2Defined, 1);
    EXPECT_EQ(derived->derAng2EndDefined, 1);
    EXPECT_DOUBLE_EQ(derived->derAng2End, 4.0);
    // No first axis was given, so it keeps its default X direction; the given second axis (0, 0,
    // 3) is scaled to unit length.
    ExpectVector(derived->derAxis1, 1.0, 0.0, 0.0);
    ExpectVector(derived->derAxis2, 0.0, 0.0, 1.0);
}

// Each mode keeps the target form that its parameters give.
TEST_F(PHRequestFillingTest, TargetFormsOfTheModes)
{
    const IRPTRRequest_t* inert = Accepted("INERT (RA=10 DEC=-5)");
    EXPECT_EQ(inert->inertTarget, 0);
    EXPECT_DOUBLE_EQ(inert->inertDEC, -5.0);
    const IRPTRRequest_t* inertVector = Accepted("INERT (INERT_X=0 INERT_Y=0 INERT_Z=-2)");
    EXPECT_EQ(inertVector->inertTarget, 1);
    ExpectVector(inertVector->inertVector, 0.0, 0.0, -1.0);

    const IRPTRRequest_t* nadir = Accepted("NADIR (POSITION_ANGLE=10 OFFSET_ANGLE=2)");
    EXPECT_EQ(nadir->nadirOffset, 1);
    EXPECT_DOUBLE_EQ(nadir->nadirPositionAngle, 10.0);
    // The offset is converted from km to metres but, unlike the axes, keeps its length.
    EXPECT_EQ(Accepted("NADIR (OFFSET_X=1 [km] OFFSET_Y=0 OFFSET_Z=0)")->nadirOffsetVector[0], 1000.0);

    const IRPTRRequest_t* radius = Accepted("TRACK (LATITUDE=1 LONGITUDE=2 RADIUS=3)");
    EXPECT_EQ(radius->trackTarget, 0);
    EXPECT_DOUBLE_EQ(radius->trackRadius, 3.0);
    // With neither radius nor height the target takes the height form at height 0.
    const IRPTRRequest_t* height = Accepted("TRACK (LATITUDE=1 LONGITUDE=2)");
    EXPECT_EQ(height->trackTarget, 1);
    EXPECT_DOUBLE_EQ(height->trackHeight, 0.0);
    const IRPTRRequest_t* object = Accepted("TRACK (OBJECT=MOON)");
    EXPECT_EQ(object->trackTarget, 2);
    EXPECT_STREQ(object->trackObject, "MOON");

    const IRPTRRequest_t* latitude = Accepted("LIMB (LATITUDE=4 NODE=DESCENDING HEIGHT=7)");
    EXPECT_EQ(latitude->limbTarget, 0);
    EXPECT_EQ(latitude->limbNode, 1);
    EXPECT_DOUBLE_EQ(latitude->limbHeight, 7.0);
    const IRPTRRequest_t* position = Accepted("LIMB (LIMB_POSITION=BRIGHT_LIMB)");
    EXPECT_EQ(position->limbTarget, 2);
    EXPECT_EQ(position->limbPosition, 1);
    // A limb position alone leaves the roll power optimised, while a limb angle below selects
    // ALIGN_LIMB unless the line names a roll mode itself.
    EXPECT_EQ(position->rollMode, PH_ROLL_POWER_OPTIMISED);
    const IRPTRRequest_t* angle = Accepted("LIMB (LIMB_ANGLE=3 ANGLE_TYPE=POLE)");
    EXPECT_EQ(angle->limbTarget, 3);
    EXPECT_EQ(angle->limbAngleType, 1);
    EXPECT_EQ(angle->rollMode, PH_ROLL_ALIGN_LIMB);
    EXPECT_EQ(Accepted("LIMB (LIMB_ANGLE=3 ROLL_MODE=ALIGN_ORBIT)")->rollMode, 2);
}

TEST_F(PHRequestFillingTest, BareNadirAlignsTheCameraUnderTheFlightDynamicsFormats)
{
    // A duration still counts as bare, but an explicit roll mode or an offset keeps the power
    // optimised roll under either format.
    const struct {
        int ruff;
        int skua;
        const char* line;
        int32_t rollMode;
    } cases[] = {
        {0, 0, "NADIR", PH_ROLL_POWER_OPTIMISED},
        {1, 0, "NADIR", PH_ROLL_ALIGN_CAMERA},
        {0, 1, "NADIR (DURATION=5)", PH_ROLL_ALIGN_CAMERA},
        {1, 0, "NADIR (ROLL_MODE=POWER_OPTIMISED)", PH_ROLL_POWER_OPTIMISED},
        {1, 1, "NADIR (OFFSET_X=1 OFFSET_Y=2 OFFSET_Z=3)", PH_ROLL_POWER_OPTIMISED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Both settings are written for each row, since a value from the row before would
        // otherwise remain.
        SetSetting(USE_RUFF_PTR_FORMAT, c.ruff);
        SetSetting(USE_SKUA_PTR_FORMAT, c.skua);
        EXPECT_EQ(Accepted(c.line)->rollMode, c.rollMode);
    }
}

// A field of view named as object to be pointed or as roll reference gives its vectors; one
// that is not found, or not found in exactly one experiment, leaves the label.
TEST_F(PHRequestFillingTest, FieldsOfViewGiveTheirVectors)
{
    DRFOV_t* camera = DRAddFOV(DRAddExperiment("IMG"), "CAM");
    camera->lookAt[0] = 1.0;
    camera->upVector[2] = 1.0;
    // The same label in two experiments makes a lookup without an experiment ambiguous.
    DRAddFOV(DRAddExperiment("SPEC"), "SLIT");
    DRAddFOV(DRAddExperiment("SPEC2"), "SLIT");

    const IRPTRRequest_t* found = Accepted("NADIR (OBJECT_TO_BE_POINTED=CAM ROLL_MODE=USER_ROLL REF_OBJECT=CAM "
                                           "ROLL_AXIS_X=0 ROLL_AXIS_Y=0 ROLL_AXIS_Z=1)");
    // The look-at vector becomes the pointing axis and the up vector the roll reference; both
    // labels are then marked undefined because the vectors replace them.
    EXPECT_EQ(found->pointingAxis, PH_AXIS_USER);
    ExpectVector(found->pointingAxisVector, 1.0, 0.0, 0.0);
    EXPECT_EQ(found->objectToBePointedDefined, 0);
    EXPECT_EQ(found->refAxisDefined, 1);
    ExpectVector(found->refAxis, 0.0, 0.0, 1.0);
    EXPECT_EQ(found->refObjectDefined, 0);

    // CAM belongs to IMG, so the search limited to SPEC misses it and the axis stays at its
    // default Z.
    const IRPTRRequest_t* ofOther = Accepted("NADIR (OBJECT_TO_BE_POINTED=CAM)", "SPEC");
    EXPECT_EQ(ofOther->objectToBePointedDefined, 1);
    EXPECT_STREQ(ofOther->objectToBePointed, "CAM");
    EXPECT_EQ(ofOther->pointingAxis, PH_AXIS_Z);
    const IRPTRRequest_t* ambiguous = Accepted("NADIR (OBJECT_TO_BE_POINTED=SLIT)");
    EXPECT_EQ(ambiguous->objectToBePointedDefined, 1);
    EXPECT_EQ(PHGetFOV(1, "SPEC2", "SLIT"), DRGetFOVL("SPEC2", "SLIT"));
    EXPECT_EQ(PHGetFOV(0, nullptr, "CAM"), camera);
    EXPECT_EQ(PHGetFOV(0, nullptr, "NONE"), nullptr);
    // Comes last because the lookups above still use the described fields of view.
    DescriptionReaderCleanup();
}

TEST(PHConvertPitchYawTest, PitchAboutTheDefaultAxisTurnsItInTheXZPlane)
{
    // Zeroed fields stand for the default Z axis without an up vector, so no parser or fixture is
    // needed.
    IRPTRRequest_t request = {};
    request.pitch = 10.0;
    PHConvertPitchYaw(&request);
    const double angle = 10.0 * M_PI / 180.0;
    // Positive pitch tips Z towards minus X: for 10 degrees about (-0.174, 0, 0.985).
    ExpectVector(request.pointingAxisVector, -sin(angle), 0.0, cos(angle));
    EXPECT_EQ(request.pointingAxis, PH_AXIS_USER);
    EXPECT_EQ(request.pitchYawConverted, 1);
    EXPECT_EQ(request.givenPitch, 10.0);
    EXPECT_EQ(request.givenYaw, 0.0);
    EXPECT_EQ(request.pitch, 0.0);

    // The X axis has the frame u = (0, 0, -1), w = (0, 1, 0): a yaw of 90 turns it onto w, and
    // only a Z axis keeps the given values.
    IRPTRRequest_t yawed = {};
    yawed.pointingAxis = PH_AXIS_X;
    yawed.yaw = 90.0;
    PHConvertPitchYaw(&yawed);
    ExpectVector(yawed.pointingAxisVector, 0.0, 1.0, 0.0);
    EXPECT_EQ(yawed.pitchYawConverted, 0);
    EXPECT_EQ(yawed.givenYaw, 0.0);

    // With an up vector the frame turns with it: pitch about a frame whose first axis is Y.
    IRPTRRequest_t up = {};
    up.upVectorDefined = 1;
    up.upVector[1] = 1.0;
    up.pitch = 90.0;
    PHConvertPitchYaw(&up);
    // The first frame axis is now Y, so a pitch of 90 carries Z onto minus Y.
    ExpectVector(up.pointingAxisVector, 0.0, -1.0, 0.0);
}

TEST_F(PHRequestFillingTest, PitchAndYawAreFoldedWhenAsked)
{
    const IRPTRRequest_t* asked = Accepted("NADIR (PITCH=10 PITCH_YAW_BEFORE_ROLL=TRUE)");
    EXPECT_EQ(asked->pitchYawConverted, 1);
    EXPECT_EQ(asked->givenPitch, 10.0);
    EXPECT_EQ(asked->pitch, 0.0);
    EXPECT_EQ(Accepted("NADIR (PITCH=10)")->pitch, 10.0);
    // From here folding is the default, and the last line shows that an explicit FALSE overrides
    // the setting.
    SetSetting(PITCH_YAW_POW_OPT, 1);
    EXPECT_EQ(Accepted("NADIR (YAW=10)")->pitchYawConverted, 1);
    EXPECT_EQ(Accepted("NADIR (YAW=10 PITCH_YAW_BEFORE_ROLL=FALSE)")->yaw, 10.0);
}

}  // namespace
