/*
 * Checks the MGA handler, which keeps one record for each mounting, -Y AXIS and +Y AXIS, and a
 * COMBINED one that picks between them by the allowed boom range. The Earth is placed at a known
 * azimuth and elevation, one sample is fed through update, and the records or the messages are
 * compared with values worked out by hand. Limits must be set before configure, which reads them,
 * and open breaks carry over between samples of the same rig. The static angle functions are also
 * tested alone, including their rounding near the wrap-around points.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConstraintRig.h"
#include "MgaHandler.h"

using orvo::ConfigDefinitions::PID_AC_MGAAZANGMAX;
using orvo::ConfigDefinitions::PID_AC_MGAAZANGMIN;
using orvo::ConfigDefinitions::PID_AC_MGAELANGVELMAX;
using orvo::ConfigDefinitions::PID_AC_MGAFOV;
using orvo::MgaHandler;
using orvo::TimelineDefinitions::AttitudeData_s;
using orvo::TimelineDefinitions::CT_CONTINUOUS_CHECKS;
using Texts = std::vector<std::string>;

namespace {

struct MgaRig : ConstraintRig {
    MgaHandler handler{registry()};

    // The azimuth limits apply to the boom rotation. The defaults of 0 and 0 mean no range at all.
    explicit MgaRig(double azimuthMin = 0.0, double azimuthMax = 0.0)
    {
        // A rate limit that nothing reaches switches the checks on.
        setDouble(PID_AC_MGAELANGVELMAX, 100.0);
        setDouble(PID_AC_MGAAZANGMIN, azimuthMin);
        setDouble(PID_AC_MGAAZANGMAX, azimuthMax);
    }

    bool configure() { return configureAntenna(handler); }

    // The Earth in the x-y plane of the antenna frame at the azimuth (degrees).
    AttitudeData_s sampleEarthAt(double azimuth, double elevation = 0.0)
    {
        const double a = azimuth * M_PI / 180.0;
        const double e = elevation * M_PI / 180.0;
        // The unit vector for the two angles: azimuth 30 and elevation 20 give about (0.814,
        // 0.470, 0.342), and elevation 90 gives +Z.
        placeEarthAlong(std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e));
        EXPECT_TRUE(handler.update(100.0, IDENTITY_Q, ZERO, ZERO, &environmentHandler, false, nullptr, nullptr));
        AttitudeData_s data;
        handler.updateAttitudeData(data);
        return data;
    }
};

} // namespace

TEST(MgaHandlerTest, EarthAlongZGivesTheBoomAngleMinus90)
{
    MgaRig rig;
    ASSERT_TRUE(rig.configure());
    const AttitudeData_s data = rig.sampleEarthAt(0.0, 90.0);
    // The boom angle is taken as -90 here, since an Earth along z has no azimuth of its own. The
    // dish offset of 90 makes the rotation 0, and the offset of 270 below makes it 180.
    EXPECT_NEAR(0.0, data.mgaCaseStatus[MgaHandler::MINUS_Y_AXIS].boomRotation, 1e-9);
    EXPECT_NEAR(180.0, data.mgaCaseStatus[MgaHandler::PLUS_Y_AXIS].boomRotation, 1e-9);
    // Without a boom range the COMBINED case turns the boom by 90.
    EXPECT_NEAR(90.0, data.mgaCaseStatus[MgaHandler::COMBINED].boomRotation, 1e-9);
    // With the dish raised to 90 degrees each case points straight up, whatever its boom rotation,
    // so all of them face the Earth.
    for (const auto& record : data.mgaCaseStatus) {
        EXPECT_NEAR(90.0, record.dishOrientation, 1e-9);
        EXPECT_EQ(0.0, record.azimuth);
        EXPECT_EQ(90.0, record.elevation);
        EXPECT_NEAR(0.0, record.earthAngle, 1e-6);
    }
}

TEST(MgaHandlerTest, SingleMountingsLookAtTheEarth)
{
    MgaRig rig;
    ASSERT_TRUE(rig.configure());
    const AttitudeData_s data = rig.sampleEarthAt(30.0, 20.0);
    // COMBINED is left out: without a boom range it keeps the boom at 90 and looks along +X in
    // azimuth, not at 30.
    for (int pointingCase : {MgaHandler::MINUS_Y_AXIS, MgaHandler::PLUS_Y_AXIS}) {
        const auto& record = data.mgaCaseStatus[pointingCase];
        EXPECT_NEAR(30.0, record.azimuth, 1e-9) << pointingCase;
        EXPECT_NEAR(20.0, record.elevation, 1e-9) << pointingCase;
        EXPECT_NEAR(0.0, record.earthAngle, 1e-6) << pointingCase;
    }
    // The rotation is the azimuth plus the dish offset: 30 + 90 = 120. For the other mounting 30 +
    // 270 = 300, which wraps to -60.
    EXPECT_NEAR(120.0, data.mgaCaseStatus[MgaHandler::MINUS_Y_AXIS].boomRotation, 1e-9);
    EXPECT_NEAR(-60.0, data.mgaCaseStatus[MgaHandler::PLUS_Y_AXIS].boomRotation, 1e-9);
    EXPECT_NEAR(std::cos(20.0 * M_PI / 180.0) * std::cos(M_PI / 6.0),
                data.mgaCaseStatus[MgaHandler::PLUS_Y_AXIS].lookAt[0], 1e-12);
}

// A mounting is taken when its rotation lies strictly inside the range. When neither does, the
// boom stops at the limit nearest to the -Y AXIS rotation.
TEST(MgaHandlerTest, CombinedCaseTakesTheMountingTheBoomRangeAllows)
{
    struct Case {
        double azimuthMin, azimuthMax;
        // The Earth's azimuth: the -Y AXIS rotation is 90 more, the +Y AXIS one 270 more.
        double earthAzimuth;
        double rotation;
        // The COMBINED case has the geometry of this case.
        int sameAs;
    };
    // For azimuth 30 the rotations are 120 and -60, and only the second is within -90 to 90. For
    // azimuth 0 they are 90 and -90, both on a limit, and the limit nearest to 90 is 90 itself.
    // For a range of 0 to 45 and azimuth 60 they are 150 and -30, and 45 is nearest to 150.
    const Case cases[] = {
        {-90, 90, 30, -60, MgaHandler::PLUS_Y_AXIS},
        {-90, 90, 60, -30, MgaHandler::PLUS_Y_AXIS},
        // Both on the limits, neither strictly inside.
        {-90, 90, 0, 90, MgaHandler::MINUS_Y_AXIS},
        {-90, 90, -60, 30, MgaHandler::MINUS_Y_AXIS},
        // Neither inside: the limit nearest the -Y AXIS rotation, with its dish offset.
        {0, 45, 60, 45, -1},
        {0, 45, -120, 0, -1},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const Case& c = cases[i];
        MgaRig rig(c.azimuthMin, c.azimuthMax);
        ASSERT_TRUE(rig.configure());
        const AttitudeData_s data = rig.sampleEarthAt(c.earthAzimuth);
        const auto& combined = data.mgaCaseStatus[MgaHandler::COMBINED];
        EXPECT_NEAR(c.rotation, combined.boomRotation, 1e-9) << "case " << i;
        // Held at a limit, the dish need not face the Earth, so the Earth angle is compared only
        // when a mounting was taken.
        if (c.sameAs >= 0) {
            EXPECT_NEAR(data.mgaCaseStatus[c.sameAs].azimuth, combined.azimuth, 1e-9) << "case " << i;
            EXPECT_NEAR(0.0, combined.earthAngle, 1e-6) << "case " << i;
        } else {
            // The dish offset of 90 looks 90 degrees behind the boom.
            EXPECT_NEAR(c.rotation - 90.0, combined.azimuth, 1e-9) << "case " << i;
        }
    }
}

TEST(MgaHandlerTest, OnlyTheCombinedCaseMarksTheSample)
{
    MgaRig rig(-90.0, 90.0);
    ASSERT_TRUE(rig.configure());
    rig.sampleEarthAt(30.0);
    bool inError = false;
    // The -Y AXIS rotation of 120 is out of range and reported, but COMBINED uses the other
    // mounting at -60, so the answer stays false.
    EXPECT_FALSE(rig.handler.getInError(false, true, CT_CONTINUOUS_CHECKS, inError, true));
    EXPECT_FALSE(inError);
    const Texts messages = rig.takeMessages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(0u, messages[0].find("W: MGA out of allowed range: "));
    const std::string tail = " (-90 to 90) [deg] in azimuth, for case: -Y AXIS";
    EXPECT_EQ(tail, messages[0].substr(messages[0].size() - tail.size()));
    EXPECT_NE(std::string::npos, messages[0].find(" (0 to 0) [deg] in elevation and 30 (-90 to 90)"));

    // The -Y AXIS case back in range, the +Y AXIS case out of it (they differ by 180).
    rig.sampleEarthAt(-30.0);
    // At azimuth -30 the rotations are 60 and -120, so the mountings change places: one break ends
    // and another starts, and COMBINED is still in range.
    EXPECT_FALSE(rig.handler.getInError(false, true, CT_CONTINUOUS_CHECKS, inError, true));
    const Texts swapped = rig.takeMessages();
    ASSERT_EQ(2u, swapped.size());
    EXPECT_EQ("W: End of MGA out of range break, for case: -Y AXIS", swapped[0]);
    EXPECT_NE(std::string::npos, swapped[1].find("in azimuth, for case: +Y AXIS"));

    // A rate violation shows in every case; the answer and inError come from COMBINED.
    MgaRig fastRig;
    fastRig.setDouble(PID_AC_MGAELANGVELMAX, 1.0);
    ASSERT_TRUE(fastRig.configure());
    const double fast[3] = {0.0, 2.0, 0.0};
    // Called directly because sampleEarthAt always passes a zero rate.
    ASSERT_TRUE(
        fastRig.handler.update(200.0, IDENTITY_Q, fast, ZERO, &fastRig.environmentHandler, false, nullptr, nullptr));
    EXPECT_TRUE(fastRig.handler.getInError(false, true, orvo::TimelineDefinitions::CT_RESET_CHECKS, inError, true));
    EXPECT_TRUE(inError);
    const Texts rates = fastRig.takeMessages();
    // Three cases with two messages each, the start and the current values; index 4 is therefore
    // the start message of the third case.
    ASSERT_EQ(6u, rates.size());
    EXPECT_EQ("W: MGA rates above maximum allowed: 1 [deg/s] in elevation and 0 [deg/s] in azimuth, for case: "
              "COMBINED",
              rates[0]);
    EXPECT_EQ("D: Current MGA rates: 2 [deg/s] in elevation and 0 [deg/s] in azimuth, for case: COMBINED", rates[1]);
    EXPECT_EQ("W: MGA rates above maximum allowed: 1 [deg/s] in elevation and 0 [deg/s] in azimuth, for case: "
              "+Y AXIS",
              rates[4]);
}

// A full width of 10 degrees allows an Earth angle of up to 5. The two values tried lie a
// millionth of a degree on either side, and the message rounds the angle to 5.
TEST(MgaHandlerTest, FieldOfViewLimitIsItsHalfAngle)
{
    MgaRig rig;
    rig.setDouble(PID_AC_MGAFOV, 10.0);
    ASSERT_TRUE(rig.configure());
    // Without a boom range the COMBINED look-at is the antenna's +X axis: the Earth angle is
    // the Earth's azimuth.
    struct Step {
        double earthAzimuth;
        bool fullCheck;
        bool answer;
        Texts messages;
    };
    // The steps share one rig and must run in this order: the break opened by the third is still
    // open in the fourth and is closed by the fifth.
    const std::vector<Step> steps = {
        {4.999999, true, false, {}},
        {5.000001, false, false, {}},
        {5.000001,
         true,
         true,
         {"W: Earth is out of MGA FOV, Earth angle 5 greater than FOV radious 5 [deg], for case: COMBINED"}},
        // Without the full check the field of view neither starts nor ends a break.
        {0.0, false, false, {}},
        {0.0, true, false, {"W: End of Earth is out of MGA FOV break, for case: COMBINED"}},
    };
    for (size_t i = 0; i < steps.size(); i++) {
        const Step& step = steps[i];
        const AttitudeData_s data = rig.sampleEarthAt(step.earthAzimuth);
        EXPECT_NEAR(step.earthAzimuth, data.mgaCaseStatus[MgaHandler::COMBINED].earthAngle, 1e-9) << "step " << i;
        bool inError = false;
        EXPECT_EQ(step.answer, rig.handler.getInError(false, true, CT_CONTINUOUS_CHECKS, inError, step.fullCheck))
            << "step " << i;
        EXPECT_EQ(step.messages, rig.takeMessages()) << "step " << i;
    }
}

TEST(MgaHandlerTest, AngleConventions)
{
    // Boom angle plus dish offset, brought into the range up to 180: -90 + 90 = 0, -90 + 270 =
    // 180, which stays positive, and 30 + 270 = 300, which becomes -60.
    EXPECT_EQ(0.0, MgaHandler::getBoomRotation(-90.0, 90.0));
    EXPECT_EQ(180.0, MgaHandler::getBoomRotation(-90.0, 270.0));
    EXPECT_EQ(-60.0, MgaHandler::getBoomRotation(30.0, 270.0));

    // A direction 5e-8 degrees short of a full turn must come out as exactly 0, not as a value
    // just below 360.
    const double justBelowFullTurn[3] = {0.0, std::cos(-5e-8 * M_PI / 180.0), std::sin(-5e-8 * M_PI / 180.0)};
    EXPECT_EQ(0.0, MgaHandler::getDishOrientation(justBelowFullTurn));
    // About 6e-7 degrees off the x axis, again expected to give exactly 0.
    const double nearlyAlongX[3] = {1.0, 0.0, 1e-8};
    EXPECT_EQ(0.0, MgaHandler::getDishOrientation(nearlyAlongX));
    const double alongZ[3] = {0.0, 0.0, 1.0};
    EXPECT_NEAR(90.0, MgaHandler::getDishOrientation(alongZ), 1e-12);

    struct Case {
        double vector[3];
        double azimuth, elevation;
    };
    // Next to the z axis the azimuth is set to 0: x and y of 1e-8 and -1e-8 would otherwise give
    // -45. The row with y = -1e-9 shows that values just above -180 are recorded as 180 too.
    const Case cases[] = {
        {{0.0, 0.0, 1.0}, 0.0, 90.0},
        {{1e-8, -1e-8, -1.0}, 0.0, -90.0},
        // -180 is recorded as 180.
        {{-1.0, -0.0, 0.0}, 180.0, 0.0},
        {{-1.0, -1e-9, 0.0}, 180.0, 0.0},
        {{0.0, 1.0, 1.0}, 90.0, 45.0},
    };
    for (const Case& c : cases) {
        // No row expects -1, so an output left unwritten makes the comparison fail.
        double azimuth = -1.0;
        double elevation = -1.0;
        MgaHandler::updateAzimuthAndElevation(c.vector, azimuth, elevation);
        EXPECT_NEAR(c.azimuth, azimuth, 1e-12);
        EXPECT_NEAR(c.elevation, elevation, 1e-12);
    }
    EXPECT_EQ("-Y AXIS", MgaHandler::getPointingCaseToStr(MgaHandler::MINUS_Y_AXIS));
    EXPECT_EQ("UNKNOWN", MgaHandler::getPointingCaseToStr(3));
}

TEST(MgaHandlerTest, DisabledChecksAndFailures)
{
    // No limit is set on this plain rig, so the checks stay off.
    ConstraintRig rig;
    MgaHandler handler(rig.registry());
    ASSERT_TRUE(handler.configureConstraintChecks());
    ASSERT_TRUE(handler.notifyEnvironmentInitialised(&rig.environmentHandler));
    ASSERT_TRUE(handler.update(100.0, IDENTITY_Q, ZERO, ZERO, &rig.environmentHandler, false, nullptr, nullptr));
    AttitudeData_s data;
    // A marker value: with the checks off, the handler must leave the record as it finds it.
    data.mgaCaseStatus[0].boomRotation = 7.0;
    handler.updateAttitudeData(data);
    EXPECT_EQ(7.0, data.mgaCaseStatus[0].boomRotation);

    // A field of view of 400 degrees is not accepted and leaves the parameter undefined, so
    // configuring again fails.
    rig.setDouble(PID_AC_MGAFOV, 400.0);
    rig.takeMessages();
    EXPECT_FALSE(handler.configureConstraintChecks());
    EXPECT_EQ(Texts{"F: Cannot get configuration parameter AC_MGAFOV"}, rig.takeMessages());

    MgaRig failing;
    ASSERT_TRUE(failing.configure());
    // The checks are on in this rig, so the update needs the Earth position at this time and fails
    // with it.
    failing.environment.failingTimes.insert(100.0);
    EXPECT_FALSE(
        failing.handler.update(100.0, IDENTITY_Q, ZERO, ZERO, &failing.environmentHandler, false, nullptr, nullptr));
    const Texts messages = failing.takeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ("I: Getting Earth position for MGA constraints check", messages.back());
}
