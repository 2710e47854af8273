/*
 * Checks that a PositionDefinition gives the right inertial position as an environment object, as
 * a Cartesian landmark, as a longitude, latitude and altitude on a surface, or through a name. The
 * tests build definitions with the rig, call a getter, which evaluates the definition on the way,
 * and compare the result with values worked out from the analytic environment. Setters take bad
 * input silently, so errors show up at the first getter, as a false return, untouched outputs and
 * buffered messages. takeMessages empties that buffer, so a single message has to be looked at
 * before it is called.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PointingRig.h"

using orvo::PositionDefinition;
using orvo::SurfaceDefinition;
using Texts = PointingRig::Texts;

namespace {

class PositionDefinitionTest : public ::testing::Test, protected PointingRig {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a rig that
    // is not ready.
    void SetUp() override { ASSERT_TRUE(ready); }

    // Builds a Cartesian landmark, an offset from the object given along the axes of the frame.
    // The ids are not checked here; a wrong one is reported when the definition is evaluated.
    PositionDefinition landmark(int objectId, int frameId, double x, double y, double z) const
    {
        PositionDefinition position(registry());
        const double vector[3] = {x, y, z};
        position.setLandmark(objectId, frameId, vector);
        return position;
    }

    // The ASSERT leaves only this helper, so the calling test goes on after a failed getPosition.
    // A tolerance of 0.0 asks for equal numbers, and the streamed index tells which axis is off.
    void expectPosition(PositionDefinition& position, const std::vector<double>& expected, double tolerance)
    {
        double value[3];
        ASSERT_TRUE(position.getPosition(EVALUATION_TIME, value));
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(value[i], expected[i], tolerance) << i;
        }
    }
};

TEST_F(PositionDefinitionTest, EachKindGivesItsPositionInTheInertialFrame)
{
    double mars[3];
    environment.positionOf(EVALUATION_TIME, AnalyticEnvironment::MARS, mars);

    // The object's position has to come back as the environment gives it, with no rounding added,
    // hence the zero tolerance.
    PositionDefinition object = objectPosition(AnalyticEnvironment::MARS);
    expectPosition(object, {mars[0], mars[1], mars[2]}, 0.0);

    // The body-fixed frame has turned by 0.406 degrees about +Z.
    const double angle = environment.marsFixedRate * EVALUATION_TIME * M_PI / 180.0;
    // The offset (1000, 0, 5) turns with the frame to about (999.975, 7.09, 5) before the position
    // of Mars is added. A rotation applied the wrong way round would give -7.09 in Y, far outside
    // the tolerance.
    PositionDefinition cartesian =
        landmark(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 1000.0, 0.0, 5.0);
    expectPosition(cartesian, {mars[0] + 1000.0 * std::cos(angle), mars[1] + 1000.0 * std::sin(angle), mars[2] + 5.0},
                   1e-4);
    // A zero offset stays zero under the rotation, so the landmark must match the body centre
    // exactly.
    PositionDefinition centre = landmark(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 0.0, 0.0, 0.0);
    expectPosition(centre, {mars[0], mars[1], mars[2]}, 0.0);

    PositionDefinition spherical(registry());
    // Longitude 90 and latitude 0 point along +Y of the unturned inertial frame, and the altitude
    // adds to the radius: 3.4e6 + 2000 = 3.402e6.
    spherical.setLandmark(sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::EME2000, 3.4e6), 90.0, 0.0, 2000.0);
    expectPosition(spherical, {mars[0], mars[1] + 3.402e6, mars[2]}, 1e-3);

    PositionDefinition::PositionType_e type = PositionDefinition::UNDEFINED;
    EXPECT_TRUE(spherical.getPositionType(type));
    EXPECT_EQ(type, PositionDefinition::LANDMARK_SPH);
    EXPECT_TRUE(takeMessages().empty());
}

// A reference is looked up among the environment's objects first and among the named positions
// second, without regard to case. The definition named MARS is put on the Earth, so picking it by
// mistake would give a Cartesian landmark and make getObject fail.
TEST_F(PositionDefinitionTest, AnEnvironmentObjectNameWinsOverANamedPosition)
{
    addNamed("MARS", landmark(AnalyticEnvironment::EARTH, AnalyticEnvironment::EME2000, 1.0, 2.0, 3.0));
    addNamed("SITE", landmark(AnalyticEnvironment::EARTH, AnalyticEnvironment::EME2000, 1.0, 2.0, 3.0));

    PositionDefinition byObject = reference<PositionDefinition>("mars");
    int objectId = -1;
    ASSERT_TRUE(byObject.getObject(objectId));
    EXPECT_EQ(objectId, AnalyticEnvironment::MARS);
    std::string name;
    // A name that leads to an environment object leaves no reference name behind. The empty buffer
    // at the end of the test shows that this refusal adds no message.
    EXPECT_FALSE(byObject.getReferenceName(name));

    PositionDefinition byName = reference<PositionDefinition>("site");
    int frameId = -1;
    double vector[3];
    ASSERT_TRUE(byName.getLandmark(objectId, frameId, vector));
    EXPECT_EQ(objectId, AnalyticEnvironment::EARTH);
    EXPECT_EQ(frameId, AnalyticEnvironment::EME2000);
    EXPECT_EQ(vector[2], 3.0);
    // The name comes back in upper case although the reference was written as "site".
    EXPECT_TRUE(byName.getReferenceName(name));
    EXPECT_EQ(name, "SITE");
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(PositionDefinitionTest, UnresolvableAndCircularNamesAreReportedWithTheDefinitionsTrace)
{
    // This name can be found, but what it leads to has no kind. The error is therefore about
    // evaluating the position, not about resolving the name, though the reference still counts as
    // unresolved.
    addNamed("BROKEN", PositionDefinition(registry()));
    addNamed("LOOP", reference<PositionDefinition>("LOOP"));
    // PONG does not exist yet when PING refers to it. That works because a reference is looked up
    // when it is evaluated, not when it is made.
    addNamed("PING", reference<PositionDefinition>("PONG"));
    addNamed("PONG", reference<PositionDefinition>("PING"));
    struct Case {
        const char* referenceName;
        Texts messages;
    };
    // A circular chain is reported under the name at which it closes. For PING the path is PING,
    // PONG, PING, so both messages name PING and PONG is not mentioned.
    const std::vector<Case> cases = {
        {"NOWHERE", {"E: PositionDefinition: Cannot resolve position definition NOWHERE"}},
        {"BROKEN",
         {"E: PositionDefinition: Cannot evaluate position definition",
          "I: PositionDefinition: Position type is UNDEFINED"}},
        {"LOOP",
         {"E: PositionDefinition: Cannot resolve position definition LOOP",
          "I: PositionDefinition: Circular reference to position definition LOOP"}},
        {"PING",
         {"E: PositionDefinition: Cannot resolve position definition PING",
          "I: PositionDefinition: Circular reference to position definition PING"}},
    };
    for (const Case& c : cases) {
        PositionDefinition position = reference<PositionDefinition>(c.referenceName);
        // The trace is set on the referring definition, not on the named one, and has to reach the
        // error message it causes.
        position.setFileAndLineTrace("user.xml", 5);
        double value[3];
        EXPECT_FALSE(position.getPosition(EVALUATION_TIME, value)) << c.referenceName;
        EXPECT_FALSE(position.getIsResolved()) << c.referenceName;
        if (std::string(c.referenceName) == "NOWHERE") {
            // Has to come before takeMessages below, which empties the buffer. Index 0 is the
            // error itself.
            const orvo::MessageDefinitions::Message_s* message = services.messages->getBufferedMessage(0);
            ASSERT_NE(message, nullptr);
            EXPECT_TRUE(message->hasFileTrace && message->hasLineTrace);
            EXPECT_EQ(message->fileTrace, "user.xml");
            EXPECT_EQ(message->lineTrace, 5);
        }
        EXPECT_EQ(takeMessages(), c.messages) << c.referenceName;
    }
}

TEST_F(PositionDefinitionTest, EvaluationNamesWhatIsMissingOrInvalid)
{
    const std::string prefix = "PositionDefinition: ";
    const std::string cannot = "E: " + prefix + "Cannot evaluate position definition";
    const std::string cannotLandmark = "E: " + prefix + "Cannot evaluate landmark position definition";
    struct Case {
        const char* name;
        // Puts an empty definition into the state under test; the undefined case leaves it as it
        // is.
        std::function<void(PositionDefinition&)> fill;
        Texts messages;
    };
    const std::vector<Case> cases = {
        {"undefined", [](PositionDefinition&) {}, {cannot, "I: " + prefix + "Position type is UNDEFINED"}},
        {"unknown object",
         [](PositionDefinition& p) { p.setObject(99); },
         {cannot, "I: " + prefix + "Position object is not valid"}},
        {"landmark on an unknown object",
         [](PositionDefinition& p) {
             const double v[3] = {0.0, 0.0, 0.0};
             p.setLandmark(-1, AnalyticEnvironment::EME2000, v);
         },
         {cannotLandmark, "I: " + prefix + "Position object is not valid"}},
        {"landmark on the spacecraft",
         [](PositionDefinition& p) {
             const double v[3] = {0.0, 0.0, 0.0};
             // The spacecraft is a known object, so this passes the validity check and is refused
             // only because a landmark needs a celestial body.
             p.setLandmark(AnalyticEnvironment::SC, AnalyticEnvironment::EME2000, v);
         },
         {cannotLandmark, "I: " + prefix + "Position object must be a celestial body"}},
        {"landmark in an unknown frame",
         [](PositionDefinition& p) {
             const double v[3] = {0.0, 0.0, 0.0};
             p.setLandmark(AnalyticEnvironment::MARS, 7, v);
         },
         {cannotLandmark, "I: " + prefix + "Position frame is not valid"}},
        {"landmark on a surface without origin",
         [this](PositionDefinition& p) { p.setLandmark(SurfaceDefinition(registry()), 0.0, 0.0, 0.0); },
         {"E: SurfaceDefinition: Cannot evaluate surface definition",
          "I: SurfaceDefinition: Surface origin position has not been defined",
          "I: " + prefix + "In surface of landmark position definition"}},
    };
    // When the surface is at fault, its own messages come first and the position adds one line of
    // context, without a "Cannot evaluate" error of its own.
    for (const Case& c : cases) {
        PositionDefinition position(registry());
        c.fill(position);
        // Not UNDEFINED, so a getter that reset its output on failure would be noticed.
        PositionDefinition::PositionType_e type = PositionDefinition::LANDMARK_SPH;
        EXPECT_FALSE(position.getPositionType(type)) << c.name;
        EXPECT_EQ(type, PositionDefinition::LANDMARK_SPH) << c.name;
        EXPECT_EQ(takeMessages(), c.messages) << c.name;
        // A failed evaluation is tried again, with the same messages.
        EXPECT_FALSE(position.getIsEvaluated()) << c.name;
        // The failure is not remembered as a result: the second call goes through the whole
        // evaluation again. The messages match once more only because takeMessages emptied the
        // buffer in between.
        EXPECT_FALSE(position.getPositionType(type)) << c.name;
        EXPECT_EQ(takeMessages(), c.messages) << c.name;
    }
}

TEST_F(PositionDefinitionTest, EnvironmentFailuresAddTheContextOfTheKind)
{
    struct Case {
        const char* name;
        PositionDefinition position;
        const char* failing;
        const char* context;
    };
    // The two Cartesian cases hold the same definition and differ only in the operation that
    // fails, which shows that each step of the computation adds its own context.
    std::vector<Case> cases = {
        {"object", objectPosition(AnalyticEnvironment::MARS), "getObjectPosition",
         "Getting object position in the reference inertial frame"},
        {"cartesian object", landmark(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 1.0, 0.0, 0.0),
         "getObjectPosition", "Getting object position to compute landmark position"},
        {"cartesian frame", landmark(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 1.0, 0.0, 0.0),
         "getFrameAttitude", "Getting frame attitude to compute landmark position"},
        {"spherical", PositionDefinition(registry()), "getFrameAttitude",
         "Getting landmark position in the reference inertial frame"},
    };
    // The spherical setter has to be called on an existing definition, so the last case is filled
    // in here. The index must follow if cases are added or reordered before it.
    cases[3].position.setLandmark(sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 10.0), 0.0, 0.0,
                                  0.0);
    for (Case& c : cases) {
        // Makes the environment refuse the named operation until the set is cleared.
        environment.failingOperations = {c.failing};
        double value[3];
        EXPECT_FALSE(c.position.getPosition(EVALUATION_TIME, value)) << c.name;
        const Texts messages = takeMessages();
        ASSERT_FALSE(messages.empty()) << c.name;
        // Only the last message is compared, since the layers below put theirs in first. The
        // ASSERT above keeps back() from being called on an empty list.
        EXPECT_EQ(messages.back(), std::string("I: PositionDefinition: ") + c.context) << c.name;
        environment.failingOperations.clear();
        // The same definition must work again as soon as the environment does, so a failed
        // computation may not spoil its state.
        EXPECT_TRUE(c.position.getPosition(EVALUATION_TIME, value)) << c.name;
    }
}

TEST_F(PositionDefinitionTest, GettersOfAnotherKindAreRefusedAndLeaveTheirOutputs)
{
    PositionDefinition position(registry());
    position.setLandmark(sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::EME2000, 10.0), 1.0, 2.0, 3.0);
    // Values no successful getter would give here, so any write by a refused getter shows.
    int objectId = -5;
    int frameId = -5;
    double vector[3] = {7.0, 7.0, 7.0};
    EXPECT_FALSE(position.getObject(objectId));
    EXPECT_FALSE(position.getLandmark(objectId, frameId, vector));
    EXPECT_EQ(objectId, -5);
    EXPECT_EQ(vector[0], 7.0);

    SurfaceDefinition surface(registry());
    double longitude = 0.0;
    double latitude = 0.0;
    double altitude = 0.0;
    EXPECT_TRUE(position.getLandmark(surface, longitude, latitude, altitude));
    EXPECT_EQ(longitude + latitude + altitude, 6.0);
    double semiAxis[3];
    EXPECT_TRUE(surface.getSemiAxis(semiAxis));
    // A sphere is stored as an ellipsoid with three equal semi-axes, so the radius of 10 is found
    // on the second axis too.
    EXPECT_EQ(semiAxis[1], 10.0);

    // The object setter drops the surface.
    position.setObject(AnalyticEnvironment::EARTH);
    EXPECT_FALSE(position.getLandmark(surface, longitude, latitude, altitude));
    // The buffer covers the whole test: one error for each of the three refused getters, in the
    // order of the calls, and nothing from the successful ones.
    EXPECT_EQ(takeMessages(), (Texts{"E: PositionDefinition: Position object has not been defined",
                                     "E: PositionDefinition: Cartesian position landmark has not been defined",
                                     "E: PositionDefinition: Spherical position landmark has not been defined"}));
}

TEST_F(PositionDefinitionTest, EqualityIsExactPerKind)
{
    // Each call builds its own surface, so equal results below mean that surfaces are compared by
    // value and not by identity.
    const auto spherical = [this](double radius, double longitude) {
        PositionDefinition position(registry());
        position.setLandmark(sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::EME2000, radius), longitude, 0.0,
                             0.0);
        return position;
    };
    struct Case {
        const char* name;
        PositionDefinition first;
        PositionDefinition second;
        bool equal;
    };
    // The "other kind" pair describes the same point, the centre of Mars, once as an object and
    // once as a landmark with zero offset. Equality is about the definition, not about the
    // resulting position, so the two differ.
    std::vector<Case> cases = {
        {"same object", objectPosition(AnalyticEnvironment::MARS), objectPosition(AnalyticEnvironment::MARS), true},
        {"other object", objectPosition(AnalyticEnvironment::MARS), objectPosition(AnalyticEnvironment::SUN), false},
        {"other kind", objectPosition(AnalyticEnvironment::MARS),
         landmark(AnalyticEnvironment::MARS, AnalyticEnvironment::EME2000, 0.0, 0.0, 0.0), false},
        {"same landmark", landmark(AnalyticEnvironment::MARS, AnalyticEnvironment::EME2000, 1.0, 2.0, 3.0),
         landmark(AnalyticEnvironment::MARS, AnalyticEnvironment::EME2000, 1.0, 2.0, 3.0), true},
        {"landmark off by 1e-12", landmark(AnalyticEnvironment::MARS, AnalyticEnvironment::EME2000, 1.0, 2.0, 3.0),
         landmark(AnalyticEnvironment::MARS, AnalyticEnvironment::EME2000, 1.0, 2.0 + 1e-12, 3.0), false},
        {"landmark in another frame", landmark(AnalyticEnvironment::MARS, AnalyticEnvironment::EME2000, 1.0, 2.0, 3.0),
         landmark(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 1.0, 2.0, 3.0), false},
        {"same spherical", spherical(10.0, 5.0), spherical(10.0, 5.0), true},
        {"spherical on another surface", spherical(10.0, 5.0), spherical(11.0, 5.0), false},
        {"spherical at another longitude", spherical(10.0, 5.0), spherical(10.0, 5.5), false},
    };
    for (Case& c : cases) {
        // Starts from the wrong answer, so the comparison has to write its output to pass.
        bool equal = !c.equal;
        EXPECT_TRUE(c.first.checkIfEqual(c.second, equal)) << c.name;
        EXPECT_EQ(equal, c.equal) << c.name;
    }
    PositionDefinition undefined(registry());
    bool untouched = true;
    // The return value tells whether the two could be compared at all. An undefined position
    // cannot be evaluated, so the call fails and leaves the output alone.
    EXPECT_FALSE(cases[0].first.checkIfEqual(undefined, untouched));
    EXPECT_TRUE(untouched);
}

TEST_F(PositionDefinitionTest, CopiesOwnTheirSurfaceAndSelfAssignmentChangesNothing)
{
    auto source = std::make_unique<PositionDefinition>(registry());
    source->setLandmark(sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::EME2000, 10.0), 90.0, 0.0, 0.0);
    PositionDefinition copy(*source);
    PositionDefinition assigned(registry());
    assigned = *source;
    // Destroyed before either copy is used: a copy that only pointed at the source's surface would
    // now be reading freed memory.
    source.reset();

    double mars[3];
    environment.positionOf(EVALUATION_TIME, AnalyticEnvironment::MARS, mars);
    expectPosition(copy, {mars[0], mars[1] + 10.0, mars[2]}, 1e-6);
    expectPosition(assigned, {mars[0], mars[1] + 10.0, mars[2]}, 1e-6);

    // Source and target are the same object here. An assignment that released its surface before
    // copying it would lose the landmark.
    PositionDefinition& alias = copy;
    copy = alias;
    expectPosition(copy, {mars[0], mars[1] + 10.0, mars[2]}, 1e-6);
}

} // namespace
