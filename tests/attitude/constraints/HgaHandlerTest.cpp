/*
 * Checks the HGA handler against angles and messages worked out by hand, with the Earth placed
 * along a chosen direction from the spacecraft. Each test sets parameters, configures the handler,
 * which reads them at that point, then feeds samples through update and looks at the attitude data
 * or at the answer of getInError. Violation states live in the handler from one sample to the
 * next, so the order of samples decides which start and end messages appear. Taking the messages
 * empties them, so each comparison sees just what was added since the last one.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConstraintRig.h"
#include "HgaHandler.h"
#include "PointingBlock.h"

using orvo::ConfigDefinitions::MaskCoord_s;
using orvo::ConfigDefinitions::PID_AC_HGA2SC;
using orvo::ConfigDefinitions::PID_AC_HGAAZANGACCMAX;
using orvo::ConfigDefinitions::PID_AC_HGAAZANGMAX;
using orvo::ConfigDefinitions::PID_AC_HGAAZANGMIN;
using orvo::ConfigDefinitions::PID_AC_HGAELANGMAX;
using orvo::ConfigDefinitions::PID_AC_HGAELANGMIN;
using orvo::ConfigDefinitions::PID_AC_HGAELANGVELMAX;
using orvo::ConfigDefinitions::PID_AC_HGAPLUMEMASK;
using orvo::ConfigDefinitions::PID_AC_HGAREPOSDURATION;
using orvo::ConfigDefinitions::PID_AC_HGAREPOSDURATIONMIN;
using orvo::ConfigDefinitions::PID_AC_HGASHADEMASK;
using orvo::HgaHandler;
using orvo::TimelineDefinitions::AttitudeData_s;
using orvo::TimelineDefinitions::CT_CONTINUOUS_CHECKS;
using orvo::TimelineDefinitions::CT_NO_CHECKS;
using orvo::TimelineDefinitions::CT_RESET_CHECKS;
using Texts = std::vector<std::string>;

namespace {

// A five-pointed star drawn in one stroke around the centre: the winding count is 2 at the
// centre, where an even-odd rule would find it outside.
std::vector<MaskCoord_s> star(double azimuth, double elevation, double radius)
{
    std::vector<MaskCoord_s> vertices;
    for (int i = 0; i < 5; i++) {
        // Steps of 144 degrees from the top visit the points at 90, 234, 18, 162 and 306 degrees.
        // Five steps make 720 degrees, two full turns, which gives the winding count of 2.
        const double angle = M_PI / 2.0 + i * 4.0 * M_PI / 5.0;
        vertices.push_back({azimuth + radius * std::cos(angle), elevation + radius * std::sin(angle)});
    }
    return vertices;
}

// A square envelope of (azimuth, elevation) vertices around the centre.
std::vector<MaskCoord_s> square(double azimuth, double elevation, double half)
{
    return {{azimuth - half, elevation - half},
            {azimuth + half, elevation - half},
            {azimuth + half, elevation + half},
            {azimuth - half, elevation + half}};
}

// Rig with the HGA handler under test and its checks switched on. The handler is a member, so it
// is built after the base class has set up the registry it is given.
struct HgaRig : ConstraintRig {
    HgaHandler handler{registry()};

    HgaRig()
    {
        // A rate limit that nothing reaches switches the checks on.
        setDouble(PID_AC_HGAELANGVELMAX, 100.0);
    }

    // Limits in degrees. A minimum and maximum of 0 leave that angle unrestricted: with four zeros
    // an azimuth of -180 is still in range. Call it before configure, which reads the parameters.
    void setRanges(double elMin, double elMax, double azMin, double azMax)
    {
        setDouble(PID_AC_HGAELANGMIN, elMin);
        setDouble(PID_AC_HGAELANGMAX, elMax);
        setDouble(PID_AC_HGAAZANGMIN, azMin);
        setDouble(PID_AC_HGAAZANGMAX, azMax);
    }

    bool configure() { return configureAntenna(handler); }

    // Feeds one sample without the repositioning logic and returns the attitude data the handler
    // fills in. The violation answer is not asked for here; a test that wants it calls getInError
    // afterwards.
    AttitudeData_s sample(double t, const double rate[3] = ZERO, const double acc[3] = ZERO,
                          const double q[4] = IDENTITY_Q)
    {
        EXPECT_TRUE(handler.update(t, q, rate, acc, &environmentHandler, false, nullptr, nullptr));
        AttitudeData_s data;
        handler.updateAttitudeData(data);
        return data;
    }

    // The path check's messages of a sample with the repositioning logic.
    Texts pathSample(double t, const double rate[3], orvo::PointingBlock* block, orvo::BlockDefinition* definition)
    {
        // The flag true turns the repositioning logic on; block and definition may both be null,
        // which leaves the configured duration to decide.
        EXPECT_TRUE(handler.update(t, IDENTITY_Q, rate, ZERO, &environmentHandler, true, block, definition));
        bool inError = false;
        handler.getInError(false, true, CT_CONTINUOUS_CHECKS, inError, true);
        Texts path;
        for (const std::string& text : takeMessages()) {
            // The same sample can also start or end a rate break, whose messages are dropped here
            // so that the tests compare the repositioning ones alone.
            if (text.find("reposition") != std::string::npos) {
                path.push_back(text);
            }
        }
        return path;
    }
};

} // namespace

// The Earth direction can be reached with two pairs of angles. For +X they are elevation 0,
// azimuth 0 and elevation -180, azimuth -180; the first is kept unless the ranges exclude it, as
// -200 to -100 in azimuth does.
TEST(HgaHandlerTest, SolutionsRangesAndClamping)
{
    struct Case {
        double direction[3];
        // In the order of setRanges: elevation minimum and maximum, then azimuth minimum and
        // maximum.
        double ranges[4];
        // The plain angles stay those of the solution even when it is out of range; the clamped
        // ones are moved to the nearest bound, such as 0 to 10 for a range of 10 to 20.
        double elevation, azimuth, clampedElevation, clampedAzimuth;
        bool outOfRange;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, 0, false},
        {{1, 0, 0}, {0, 0, -200, -100}, -180, -180, -180, -180, false},
        {{-1, 0, 0}, {0, 0, 0, 0}, 0, -180, 0, -180, false},
        {{-1, 0, 0}, {0, 0, -10, 10}, -180, 0, -180, 0, false},
        {{0, 0, 1}, {0, 0, 0, 0}, 90, 0, 90, 0, false},
        {{0, 0, -1}, {0, 0, 0, 0}, 90, 0, 90, 0, false},
        {{0, 0, 1}, {-100, -80, 0, 0}, -90, -180, -90, -180, false},
        // Bounds are included.
        {{0, 0, 1}, {90, 100, -10, 0}, 90, 0, 90, 0, false},
        // Neither solution in range: solution 1's angles, clamped to the ranges.
        {{1, 0, 0}, {10, 20, 10, 20}, 0, 0, 10, 10, true},
        {{1, 0, 0}, {10, 20, 0, 0}, 0, 0, 10, 0, true},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const Case& c = cases[i];
        // A new rig for each case, so that no limit or violation state carries over.
        HgaRig rig;
        rig.placeEarthAlong(c.direction[0], c.direction[1], c.direction[2]);
        rig.setRanges(c.ranges[0], c.ranges[1], c.ranges[2], c.ranges[3]);
        ASSERT_TRUE(rig.configure());
        const AttitudeData_s data = rig.sample(100.0);
        EXPECT_NEAR(c.elevation, data.hgaElevation, 1e-9) << "case " << i;
        EXPECT_NEAR(c.azimuth, data.hgaAzimuth, 1e-9) << "case " << i;
        EXPECT_NEAR(c.clampedElevation, data.hgaClampedElevation, 1e-9) << "case " << i;
        EXPECT_NEAR(c.clampedAzimuth, data.hgaClampedAzimuth, 1e-9) << "case " << i;
        // Tracking is reported in every case, also when the angles are out of range.
        EXPECT_TRUE(data.hgaTracking);
        bool inError = false;
        // The range result is answered even with CT_NO_CHECKS.
        EXPECT_EQ(c.outOfRange, rig.handler.getInError(false, false, CT_NO_CHECKS, inError, true)) << "case " << i;
    }
}

TEST(HgaHandlerTest, AntennaFrameAppliesTheFullMatrixProduct)
{
    HgaRig rig;
    rig.placeEarthAlong(1.0, 0.0, 0.0);
    // The columns are the antenna axes in the spacecraft frame, so the spacecraft's +X has the
    // antenna coordinates (0, -1, 0), the transpose times the vector. That is azimuth -90; the
    // untransposed product would give +90.
    const double quarterTurnZ[3][3] = {{0.0, -1.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};
    rig.setMatrix(PID_AC_HGA2SC, quarterTurnZ);
    ASSERT_TRUE(rig.configure());
    AttitudeData_s data = rig.sample(100.0);
    EXPECT_NEAR(0.0, data.hgaElevation, 1e-9);
    EXPECT_NEAR(-90.0, data.hgaAzimuth, 1e-9);
    // The attitude turned the other way about z undoes the antenna's turn.
    const double attitude[4] = {0.0, 0.0, std::sqrt(0.5), std::sqrt(0.5)};
    // The quaternion has its scalar part last; sqrt(0.5) is both the sine and the cosine of 45
    // degrees, hence a quarter turn.
    data = rig.sample(200.0, ZERO, ZERO, attitude);
    EXPECT_NEAR(0.0, data.hgaElevation, 1e-9);
    EXPECT_NEAR(0.0, data.hgaAzimuth, 1e-9);
}

TEST(HgaHandlerTest, ShadeAndPlumeEnvelopes)
{
    struct Case {
        double ranges[4];
        // An envelope encloses the allowed directions: a pointing outside it is the violation,
        // whatever the wording of the message. An empty mask checks nothing.
        std::vector<MaskCoord_s> shade;
        std::vector<MaskCoord_s> plume;
        double elevation, azimuth;
        Texts warnings;
    };
    // An azimuth range of -10 to 10 rules out the second solution at -180, so the first three
    // cases cannot escape a failing envelope by switching. The last case has no ranges and can.
    const std::vector<Case> cases = {
        // The only solution in range lies outside the shading envelope.
        {{0, 0, -10, 10},
         square(50, 50, 10),
         {},
         0,
         0,
         {"W: HGA pointing direction inside shading region: 0 [deg] in elevation and 0 [deg] in azimuth"}},
        {{0, 0, -10, 10},
         square(0, 0, 10),
         square(50, 50, 10),
         0,
         0,
         {"W: HGA pointing direction inside plume impingement region: 0 [deg] in elevation and 0 [deg] in azimuth"}},
        // Inside by the winding count.
        {{0, 0, -10, 10}, star(0, 0, 50), {}, 0, 0, {}},
        // Solution 1 fails the shading envelope, solution 2 passes everything.
        {{0, 0, 0, 0}, square(-180, -180, 10), {}, -180, -180, {}},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        const Case& c = cases[i];
        HgaRig rig;
        rig.placeEarthAlong(1.0, 0.0, 0.0);
        rig.setRanges(c.ranges[0], c.ranges[1], c.ranges[2], c.ranges[3]);
        rig.setMask(PID_AC_HGASHADEMASK, c.shade);
        rig.setMask(PID_AC_HGAPLUMEMASK, c.plume);
        ASSERT_TRUE(rig.configure());
        rig.takeMessages();
        const AttitudeData_s data = rig.sample(100.0);
        EXPECT_NEAR(c.elevation, data.hgaElevation, 1e-9) << "case " << i;
        EXPECT_NEAR(c.azimuth, data.hgaAzimuth, 1e-9) << "case " << i;
        bool inError = false;
        // The answer must be true exactly when a warning is expected.
        EXPECT_EQ(!c.warnings.empty(), rig.handler.getInError(false, true, CT_CONTINUOUS_CHECKS, inError, true));
        EXPECT_EQ(c.warnings, rig.takeMessages()) << "case " << i;
    }
}

// Follows two independent breaks, rate and acceleration, through one sequence of samples. With
// continuous checks a break gives one message when it starts and one when it ends, and the answer
// stays true while either is open.
TEST(HgaHandlerTest, BreaksKeptOrResetPerCheckType)
{
    HgaRig rig;
    rig.placeEarthAlong(1.0, 0.0, 0.0);
    // Only the elevation rate and the azimuth acceleration are limited; the other two limits
    // appear as 0 in the messages.
    rig.setDouble(PID_AC_HGAELANGVELMAX, 1.0);
    rig.setDouble(PID_AC_HGAAZANGACCMAX, 0.5);
    ASSERT_TRUE(rig.configure());
    rig.takeMessages();
    // With the identity attitude and the Earth along +X, a rate of 2 about y is purely an
    // elevation rate, above the limit of 1. The 0.75 about z below is purely an azimuth
    // acceleration, above 0.5.
    const double fast[3] = {0.0, 2.0, 0.0};
    const double turning[3] = {0.0, 0.0, 0.75};
    const std::string rateStart = "W: HGA rates above maximum allowed: 1 [deg/s] in elevation and 0 [deg/s] in azimuth";
    const std::string rateCurrent = "D: Current HGA rates: 2 [deg/s] in elevation and 0 [deg/s] in azimuth";
    struct Step {
        const double* rate;
        const double* acc;
        // Handed to getInError as its first argument. A skipped sample counts as free of
        // violations: it answers false and closes the open break although its rate and
        // acceleration are both too high.
        bool skip;
        orvo::TimelineDefinitions::CheckType_e type;
        bool answer;
        Texts messages;
    };
    // The rows depend on each other. In the second the rate break goes on silently while the
    // acceleration break starts; in the third the rate break ends but the open acceleration break
    // keeps the answer true.
    const std::vector<Step> steps = {
        {fast, ZERO, false, CT_CONTINUOUS_CHECKS, true, {rateStart}},
        {fast,
         turning,
         false,
         CT_CONTINUOUS_CHECKS,
         true,
         {"W: HGA accelerations above maximum allowed: 0 [deg/s^2] in elevation and 0.5 [deg/s^2] in azimuth"}},
        {ZERO, turning, false, CT_CONTINUOUS_CHECKS, true, {"W: End of HGA rates break"}},
        {fast, turning, true, CT_CONTINUOUS_CHECKS, false, {"W: End of HGA accelerations break"}},
        // States cleared before every sample: a start and the current values each time.
        {fast, ZERO, false, CT_RESET_CHECKS, true, {rateStart, rateCurrent}},
        {fast, ZERO, false, CT_RESET_CHECKS, true, {rateStart, rateCurrent}},
        {ZERO, ZERO, false, CT_RESET_CHECKS, false, {}},
    };
    for (size_t i = 0; i < steps.size(); i++) {
        const Step& step = steps[i];
        if (step.type == CT_RESET_CHECKS) {
            // Forgets the open break, which is why the last step, back at zero rate, reports no
            // end message.
            rig.handler.resetConstraintFlags();
        }
        rig.sample(100.0 + i, step.rate, step.acc);
        bool inError = false;
        EXPECT_EQ(step.answer, rig.handler.getInError(step.skip, true, step.type, inError, true)) << "step " << i;
        EXPECT_EQ(step.answer, inError) << "step " << i;
        EXPECT_EQ(step.messages, rig.takeMessages()) << "step " << i;
    }
}

// A repositioning need starts when neither solution is usable and lasts until the repositioning is
// complete; an acceptable rate alone does not end it. Completion comes either after a fixed
// duration or at the end of a suitable block.
TEST(HgaHandlerTest, RepositioningAfterTheDurationOrAtTheEndOfAMaintenanceBlock)
{
    const Texts start = {"W: HGA requires repositioning to allow continuous tracking"};
    const Texts end = {"W: End of HGA requiring repositioning break"};
    const double fast[3] = {0.0, 2.0, 0.0};
    {
        // Both solutions fail from 1000 s: repositioned 600 s later, then failing again.
        HgaRig rig;
        rig.placeEarthAlong(1.0, 0.0, 0.0);
        rig.setDouble(PID_AC_HGAELANGVELMAX, 1.0);
        // The break starts at 1000 s, so it is due to end at 1000 + 600 = 1600 s; the sample at
        // 1599 s must still be silent.
        rig.setDouble(PID_AC_HGAREPOSDURATION, 600.0);
        ASSERT_TRUE(rig.configure());
        EXPECT_EQ(Texts{}, rig.pathSample(900.0, ZERO, nullptr, nullptr));
        EXPECT_EQ(start, rig.pathSample(1000.0, fast, nullptr, nullptr));
        EXPECT_EQ(Texts{}, rig.pathSample(1300.0, ZERO, nullptr, nullptr));
        EXPECT_EQ(Texts{}, rig.pathSample(1599.0, ZERO, nullptr, nullptr));
        // The end is reported at exactly 1600 s, and the excessive rate of this sample does not
        // open a new break at once; the next sample does.
        EXPECT_EQ(end, rig.pathSample(1600.0, fast, nullptr, nullptr));
        EXPECT_EQ(start, rig.pathSample(1700.0, fast, nullptr, nullptr));
    }
    HgaRig rig;
    rig.placeEarthAlong(1.0, 0.0, 0.0);
    rig.setDouble(PID_AC_HGAELANGVELMAX, 1.0);
    // The entry below lasts 4000 s, more than this minimum of 100 s, so its end may complete a
    // repositioning.
    rig.setDouble(PID_AC_HGAREPOSDURATIONMIN, 100.0);
    ASSERT_TRUE(rig.configure());
    orvo::PointingBlock entry(1000.0, 5000.0);
    // Without a definition the entry counts as a maintenance block: the repositioning
    // completes at its end.
    EXPECT_EQ(start, rig.pathSample(2000.0, fast, &entry, nullptr));
    EXPECT_EQ(Texts{}, rig.pathSample(4999.0, ZERO, &entry, nullptr));
    EXPECT_EQ(end, rig.pathSample(5000.0, ZERO, &entry, nullptr));

    // A tracking request schedules nothing.
    auto tracking = rig.blockWithRequest(orvo::BlockDefinition::HGA_TRACK);
    // Clears the break state of the previous part, so that the same violation at 2000 s starts a
    // new one.
    rig.handler.resetConstraintFlags();
    EXPECT_EQ(start, rig.pathSample(2000.0, fast, &entry, tracking.get()));
    EXPECT_EQ(Texts{}, rig.pathSample(5000.0, ZERO, &entry, tracking.get()));
    auto maintenance = rig.blockWithRequest(orvo::BlockDefinition::HGA_MAINT);
    // The break left open by the tracking samples ends as soon as a maintenance definition is
    // given at the end time of the entry.
    EXPECT_EQ(end, rig.pathSample(5000.0, ZERO, &entry, maintenance.get()));

    // A block no longer than the minimum schedules nothing either.
    orvo::PointingBlock shortEntry(1000.0, 1100.0);
    // This entry lasts 100 s, equal to the minimum, so the comparison must be strict for nothing
    // to be scheduled.
    rig.handler.resetConstraintFlags();
    EXPECT_EQ(start, rig.pathSample(1050.0, fast, &shortEntry, nullptr));
    EXPECT_EQ(Texts{}, rig.pathSample(1100.0, ZERO, &shortEntry, nullptr));
}

TEST(HgaHandlerTest, FailuresAnswerFalse)
{
    HgaRig rig;
    // A value below its minimum leaves the parameter undefined.
    rig.setDouble(PID_AC_HGAREPOSDURATION, -1.0);
    // Drops whatever the refused setting reported, so that the comparison below sees the message
    // of the configuration alone.
    rig.takeMessages();
    EXPECT_FALSE(rig.handler.configureConstraintChecks());
    EXPECT_EQ(Texts{"F: Cannot get configuration parameter AC_HGAREPOSDURATION"}, rig.takeMessages());

    rig.setDouble(PID_AC_HGAREPOSDURATION, 0.0);
    // With a minimum block length set, the update has to ask the definition for its HGA request.
    rig.setDouble(PID_AC_HGAREPOSDURATIONMIN, 10.0);
    ASSERT_TRUE(rig.configure());
    orvo::PointingBlock entry(1000.0, 5000.0);
    orvo::BlockDefinition unresolved(rig.registry());
    // No block has this name, so the request cannot be resolved and the update fails.
    unresolved.setReferenceName("NO_SUCH_BLOCK");
    rig.takeMessages();
    EXPECT_FALSE(
        rig.handler.update(2000.0, IDENTITY_Q, ZERO, ZERO, &rig.environmentHandler, true, &entry, &unresolved));
    const Texts request = rig.takeMessages();
    ASSERT_FALSE(request.empty());
    // Only the last message is compared, because the calls underneath may report their own failure
    // first.
    EXPECT_EQ("I: Getting HGA pointing request for HGA constraints check", request.back());

    // The environment fails at this time. The repositioning logic is off in the call below, so the
    // Earth position is what makes it fail.
    rig.environment.failingTimes.insert(3000.0);
    EXPECT_FALSE(rig.handler.update(3000.0, IDENTITY_Q, ZERO, ZERO, &rig.environmentHandler, false, nullptr, nullptr));
    const Texts position = rig.takeMessages();
    ASSERT_FALSE(position.empty());
    EXPECT_EQ("I: Getting Earth position for HGA constraints check", position.back());
}

TEST(HgaHandlerTest, DisabledChecksFindNothing)
{
    // The plain rig is used because HgaRig sets a rate limit, which would switch the checks on.
    ConstraintRig rig;
    HgaHandler handler(rig.registry());
    ASSERT_TRUE(handler.configureConstraintChecks());
    handler.resetConstraintFlags();
    // The update must succeed although the environment fails at this time, which shows that
    // disabled checks do not ask for the Earth position.
    rig.environment.failingTimes.insert(100.0);
    const double fast[3] = {50.0, 50.0, 50.0};
    EXPECT_TRUE(handler.update(100.0, IDENTITY_Q, fast, fast, &rig.environmentHandler, true, nullptr, nullptr));
    bool inError = false;
    EXPECT_FALSE(handler.getInError(false, true, CT_RESET_CHECKS, inError, true));
    EXPECT_FALSE(inError);
}
