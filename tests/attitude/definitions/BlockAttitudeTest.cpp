/*
 * Checks the attitude quaternions that pointing blocks compute over the analytic environment. A
 * test builds a block with a boresight, a pointing mode and a phase angle, asks for its attitude
 * at a time, and turns spacecraft axes into inertial ones to compare them with directions worked
 * out from the environment's positions. Reference times and entry time ranges are passed in by the
 * test, as they decide which moment a target, a pattern or a captured block is evaluated at.
 * Failures are provoked through the environment's failing times or incomplete definitions, then
 * checked through the messages and the untouched output quaternion.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BlockAttitudeRig.h"

using orvo::DirectionDefinition;
using orvo::PositionDefinition;
using orvo::SurfaceDefinition;

namespace {

// Adds the block builders and geometry helpers that several tests share. The builders put their
// expectations on the setters, so a refused setting shows up as a failure of the test that asked
// for the block.
class BlockAttitudeTest : public BlockAttitudeRig {
protected:
    void SetUp() override
    {
        // The rig must be set up first, because setSolarArray writes into its configuration. The
        // array along +X is perpendicular to the +Z boresight, which a phase angle tied to the
        // array needs; the GSEP test later overrides it to break this.
        BlockAttitudeRig::SetUp();
        setSolarArray(1.0, 0.0, 0.0);
    }

    SurfaceDefinition marsSphere() const
    {
        return sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 3.4e6);
    }

    // Boresight +Z, power optimised with the Sun at 90 degrees from the solar array (+X).
    std::unique_ptr<Block> powerOptimisedBlock() const
    {
        // No pointing mode is set here: the caller has to add one before asking for an attitude.
        auto block = std::make_unique<Block>(registry());
        EXPECT_TRUE(block->setBoresight(spacecraftAxis(0.0, 0.0, 1.0), false));
        EXPECT_TRUE(block->setPhaseAnglePowOpt(true, 90.0, Block::YDIR_FIXED, false));
        EXPECT_TRUE(block->setHGARequest(Block::HGA_TRACK, false));
        return block;
    }

    std::unique_ptr<Block> trackBlock() const
    {
        // The inertial target (1, 0, 0) is just what alignedBlock needs to be built; the track
        // pointing set next takes its place, while the boresight and the phase angle alignment
        // stay.
        auto block = alignedBlock(1.0, 0.0, 0.0);
        EXPECT_TRUE(block->setTrackPointing(objectPosition(AnalyticEnvironment::TARGET)));
        return block;
    }

    // Builds a block that takes its attitude from captured. With absolute true, captureTime is the
    // time at which captured is evaluated; otherwise it counts from the start of the entry's time
    // range. A null captured is accepted here and fails when the attitude is requested. The caller
    // keeps captured alive while the capture block is in use.
    std::unique_ptr<Block> captureOf(Block* captured, double captureTime, bool absolute) const
    {
        auto block = std::make_unique<Block>(registry());
        EXPECT_TRUE(block->setCapturePointing(captureTime, nullptr, absolute));
        EXPECT_TRUE(block->setCaptureBlockDef(captured, nullptr));
        return block;
    }

    // The quaternion of the block at t, NaN when it has none.
    static std::array<double, 4> quaternion(Block& block, double t, Block::ReferenceTime_s refTimes = {},
                                            Block::TimeTrange_s range = {})
    {
        // NaN compares unequal even to itself, so a quaternion that was not filled in cannot pass
        // a later equality check by accident.
        double q[4] = {NAN, NAN, NAN, NAN};
        EXPECT_TRUE(block.getAttitudeInert(t, q, refTimes, range)) << t;
        return {q[0], q[1], q[2], q[3]};
    }

    // Where spacecraft +Z points in inertial axes, with the block's offsets included. It assumes a
    // block whose boresight was set to +Z, as the builders above do.
    static Vector pointedBoresight(Block& block, double t, Block::ReferenceTime_s refTimes = {})
    {
        double q[4] = {NAN, NAN, NAN, NAN};
        EXPECT_TRUE(attitudeAt(block, t, q, refTimes)) << t;
        return inertialOf(q, {0.0, 0.0, 1.0});
    }

    Vector spacecraftAt(double t) const { return positionOf(AnalyticEnvironment::SC, t); }

    // The radial and along-track frame of the ground track over the target body, as a matrix
    // whose transpose takes inertial directions into it.
    void groundTrackFrame(double t, double (&frame)[3][3]) const
    {
        const AnalyticEnvironment::Motion& body = environment.motions[AnalyticEnvironment::TARGET];
        // The configured rate is in degrees, while the cross product below needs radians to give a
        // velocity.
        const Vector rate = {body.rotationRate[0] * DEG, body.rotationRate[1] * DEG, body.rotationRate[2] * DEG};
        const Vector position = spacecraftAt(t);
        const double* velocity = environment.motions[AnalyticEnvironment::SC].velocity;
        // The velocity that a point turning with the body would have at the spacecraft position.
        // Subtracting it leaves the motion relative to the rotating surface, which sets the
        // along-track direction.
        const Vector carried = cross(rate, position);
        const Vector relative = {velocity[0] - carried[0], velocity[1] - carried[1], velocity[2] - carried[2]};
        orvo::MathUtils::frameFromVectors(position.data(), relative.data(), frame);
    }
};

TEST_F(BlockAttitudeTest, AnAlignedInertialBlockHasTheHandComputedQuaternion)
{
    // The boresight goes to inertial Y and spacecraft X to inertial Z, so spacecraft Y = Z cross X
    // goes to inertial X. That cyclic swap of axes is a turn by 120 degrees about (1, 1, 1): cos
    // 60 = 0.5, and sin 60 / sqrt(3) = 0.5 for each vector component.
    auto block = alignedBlock(0.0, 1.0, 0.0);
    double q[4];
    ASSERT_TRUE(attitudeAt(*block, 100.0, q)) << services.dump();
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(q[i], 0.5, 1e-15) << i;
    }
    expectNear(inertialOf(q, {1.0, 0.0, 0.0}), {0.0, 0.0, 1.0}, 1e-15, "spacecraft X");
    expectNear(inertialOf(q, {0.0, 1.0, 0.0}), {1.0, 0.0, 0.0}, 1e-15, "spacecraft Y");
    expectNear(inertialOf(q, {0.0, 0.0, 1.0}), {0.0, 1.0, 0.0}, 1e-15, "spacecraft Z");
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockAttitudeTest, FixedOffsetsTurnTheBoresightTowardsTheOffsetAxisAndAcrossIt)
{
    struct Case {
        const char* name;
        double x;
        double y;
        bool inertialOffsetAxis;
        Vector pointed;
    };
    // The offsets are 10 degrees, so the boresight keeps c = 0.985 along inertial Y and gains s =
    // 0.174 along the axis it is turned towards. For the y offset that axis is Y cross Z, inertial
    // X.
    const double c = std::cos(10.0 * DEG);
    const double s = std::sin(10.0 * DEG);
    const std::vector<Case> cases = {
        {"x towards the axis", 10.0, 0.0, false, {0.0, c, s}},
        {"y towards the boresight cross the axis", 0.0, 10.0, false, {s, c, 0.0}},
        {"x away from the axis", -10.0, 0.0, false, {0.0, c, -s}},
        // Inertial Z is where the alignment puts spacecraft X.
        {"x with the axis in inertial axes", 10.0, 0.0, true, {0.0, c, s}},
    };
    for (const Case& offset : cases) {
        auto block = alignedBlock(0.0, 1.0, 0.0);
        ASSERT_TRUE(block->setOffsetRefAxis(
            offset.inertialOffsetAxis ? inertialAxis(0.0, 0.0, 1.0) : spacecraftAxis(1.0, 0.0, 0.0), false));
        ASSERT_TRUE(block->setFixedOffsetAngles(offset.x, offset.y));
        expectNear(pointedBoresight(*block, 100.0), offset.pointed, 1e-15, offset.name);
    }
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockAttitudeTest, ZeroFixedOffsetsNeverReadTheOffsetAxis)
{
    auto block = alignedBlock(0.0, 1.0, 0.0);
    // An axis turning with Mars, whose frame cannot be read at the time below.
    ASSERT_TRUE(block->setOffsetRefAxis(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::MARS_FIXED), false));
    ASSERT_TRUE(block->setFixedOffsetAngles(0.0, 0.0));
    // The environment fails at 500, so an attitude at that time shows whether the offset axis was
    // looked up. The inertial target and the alignment axis need nothing from the environment.
    environment.failingTimes = {500.0};
    double q[4];
    ASSERT_TRUE(attitudeAt(*block, 500.0, q)) << services.dump();
    EXPECT_NEAR(q[3], 0.5, 1e-15);

    // The same block at the same time now fails, which proves that the axis is needed as soon as
    // one offset is not zero. It also shows that the success above did not come from an axis that
    // could be read after all.
    ASSERT_TRUE(block->setFixedOffsetAngles(10.0, 0.0));
    // The value 7 cannot occur in a unit quaternion, so finding it afterwards shows that a failed
    // request left the output alone.
    double kept[4] = {7.0, 7.0, 7.0, 7.0};
    EXPECT_FALSE(attitudeAt(*block, 500.0, kept));
    EXPECT_EQ(takeMessages().back(), tagged('I', "Getting offset reference axis direction for attitude generation"));
    EXPECT_EQ(kept[0], 7.0);
    EXPECT_EQ(kept[3], 7.0);
}

TEST_F(BlockAttitudeTest, ACompositeBlockTakesTheOffsetsOfItsPatternAtTheEntrysReferenceTime)
{
    auto raster = alignedBlock(0.0, 1.0, 0.0);
    ASSERT_TRUE(raster->setOffsetRefAxis(spacecraftAxis(1.0, 0.0, 0.0), false));
    ASSERT_TRUE(setExampleRaster(*raster));
    Block::ReferenceTime_s refTimes;
    // Pattern times count from here: 1005 is 5 into the raster, inside the first dwell, and 1020
    // is 20 into it, inside the second.
    refTimes.compositeRefTime = 1000.0;
    // The first two dwells of the raster: (1, -2) until 10, (1.5, -2) from 15 to 25.
    for (const auto& dwell : {std::make_tuple(1005.0, 1.0, -2.0), std::make_tuple(1020.0, 1.5, -2.0)}) {
        // A block with the dwell's angles as fixed offsets gives the expected attitude, so the
        // test covers the choice of offsets and not the offset geometry again.
        auto fixed = alignedBlock(0.0, 1.0, 0.0);
        ASSERT_TRUE(fixed->setOffsetRefAxis(spacecraftAxis(1.0, 0.0, 0.0), false));
        ASSERT_TRUE(fixed->setFixedOffsetAngles(std::get<1>(dwell), std::get<2>(dwell)));
        const auto expected = quaternion(*fixed, std::get<0>(dwell));
        const auto actual = quaternion(*raster, std::get<0>(dwell), refTimes);
        for (int i = 0; i < 4; i++) {
            EXPECT_NEAR(actual[i], expected[i], 1e-15) << std::get<0>(dwell) << " [" << i << "]";
        }
    }
    EXPECT_TRUE(takeMessages().empty());

    double q[4];
    // Without reference times the pattern has no origin to count from, so the request fails. The
    // cause is reported first and the step that needed it second.
    EXPECT_FALSE(attitudeAt(*raster, 1005.0, q));
    EXPECT_EQ(takeMessages(), (Texts{tagged('E', "No reference time defined for composite block"),
                                     tagged('I', "Getting offset angles for attitude generation")}));
}

TEST_F(BlockAttitudeTest, ADerivedPhaseAngleReplacesTheRollAndKeepsWhereTheOffsetsPoint)
{
    auto block = alignedBlock(0.0, 1.0, 0.0);
    ASSERT_TRUE(block->setOffsetRefAxis(spacecraftAxis(1.0, 0.0, 0.0), false));
    ASSERT_TRUE(block->setFixedOffsetAngles(10.0, 5.0));
    double nominal[4];
    ASSERT_TRUE(attitudeAt(*block, 100.0, nominal));
    // Set on the same block after the nominal attitude was taken, so the two quaternions differ by
    // the derived phase angle alone.
    ASSERT_TRUE(block->setDerPhaAngAlignAxis(spacecraftAxis(0.0, 1.0, 0.0), inertialAxis(1.0, 0.0, 0.0), false));
    double derived[4];
    ASSERT_TRUE(attitudeAt(*block, 100.0, derived)) << services.dump();

    const Vector pointed = inertialOf(derived, {0.0, 0.0, 1.0});
    expectNear(pointed, inertialOf(nominal, {0.0, 0.0, 1.0}), 1e-15, "pointed boresight");
    // Spacecraft Y lies in the plane of the pointed boresight and inertial X, on the side of X.
    expectNear(inertialOf(derived, {0.0, 1.0, 0.0}), perpendicular({1.0, 0.0, 0.0}, pointed), 1e-15, "spacecraft Y");
    EXPECT_GT(std::fabs(dot(inertialOf(nominal, {0.0, 1.0, 0.0}), {1.0, 0.0, 0.0})), 0.5);
    EXPECT_TRUE(takeMessages().empty());
}

// Every mode's target at the time of the entry's target reference time, while the power-
// optimised phase angle follows the attitude's own time.
TEST_F(BlockAttitudeTest, TheTargetReferenceTimeFreezesTheTargetOfEveryMode)
{
    // One pointing mode: set applies it to a block without a target, and expectTarget checks the
    // resulting boresight independently of the block.
    struct Case {
        const char* name;
        std::function<bool(Block&)> set;
        // The pointed boresight expected at the reference time.
        std::function<void(const Vector&, double)> expectTarget;
        // The target leaves the plane of the Sun's motion: the solar array of t is not that of
        // the reference time.
        bool outOfSunPlane;
    };
    const double refTime = 20000.0;
    const double t = refTime + 3600.0;
    // The VELOCITY case captures this object by reference, so it has to outlive the loop over the
    // cases.
    DirectionDefinition velocity(registry());
    velocity.setOriginTarget(objectPosition(AnalyticEnvironment::SC), objectPosition(AnalyticEnvironment::MARS), true);
    // Makes a target check from a member function of the surface. The inner lambda outlives this
    // call, so it holds its own copy of the member pointer instead of a reference to the
    // parameter.
    auto surfacePoint = [this](bool (SurfaceDefinition::*pointOf)(double, const double*, double*)) {
        return [this, pointOf](const Vector& pointed, double time) {
            SurfaceDefinition surface = marsSphere();
            const Vector position = spacecraftAt(time);
            Vector point;
            ASSERT_TRUE((surface.*pointOf)(time, position.data(), point.data()));
            expectNear(pointed, between(position, point), 1e-12, "surface point");
        };
    };
    const std::vector<Case> cases = {
        {"TRACK", [this](Block& b) { return b.setTrackPointing(objectPosition(AnalyticEnvironment::TARGET)); },
         [this](const Vector& pointed, double time) {
             expectNear(pointed, between(spacecraftAt(time), positionOf(AnalyticEnvironment::TARGET, time)), 1e-15,
                        "track");
         },
         true},
        {"VELOCITY", [&velocity](Block& b) { return b.setVelocityPointing(velocity); },
         [](const Vector& pointed, double) { expectNear(pointed, {0.0, -1.0, 0.0}, 1e-15, "velocity"); }, false},
        {"LIMB",
         [this](Block& b) { return b.setLimbPointing(inertialAxis(0.0, 0.0, 1.0), 1.0e5, marsSphere()); },
         [this](const Vector& pointed, double time) {
             // Tangent to the sphere raised by the height, in the plane of Mars and the reference.
             const Vector spacecraft = spacecraftAt(time);
             const Vector mars = positionOf(AnalyticEnvironment::MARS, time);
             // Mars as seen from the spacecraft. The line of sight starts at the origin of this
             // vector, so its distance from the point offset is its distance from the centre of
             // Mars: 3.4e6 radius plus 1.0e5 height gives 3.5e6.
             const Vector offset = {mars[0] - spacecraft[0], mars[1] - spacecraft[1], mars[2] - spacecraft[2]};
             // (The surface finds the tangent point to a few metres.)
             EXPECT_NEAR(orvo::MathUtils::distanceLineFromPoint(offset.data(), pointed.data()), 3.5e6, 10.0);
             // The cross product is the normal of the plane through Mars and inertial Z; a zero
             // dot product puts the boresight in that plane.
             EXPECT_NEAR(dot(pointed, unit(cross(offset, {0.0, 0.0, 1.0}))), 0.0, 1e-12);
             // The plane holds two tangents, one on either side of Mars. The sign picks the one on
             // the side of the reference direction.
             EXPECT_GT(pointed[2], 0.0);
         },
         true},
        {"SPECULAR", [this](Block& b) { return b.setSpecularPointing(marsSphere()); },
         surfacePoint(&SurfaceDefinition::getSpecularPoint), false},
        {"TERMINATOR", [this](Block& b) { return b.setTerminatorPointing(marsSphere()); },
         surfacePoint(&SurfaceDefinition::getTerminatorPoint), false},
        {"ILLUM_POINT", [this](Block& b) { return b.setIllumPointPointing(marsSphere()); },
         [this](const Vector& pointed, double time) {
             // The bisector of the terminator point and the limb point towards the Sun.
             SurfaceDefinition surface = marsSphere();
             const Vector position = spacecraftAt(time);
             const Vector mars = positionOf(AnalyticEnvironment::MARS, time);
             const Vector sun = positionOf(AnalyticEnvironment::SUN, time);
             // Used as the reference direction that selects the limb point on the sunward side, at
             // height 0.
             const Vector sunFromMars = {sun[0] - mars[0], sun[1] - mars[1], sun[2] - mars[2]};
             Vector terminator;
             Vector limb;
             ASSERT_TRUE(surface.getTerminatorPoint(time, position.data(), terminator.data()));
             ASSERT_TRUE(surface.getLimbPoint(time, position.data(), sunFromMars.data(), 0.0, limb.data(), nullptr));
             const Vector a = between(position, terminator);
             const Vector b = between(position, limb);
             // The sum of two unit vectors halves the angle between them, so both have to be
             // normalised before they are added.
             expectNear(pointed, unit({a[0] + b[0], a[1] + b[1], a[2] + b[2]}), 1e-12, "bisector");
         },
         false},
    };
    for (const Case& mode : cases) {
        auto block = powerOptimisedBlock();
        ASSERT_TRUE(mode.set(*block)) << mode.name;
        // Without reference times the target is taken at the requested time. This boresight is
        // checked against the environment first and then serves as the expected value for the
        // later request.
        const Vector atRefTime = pointedBoresight(*block, refTime);
        mode.expectTarget(atRefTime, refTime);

        Block::ReferenceTime_s refTimes;
        // The request below is for t, one hour later, but the target has to stay where it was at
        // refTime.
        refTimes.targetRefTime = refTime;
        double q[4];
        ASSERT_TRUE(attitudeAt(*block, t, q, refTimes)) << mode.name << services.dump();
        expectNear(inertialOf(q, {0.0, 0.0, 1.0}), atRefTime, 1e-15, mode.name);
        // The solar array stays perpendicular to the Sun of t, not of the reference time.
        const Vector solarArray = inertialOf(q, {1.0, 0.0, 0.0});
        EXPECT_NEAR(dot(solarArray, between(spacecraftAt(t), positionOf(AnalyticEnvironment::SUN, t))), 0.0, 1e-12)
            << mode.name;
        // The solar array is perpendicular to both the boresight and the Sun. If the target lies
        // in the plane in which the Sun moves, the array is normal to that plane at both times,
        // and this check could not tell the two Suns apart. It is therefore left to TRACK and
        // LIMB.
        if (mode.outOfSunPlane) {
            const Vector sunAtRefTime = between(spacecraftAt(refTime), positionOf(AnalyticEnvironment::SUN, refTime));
            EXPECT_GT(std::fabs(dot(solarArray, sunAtRefTime)), 1e-6) << mode.name;
        }
    }
    EXPECT_EQ(takeMessages(), Texts());
}

TEST_F(BlockAttitudeTest, AGroundTrackCarriesTheReferenceDirectionInTheLocalOrbitalFrame)
{
    PositionDefinition landmark(registry());
    landmark.setLandmark(marsSphere(), 10.0, 20.0, 0.0);
    auto block = alignedBlock(1.0, 0.0, 0.0);
    ASSERT_TRUE(block->setGroundTrackPointing(landmark));
    const double refTime = 5000.0;
    Vector ground;
    ASSERT_TRUE(landmark.getPosition(refTime, ground.data()));
    const Vector direction = between(spacecraftAt(refTime), ground);
    // At the reference time the frame has not moved yet, so the boresight points straight at the
    // landmark.
    expectNear(pointedBoresight(*block, refTime), direction, 1e-15, "at the reference time");

    double frameAtRefTime[3][3];
    groundTrackFrame(refTime, frameAtRefTime);
    Vector local;
    // The transpose takes the inertial direction into the frame of the reference time. These
    // components are what the block has to keep as the frame moves along the orbit.
    orvo::MathUtils::multiplyMTV(frameAtRefTime, direction.data(), local.data());
    Block::ReferenceTime_s refTimes;
    refTimes.targetRefTime = refTime;
    // One time after the reference time (5600) and one before it (2000), since the direction is
    // carried both ways.
    for (double t : {refTime + 600.0, refTime - 3000.0}) {
        double frame[3][3];
        groundTrackFrame(t, frame);
        const Vector pointed = pointedBoresight(*block, t, refTimes);
        Vector pointedLocal;
        orvo::MathUtils::multiplyMTV(frame, pointed.data(), pointedLocal.data());
        expectNear(pointedLocal, local, 1e-15, "local direction at " + std::to_string(t));
    }
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockAttitudeTest, GsepPointsAtTheSunOrEarthAndAlignsTheSolarArrayWithThePole)
{
    // The expected reference for the cases with ecliptic set; with north cleared, the same vector
    // with its sign changed.
    const Vector pole = {0.0, -0.397776994021848, 0.9174821322657694};
    const double t = 3000.0;
    const Vector sun = between(spacecraftAt(t), positionOf(AnalyticEnvironment::SUN, t));
    const Vector earth = between(spacecraftAt(t), positionOf(AnalyticEnvironment::EARTH, t));
    struct Case {
        bool sunPointing;
        bool ecliptic;
        bool north;
        Vector target;
        Vector reference;
    };
    // The expected reference for the cases with ecliptic cleared: the normal of the plane through
    // the spacecraft, the Earth and the Sun. The order Earth cross Sun fixes its sign, and
    // clearing north reverses it.
    const Vector eclipticNormal = unit(cross(earth, sun));
    const std::vector<Case> cases = {
        {true, true, true, sun, pole},
        {true, true, false, sun, {0.0, 0.397776994021848, -0.9174821322657694}},
        {false, true, true, earth, pole},
        {true, false, true, sun, eclipticNormal},
        {false, false, false, earth, {-eclipticNormal[0], -eclipticNormal[1], -eclipticNormal[2]}},
    };
    for (const Case& gsep : cases) {
        const std::string name = std::to_string(gsep.sunPointing) + std::to_string(gsep.ecliptic) +
                                 std::to_string(gsep.north);
        Block block(registry());
        ASSERT_TRUE(block.setBoresight(spacecraftAxis(0.0, 0.0, 1.0), false));
        ASSERT_TRUE(block.setGSEPPointing(gsep.sunPointing, gsep.ecliptic, gsep.north));
        ASSERT_TRUE(block.setHGARequest(Block::HGA_TRACK, false));
        double q[4];
        ASSERT_TRUE(attitudeAt(block, t, q)) << name << services.dump();
        expectNear(inertialOf(q, {0.0, 0.0, 1.0}), gsep.target, 1e-15, name);
        // The reference is generally not perpendicular to the target, so the array can only follow
        // the part of it that is.
        expectNear(inertialOf(q, {1.0, 0.0, 0.0}), perpendicular(gsep.reference, gsep.target), 1e-15, name);
    }
    EXPECT_TRUE(takeMessages().empty());

    // The solar array along the boresight leaves nothing to align.
    setSolarArray(0.0, 0.0, 1.0);
    Block block(registry());
    ASSERT_TRUE(block.setBoresight(spacecraftAxis(0.0, 0.0, 1.0), false));
    ASSERT_TRUE(block.setGSEPPointing(true, true, true));
    ASSERT_TRUE(block.setHGARequest(Block::HGA_TRACK, false));
    double q[4];
    // The phase angle turns the spacecraft about the boresight, which cannot move an array lying
    // along it, so the block refuses instead of choosing a roll.
    EXPECT_FALSE(attitudeAt(block, t, q));
    EXPECT_EQ(takeMessages(), Texts{tagged('E', "Invalid reference axis for phase angle aligned with boresight axis")});
}

TEST_F(BlockAttitudeTest, ACaptureBlockTakesTheCapturedAttitudeAtTheCaptureTime)
{
    auto captured = trackBlock();
    // Handed to the captured block relative to the capture time.
    ASSERT_TRUE(captured->setTargetRefTime(50.0));
    Block::ReferenceTime_s capturedRefTimes;
    capturedRefTimes.targetRefTime = 850.0;
    const auto atCapture = quaternion(*captured, 800.0, capturedRefTimes);
    // Makes sure that the reference time matters here; otherwise the comparisons below would hold
    // even if the capture ignored it.
    EXPECT_NE(atCapture, quaternion(*captured, 800.0));

    // An absolute capture gives one fixed attitude: the times lie before and after the range, and
    // neither they nor the range may change it.
    auto absolute = captureOf(captured.get(), 800.0, true);
    for (double t : {100.0, 800.0, 5000.0}) {
        EXPECT_EQ(quaternion(*absolute, t, {}, {1000.0, 2000.0}), atCapture) << t;
    }

    // Relative: from the capture time on at the entry start, frozen from the entry end on.
    auto moving = trackBlock();
    // Time 100 belongs to the entry start at 1000, so 1500 maps to 100 + 500 = 600 and the entry
    // end at 2000 to 1100. 2500 lies past the end and stays at 1100.
    auto relative = captureOf(moving.get(), 100.0, false);
    const Block::TimeTrange_s range = {1000.0, 2000.0};
    for (const auto& times : {std::make_pair(1000.0, 100.0), std::make_pair(1500.0, 600.0),
                              std::make_pair(2000.0, 1100.0), std::make_pair(2500.0, 1100.0)}) {
        EXPECT_EQ(quaternion(*relative, times.first, {}, range), quaternion(*moving, times.second)) << times.first;
    }
    // Without an entry range there is no start to count from, and the captured block is evaluated
    // at the requested time itself.
    EXPECT_EQ(quaternion(*relative, 700.0), quaternion(*moving, 700.0));

    // A chain: the first block captures the second, which captures the moving block.
    Block middle(registry());
    // middle gets its settings after first was pointed at it, so the test also relies on first
    // reading it when the attitude is requested. The absolute time 300 goes to middle, which has
    // no range and passes it on to moving.
    auto first = captureOf(&middle, 300.0, true);
    ASSERT_TRUE(middle.setCapturePointing(0.0, nullptr, false));
    ASSERT_TRUE(middle.setCaptureBlockDef(moving.get(), nullptr));
    EXPECT_EQ(quaternion(*first, 4000.0), quaternion(*moving, 300.0));
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockAttitudeTest, ACaptureFailsWithTheReasonOfTheCapturedBlock)
{
    Block unresolved = reference<Block>("NOWHERE");
    Block incomplete(registry());
    // Its positions cannot be had at the capture time.
    auto unpositioned = trackBlock();
    // Only the capture time fails, while the request below is for 100. The last case therefore
    // fails inside the captured block and not in the capture block's own time.
    environment.failingTimes = {10.0};
    struct Case {
        Block* captured;
        std::string lastMessage;
    };
    const std::vector<Case> cases = {
        {nullptr, tagged('E', "Missing reference block definition for capture pointing")},
        {&unresolved, tagged('I', "Resolving reference block definition for capture pointing")},
        {&incomplete, tagged('I', "Evaluating reference block definition for capture pointing")},
        {unpositioned.get(), tagged('I', "Getting attitude from reference block definition at capture time")},
    };
    for (const Case& failing : cases) {
        auto capture = captureOf(failing.captured, 10.0, true);
        // Drops messages from building the blocks, so that the last one read below belongs to the
        // failed attitude request.
        takeMessages();
        double q[4] = {7.0, 7.0, 7.0, 7.0};
        EXPECT_FALSE(attitudeAt(*capture, 100.0, q));
        EXPECT_EQ(takeMessages().back(), failing.lastMessage);
        EXPECT_EQ(q[0], 7.0);
    }
}

TEST_F(BlockAttitudeTest, ATargetAtTheSpacecraftPositionIsRefused)
{
    // The target body and the landmark 5000 km from Mars along MARS_FIXED X both move with
    // the spacecraft.
    AnalyticEnvironment::Motion& spacecraft = environment.motions[AnalyticEnvironment::SC];
    // spacecraft is a reference into the environment, so this changes the spacecraft itself and
    // has to come before its motion is copied to the target.
    spacecraft.velocity[1] = 0.0;
    environment.motions[AnalyticEnvironment::TARGET] = spacecraft;
    // With no rotation, MARS_FIXED X keeps its direction and the landmark stays at the spacecraft
    // position at the requested time.
    environment.marsFixedRate = 0.0;
    PositionDefinition landmark(registry());
    const double offset[3] = {5.0e6, 0.0, 0.0};
    landmark.setLandmark(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, offset);

    auto track = trackBlock();
    auto groundTrack = alignedBlock(1.0, 0.0, 0.0);
    ASSERT_TRUE(groundTrack->setGroundTrackPointing(landmark));
    takeMessages();
    double q[4];
    EXPECT_FALSE(attitudeAt(*track, 100.0, q));
    EXPECT_EQ(takeMessages(), (Texts{tagged('E', "Invalid track target position identical to spacecraft position"),
                                     tagged('I', "Getting track direction for TRACK pointing mode")}));
    EXPECT_FALSE(attitudeAt(*groundTrack, 100.0, q));
    EXPECT_EQ(takeMessages(), Texts{tagged('E', "Invalid ground target position identical to spacecraft position")});
}

TEST_F(BlockAttitudeTest, AFailingEnvironmentQueryIsReportedUpTheCallChainAndKeepsTheQuaternion)
{
    auto block = powerOptimisedBlock();
    // An inertial target needs no position from the environment, so the first thing that can fail
    // at 700 is the Sun lookup of the power-optimised phase angle.
    ASSERT_TRUE(block->setInertialPointing(inertialAxis(1.0, 0.0, 0.0)));
    environment.failingTimes = {700.0};
    double q[4] = {7.0, 7.0, 7.0, 7.0};
    EXPECT_FALSE(attitudeAt(*block, 700.0, q));
    const Texts messages = takeMessages();
    // Stops the test if there are fewer than two messages, since the iterators below step back by
    // two. The comparison covers the two outermost reports and leaves those from deeper calls
    // open.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(Texts(messages.end() - 2, messages.end()),
              (Texts{tagged('I', "Getting Sun position for POWER OPTIMISED phase angle condition"),
                     tagged('I', "Getting phase angle reference directions for INERTIAL pointing mode")}));
    EXPECT_EQ(q[0], 7.0);
    EXPECT_EQ(q[3], 7.0);

    // The info of the track direction carries the block's trace and the target time.
    auto track = trackBlock();
    track->setFileAndLineTrace("blocks.xml", 12);
    Block::ReferenceTime_s refTimes;
    // The failing time 700 is the target's, while the attitude is asked for at 900, so the time in
    // the message shows which of the two it reports.
    refTimes.targetRefTime = 700.0;
    EXPECT_FALSE(attitudeAt(*track, 900.0, q, refTimes));
    // Reads the buffered message itself, because the comparison of texts above does not cover its
    // time, file and line.
    const int last = services.messages->getNrOfBufferedMessages() - 1;
    const orvo::MessageDefinitions::Message_s* info = services.messages->getBufferedMessage(last);
    EXPECT_EQ(info->text, std::string(PREFIX) + "Getting track direction for TRACK pointing mode");
    EXPECT_TRUE(info->hasTime);
    EXPECT_EQ(info->time, 700.0);
    EXPECT_EQ(info->fileTrace, "blocks.xml");
    EXPECT_EQ(info->lineTrace, 12);
}

} // namespace
