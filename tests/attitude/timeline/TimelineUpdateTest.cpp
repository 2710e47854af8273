/*
 * Checks what one step of a timeline reports at a given time: the entry, the profile kind, the
 * attitude, the settling state, the solar array rotation and the errors. Tests either run the real
 * sequence of appending, checking and initialising through initialise, or lay hand-made profiles
 * straight into the handler to reach exact boundaries. Each then calls updateTimeline through step
 * and compares the filled record and the messages. A runtime error stays latched in the handler,
 * so the order of steps within a test matters. The solar array tests call the rotation calculation
 * directly, with and without a handler.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MathUtils.h"
#include "TimelineInitRig.h"

namespace {

using timeline_init::TimelineInitRig;
using orvo::AttitudeProfileList;
using orvo::TimelineDefinitions::AttitudeData_s;
using orvo::TimelineDefinitions::CheckType_e;
using Access = orvo::TimelineHandlerTestAccess;
using Profile = Access::StepProfile;

// The plain steps use the first type, which also works on profiles without full attitude. The
// second one asks for constraint checks and so needs full profiles.
constexpr CheckType_e NO_CHECKS = orvo::TimelineDefinitions::CT_NO_CHECKS;
constexpr CheckType_e RESET_CHECKS = orvo::TimelineDefinitions::CT_RESET_CHECKS;

class TimelineUpdateTest : public TimelineInitRig {
protected:
    // Block O at [S, S + 500], a slew, block P at [S + 1000, S + 1500], initialised.
    void initialise(bool fullAttitude)
    {
        define('P', [](Block&) { return true; });
        setDayMetadata();
        appendItems({{'O', S, S + 500}, {'S', 0, 0}, {'P', S + 1000, S + 1500}});
        // The timeline is checked before it is initialised, as both have to succeed before a step
        // is accepted. The helper returns void because ASSERT macros need that.
        ASSERT_TRUE(handler->checkTimeline(false)) << testing::PrintToString(takeMessages());
        ASSERT_TRUE(handler->initTimeline(fullAttitude, nullptr, false)) << testing::PrintToString(takeMessages());
        // Drops what checking and initialising reported, so that a test sees only the messages of
        // its own steps.
        takeMessages();
    }

    void setVec3(orvo::ConfigDefinitions::ParameterID_e id, double x, double y, double z)
    {
        // The typed record is fetched, filled and stored again. A value set here reaches the
        // handler when a test next calls configureConstraintChecks.
        auto record = AttitudeServices::parameterValue(id, orvo::ConfigDefinitions::PT_VEC3);
        record.value.vec3Value[0] = x;
        record.value.vec3Value[1] = y;
        record.value.vec3Value[2] = z;
        services.config->setParameterValue(&record);
    }

    bool step(double time, AttitudeData_s& data, bool continuous = true, CheckType_e type = NO_CHECKS)
    {
        return handler->updateTimeline(time, type, data, continuous);
    }

    // The index of the first profile of the sub-kind.
    int firstProfileOf(AttitudeProfileList::ProfileSubType_e subType) const
    {
        // Returns the first match in list order, or -1 when the sub-kind does not occur, which the
        // caller has to rule out before using it as an index.
        const AttitudeProfileList& list = handler->getAttitudeProfiles();
        for (int k = 0; k < list.getNrOfProfiles(); k++) {
            if (list.getProfileSubType(k) == subType) {
                return k;
            }
        }
        return -1;
    }

    static std::vector<double> quaternionOf(const AttitudeData_s& data)
    {
        return std::vector<double>(data.quaternion, data.quaternion + 4);
    }
};

TEST(TimelineAttitudeRecordTest, NewRecordIsZero)
{
    // A const object without an initialiser compiles only if the type initialises its own members,
    // so this declaration already tests part of the rule.
    const AttitudeData_s data;
    EXPECT_EQ(data.pointingBlock, nullptr);
    EXPECT_EQ(std::vector<double>(data.quaternion, data.quaternion + 4), std::vector<double>(4, 0.0));
    EXPECT_EQ(data.bodyRateNorm + data.bodyAccelNorm + data.saRotAngle + data.saOptRotAngle + data.saSunAngle, 0.0);
    EXPECT_FALSE(data.isSArotFixed || data.isSAOptRotValid || data.inError || data.inSettling || data.hgaTracking);
    EXPECT_EQ(data.profileKind + data.compositeIndex, 0);
    EXPECT_EQ(data.mgaCaseStatus[2].azimuth, 0.0);
}

// The first failing step latches the runtime error, and the second fails again without a message,
// so a loop of steps cannot flood the message buffer.
TEST_F(TimelineUpdateTest, StepBeforeInitialisationIsReportedOnce)
{
    AttitudeData_s data;
    EXPECT_FALSE(step(S, data));
    EXPECT_EQ(takeMessages(), Texts{tag('F', "Timeline execution not initialised")});
    EXPECT_FALSE(step(S, data));
    EXPECT_EQ(takeMessages(), Texts{});
    EXPECT_TRUE(handler->getTimelineRuntimeError());
}

TEST_F(TimelineUpdateTest, ChangedTimelineAsksForInitialisationAgain)
{
    initialise(true);
    // Replacing the metadata, even with an empty set, counts as a change of the timeline and makes
    // the earlier initialisation stale.
    handler->setPlanningMetadata({});
    AttitudeData_s data;
    EXPECT_FALSE(step(S + 100, data));
    EXPECT_EQ(takeMessages(), Texts{tag('F', "Timeline needs re-initialisation due to changes")});
}

TEST_F(TimelineUpdateTest, EndsAreInsideAndTheFirstFailureSilencesTheLaterOnes)
{
    initialise(true);
    struct Case {
        double time;
        bool answer;
        Texts messages;
    };
    // The cases share one handler and depend on their order. S - 1 reports and latches the error,
    // so S + 1501 fails silently; S + 700 still succeeds, because the latch silences messages but
    // does not block valid times.
    const Case cases[] = {
        {S, true, {}},
        {S + 1500, true, {}},
        {S - 1, false, {tag('E', "Current time before timeline attitude profiles start time")}},
        {S + 1501, false, {}},
        {S + 700, true, {}},
    };
    for (const Case& c : cases) {
        AttitudeData_s data;
        EXPECT_EQ(step(c.time, data), c.answer) << c.time;
        EXPECT_EQ(takeMessages(), c.messages) << c.time;
    }
    EXPECT_TRUE(handler->getTimelineRuntimeError());
}

// Needs a handler of its own, since the message for a time after the end is silenced once any
// earlier step has failed.
TEST_F(TimelineUpdateTest, TimeAfterTheProfilesIsAnError)
{
    initialise(true);
    AttitudeData_s data;
    EXPECT_FALSE(step(S + 1500.5, data));
    EXPECT_EQ(takeMessages(), Texts{tag('E', "Current time after timeline attitude profiles end time")});
}

// Walks all 1500 s in steps of 10 s, 151 steps with both ends, and derives the expected entry from
// the slew's own times instead of assuming how long it lasts.
TEST_F(TimelineUpdateTest, EveryStepOfTheTimelineHasItsEntryAndKind)
{
    initialise(true);
    const AttitudeProfileList& list = handler->getAttitudeProfiles();
    const int slew = firstProfileOf(AttitudeProfileList::SLEW_BETWEEN_ENTRIES);
    ASSERT_GE(slew, 0);
    const double slewStart = list.getProfileStartTime(slew);
    const double slewEnd = list.getProfileEndTime(slew);
    for (double time = S; time <= S + 1500; time += 10.0) {
        AttitudeData_s data;
        ASSERT_TRUE(step(time, data, true, RESET_CHECKS)) << time;
        // The slew is half open: its start belongs to it, while its end already belongs to block
        // P.
        const bool inSlew = time >= slewStart && time < slewEnd;
        const int entry = time < slewStart ? 0 : inSlew ? 1 : 2;
        // The addresses are compared, so the record must refer to the entry in the handler's list
        // and not to a copy of it.
        EXPECT_EQ(data.pointingBlock, &handler->getPointingBlock(entry)) << time;
        EXPECT_EQ(data.profileKind, inSlew ? 2 : 1) << time;
        EXPECT_EQ(data.compositeIndex, 0);
        EXPECT_NEAR(std::sqrt(orvo::MathUtils::dotProduct4(data.quaternion, data.quaternion)), 1.0, 1e-9);
        EXPECT_NEAR(data.bodyRateNorm, orvo::MathUtils::normVector(data.bodyRate), 1e-12);
        EXPECT_FALSE(data.inSettling);
    }
    EXPECT_EQ(takeMessages(), Texts{});
}

TEST_F(TimelineUpdateTest, ChecksNeedFullProfiles)
{
    initialise(false);
    AttitudeData_s data;
    // Profiles made without full attitude cannot be checked against constraints, so the step fails
    // rather than leaving the checks out quietly.
    EXPECT_FALSE(step(S + 100, data, true, RESET_CHECKS));
    EXPECT_EQ(takeMessages(), (Texts{tag('F', "Cannot check attitude constraints"),
                                     tag('I', "No timeline attitude profiles have been generated")}));
}

TEST_F(TimelineUpdateTest, PointingWithoutAttitudeTakesTheDefinitionsAttitudeAtRest)
{
    initialise(false);
    AttitudeData_s data;
    // Stale rates in the caller's record show that the step overwrites them with zeros and does
    // not merely leave the fields alone.
    data.bodyRate[0] = 5.0;
    data.bodyRateNorm = 5.0;
    ASSERT_TRUE(step(S + 1200, data)) << testing::PrintToString(takeMessages());
    double expected[4];
    orvo::BlockDefinition::TimeTrange_s range{S + 1000, S + 1500};
    // The expected attitude comes from the block definition itself, asked for the same time and
    // for the range of block P. S + 1200 lies inside that range.
    ASSERT_TRUE(kinds['P']->getAttitudeInert(S + 1200, expected, {}, range));
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(data.quaternion[i], expected[i], 1e-12);
    }
    EXPECT_EQ(std::vector<double>(data.bodyRate, data.bodyRate + 3), std::vector<double>(3, 0.0));
    EXPECT_EQ(data.bodyRateNorm, 0.0);
    EXPECT_EQ(data.bodyAccelNorm, 0.0);
    EXPECT_EQ(data.profileKind, 1);
}

// The block definition and the equipment models of one step share the positions read at the
// step's time, also with the environment's cache switched off (as in this rig).
TEST_F(TimelineUpdateTest, AStepReadsEachPositionOnce)
{
    ASSERT_TRUE(handler->notifyEnvironmentInitialised());
    initialise(false);
    // Initialising reads positions as well, so the log is emptied to hold just the reads of the
    // next step.
    environment.positionObjects.clear();
    AttitudeData_s data;
    ASSERT_TRUE(step(S + 1200, data)) << testing::PrintToString(takeMessages());
    // A copy is sorted so that equal objects become neighbours for adjacent_find, while the
    // original keeps the order of the reads for the failure message.
    std::vector<int> objects = environment.positionObjects;
    ASSERT_FALSE(objects.empty());
    std::sort(objects.begin(), objects.end());
    EXPECT_EQ(std::adjacent_find(objects.begin(), objects.end()), objects.end())
        << testing::PrintToString(environment.positionObjects);
    // The next step reads them again.
    environment.positionObjects.clear();
    // One second later the same number of reads shows that positions are shared within a step but
    // not carried over into the next one.
    ASSERT_TRUE(step(S + 1201, data));
    EXPECT_EQ(environment.positionObjects.size(), objects.size());
}

TEST_F(TimelineUpdateTest, ProfilesWithoutAttitudeOutsidePointingAreUndefined)
{
    appendItems({{'O', S, S + 500}});
    // The empty quaternions mark profiles without attitude. A pointing part can fall back on its
    // block's definition, as at S + 50, but an internal slew has no such source, so S + 150 fails.
    Access::layStepProfiles(*handler, {{AttitudeProfileList::TIMELINE_ENTRY_PART, AttitudeProfileList::POINTING, 0, S,
                                        S + 100, {}},
                                       {AttitudeProfileList::TIMELINE_ENTRY_PART, AttitudeProfileList::INTERNAL_SLEW, 0,
                                        S + 100, S + 200, {}}});
    AttitudeData_s data;
    EXPECT_TRUE(step(S + 50, data));
    EXPECT_FALSE(step(S + 150, data));
    EXPECT_EQ(takeMessages(), Texts{tag('F', "Attitude undefined at current time")});
}

TEST_F(TimelineUpdateTest, QuaternionSignFollowsThePreviousStep)
{
    appendItems({{'O', S, S + 500}});
    const double c = std::cos(0.2);
    const double s = std::sin(0.2);
    using P = AttitudeProfileList;
    // Each profile gives its kind, sub-kind, composite index, start, end and quaternion with the
    // scalar part last; a check status may follow. The profiles differ in sign so that the sign
    // rule shows in the result.
    Access::layStepProfiles(*handler, {{P::TIMELINE_ENTRY_PART, P::POINTING, 0, S, S + 10, {0.6, 0.0, 0.0, -0.8}},
                                       {P::TIMELINE_ENTRY_PART, P::POINTING, 0, S + 10, S + 20, {-0.6, 0.0, 0.0, 0.8}},
                                       {P::TIMELINE_ENTRY_PART, P::POINTING, 0, S + 20, S + 30, {-c, 0.0, 0.0, -s}}});
    struct Case {
        double time;
        bool continuous;
        std::vector<double> quaternion;
    };
    // Each continuous case builds on the result of the case before it, so the order counts. In the
    // third, the product with the previous quaternion is 0.6 * 0.98 - 0.8 * 0.199, about 0.43;
    // being positive, it leaves the sign unchanged although the scalar part is negative.
    const Case cases[] = {
        // A restart turns the scalar part positive.
        {S + 5, false, {-0.6, 0.0, 0.0, 0.8}},
        // Profiles that differ in sign alone keep the sign of the step before.
        {S + 15, true, {-0.6, 0.0, 0.0, 0.8}},
        // Continuity keeps a negative scalar part where a restart drops it.
        {S + 25, true, {-c, 0.0, 0.0, -s}},
        {S + 25, false, {c, 0.0, 0.0, s}},
    };
    for (const Case& k : cases) {
        AttitudeData_s data;
        ASSERT_TRUE(step(k.time, data, k.continuous)) << k.time;
        EXPECT_EQ(quaternionOf(data), k.quaternion) << k.time;
    }
}

TEST_F(TimelineUpdateTest, PointingPartsSettleNextToSlewsAndCompositeSlotsAtBothEnds)
{
    using namespace orvo::ConfigDefinitions;
    // The BEFORE time applies at the start of a pointing part and the AFTER time at its end. The
    // values 10, 3 and 5 differ so that a mix-up of slew and composite settling would show.
    setDouble(PID_AG_SETTLINGTIMEBEFORE, 10.0);
    setDouble(PID_AG_SETTLINGTIMEAFTER, 3.0);
    setDouble(PID_AG_COMPSETTLINGTIMEBEFORE, 5.0);
    setDouble(PID_AG_COMPSETTLINGTIMEAFTER, 5.0);
    // The settling times take effect when the checks are configured, so this has to follow the
    // four settings.
    ASSERT_TRUE(handler->configureConstraintChecks());
    appendItems({{'O', S, S + 500}});
    using P = AttitudeProfileList;
    const std::vector<double> q = {0.0, 0.0, 0.0, 1.0};
    Access::layStepProfiles(*handler, {{P::SLEW, P::SLEW_BETWEEN_ENTRIES, 0, S, S + 2, q},
                                       {P::TIMELINE_ENTRY_PART, P::POINTING, 0, S + 2, S + 30, q},
                                       {P::SLEW, P::SLEW_BETWEEN_ENTRIES, 0, S + 30, S + 31, q},
                                       {P::MAINTENANCE_BLOCK_PART, P::POINTING, 0, S + 31, S + 60, q},
                                       {P::TIMELINE_ENTRY_PART, P::POINTING_MANOEUVRE, 0, S + 60, S + 61, q},
                                       {P::TIMELINE_ENTRY_PART, P::POINTING, 1, S + 61, S + 90, q},
                                       {P::TIMELINE_ENTRY_PART, P::POINTING_MANOEUVRE, 0, S + 90, S + 91, q},
                                       {P::TIMELINE_ENTRY_PART, P::POINTING, 0, S + 91, S + 100, q}});
    // The first pointing part settles from S + 2 to S + 12 and from S + 30 - 3 = S + 27. The
    // maintenance part does not settle, even 2 s after its slew. The part with composite index 1
    // settles from S + 61 to S + 66 and again from S + 85. S + 95 is within 5 s of a manoeuvre,
    // but its part has index 0 and no slew beside it.
    const std::pair<double, bool> cases[] = {
        {S + 2, true},     {S + 11.9, true},  {S + 12, false}, {S + 26.9, false}, {S + 27, true},
        {S + 31, false},   {S + 33, false},   {S + 59, false}, {S + 60.5, false}, {S + 61, true},
        {S + 65.9, true},  {S + 66, false},   {S + 84.9, false}, {S + 85, true},  {S + 95, false},
    };
    for (const auto& [time, settling] : cases) {
        AttitudeData_s data;
        ASSERT_TRUE(step(time, data)) << time;
        EXPECT_EQ(data.inSettling, settling) << time - S;
    }
}

TEST_F(TimelineUpdateTest, KindAndErrorFollowTheProfile)
{
    appendItems({{'O', S, S + 500}});
    using P = AttitudeProfileList;
    const std::vector<double> q = {0.0, 0.0, 0.0, 1.0};
    // An internal slew reports kind 1 like a pointing part, a composite border slew kind 2 with
    // its slot index, and a slew estimate kind 0. Only the last profile carries a violated status.
    Access::layStepProfiles(*handler, {{P::TIMELINE_ENTRY_PART, P::INTERNAL_SLEW, 0, S, S + 10, q},
                                       {P::TIMELINE_ENTRY_PART, P::COMPOSITE_BORDER_SLEW, 2, S + 10, S + 20, q},
                                       {P::SLEW, P::SLEW_ESTIMATE, 0, S + 20, S + 30, q},
                                       {P::TIMELINE_ENTRY_PART, P::POINTING, 0, S + 30, S + 40, q, P::VIOLATED}});
    // One record serves all four steps, so each step has to write the kind and the error flag
    // anew.
    AttitudeData_s data;
    ASSERT_TRUE(step(S + 5, data));
    EXPECT_EQ(data.profileKind, 1);
    ASSERT_TRUE(step(S + 15, data));
    EXPECT_EQ(data.profileKind, 2);
    EXPECT_EQ(data.compositeIndex, 2);
    EXPECT_FALSE(data.inError);
    ASSERT_TRUE(step(S + 25, data));
    EXPECT_EQ(data.profileKind, 0);
    EXPECT_FALSE(data.inError);
    ASSERT_TRUE(step(S + 35, data));
    EXPECT_TRUE(data.inError);
}

// The zero direction +X and the axis +Z, the Sun in the X-Y plane at the given angle.
struct SolarCase {
    double sunAngle;
    double maxAngle;
    double minAngle;
    bool isFixed;
    // The rotation expected to be applied: the optimum after limiting, or the fixed angle when
    // isFixed is set.
    double rotAngle;
    double optAngle;
    // The Sun angle at the optimal rotation, measured from the array plane, so pi / 2 means that
    // the Sun is face on. The next field is the same angle at the applied rotation.
    double sunOptAngle;
    double sunAngle2;
    // False when the rotation towards the Sun had to be cut back to a limit.
    bool valid;
};

TEST(TimelineSolarArraysTest, RotationTurnsTowardsTheSunWithinItsLimits)
{
    const double pi = M_PI;
    // The fixed rotation of 0.5 misses the Sun at pi / 6 = 0.5236 by 0.0236, which leaves an angle
    // of pi / 2 - 0.0236, about 1.547.
    const double fixedSun = std::asin(std::cos(pi / 6 - 0.5));
    // In the second case the Sun is at 30 degrees and the limit at 20, so the array stops 10
    // degrees short and the Sun angle is 90 - 10 = 80 degrees. The third case mirrors this at the
    // lower limit. The fourth applies the fixed angle but still reports the optimum.
    const SolarCase cases[] = {
        {pi / 6, pi, -pi, false, pi / 6, pi / 6, pi / 2, pi / 2, true},
        {pi / 6, pi / 9, -pi, false, pi / 9, pi / 9, pi / 2 - pi / 18, pi / 2 - pi / 18, false},
        {-pi / 6, pi, -pi / 9, false, -pi / 9, -pi / 9, pi / 2 - pi / 18, pi / 2 - pi / 18, false},
        {pi / 6, pi, -pi, true, 0.5, pi / 6, pi / 2, fixedSun, true},
    };
    for (const SolarCase& c : cases) {
        const double zero[3] = {1.0, 0.0, 0.0};
        const double axis[3] = {0.0, 0.0, 1.0};
        const double sun[3] = {std::cos(c.sunAngle), std::sin(c.sunAngle), 0.0};
        // The outputs start at values that no case expects, and valid at the opposite of its
        // expected value, so an output left unwritten fails the test.
        double rot = 9.0;
        double opt = 9.0;
        double sunOpt = 9.0;
        double sunAngle = 9.0;
        bool valid = !c.valid;
        EXPECT_TRUE(orvo::TimelineHandler::calcSolarAraysRotAngle(nullptr, sun, zero, axis, c.maxAngle, c.minAngle,
                                                                  0.0, 0.5, c.isFixed, rot, opt, sunOpt, sunAngle,
                                                                  valid));
        EXPECT_NEAR(rot, c.rotAngle, 1e-12) << c.sunAngle << " " << c.maxAngle;
        EXPECT_NEAR(opt, c.optAngle, 1e-12);
        // The tolerance is wider than for the rotations because an arcsine near pi / 2 turns a
        // rounding error of 1e-16 in its argument into about 1e-8 in the angle.
        EXPECT_NEAR(sunOpt, c.sunOptAngle, 1e-7);
        EXPECT_NEAR(sunAngle, c.sunAngle2, 1e-7);
        EXPECT_EQ(valid, c.valid);
    }
}

// With the Sun along the rotation axis, turning the array changes nothing and no best angle
// exists. The calculation then answers zero rotation, a Sun angle of zero and a valid result,
// instead of failing.
TEST(TimelineSolarArraysTest, SunAlongTheAxisKeepsTheZeroRotation)
{
    const double zero[3] = {1.0, 0.0, 0.0};
    const double axis[3] = {0.0, 0.0, 1.0};
    const double sun[3] = {0.0, 0.0, 1.0};
    double rot = 9.0;
    double opt = 9.0;
    double sunOpt = 9.0;
    double sunAngle = 9.0;
    bool valid = false;
    EXPECT_TRUE(orvo::TimelineHandler::calcSolarAraysRotAngle(nullptr, sun, zero, axis, 1.0, -1.0, 0.0, 0.0, false,
                                                              rot, opt, sunOpt, sunAngle, valid));
    EXPECT_EQ(opt, 0.0);
    EXPECT_EQ(rot, 0.0);
    EXPECT_EQ(sunOpt, 0.0);
    EXPECT_TRUE(valid);
}

TEST_F(TimelineUpdateTest, FixedRotationOfTheBlockIsAppliedAndSlewsFixNone)
{
    setVec3(orvo::ConfigDefinitions::PID_AC_SA_ROT_ZREF, 1.0, 0.0, 0.0);
    setVec3(orvo::ConfigDefinitions::PID_AG_SOLARARRAYSDIR, 0.0, 0.0, 1.0);
    setDouble(orvo::ConfigDefinitions::PID_AC_SA_ROT_MAX, 180.0);
    setDouble(orvo::ConfigDefinitions::PID_AC_SA_ROT_MIN, -180.0);
    // The handler takes over the array settings here, so the calls that set them have to come
    // first.
    ASSERT_TRUE(handler->configureConstraintChecks());
    ASSERT_TRUE(handler->notifyEnvironmentInitialised());
    define('P', [](Block& b) {
        b.setSArotAngle(0.5);
        return true;
    });
    orvo::PointingBlock free(kinds['O'].get(), S, S + 100, nullptr);
    orvo::PointingBlock fixed(kinds['P'].get(), S, S + 100, nullptr);
    orvo::PointingBlock slew(S, S + 100);
    // The identity attitude keeps spacecraft and inertial axes aligned, and it is the same for all
    // three entries, so their optimal rotations must agree.
    double q[4] = {0.0, 0.0, 0.0, 1.0};

    AttitudeData_s optimal;
    optimal.pointingBlock = &free;
    handler->updateSolarArraysParams(q, S, optimal);
    EXPECT_FALSE(optimal.isSArotFixed);
    EXPECT_EQ(optimal.saRotAngle, optimal.saOptRotAngle);
    EXPECT_TRUE(optimal.isSAOptRotValid);

    AttitudeData_s data;
    data.pointingBlock = &fixed;
    handler->updateSolarArraysParams(q, S, data);
    EXPECT_TRUE(data.isSArotFixed);
    EXPECT_EQ(data.saFixRotAngle, 0.5);
    EXPECT_EQ(data.saRotAngle, 0.5);
    // A fixed rotation replaces the applied angle only; the optimum is still worked out and equals
    // that of the free block.
    EXPECT_EQ(data.saOptRotAngle, optimal.saOptRotAngle);
    EXPECT_EQ(data.saSunOptAngle, optimal.saSunOptAngle);

    // The record of the fixed block is used again on purpose: the slew must clear the flag and the
    // 0.5 left in it and go back to the optimal rotation.
    data.pointingBlock = &slew;
    handler->updateSolarArraysParams(q, S, data);
    EXPECT_FALSE(data.isSArotFixed);
    EXPECT_EQ(data.saFixRotAngle, 0.0);
    EXPECT_EQ(data.saRotAngle, optimal.saOptRotAngle);
    EXPECT_EQ(takeMessages(), Texts{});
}

TEST_F(TimelineUpdateTest, EntryNamingItsBlockTakesTheFixedRotationOfThatBlock)
{
    auto fixed = block();
    fixed->setSArotAngle(0.5);
    addNamed("FIX", *fixed);
    // The entry holds only a name and no definition of its own, so the step must resolve the name
    // before it can find the fixed rotation.
    orvo::PointingBlock named("FIX", S, S + 500, nullptr);
    ASSERT_TRUE(handler->appendPointingBlock(named));
    Access::layStepProfiles(*handler, {{AttitudeProfileList::TIMELINE_ENTRY_PART, AttitudeProfileList::POINTING, 0, S,
                                        S + 500, {0.0, 0.0, 0.0, 1.0}}});
    AttitudeData_s data;
    ASSERT_TRUE(step(S + 50, data)) << testing::PrintToString(takeMessages());
    EXPECT_TRUE(data.isSArotFixed);
    EXPECT_EQ(data.saRotAngle, 0.5);
}

TEST_F(TimelineUpdateTest, WithoutTheSunOnlyTheFixedRotationRemains)
{
    ASSERT_TRUE(handler->notifyEnvironmentInitialised());
    define('P', [](Block& b) {
        b.setSArotAngle(0.5);
        return true;
    });
    orvo::PointingBlock free(kinds['O'].get(), S, S + 100, nullptr);
    orvo::PointingBlock fixed(kinds['P'].get(), S, S + 100, nullptr);
    // Makes each later position request fail, after the environment was announced as ready, so the
    // failure arises inside the update itself.
    environment.failingOperations.insert("getObjectPosition");
    double q[4] = {0.0, 0.0, 0.0, 1.0};
    for (orvo::PointingBlock* entry : {&free, &fixed}) {
        AttitudeData_s data;
        data.pointingBlock = entry;
        // Values from an earlier step are imitated here. Without the Sun they must be reset and
        // not kept as if they were still current.
        data.saOptRotAngle = 1.0;
        data.saSunOptAngle = 1.0;
        data.saSunAngle = 1.0;
        data.isSAOptRotValid = true;
        handler->updateSolarArraysParams(q, S, data);
        EXPECT_EQ(data.saOptRotAngle, 0.0);
        EXPECT_EQ(data.saSunOptAngle, 0.0);
        EXPECT_EQ(data.saSunAngle, 0.0);
        EXPECT_FALSE(data.isSAOptRotValid);
        // A fixed rotation needs no Sun direction and survives the failure; the free block falls
        // back to zero.
        EXPECT_EQ(data.saRotAngle, entry == &fixed ? 0.5 : 0.0);
        const Texts messages = takeMessages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), tag('I', "Getting Earth position for SA orientation calculation"));
    }
    // A missing position is reported but does not latch the runtime error, so later messages of
    // the timeline are not silenced by it.
    EXPECT_FALSE(handler->getTimelineRuntimeError());
}

} // namespace
