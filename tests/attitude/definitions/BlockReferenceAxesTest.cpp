/*
 * Checks how a pointing block turns a phase-angle choice into a spacecraft and an inertial
 * reference axis, and from there into an attitude. A test sets the solar-array direction, builds a
 * block with one of the helpers and evaluates it at a time. It then turns spacecraft axes into the
 * inertial frame with the resulting quaternion, or reads the two axes directly, and compares them
 * with directions worked out from the analytic motions of spacecraft, target and Sun. Refusals are
 * checked through the shared message buffer, which takeMessages empties, so the place of that call
 * decides which messages a comparison sees. The later tests cover the yaw profile of a
 * power-optimised flip, the move of a derived phase angle to the nominal one, and the read-back of
 * a Sun-tracking roll.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BlockAttitudeRig.h"

using orvo::DirectionDefinition;

namespace {

// Sideways offset of the Sun per unit of distance that makes it appear 5 degrees off the X axis;
// setFlipGeometry scales both the Sun's start position and its speed with it.
const double TAN_5 = std::tan(5.0 * M_PI / 180.0);

// The expected values in the tests assume the geometry set here: solar array along spacecraft +X
// and, in the helpers, boresight along +Z. A test that needs another array direction or other
// motions changes them before it evaluates a block.
class BlockReferenceAxesTest : public BlockAttitudeRig {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so that the solar-array direction is set on top of it and
        // stays in force for the test body.
        BlockAttitudeRig::SetUp();
        setSolarArray(1.0, 0.0, 0.0);
    }

    // A value outside its limits leaves the solar-array direction undefined.
    void dropSolarArray()
    {
        // The record is taken from the current parameter and changed in one component, so its id
        // and type stay right and the refusal can come from the value alone.
        auto record = AttitudeServices::parameterValue(orvo::ConfigDefinitions::PID_AG_SOLARARRAYSDIR,
                                                       orvo::ConfigDefinitions::PT_VEC3);
        record.value.vec3Value[0] = 2.0;
        EXPECT_FALSE(services.config->setParameterValue(&record));
        // The refused value must also remove the earlier one. If the old direction survived, the
        // tests for a missing parameter would evaluate normally.
        ASSERT_EQ(services.config->getParameterValue(orvo::ConfigDefinitions::PID_AG_SOLARARRAYSDIR), nullptr);
        // Discards what the refused setting reported, so that the caller compares its own messages
        // alone.
        takeMessages();
    }

    // Boresight +Z, the inertial target, power optimised.
    std::unique_ptr<Block> powerOptimisedBlock(bool yDir, double sunAngle, const Vector& target) const
    {
        // The setters are checked with EXPECT because the fatal ASSERT macros need a function that
        // returns void, and this one hands the block to its caller.
        auto block = std::make_unique<Block>(registry());
        EXPECT_TRUE(block->setBoresight(spacecraftAxis(0.0, 0.0, 1.0), false));
        EXPECT_TRUE(block->setInertialPointing(inertialAxis(target[0], target[1], target[2])));
        EXPECT_TRUE(block->setPhaseAnglePowOpt(yDir, sunAngle, Block::YDIR_FIXED, false));
        EXPECT_TRUE(block->setHGARequest(Block::HGA_TRACK, false));
        return block;
    }

    // Serves as the independent reference for the Sun angle: it comes from the analytic positions,
    // not from the block under test.
    Vector sunDirection(double t) const
    {
        return between(positionOf(AnalyticEnvironment::SC, t), positionOf(AnalyticEnvironment::SUN, t));
    }

    // The result is in degrees, as it is compared directly with Sun angles such as 90 or 60.
    static double angleBetween(const Vector& a, const Vector& b)
    {
        return orvo::MathUtils::computeAngle(a.data(), b.data());
    }

    // Position cross velocity, scaled to unit length. The position is taken at t, while the
    // velocity is the stored one, whatever t is.
    Vector orbitNormal(double t) const
    {
        const double* velocity = environment.motions[AnalyticEnvironment::SC].velocity;
        return unit(cross(positionOf(AnalyticEnvironment::SC, t), {velocity[0], velocity[1], velocity[2]}));
    }

    // Copies both directions into the result, so callers may pass temporaries. The turn angle
    // keeps its default.
    static Block::PhaseAngle_s alignPhaseAngle(const DirectionDefinition& spacecraft,
                                               const DirectionDefinition& inertial)
    {
        Block::PhaseAngle_s phaseAngle;
        phaseAngle.type = Block::ALIGN_SC_AXIS;
        phaseAngle.spacecraftAxis = std::make_unique<DirectionDefinition>(spacecraft);
        phaseAngle.inertialAxis = std::make_unique<DirectionDefinition>(inertial);
        return phaseAngle;
    }

    // The reference axes of the phase angle on an evaluated block, boresight +Z, target +X.
    bool axesOf(const Block::PhaseAngle_s& phaseAngle, double t, double refTime, Vector& scRef, Vector& inRef,
                const double (&bore)[3] = {0.0, 0.0, 1.0})
    {
        static const double target[3] = {1.0, 0.0, 0.0};
        double sc[3];
        double in[3];
        // The phase angle goes in as an argument and not through the block's setters. This lets a
        // test present combinations such as a FLIP without a flip type and see how the evaluation
        // itself answers. The boresight is also an argument, which the refusal cases use to tilt
        // it.
        const bool answer = completeBlock()->getPhaseAngleAxes(t, refTime, bore, target, phaseAngle, false, sc, in);
        scRef = {sc[0], sc[1], sc[2]};
        inRef = {in[0], in[1], in[2]};
        return answer;
    }

    // The spacecraft and the target body at 10000 km below it move together along +X; the Sun
    // stays far along -X, crossing the X axis while a flip window is open from 1100 to 1300:
    // seen from the spacecraft it is 5 degrees to +Y at the start and 5 degrees to -Y at the
    // end. The yaw about the nadir of the power-optimised attitude so goes from -175 to +175
    // degrees through 180.
    void setFlipGeometry()
    {
        // Spacecraft, target and Sun share the X speed of 7.0e3, so the nadir stays exactly -Z and
        // the Sun stays 1.0e11 behind in X. Only the Sun's Y offset changes: it is TAN_5 * (1.2e12
        // - 1.0e9 * t), which gives +TAN_5 * 1.0e11 at 1100, zero at 1200 and -TAN_5 * 1.0e11 at
        // 1300.
        environment.motions[AnalyticEnvironment::SC] = {{0.0, 0.0, 0.0}, {7.0e3, 0.0, 0.0}, {0.0, 0.0, 0.0}};
        environment.motions[AnalyticEnvironment::TARGET] = {{0.0, 0.0, -1.0e7}, {7.0e3, 0.0, 0.0}, {0.0, 0.0, 0.0}};
        environment.motions[AnalyticEnvironment::SUN] = {
            {-1.0e11, TAN_5 * (1.0e11 + 1.1e12), 0.0}, {7.0e3, -1.0e9 * TAN_5, 0.0}, {0.0, 0.0, 0.0}};
        // Strong enough for the 10 degree turn of this geometry in 200 seconds; the tests of a
        // refused flip lower it afterwards.
        setFlipAcceleration(0.01);
    }

    // Tracking the target body, power optimised (yDir false, Sun angle 90) with one flip from
    // 100 to 300 after the phase-angle reference time of the entry.
    std::unique_ptr<Block> flipBlock() const
    {
        auto block = std::make_unique<Block>(registry());
        EXPECT_TRUE(block->setBoresight(spacecraftAxis(0.0, 0.0, 1.0), false));
        EXPECT_TRUE(block->setTrackPointing(objectPosition(AnalyticEnvironment::TARGET)));
        EXPECT_TRUE(block->setPhaseAnglePowOpt(false, 90.0, Block::YDIR_FIXED, false));
        const double start = 100.0;
        const double duration = 200.0;
        // The count of 1 goes with the two pointers, which here lead to single values. With the
        // reference time of 1000 from flipRefTimes the window runs from 1000 + 100 = 1100 to 1100
        // + 200 = 1300.
        EXPECT_TRUE(block->setPhaseAngleFlipPowOpt(spacecraftAxis(0.0, 0.0, -1.0), 1, &start, &duration, false));
        EXPECT_TRUE(block->setHGARequest(Block::HGA_TRACK, false));
        return block;
    }

    // Evaluating a flipBlock needs this reference time, since the flip start is relative to it.
    // Another value would move the window away from the Sun crossing that setFlipGeometry places
    // at 1200.
    static Block::ReferenceTime_s flipRefTimes()
    {
        Block::ReferenceTime_s refTimes;
        refTimes.phaseAngleRefTime = 1000.0;
        return refTimes;
    }

    // The yaw of the solar array about the nadir (-Z), from the along-track axis (+Y).
    static double yawAt(Block& block, double t)
    {
        // Starts as NaN so that a failed evaluation cannot pass as a plausible yaw: comparisons
        // with NaN fail.
        double q[4] = {NAN, NAN, NAN, NAN};
        EXPECT_TRUE(attitudeAt(block, t, q, flipRefTimes())) << t;
        Vector solarArray = inertialOf(q, {1.0, 0.0, 0.0});
        Vector axis = {0.0, 1.0, 0.0};
        const double nadir[3] = {0.0, 0.0, -1.0};
        // The angle is signed about the nadir and jumps between -180 and +180 degrees. A turn
        // through 180 therefore changes sign, which callers have to allow for near that value.
        return orvo::MathUtils::relAngle(axis.data(), solarArray.data(), nadir);
    }

    // The power-optimised yaw that the flip profile starts and ends with.
    double nadirYaw(Block& block, double t)
    {
        static const double bore[3] = {0.0, 0.0, 1.0};
        static const double axis[3] = {0.0, 1.0, 0.0};
        double yaw = NAN;
        // The Sun angle of 90 and the first false repeat the settings of flipBlock, so the result
        // is comparable with yawAt. The flip plays no part here, which allows sampling inside and
        // beyond the window.
        EXPECT_TRUE(block.getNadirPOYawAngle(t, bore, axis, 90.0, false, false, false, yaw)) << t;
        return yaw;
    }
};

TEST_F(BlockReferenceAxesTest, PowerOptimisedTurnsTheSolarArrayToTheSunAngle)
{
    const double t = 1000.0;
    for (bool yDir : {true, false}) {
        // With the array at right angles to the boresight, its angle to the Sun can go down to the
        // Sun's distance from the plane normal to the target. The value 10 is therefore reachable
        // only while the Sun lies between 80 and 100 degrees from the target, which holds at this
        // time.
        for (double sunAngle : {90.0, 60.0, 120.0, 10.0}) {
            auto block = powerOptimisedBlock(yDir, sunAngle, {1.0, 0.0, 0.0});
            double q[4];
            ASSERT_TRUE(attitudeAt(*block, t, q)) << services.dump();
            // The boresight must stay on the target whichever Sun angle is asked for: the phase
            // angle may turn the spacecraft about that line and nothing else.
            expectNear(inertialOf(q, {0.0, 0.0, 1.0}), {1.0, 0.0, 0.0}, 1e-15, "boresight");
            EXPECT_NEAR(angleBetween(inertialOf(q, {1.0, 0.0, 0.0}), sunDirection(t)), sunAngle, 1e-9)
                << yDir << " " << sunAngle;
        }
    }
    // The two solutions of a Sun angle of 90: the Sun direction turned by +90 or -90 about the
    // target.
    auto block = completeBlock();
    const double bore[3] = {0.0, 0.0, 1.0};
    const double target[3] = {1.0, 0.0, 0.0};
    for (bool yDir : {true, false}) {
        double saDir[3];
        double sunDir[3];
        // Both outputs start with values that differ from the expected ones, so the checks below
        // show that the call has written them.
        double angle = 0.0;
        bool reachable = false;
        ASSERT_TRUE(block->getNadirPOAxes(t, bore, target, 90.0, yDir, saDir, sunDir, angle, reachable));
        EXPECT_TRUE(reachable);
        EXPECT_NEAR(angle, yDir ? 90.0 : -90.0, 1e-9);
        // A tolerance of zero: the solar-array direction must come back exactly as configured.
        expectNear({saDir[0], saDir[1], saDir[2]}, {1.0, 0.0, 0.0}, 0.0, "solar array");
        expectNear({sunDir[0], sunDir[1], sunDir[2]}, sunDirection(t), 1e-15, "Sun");
    }
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockReferenceAxesTest, AnUnreachableSunAngleWarnsOnceAndUsesTheClosestAngle)
{
    // The solar array 45 degrees from the boresight cannot face the Sun at 90 degrees from
    // the target.
    setSolarArray(1.0, 0.0, 1.0);
    // A Sun angle of 0 asks for the array to point at the Sun. The array stays on a cone of 45
    // degrees around the target while the Sun is about 90 degrees away, so the nearest it can get
    // is about 90 - 45 = 45 degrees.
    auto block = powerOptimisedBlock(true, 0.0, {1.0, 0.0, 0.0});
    block->setFileAndLineTrace("blocks.xml", 7);
    const Texts warning = {tagged('W', "Impossible to reach power optimised for given angle w.r.t. Sun"),
                           tagged('I', "Closest phase angle possible will be used for pointing block")};
    double q[4];
    ASSERT_TRUE(attitudeAt(*block, 1000.0, q));
    // Looked up before takeMessages, which empties the buffer. The text comparison does not cover
    // the time and file of a message, so they are checked on the record itself.
    const orvo::MessageDefinitions::Message_s* info = services.messages->getBufferedMessage(1);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->hasTime);
    EXPECT_EQ(info->time, 1000.0);
    EXPECT_EQ(info->fileTrace, "blocks.xml");
    EXPECT_EQ(takeMessages(), warning);
    // The array direction is used here at unit length. The wide tolerance leaves room for a Sun
    // that is not exactly 90 degrees from the target.
    EXPECT_NEAR(angleBetween(inertialOf(q, {std::sqrt(0.5), 0.0, std::sqrt(0.5)}), sunDirection(1000.0)), 45.0, 1e-2);

    // Still unreachable, but the block remembers that it has warned, so a long run of evaluations
    // does not fill the buffer.
    ASSERT_TRUE(attitudeAt(*block, 1010.0, q));
    EXPECT_EQ(takeMessages(), Texts());
    // A reachable call clears the flag: the next unreachable one warns again.
    ASSERT_TRUE(block->setPhaseAnglePowOpt(true, 90.0, Block::YDIR_FIXED, false));
    ASSERT_TRUE(attitudeAt(*block, 1020.0, q));
    ASSERT_TRUE(block->setPhaseAnglePowOpt(true, 0.0, Block::YDIR_FIXED, false));
    ASSERT_TRUE(attitudeAt(*block, 1030.0, q));
    EXPECT_EQ(takeMessages(), warning);

    // The closest solution: no turn of the Sun direction.
    const double bore[3] = {0.0, 0.0, 1.0};
    const double target[3] = {1.0, 0.0, 0.0};
    double saDir[3];
    double sunDir[3];
    // Start values opposite to the expected ones, so that an output left unwritten is noticed.
    double angle = 1.0;
    bool reachable = true;
    ASSERT_TRUE(block->getNadirPOAxes(1000.0, bore, target, 0.0, true, saDir, sunDir, angle, reachable));
    EXPECT_FALSE(reachable);
    EXPECT_EQ(angle, 0.0);

    // Nominal and derived phase angles both unreachable: one warning for the run.
    auto both = powerOptimisedBlock(true, 0.0, {1.0, 0.0, 0.0});
    // The derived phase angle is given the same impossible Sun angle. Both evaluations share one
    // warned state on the block, hence a single warning over three times.
    ASSERT_TRUE(both->setDerPhaAngPowOpt(false, 0.0, Block::YDIR_FIXED, false));
    for (double t : {1000.0, 1010.0, 1020.0}) {
        ASSERT_TRUE(attitudeAt(*both, t, q));
    }
    EXPECT_EQ(takeMessages(), warning);
}

TEST_F(BlockReferenceAxesTest, AnInvertedAlignAxisTurnsTheInertialAxisTheOtherWay)
{
    auto normal = alignedBlock(0.0, 1.0, 0.0);
    ASSERT_TRUE(normal->setPhaseAngleAlignAxis(spacecraftAxis(1.0, 0.0, 0.0), inertialAxis(0.0, 0.0, 1.0), 30.0, false));
    auto inverted = alignedBlock(0.0, 1.0, 0.0);
    ASSERT_TRUE(inverted->setPhaseAngleAlignAxisInverted(spacecraftAxis(1.0, 0.0, 0.0), inertialAxis(0.0, 0.0, 1.0),
                                                         30.0, false));
    double q[4];
    ASSERT_TRUE(attitudeAt(*normal, 100.0, q));
    // The turn is about the target +Y: inertial +Z turned by +30 degrees becomes (sin 30, 0, cos
    // 30) = (0.5, 0, 0.866). The inverted form turns by -30 and changes the sign of X alone.
    expectNear(inertialOf(q, {1.0, 0.0, 0.0}), {0.5, 0.0, std::sqrt(0.75)}, 1e-15, "turned by +30");
    ASSERT_TRUE(attitudeAt(*inverted, 100.0, q));
    expectNear(inertialOf(q, {1.0, 0.0, 0.0}), {-0.5, 0.0, std::sqrt(0.75)}, 1e-15, "turned by -30");
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockReferenceAxesTest, FixedPowerOptimisedAlignsTheSolarArrayWithTheNormalAtTheReferenceTime)
{
    auto block = powerOptimisedBlock(true, 90.0, {1.0, 0.0, 0.0});
    // The second value, 50, is added to the phase-angle reference time: 3000 + 50 = 3050 is the
    // moment whose geometry fixes the array.
    ASSERT_TRUE(block->setPhaseAngleFixedPowOpt(100.0, 50.0, false));
    Block::ReferenceTime_s refTimes;
    refTimes.phaseAngleRefTime = 3000.0;
    double q[4];
    // Evaluated well after 3050 on purpose. If the axes followed the evaluation time, the result
    // would match the geometry at 5000 and not that at 3050.
    ASSERT_TRUE(attitudeAt(*block, 5000.0, q, refTimes)) << services.dump();
    const Vector spacecraft = positionOf(AnalyticEnvironment::SC, 3050.0);
    const Vector normal = cross(between(spacecraft, positionOf(AnalyticEnvironment::TARGET, 3050.0)),
                                between(spacecraft, positionOf(AnalyticEnvironment::SUN, 3050.0)));
    // The normal of the plane through spacecraft, target and Sun need not be at right angles to
    // the boresight on +X, so its part across the boresight is what the array can reach.
    expectNear(inertialOf(q, {1.0, 0.0, 0.0}), perpendicular(normal, {1.0, 0.0, 0.0}), 1e-12, "solar array");
    EXPECT_TRUE(takeMessages().empty());

    // The same block without reference times: the fixed moment cannot be formed, so the evaluation
    // is refused. The messages run from the cause outwards to the calling steps.
    EXPECT_FALSE(attitudeAt(*block, 5000.0, q));
    EXPECT_EQ(takeMessages(), (Texts{tagged('E', "No reference time defined for FIXED POWER OPTIMISED phase angle"),
                                     tagged('I', "Getting reference axes for attitude generation"),
                                     tagged('I', "Getting phase angle reference directions for INERTIAL pointing mode")}));
}

TEST_F(BlockReferenceAxesTest, AFlipTurnsTheSolarArrayAboutTheBoresightSmoothly)
{
    struct Case {
        Block::FlipType_e type;
        double dt;
        double angle;
    };
    // The turn follows 180 * (3s^2 - 2s^3), with s the elapsed share of the duration, so it starts
    // and ends at zero rate. For dt = 25 of 100, s = 0.25 gives 0.1875 - 0.03125 = 0.15625, and
    // 180 * 0.15625 = 28.125. Before the start and after the end the angle is held. The PY types
    // go from 0 to 180 degrees in size, the MY types from 180 back to 0.
    const std::vector<Case> cases = {
        {Block::PY_POS, -10.0, 0.0},  {Block::PY_POS, 0.0, 0.0},     {Block::PY_POS, 25.0, -28.125},
        {Block::PY_POS, 50.0, -90.0}, {Block::PY_POS, 100.0, -180.0}, {Block::PY_POS, 150.0, -180.0},
        {Block::PY_NEG, 50.0, 90.0},  {Block::MY_POS, 0.0, 180.0},    {Block::MY_POS, 50.0, 90.0},
        {Block::MY_POS, 150.0, 0.0},  {Block::MY_NEG, 0.0, -180.0},   {Block::MY_NEG, 50.0, -90.0},
    };
    Block::PhaseAngle_s flip;
    flip.type = Block::FLIP;
    flip.flipDuration = 100.0;
    for (const Case& turn : cases) {
        flip.flipType = turn.type;
        Vector scRef;
        Vector inRef;
        ASSERT_TRUE(axesOf(flip, 1000.0 + turn.dt, 1000.0, scRef, inRef)) << services.dump();
        const std::string name = std::to_string(turn.type) + " at " + std::to_string(turn.dt);
        // The turn is applied to the spacecraft axis: +X is turned about the boresight by the
        // angle, so -90 gives spacecraft -Y.
        expectNear(scRef, {std::cos(turn.angle * DEG), std::sin(turn.angle * DEG), 0.0}, 1e-15, name);
        // The orbit normal is that of the evaluation time, not of the reference time, so the
        // inertial axis follows the orbit during the flip.
        expectNear(inRef, orbitNormal(1000.0 + turn.dt), 1e-15, name);
    }

    // Through the block: half-way through a PY_POS flip that starts at the entry's reference
    // time, spacecraft -Y is brought next to the orbit normal.
    auto block = powerOptimisedBlock(true, 90.0, {1.0, 0.0, 0.0});
    ASSERT_TRUE(block->setPhaseAngleFlip(Block::PY_POS, 20.0, 100.0, false));
    Block::ReferenceTime_s refTimes;
    refTimes.phaseAngleRefTime = 1000.0;
    double q[4];
    ASSERT_TRUE(attitudeAt(*block, 1050.0, q, refTimes));
    // At 1050 half of the 100 seconds have passed and the angle is -90, which selects -Y. The
    // boresight is held on +X, so the axis can meet just the part of the orbit normal across it.
    expectNear(inertialOf(q, {0.0, -1.0, 0.0}), perpendicular(orbitNormal(1050.0), {1.0, 0.0, 0.0}), 1e-15,
               "spacecraft -Y");
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockReferenceAxesTest, RefusedPhaseAnglesAndDegenerateAxesAreReported)
{
    Block::PhaseAngle_s flip;
    flip.type = Block::FLIP;
    flip.flipType = Block::PY_POS;
    flip.flipDuration = 100.0;
    Block::PhaseAngle_s untyped;
    untyped.flipType = Block::UNDEFINED_FLIP;
    // Copied after the flip has been filled in, so that it differs from the valid one in its flip
    // type alone.
    Block::PhaseAngle_s noFlipType = flip;
    noFlipType.flipType = Block::UNDEFINED_FLIP;
    const Block::PhaseAngle_s boresightAxis =
        alignPhaseAngle(spacecraftAxis(0.0, 0.0, 1.0), inertialAxis(0.0, 0.0, 1.0));
    const Block::PhaseAngle_s targetAxis = alignPhaseAngle(spacecraftAxis(1.0, 0.0, 0.0), inertialAxis(1.0, 0.0, 0.0));
    struct Case {
        const char* name;
        // Held by reference, so the phase angles above must outlive the table of cases.
        const Block::PhaseAngle_s& phaseAngle;
        double refTime;
        double boreX;
        Texts messages;
    };
    const std::vector<Case> cases = {
        {"FLIP without reference time", flip, 0.0, 0.0,
         {tagged('E', "No reference time defined for FLIP phase angle"),
          tagged('I', "Getting reference axes for attitude generation")}},
        // Not exactly orthogonal to the solar array.
        {"FLIP boresight", flip, 1000.0, 1e-17,
         {tagged('E', "Invalid boresight direction not orthogonal to Solar Array axis")}},
        {"FLIP type", noFlipType, 1000.0, 0.0, {tagged('F', "Unsupported flip type for attitude generation")}},
        {"no type", untyped, 1000.0, 0.0, {tagged('F', "Unsupported phase angle condition for attitude generation")}},
        {"spacecraft axis along the boresight", boresightAxis, 0.0, 0.0,
         {tagged('E', "Invalid spacecraft reference axis for phase angle aligned with boresight axis")}},
        {"inertial axis along the target", targetAxis, 0.0, 0.0,
         {tagged('E', "Invalid inertial reference axis for phase angle aligned with target axis")}},
    };
    for (const Case& refused : cases) {
        Vector scRef;
        Vector inRef;
        takeMessages();
        EXPECT_FALSE(axesOf(refused.phaseAngle, 1050.0, refused.refTime, scRef, inRef, {refused.boreX, 0.0, 1.0}))
            << refused.name;
        EXPECT_EQ(takeMessages(), refused.messages) << refused.name;
    }
    // Only exact alignment fails: an axis opposite to the boresight passes.
    Vector scRef;
    Vector inRef;
    EXPECT_TRUE(axesOf(alignPhaseAngle(spacecraftAxis(0.0, 0.0, -1.0), inertialAxis(0.0, 0.0, 1.0)), 1050.0, 0.0,
                       scRef, inRef));
}

TEST_F(BlockReferenceAxesTest, EveryUserOfTheSolarArrayDirectionNeedsTheParameter)
{
    dropSolarArray();
    const Texts missing = {tagged('F', "Cannot get configuration parameter AG_SOLARARRAYSDIR")};
    // Flip type, duration and reference time are valid for each type, so the missing parameter is
    // the one reason left to refuse. The same message for FLIP_PO, which has no flip windows here,
    // shows that the parameter is read before they matter.
    for (Block::AngleType_e type : {Block::POWER_OPTIMISED, Block::FIXED_PO, Block::FLIP, Block::FLIP_PO}) {
        Block::PhaseAngle_s phaseAngle;
        phaseAngle.type = type;
        phaseAngle.flipType = Block::PY_POS;
        phaseAngle.flipDuration = 100.0;
        Vector scRef;
        Vector inRef;
        takeMessages();
        EXPECT_FALSE(axesOf(phaseAngle, 1050.0, 1000.0, scRef, inRef)) << type;
        EXPECT_EQ(takeMessages(), missing) << type;
    }
    // GSEP pointing needs the array direction too, although no phase angle is set, so it is
    // evaluated as a whole block.
    Block gsep(registry());
    ASSERT_TRUE(gsep.setBoresight(spacecraftAxis(0.0, 0.0, 1.0), false));
    ASSERT_TRUE(gsep.setGSEPPointing(true, true, true));
    ASSERT_TRUE(gsep.setHGARequest(Block::HGA_TRACK, false));
    double q[4];
    EXPECT_FALSE(attitudeAt(gsep, 1000.0, q));
    EXPECT_EQ(takeMessages(), missing);
}

TEST_F(BlockReferenceAxesTest, AFlipPowerOptimisedYawTakesTheShortWayAndEndsAtTheEndYawAndRate)
{
    setFlipGeometry();
    auto block = flipBlock();
    // Yaw change 350 degrees taken as -10.
    EXPECT_NEAR(nadirYaw(*block, 1100.0), -175.0, 1e-9);
    EXPECT_NEAR(nadirYaw(*block, 1300.0), 175.0, 1e-9);

    // Counted before the first evaluation inside the window; counting later would miss the read
    // that builds the profile.
    const int velocityReads = environment.callCount("getObjectVelocity");
    const double middle = yawAt(*block, 1200.0);
    // Half-way the yaw is close to 180 with either sign, hence the absolute value. The long way of
    // 350 degrees would pass near 0 instead.
    EXPECT_GT(std::fabs(middle), 178.0);
    yawAt(*block, 1250.0);
    // The profile is built once in the window: one velocity read, at its centre.
    EXPECT_EQ(environment.callCount("getObjectVelocity"), velocityReads + 1);

    // The yaw joins the power-optimised one at both ends, with its rate at the end.
    EXPECT_NEAR(yawAt(*block, 1100.0), -175.0, 1e-9);
    // The yaw drifts by about 0.05 degrees per second, so 0.001 seconds account for about 5e-5
    // degrees, below the tolerance.
    EXPECT_NEAR(yawAt(*block, 1099.999), yawAt(*block, 1100.0), 1e-4);
    // Just before the end, because 1300 itself already counts as outside the window and would be
    // plain power optimised.
    EXPECT_NEAR(yawAt(*block, 1300.0 - 1e-6), 175.0, 1e-6);
    // A central difference over two seconds of the yaw without the flip. The expected rate is
    // about -0.0497 degrees per second, slightly slower than the mean of -10 / 200 = -0.05.
    const double endRate = 0.5 * (nadirYaw(*block, 1301.0) - nadirYaw(*block, 1299.0));
    // Both samples lie inside the window, so the slope is that of the profile and not of the
    // power-optimised yaw after it.
    EXPECT_NEAR((yawAt(*block, 1300.0 - 1e-5) - yawAt(*block, 1300.0 - 2e-5)) / 1e-5, endRate, 1e-6);
    EXPECT_LT(endRate, -0.04);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockReferenceAxesTest, AFlipThatTheAccelerationCannotMakeIsRefusedAndBuiltAgainLater)
{
    setFlipGeometry();
    auto block = flipBlock();
    double q[4] = {7.0, 7.0, 7.0, 7.0};
    // Too weak to gain the little rate that the turn needs beyond the end rates.
    setFlipAcceleration(1e-7);
    EXPECT_FALSE(attitudeAt(*block, 1200.0, q, flipRefTimes()));
    EXPECT_EQ(takeMessages(), (Texts{tagged('E', "Invalid flip profile for FLIP POWER OPTIMISED phase angle"),
                                     tagged('I', "Getting phase angle reference directions for TRACK pointing mode")}));
    // The start value is still there: a refused evaluation leaves the caller's quaternion alone.
    EXPECT_EQ(q[0], 7.0);
    setFlipAcceleration(0.01);
    // The same block succeeds once the acceleration suffices, so a refused profile must not be
    // kept as if it had been built.
    ASSERT_TRUE(attitudeAt(*block, 1200.0, q, flipRefTimes()));
    EXPECT_TRUE(std::isfinite(q[0]) && std::isfinite(q[3]));

    // Without a track target there is no nadir to turn about.
    auto inertial = flipBlock();
    // The inertial direction equals the nadir of this geometry, so the pointing itself is the same
    // and just the missing track target can cause the refusal.
    ASSERT_TRUE(inertial->setInertialPointing(inertialAxis(0.0, 0.0, -1.0)));
    EXPECT_FALSE(attitudeAt(*inertial, 1200.0, q, flipRefTimes()));
    Texts expected = refusal("Cannot get track target direction", "Track target has not been defined");
    expected.push_back(tagged('I', "Getting nadir direction at flip center in a FLIP POWER OPTIMISED"));
    expected.push_back(tagged('I', "Getting phase angle reference directions for INERTIAL pointing mode"));
    EXPECT_EQ(takeMessages(), expected);

    // No acceleration: outside the window the phase angle is power optimised all the same.
    setFlipAcceleration(0.0);
    // A new block, because one that has already built its profile might not ask for the
    // acceleration again.
    auto unset = flipBlock();
    takeMessages();
    EXPECT_FALSE(attitudeAt(*unset, 1200.0, q, flipRefTimes()));
    EXPECT_EQ(takeMessages().front(), tagged('F', "Cannot get configuration parameter AC_FLIPACCELERATION"));
    EXPECT_TRUE(attitudeAt(*unset, 1050.0, q, flipRefTimes()));
    // The end of the window is exclusive: 1300 evaluates without the acceleration, while 1200 does
    // not.
    EXPECT_TRUE(attitudeAt(*unset, 1300.0, q, flipRefTimes()));
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockReferenceAxesTest, AFlipProfileReachesTheEndYawAndRateInEachOfItsShapes)
{
    struct Case {
        const char* name;
        double change;
        double startRate;
        double endRate;
        double firstAcceleration;
        double lastAcceleration;
    };
    // For the first case both phases last t with 0.1 * t * (100 - t) = 20, so t is about 2.04 and
    // the coast runs at about 0.204. For the fast start the coast rate w follows from 5 + 90 * w =
    // 20: w = 1/6, reached after 8.33 seconds, with the last 1.67 seconds used to stop.
    const double a = 0.1;
    const std::vector<Case> cases = {
        {"accelerate, coast, decelerate", 20.0, 0.0, 0.0, a, -a},
        {"decelerate from a fast start", 20.0, 1.0, 0.0, -a, -a},
        {"accelerate towards a fast end", 20.0, 0.0, 1.0, a, a},
        {"turning backwards", -20.0, 0.0, 0.0, -a, a},
        {"decelerate backwards", -20.0, -1.0, 0.0, a, a},
    };
    for (const Case& shape : cases) {
        // The empty braces zero the whole structure first, so fields that the case does not set
        // hold no leftover values.
        Block::FlipProfile_s profile{};
        profile.duration = 100.0;
        profile.startYawAngle = 30.0;
        profile.yawChange = shape.change;
        profile.startYawRate = shape.startRate;
        profile.endYawRate = shape.endRate;
        ASSERT_TRUE(Block::solveFlipProfile(profile, a)) << shape.name;
        // Exact comparison is possible because the solver picks plus or minus the given
        // acceleration; the phase durations are what it adapts.
        EXPECT_EQ(profile.firstAcceleration, shape.firstAcceleration) << shape.name;
        EXPECT_EQ(profile.lastAcceleration, shape.lastAcceleration) << shape.name;
        const double first = profile.firstPhaseDuration;
        const double last = profile.lastPhaseDuration;
        EXPECT_GE(first, 0.0) << shape.name;
        EXPECT_GE(last, 0.0) << shape.name;
        // The rest of the 100 seconds is the coast at constant rate, which must not become
        // negative.
        EXPECT_LE(first + last, 100.0) << shape.name;

        auto yaw = [&profile](double time) { return Block::getFlipProfileYaw(profile, time); };
        const double h = 1e-6;
        EXPECT_EQ(yaw(0.0), 30.0) << shape.name;
        EXPECT_NEAR(yaw(100.0), 30.0 + shape.change, 1e-9) << shape.name;
        // One-sided differences that stay inside the profile. With an acceleration of 0.1 the rate
        // error over 1e-6 seconds is about 5e-8, well below the tolerance.
        EXPECT_NEAR((yaw(h) - yaw(0.0)) / h, shape.startRate, 1e-6) << shape.name;
        EXPECT_NEAR((yaw(100.0) - yaw(100.0 - h)) / h, shape.endRate, 1e-6) << shape.name;
        // No jump where the phases meet.
        for (double border : {first, 100.0 - last}) {
            // The two samples are 2e-6 seconds apart and the rate is at most 1, so a continuous
            // yaw differs by no more than 2e-6.
            EXPECT_NEAR(yaw(border + h), yaw(border - h), 1e-5) << shape.name << " at " << border;
        }
    }

    // A negative square root, and a zero divisor, leave no profile.
    Block::FlipProfile_s weak{};
    weak.duration = 100.0;
    weak.yawChange = 20.0;
    // From rest to rest in 100 seconds, 0.001 can turn at most 0.001 * 50 * 50 = 2.5, far from 20.
    EXPECT_FALSE(Block::solveFlipProfile(weak, 0.001));
    Block::FlipProfile_s blocked{};
    blocked.duration = 100.0;
    blocked.yawChange = 20.0;
    // Stopping from a rate of 10 at 0.1 takes 10 / 0.1 = 100 seconds, the entire duration. No
    // coast is left to adjust, and the turn would be 500 instead of 20.
    blocked.startYawRate = 10.0;
    EXPECT_FALSE(Block::solveFlipProfile(blocked, a));
}

TEST_F(BlockReferenceAxesTest, ADerivedPhaseAngleWithoutOffsetsBecomesTheNominalOne)
{
    auto block = alignedBlock(1.0, 0.0, 0.0);
    ASSERT_TRUE(block->setDerPhaAngPowOpt(false, 60.0, Block::YDIR_FIXED, false));
    // Without offsets the derived phase angle replaces the alignment that the block started with,
    // and the input flags move along with it.
    block->rationalisePhaseAngles();
    Block::AngleType_e nominal = Block::UNDEFINED_ANGLE;
    Block::AngleType_e derived = Block::POWER_OPTIMISED;
    ASSERT_TRUE(block->getPhaseAngleType(nominal));
    ASSERT_TRUE(block->getDerPhaAngType(derived));
    EXPECT_EQ(nominal, Block::POWER_OPTIMISED);
    EXPECT_EQ(derived, Block::UNDEFINED_ANGLE);
    EXPECT_TRUE(block->getInputFlags().phaseAngleInInput);
    EXPECT_FALSE(block->getInputFlags().derivedPhaseAngleInInput);
    auto direct = powerOptimisedBlock(false, 60.0, {1.0, 0.0, 0.0});
    double q[4];
    double expected[4];
    ASSERT_TRUE(attitudeAt(*block, 100.0, q));
    ASSERT_TRUE(attitudeAt(*direct, 100.0, expected));
    for (int i = 0; i < 4; i++) {
        // Exact equality: the moved phase angle must behave as if it had been set as the nominal
        // one from the start.
        EXPECT_EQ(q[i], expected[i]) << i;
    }

    // With offsets nothing moves.
    auto offset = alignedBlock(1.0, 0.0, 0.0);
    ASSERT_TRUE(offset->setOffsetRefAxis(spacecraftAxis(1.0, 0.0, 0.0), false));
    ASSERT_TRUE(offset->setFixedOffsetAngles(5.0, 0.0));
    ASSERT_TRUE(offset->setDerPhaAngPowOpt(false, 60.0, Block::YDIR_FIXED, false));
    offset->rationalisePhaseAngles();
    // The two variables still hold the results of the first half, which differ from those expected
    // here, so a getter that wrote nothing would be noticed.
    ASSERT_TRUE(offset->getPhaseAngleType(nominal));
    ASSERT_TRUE(offset->getDerPhaAngType(derived));
    EXPECT_EQ(nominal, Block::ALIGN_SC_AXIS);
    EXPECT_EQ(derived, Block::POWER_OPTIMISED);
    EXPECT_EQ(takeMessages(), Texts());
}

TEST_F(BlockReferenceAxesTest, TheSunTrackingFixRollIsCopiedOut)
{
    auto block = completeBlock();
    DirectionDefinition spacecraft(registry());
    DirectionDefinition inertial(registry());
    double angle = 0.0;
    double deltaTime = 0.0;
    Block::TimeRef_e timeRef = Block::TIME_REF_NONE;
    double refValue = 0.0;
    Block::RefType_e refType = Block::REF_TYPE_NONE;
    // Refused while the phase angle is of another type. The outputs hold neutral values at this
    // point, which differ from those set below.
    EXPECT_FALSE(block->getSunTrackingFixRoll(spacecraft, inertial, angle, deltaTime, timeRef, refValue, refType));
    EXPECT_EQ(takeMessages(), refusal("Cannot get phase angle align SC axis parameters",
                                      "Phase angle type is not ALIGN_SC_AXIS"));

    DirectionDefinition spacecraftY = spacecraftAxis(0.0, 1.0, 0.0);
    DirectionDefinition inertialZ = inertialAxis(0.0, 0.0, 1.0);
    // Setting the roll also makes the phase angle readable as ALIGN_SC_AXIS, the type whose
    // absence caused the refusal above.
    ASSERT_TRUE(block->setSunTrackingFixRoll(spacecraftY, inertialZ, 15.0, 30.0, Block::BLOCK_CENTER, 2.5e5,
                                             Block::REF_HEIGHT));
    ASSERT_TRUE(block->getSunTrackingFixRoll(spacecraft, inertial, angle, deltaTime, timeRef, refValue, refType));
    bool equal = false;
    EXPECT_TRUE(spacecraft.checkIfEqual(spacecraftY, equal));
    EXPECT_TRUE(equal);
    // Reset so that the true left by the first comparison cannot stand in for the second;
    // checkIfEqual returns its success separately from the answer.
    equal = false;
    EXPECT_TRUE(inertial.checkIfEqual(inertialZ, equal));
    EXPECT_TRUE(equal);
    EXPECT_EQ(angle, 15.0);
    EXPECT_EQ(deltaTime, 30.0);
    EXPECT_EQ(timeRef, Block::BLOCK_CENTER);
    EXPECT_EQ(refValue, 2.5e5);
    EXPECT_EQ(refType, Block::REF_HEIGHT);
    EXPECT_TRUE(takeMessages().empty());
}

} // namespace
