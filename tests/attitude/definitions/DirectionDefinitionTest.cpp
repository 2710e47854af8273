/*
 * Exercises how directions are set, evaluated, compared and copied against a simulated environment
 * with simple, known motions. The fixture's builders return definitions by value, and
 * expectDirection evaluates them at a given time. Expected vectors are worked out from the
 * environment's fields, which some tests change first. The overload of getDirection without a time
 * accepts definitions that don't depend on time and refuses the others. Message lists are compared
 * exactly and emptied by takeMessages, so each step has to collect its own before the next one
 * starts.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MathUtils.h"
#include "PointingRig.h"

using orvo::DirectionDefinition;
using orvo::EnvironmentIF;
using orvo::PositionDefinition;
using orvo::SurfaceDefinition;
using Texts = PointingRig::Texts;
using Vector = std::vector<double>;

namespace {

const std::string PREFIX = "DirectionDefinition: ";
// Built from PREFIX, so it has to stay below it: constants in one source file are initialised in
// the order they are written.
const std::string CANNOT_EVALUATE = "E: " + PREFIX + "Cannot evaluate direction definition";

// The rig is a second base beside the test class, so its environment, builders and messages are
// members that the tests use directly.
class DirectionDefinitionTest : public ::testing::Test, protected PointingRig {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with a rig that
    // didn't start.
    void SetUp() override { ASSERT_TRUE(ready); }

    // Angles are in degrees, longitude first. getCoordinates hands them back in the opposite
    // order, latitude before longitude.
    DirectionDefinition spherical(double longitude, double latitude, int frameId) const
    {
        DirectionDefinition direction(registry());
        direction.setCoordinates(longitude, latitude, frameId);
        return direction;
    }

    // Turns axis about the second direction by an angle in degrees, right-handed: +X about +Z by
    // 90 gives +Y.
    DirectionDefinition rotated(const DirectionDefinition& axis, const DirectionDefinition& about, double angle) const
    {
        DirectionDefinition direction(registry());
        direction.setRotatedDirVec(axis, about, angle);
        return direction;
    }

    // The order matters: +X with +Y gives +Z, and swapping them would give -Z.
    DirectionDefinition cross(const DirectionDefinition& first, const DirectionDefinition& second) const
    {
        DirectionDefinition direction(registry());
        direction.setCrossDirVec(first, second);
        return direction;
    }

    // The result points from origin to target. With isDerivative it follows the target's velocity
    // relative to the origin instead of the difference in position.
    DirectionDefinition originTarget(const PositionDefinition& origin, const PositionDefinition& target,
                                     bool isDerivative = false) const
    {
        DirectionDefinition direction(registry());
        direction.setOriginTarget(origin, target, isDerivative);
        return direction;
    }

    // A point x metres from the object along the inertial +X. With x = 0 it lies at the object's
    // own position but still isn't an object position.
    PositionDefinition landmark(int objectId, double x) const
    {
        PositionDefinition position(registry());
        const double vector[3] = {x, 0.0, 0.0};
        position.setLandmark(objectId, AnalyticEnvironment::EME2000, vector);
        return position;
    }

    // The tolerance is absolute and applies to each component. A tolerance of 0.0 asks for exact
    // equality.
    static void expectVector(const double* actual, const Vector& expected, double tolerance, const std::string& what)
    {
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
        }
    }

    // The definition is passed by non-const reference, as evaluation may rewrite it: a static
    // rotation turns into plain coordinates.
    void expectDirection(DirectionDefinition& direction, double time, const Vector& expected, const std::string& what)
    {
        // No component of a unit or zero vector can be 9, so an output that was never written
        // fails the comparison.
        double value[3] = {9.0, 9.0, 9.0};
        // Leaves this helper alone on failure. The calling test carries on with its next check.
        ASSERT_TRUE(direction.getDirection(time, value)) << what;
        expectVector(value, expected, 1e-12, what);
    }

    // The unit vector of b - a.
    static Vector unitDifference(const double* a, const double* b)
    {
        double unit[3];
        orvo::MathUtils::directionVector(a, b, unit);
        return {unit[0], unit[1], unit[2]};
    }
};

// Covers both kinds of input, vector and angles, in a frame that doesn't turn, so both overloads
// of getDirection have to agree.
TEST_F(DirectionDefinitionTest, StaticCoordinatesAreNormalisedInTheirFrame)
{
    struct Case {
        const char* name;
        DirectionDefinition direction;
        Vector expected;
    };
    // Lengths are divided out, so (0, 0, 2) becomes (0, 0, 1). A zero vector is accepted and stays
    // zero instead of failing.
    std::vector<Case> cases = {
        {"cartesian", cartesian(0.0, 0.0, 2.0, AnalyticEnvironment::EME2000), {0.0, 0.0, 1.0}},
        {"zero", cartesian(0.0, 0.0, 0.0, AnalyticEnvironment::EME2000), {0.0, 0.0, 0.0}},
        {"longitude 90", spherical(90.0, 0.0, AnalyticEnvironment::EME2000), {0.0, 1.0, 0.0}},
        {"latitude 90", spherical(0.0, 90.0, AnalyticEnvironment::EME2000), {0.0, 0.0, 1.0}},
    };
    for (Case& c : cases) {
        double value[3] = {9.0, 9.0, 9.0};
        ASSERT_TRUE(c.direction.getDirection(value)) << c.name;
        expectVector(value, c.expected, 1e-15, c.name);
        // The same at every time.
        expectDirection(c.direction, EVALUATION_TIME, c.expected, c.name);
        expectDirection(c.direction, 5.0 * EVALUATION_TIME, c.expected, c.name);
        // Starts from a different frame, so the check below shows that the call wrote its result.
        EnvironmentIF::ReferenceFrame_e frame = EnvironmentIF::SPACECRAFT;
        ASSERT_TRUE(c.direction.getReferenceFrame(frame));
        EXPECT_EQ(frame, EnvironmentIF::INERTIAL);
    }
    EXPECT_TRUE(takeMessages().empty());

    DirectionDefinition::CoordinatesType_e type = DirectionDefinition::UNDEFINED_COORDINATES;
    int frameId = -1;
    double coordinates[3];
    double latitude = 0.0;
    double longitude = 0.0;
    // This row was set as (0, 0, 2) and has been evaluated by now. Reading back (0, 0, 1) shows
    // that the normalised vector has replaced the input.
    ASSERT_TRUE(cases[0].direction.getCoordinates(type, frameId, coordinates, latitude, longitude));
    EXPECT_EQ(type, DirectionDefinition::CARTESIAN);
    EXPECT_EQ(frameId, AnalyticEnvironment::EME2000);
    expectVector(coordinates, {0.0, 0.0, 1.0}, 0.0, "normalised in place");
    DirectionDefinition angles = spherical(10.0, 20.0, AnalyticEnvironment::EME2000);
    // Angles come back exactly as they were set. The two output arguments are latitude, then
    // longitude.
    ASSERT_TRUE(angles.getCoordinates(type, frameId, coordinates, latitude, longitude));
    EXPECT_EQ(type, DirectionDefinition::SPHERICAL);
    EXPECT_EQ(latitude, 20.0);
    EXPECT_EQ(longitude, 10.0);
}

TEST_F(DirectionDefinitionTest, StaticFramesTurnCoordinatesIntoTheirReferenceFrame)
{
    // The spacecraft frame's +X lies along the body's +Y.
    const double turn[3][3] = {{0.0, -1.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};
    // Copies the nine values row by row. The columns are where the axes go: the first is (0, 1,
    // 0), so a direction along +X of the frame comes out along +Y.
    std::copy(&turn[0][0], &turn[0][0] + 9, &environment.staticAttitudes[AnalyticEnvironment::SC_FRAME][0][0]);
    // The attitude is changed first, so that the restarted rig already works with it.
    ASSERT_TRUE(reinitialise());
    DirectionDefinition direction = cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::SC_FRAME);
    double value[3];
    ASSERT_TRUE(direction.getDirection(value));
    expectVector(value, {0.0, 1.0, 0.0}, 0.0, "turned");
    // The result is given in the spacecraft reference frame. The frame id passed to the setter
    // names the frame of the input alone.
    EnvironmentIF::ReferenceFrame_e frame = EnvironmentIF::INERTIAL;
    ASSERT_TRUE(direction.getReferenceFrame(frame));
    EXPECT_EQ(frame, EnvironmentIF::SPACECRAFT);
}

// The length of 2 is divided out here as well, but the result has to be worked out again for each
// time.
TEST_F(DirectionDefinitionTest, CoordinatesInATurningFrameAreComputedAtEachTime)
{
    DirectionDefinition direction = cartesian(2.0, 0.0, 0.0, AnalyticEnvironment::MARS_FIXED);
    for (double time : {0.0, EVALUATION_TIME, 1000.0}) {
        // The rate is in degrees per second, so the product is converted to radians. At time 0 the
        // angle is 0 and the expected vector is (1, 0, 0).
        const double angle = environment.marsFixedRate * time * M_PI / 180.0;
        expectDirection(direction, time, {std::cos(angle), std::sin(angle), 0.0}, "turning frame");
    }
    double value[3];
    // No single vector holds for a turning frame, so the call without a time fails and says why.
    EXPECT_FALSE(direction.getDirection(value));
    EXPECT_EQ(takeMessages(), (Texts{"E: " + PREFIX + "Cannot compute static direction vector",
                                     "I: " + PREFIX + "Direction definition is dynamic"}));
}

TEST_F(DirectionDefinitionTest, FrameNamesAreLookedUpInTheEnvironment)
{
    DirectionDefinition direction(registry());
    const double vector[3] = {0.0, 3.0, 0.0};
    // Both accepted names differ in case from the identifiers used elsewhere, so the lookup has to
    // ignore case.
    ASSERT_TRUE(direction.setCoordinates(vector, "mars_fixed"));
    ASSERT_TRUE(direction.setCoordinates(0.0, 90.0, "Eme2000"));
    // An unknown frame is refused by the setter itself. A numeric frame id, in contrast, is
    // checked when the direction is evaluated.
    EXPECT_FALSE(direction.setCoordinates(vector, "NOPE"));
    EXPECT_FALSE(direction.setCoordinates(5.0, 5.0, ""));
    EXPECT_EQ(takeMessages(), (Texts{"E: " + PREFIX + "Missing frame NOPE to set direction definition coordinates",
                                     "I: " + PREFIX + "Frame NOPE is not part of the environment setup",
                                     "E: " + PREFIX + "Missing frame  to set direction definition coordinates",
                                     "I: " + PREFIX + "Frame  is not part of the environment setup"}));
    // The refused calls kept the last content.
    double value[3];
    // Succeeds without a time, which the first setter's turning frame would not allow. So the
    // content is that of the second call, latitude 90, which is +Z.
    ASSERT_TRUE(direction.getDirection(value));
    expectVector(value, {0.0, 0.0, 1.0}, 1e-15, "kept");
}

// When the inputs don't depend on time, evaluation stores the result as coordinates and gives up
// the parts it was built from.
TEST_F(DirectionDefinitionTest, StaticRotatedAndCrossProductsBecomeCoordinates)
{
    const DirectionDefinition xAxis = cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::EME2000);
    const DirectionDefinition yAxis = cartesian(0.0, 1.0, 0.0, AnalyticEnvironment::EME2000);
    // The length of 5 must not affect the result. The rotation axis counts by its direction alone.
    const DirectionDefinition zAxis = cartesian(0.0, 0.0, 5.0, AnalyticEnvironment::EME2000);
    DirectionDefinition turned = rotated(xAxis, zAxis, 90.0);
    DirectionDefinition product = cross(xAxis, yAxis);
    double value[3];
    ASSERT_TRUE(turned.getDirection(value));
    expectVector(value, {0.0, 1.0, 0.0}, 1e-15, "rotated");
    ASSERT_TRUE(product.getDirection(value));
    expectVector(value, {0.0, 0.0, 1.0}, 1e-15, "cross");

    // The definitions were evaluated above. Their type now reads as coordinates, although neither
    // was set that way.
    for (DirectionDefinition* direction : {&turned, &product}) {
        DirectionDefinition::DirectionType_e type = DirectionDefinition::UNDEFINED;
        ASSERT_TRUE(direction->getDirectionType(type));
        EXPECT_EQ(type, DirectionDefinition::COORDINATES);
    }
    DirectionDefinition axis(registry());
    DirectionDefinition about(registry());
    double angle = -1.0;
    // The parts can't be handed out any more, so both getters refuse. The angle keeps its marker
    // value of -1.0, which shows that outputs are left alone on refusal.
    EXPECT_FALSE(turned.getRotatedDirVec(axis, about, angle));
    EXPECT_EQ(angle, -1.0);
    EXPECT_FALSE(product.getCrossDirVec(axis, about));
    EXPECT_EQ(takeMessages(), (Texts{"E: " + PREFIX + "Cannot get rotated direction vector parameters",
                                     "I: " + PREFIX + "Direction type incompatible with request",
                                     "E: " + PREFIX + "Cannot get cross product direction vector parameters",
                                     "I: " + PREFIX + "Direction type incompatible with request"}));

    // A setter makes it a rotated direction again.
    turned.setRotatedDirVec(xAxis, zAxis, 180.0);
    // Half a turn about +Z takes +X to -X. The earlier stored result of +Y must not survive the
    // new setter call.
    ASSERT_TRUE(turned.getDirection(value));
    expectVector(value, {-1.0, 0.0, 0.0}, 1e-15, "rotated again");
}

// With a turning input nothing can be stored in advance, so the definitions keep their parts and
// are worked out at each time.
TEST_F(DirectionDefinitionTest, DynamicRotatedAndCrossProductsFollowTheirInputs)
{
    const DirectionDefinition spinning = cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::MARS_FIXED);
    const DirectionDefinition zAxis = cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::EME2000);
    // A quarter turn added to the spin gives angle + 90 degrees, and cos and sin of that are
    // -sin(angle) and cos(angle).
    DirectionDefinition turned = rotated(spinning, zAxis, 90.0);
    // +Z crossed with (cos, sin, 0) is (-sin, cos, 0), the same vector as the rotation above. The
    // opposite order would flip both signs.
    DirectionDefinition product = cross(zAxis, spinning);
    const double angle = environment.marsFixedRate * EVALUATION_TIME * M_PI / 180.0;
    expectDirection(turned, EVALUATION_TIME, {-std::sin(angle), std::cos(angle), 0.0}, "rotated");
    expectDirection(product, EVALUATION_TIME, {-std::sin(angle), std::cos(angle), 0.0}, "cross");

    DirectionDefinition axis(registry());
    DirectionDefinition about(registry());
    double rotation = 0.0;
    // Works here, unlike for the static rotation, because the parts are still held. The axis
    // handed out keeps turning, as its evaluation below shows.
    ASSERT_TRUE(turned.getRotatedDirVec(axis, about, rotation));
    EXPECT_EQ(rotation, 90.0);
    expectDirection(axis, EVALUATION_TIME, {std::cos(angle), std::sin(angle), 0.0}, "axis out");
    EXPECT_TRUE(takeMessages().empty());
}

// Each row fails while being evaluated, and its messages run from the innermost cause outwards.
TEST_F(DirectionDefinitionTest, MixedFramesAndMissingInputsAreRefusedInOrder)
{
    const DirectionDefinition inertial = cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::EME2000);
    const DirectionDefinition body = cartesian(0.0, 1.0, 0.0, AnalyticEnvironment::SC_FRAME);
    // The id 17 is no frame of the environment. Setting it is accepted, and the refusal comes at
    // evaluation.
    const DirectionDefinition invalid = cartesian(0.0, 1.0, 0.0, 17);
    struct Case {
        const char* name;
        DirectionDefinition direction;
        Texts messages;
    };
    // Both inputs are evaluated before their frames are compared: an invalid second input is
    // reported by its own cause, not as incompatible frames. Naming the same object twice is
    // refused, and a derivative needs an object at both ends because it works with velocities.
    std::vector<Case> cases = {
        {"rotated over two frames",
         rotated(inertial, body, 10.0),
         {CANNOT_EVALUATE, "I: " + PREFIX + "Incompatible reference frames for direction axes",
          "I: " + PREFIX + "In definition of rotated direction vector"}},
        {"cross over two frames",
         cross(body, inertial),
         {CANNOT_EVALUATE, "I: " + PREFIX + "Incompatible reference frames for direction vectors",
          "I: " + PREFIX + "In definition of cross product direction vector"}},
        {"cross with an invalid frame",
         cross(inertial, invalid),
         {"E: EnvironmentHandler: Invalid environment frame",
          "I: " + PREFIX + "Getting coordinates reference frame for direction evaluation",
          "I: " + PREFIX + "In second direction vector of direction definition"}},
        {"rotated about nothing",
         rotated(inertial, DirectionDefinition(registry()), 10.0),
         {"F: " + PREFIX + "Unsupported direction type for direction evaluation",
          "I: " + PREFIX + "In rotation axis of direction definition"}},
        {"origin without target",
         originTarget(objectPosition(AnalyticEnvironment::SC), PositionDefinition(registry())),
         {"E: PositionDefinition: Cannot evaluate position definition",
          "I: PositionDefinition: Position type is UNDEFINED",
          "I: " + PREFIX + "In target position of direction definition"}},
        {"origin and target the same object",
         originTarget(objectPosition(AnalyticEnvironment::SC), objectPosition(AnalyticEnvironment::SC)),
         {CANNOT_EVALUATE, "I: " + PREFIX + "Origin and target objects are the same"}},
        {"derivative from a landmark",
         originTarget(landmark(AnalyticEnvironment::MARS, 10.0), objectPosition(AnalyticEnvironment::SC), true),
         {"E: " + PREFIX + "Cannot evaluate derivative direction definition",
          "I: " + PREFIX + "Origin position is not of type OBJECT"}},
        {"derivative to a landmark",
         originTarget(objectPosition(AnalyticEnvironment::SC), landmark(AnalyticEnvironment::MARS, 10.0), true),
         {"E: " + PREFIX + "Cannot evaluate derivative direction definition",
          "I: " + PREFIX + "Target position is not of type OBJECT"}},
        {"undefined",
         DirectionDefinition(registry()),
         {"F: " + PREFIX + "Unsupported direction type for direction evaluation"}},
    };
    for (Case& c : cases) {
        DirectionDefinition::DirectionType_e type = DirectionDefinition::UNDEFINED;
        // Asking for the type evaluates the definition first, so it fails with the same messages
        // as evaluation itself.
        EXPECT_FALSE(c.direction.getDirectionType(type)) << c.name;
        EXPECT_EQ(takeMessages(), c.messages) << c.name;
        double value[3];
        // The same object is used again. The failure is found and reported afresh, with one
        // closing line added by getDirection.
        EXPECT_FALSE(c.direction.getDirection(EVALUATION_TIME, value)) << c.name;
        Texts withContext = c.messages;
        withContext.push_back("E: " + PREFIX + "DirectionDefinition::getDirection ->  Cannot evaluate definition");
        EXPECT_EQ(takeMessages(), withContext) << c.name;
    }
}

// The two parts are tested one at a time, each with a valid partner, so the last message has to
// name the part that is missing.
TEST_F(DirectionDefinitionTest, GroundTrackPartsThatCannotBeEvaluatedAreNamed)
{
    DirectionDefinition::DirectionType_e type = DirectionDefinition::UNDEFINED;
    DirectionDefinition track(registry());
    track.setGTrackDirVec(PositionDefinition(registry()),
                          sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 3.4e6));
    EXPECT_FALSE(track.getDirectionType(type));
    EXPECT_EQ(takeMessages(), (Texts{"E: PositionDefinition: Cannot evaluate position definition",
                                     "I: PositionDefinition: Position type is UNDEFINED",
                                     "I: " + PREFIX + "In observer position of observer definition"}));
    // Replaces both parts of the same definition. The undefined observer from before is gone, and
    // the surface is now the one reported.
    track.setGTrackDirVec(objectPosition(AnalyticEnvironment::SC), SurfaceDefinition(registry()));
    EXPECT_FALSE(track.getDirectionType(type));
    EXPECT_EQ(takeMessages(), (Texts{"E: SurfaceDefinition: Cannot evaluate surface definition",
                                     "I: SurfaceDefinition: Surface origin position has not been defined",
                                     "I: " + PREFIX + "In target surface of target definition"}));
}

TEST_F(DirectionDefinitionTest, OriginTargetDirectionsFollowPositionsOrVelocities)
{
    DirectionDefinition toMars =
        originTarget(objectPosition(AnalyticEnvironment::SC), objectPosition(AnalyticEnvironment::MARS));
    // Positions are read straight from the environment at the same time, so the expectation
    // doesn't go through the definition classes.
    double sc[3];
    double mars[3];
    environment.positionOf(EVALUATION_TIME, AnalyticEnvironment::SC, sc);
    environment.positionOf(EVALUATION_TIME, AnalyticEnvironment::MARS, mars);
    expectDirection(toMars, EVALUATION_TIME, unitDifference(sc, mars), "position");

    // From Mars to the spacecraft, so this is the spacecraft's velocity relative to Mars, which
    // points along +Y.
    DirectionDefinition relativeVelocity =
        originTarget(objectPosition(AnalyticEnvironment::MARS), objectPosition(AnalyticEnvironment::SC), true);
    expectDirection(relativeVelocity, EVALUATION_TIME, {0.0, 1.0, 0.0}, "velocity");

    // Two landmarks at the same place: accepted, the zero vector.
    DirectionDefinition nowhere =
        originTarget(landmark(AnalyticEnvironment::MARS, 10.0), landmark(AnalyticEnvironment::MARS, 10.0));
    // Refusal for equal ends applies to objects. Landmarks are compared by place when evaluated,
    // and a difference of zero stays the zero vector.
    expectDirection(nowhere, EVALUATION_TIME, {0.0, 0.0, 0.0}, "coincident landmarks");

    double value[3];
    // Objects move, so a direction between them has no value without a time.
    EXPECT_FALSE(toMars.getDirection(value));
    EXPECT_EQ(takeMessages(), (Texts{"E: " + PREFIX + "Cannot compute static direction vector",
                                     "I: " + PREFIX + "Direction definition is dynamic"}));

    // Makes the environment's velocity call fail. The last message names the origin, so its
    // velocity is asked for before the target's.
    environment.failingOperations = {"getObjectVelocity"};
    EXPECT_FALSE(relativeVelocity.getDirection(EVALUATION_TIME, value));
    const Texts messages = takeMessages();
    // Reading the last element of an empty list is undefined, so the test has to stop here if
    // nothing was reported.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "E: " + PREFIX + "In origin velocity of direction definition");
}

// The direction is the observer's velocity minus the velocity of the surface point below it,
// scaled to unit length.
TEST_F(DirectionDefinitionTest, GroundTrackIsTheVelocityOverTheTurningSurface)
{
    const double radius = 3.4e6;
    DirectionDefinition track(registry());
    track.setGTrackDirVec(objectPosition(AnalyticEnvironment::SC),
                          sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, radius));

    // At time 0 the spacecraft is 5000 km from Mars along +X, moving +3 km/s along +Y
    // relative to it; the point below it is carried along +Y at R times Mars' rate.
    const double rate = environment.motions[AnalyticEnvironment::MARS].rotationRate[2] * M_PI / 180.0;
    double value[3];
    ASSERT_TRUE(track.getDirection(0.0, value));
    // Both velocities lie along +Y here, so the result is +Y whatever the surface speed is, as
    // long as it stays below 3 km/s. This case alone can't show that the speed is right.
    expectVector(value, {0.0, 1.0, 0.0}, 1e-12, "along the motion");

    // Changing the environment is enough: the definition reads velocities at each evaluation and
    // isn't set again.
    environment.motions[AnalyticEnvironment::SC].velocity[2] = 1.0e3;
    ASSERT_TRUE(track.getDirection(0.0, value));
    // In metres per second. The rate is already in radians, so radius times rate is the speed of
    // the surface point. With 1000 along +Z the angle of the result now depends on that speed.
    const double relative[3] = {0.0, 3.0e3 - radius * rate, 1.0e3};
    double unit[3];
    orvo::MathUtils::directionVector(relative, unit);
    expectVector(value, {unit[0], unit[1], unit[2]}, 1e-12, "with a vertical part");
    EXPECT_TRUE(takeMessages().empty());

    struct Failure {
        const char* name;
        PositionDefinition observer;
        SurfaceDefinition surface;
        Texts lastMessages;
    };
    SurfaceDefinition onLandmark(registry());
    onLandmark = sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, radius);
    // The landmark has no offset from Mars, so the place is unchanged. What differs is the kind of
    // origin, and the rotation rate is asked of an object.
    onLandmark.setOrigin(landmark(AnalyticEnvironment::MARS, 0.0));
    std::vector<Failure> failures = {
        {"observer not an object",
         landmark(AnalyticEnvironment::MARS, 1.0e7),
         sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, radius),
         {"E: PositionDefinition: Position object has not been defined",
          "E: " + PREFIX + "In observer velocity of direction definition"}},
        {"surface centred on a landmark",
         objectPosition(AnalyticEnvironment::SC),
         onLandmark,
         {"E: PositionDefinition: Position object has not been defined",
          "E: " + PREFIX + "In target rotation rate of direction definition"}},
    };
    // One definition is set anew for each row, so the order of rows doesn't matter.
    for (Failure& f : failures) {
        track.setGTrackDirVec(f.observer, f.surface);
        EXPECT_FALSE(track.getDirection(EVALUATION_TIME, value)) << f.name;
        EXPECT_EQ(takeMessages(), f.lastMessages) << f.name;
    }
}

TEST_F(DirectionDefinitionTest, ReferenceNamesAreResolvedAndFailuresNamed)
{
    addNamed("Z_AXIS", cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::EME2000));
    // This entry refers to itself. Adding it succeeds, because references are resolved at
    // evaluation and not when they are stored.
    addNamed("SPIN", rotated(reference<DirectionDefinition>("SPIN"), reference<DirectionDefinition>("z_axis"), 10.0));
    DirectionDefinition byName = reference<DirectionDefinition>("z_axis");
    expectDirection(byName, EVALUATION_TIME, {0.0, 0.0, 1.0}, "by name");
    // The reference sits inside another definition here, so resolving has to reach nested parts.
    // The name is found in either case of letters.
    DirectionDefinition turned =
        rotated(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::EME2000), reference<DirectionDefinition>("Z_AXIS"), 90.0);
    expectDirection(turned, EVALUATION_TIME, {0.0, 1.0, 0.0}, "axis by name");
    EXPECT_TRUE(takeMessages().empty());

    // Making a reference to a missing name reports nothing. The failure comes with the first
    // evaluation.
    DirectionDefinition unknown = reference<DirectionDefinition>("NO_SUCH_DIRECTION");
    double value[3];
    EXPECT_FALSE(unknown.getDirection(EVALUATION_TIME, value));
    EXPECT_EQ(takeMessages(),
              (Texts{"E: " + PREFIX + "Cannot resolve direction definition NO_SUCH_DIRECTION",
                     "E: " + PREFIX + "DirectionDefinition::getDirection ->  Cannot resolve reference"}));

    DirectionDefinition circular = reference<DirectionDefinition>("SPIN");
    // The loop is recognised while the name is being resolved, so the call ends with a message
    // instead of recursing without end.
    EXPECT_FALSE(circular.getDirection(EVALUATION_TIME, value));
    EXPECT_EQ(takeMessages(),
              (Texts{"E: " + PREFIX + "Cannot resolve direction definition SPIN",
                     "I: " + PREFIX + "Circular reference to direction definition SPIN",
                     "I: " + PREFIX + "In direction axis of direction definition",
                     "E: " + PREFIX + "DirectionDefinition::getDirection ->  Cannot resolve reference"}));
}

// The return value says whether the two could be compared, and the output argument holds the
// answer.
TEST_F(DirectionDefinitionTest, EqualityIsExactAndReferenceFramesComeFirst)
{
    const DirectionDefinition xAxis = cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::EME2000);
    const DirectionDefinition zAxis = cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::EME2000);
    const PositionDefinition sc = objectPosition(AnalyticEnvironment::SC);
    const PositionDefinition mars = objectPosition(AnalyticEnvironment::MARS);
    struct Case {
        const char* name;
        DirectionDefinition first;
        DirectionDefinition second;
        bool equal;
    };
    // In the second row the length rounds to exactly 1, so the y component stays 1e-12 after
    // normalising and is enough to make the two differ. The rotations use a turning axis, which
    // keeps them as parts, so a different angle is seen.
    std::vector<Case> cases = {
        {"same cartesian", cartesian(1.0, 2.0, 3.0, AnalyticEnvironment::EME2000),
         cartesian(1.0, 2.0, 3.0, AnalyticEnvironment::EME2000), true},
        {"cartesian off by 1e-12", cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::EME2000),
         cartesian(1.0, 1e-12, 0.0, AnalyticEnvironment::EME2000), false},
        {"other reference frame", cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::EME2000),
         cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::SC_FRAME), false},
        {"same origin and target", originTarget(sc, mars), originTarget(sc, mars), true},
        {"derivative or not", originTarget(sc, mars), originTarget(sc, mars, true), false},
        {"reversed", originTarget(sc, mars), originTarget(mars, sc), false},
        {"dynamic rotated, other angle",
         rotated(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::MARS_FIXED), zAxis, 10.0),
         rotated(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::MARS_FIXED), zAxis, 20.0), false},
        {"dynamic rotated, same", rotated(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::MARS_FIXED), zAxis, 10.0),
         rotated(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::MARS_FIXED), zAxis, 10.0), true},
    };
    for (Case& c : cases) {
        // Starts as the opposite of the expected answer, so an output that was never written fails
        // the check.
        bool equal = !c.equal;
        ASSERT_TRUE(c.first.checkIfEqual(c.second, equal)) << c.name;
        EXPECT_EQ(equal, c.equal) << c.name;
    }
    DirectionDefinition undefined(registry());
    bool untouched = true;
    // A definition without content can't be compared: the call returns false and leaves the answer
    // as it was.
    EXPECT_FALSE(cases[0].first.checkIfEqual(undefined, untouched));
    EXPECT_TRUE(untouched);
}

TEST_F(DirectionDefinitionTest, CopiesOwnTheirPartsAndSelfAssignmentChangesNothing)
{
    // The turning axis matters: a static rotation would fold into coordinates, and there would be
    // no nested parts left to copy.
    auto source =
        std::make_unique<DirectionDefinition>(rotated(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::MARS_FIXED),
                                                      cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::EME2000), 90.0));
    DirectionDefinition copy(*source);
    DirectionDefinition assigned(registry());
    assigned = *source;
    // Destroyed before the copies are used. A copy that merely shared the source's parts would now
    // read freed memory.
    source.reset();
    const double angle = environment.marsFixedRate * EVALUATION_TIME * M_PI / 180.0;
    expectDirection(copy, EVALUATION_TIME, {-std::sin(angle), std::cos(angle), 0.0}, "copy");
    expectDirection(assigned, EVALUATION_TIME, {-std::sin(angle), std::cos(angle), 0.0}, "assigned");
    DirectionDefinition& alias = copy;
    // An assignment that released its own parts before copying them would lose them here. The
    // result below has to be unchanged.
    copy = alias;
    expectDirection(copy, EVALUATION_TIME, {-std::sin(angle), std::cos(angle), 0.0}, "self-assigned");

    // A direction rebuilt from its own part.
    DirectionDefinition axis(registry());
    DirectionDefinition about(registry());
    double rotation = 0.0;
    ASSERT_TRUE(copy.getRotatedDirVec(axis, about, rotation));
    // The definition is its own argument, so the setter has to copy the axis before it replaces
    // the old parts. The turn becomes angle + 90 + 90 degrees, which negates both cos and sin.
    copy.setRotatedDirVec(copy, about, 90.0);
    expectDirection(copy, EVALUATION_TIME, {-std::cos(angle), -std::sin(angle), 0.0}, "rotated twice");
}

} // namespace
