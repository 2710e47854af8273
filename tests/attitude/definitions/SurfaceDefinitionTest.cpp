/*
 * Checks the geometry a SurfaceDefinition computes on spheres and ellipsoids: landmarks,
 * sub-points, limb, terminator and specular points, line-of-sight hits and local solar times. The
 * shapes and places are simple enough for the expected values to be worked out by hand, with
 * bodies moved by placeObject where needed. The other tests cover evaluation errors, environment
 * failures, named and circular references, equality and copying. A computation first needs a valid
 * definition (origin, frame, semi-axes), then the environment's positions and attitudes, and each
 * layer that fails adds its message after those of the layer below.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MathUtils.h"
#include "PointingRig.h"

using orvo::PositionDefinition;
using orvo::SurfaceDefinition;
using Texts = PointingRig::Texts;

namespace {

using Vector = std::vector<double>;

// The Sun stands still at the inertial origin, so surfaces centred on it are centred on the
// origin.
class SurfaceDefinitionTest : public ::testing::Test, protected PointingRig {
protected:
    // A fatal failure here makes GoogleTest skip the test body.
    void SetUp() override { ASSERT_TRUE(ready); }

    // Starts from a sphere to get the origin and the frame, then replaces its three equal
    // semi-axes. By default the axes lie along the inertial ones, so points can be written down
    // directly in inertial coordinates.
    SurfaceDefinition ellipsoid(double a, double b, double c, int objectId = AnalyticEnvironment::SUN,
                                int frameId = AnalyticEnvironment::EME2000) const
    {
        SurfaceDefinition surface = sphere(objectId, frameId, a);
        const double semiAxis[3] = {a, b, c};
        surface.setSemiAxis(semiAxis);
        return surface;
    }

    // Keeps the object still at the position.
    void placeObject(int objectId, const Vector& position)
    {
        // The velocity is cleared too, otherwise the object would have moved away from the given
        // position by EVALUATION_TIME. The change lasts for the rest of the test.
        for (int i = 0; i < 3; i++) {
            environment.motions[objectId].position[i] = position[i];
            environment.motions[objectId].velocity[i] = 0.0;
        }
    }

    static void expectVector(const double* actual, const Vector& expected, double tolerance, const std::string& what)
    {
        // Reads three elements from both sides, so the expected vector must have at least three. A
        // tolerance of 0.0 asks for unchanged values.
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
        }
    }
};

TEST_F(SurfaceDefinitionTest, LandmarksAndSubPointsOnSpheresAndEllipsoids)
{
    double point[3];
    double normal[3];
    SurfaceDefinition unit = ellipsoid(2.0, 1.0, 1.0);
    // Longitude on an ellipsoid scales the unit direction axis by axis: (2 cos 45, 1 sin 45) =
    // (1.414, 0.707). Seen from the centre this point lies at about 26.6 degrees, not 45.
    ASSERT_TRUE(unit.getLandmarkPoint(EVALUATION_TIME, 45.0, 0.0, 0.0, point));
    expectVector(point, {std::sqrt(2.0), std::sqrt(2.0) / 2.0, 0.0}, 1e-12, "ellipsoid landmark");
    const double observer[3] = {10.0, 0.0, 0.0};
    ASSERT_TRUE(unit.getSubSCPoint(EVALUATION_TIME, observer, point, normal));
    expectVector(point, {2.0, 0.0, 0.0}, 1e-12, "sub-point");
    expectVector(normal, {1.0, 0.0, 0.0}, 1e-12, "normal");
    // The normal is optional; a null pointer leaves it out.
    ASSERT_TRUE(unit.getSubSCPoint(EVALUATION_TIME, observer, point, nullptr));

    double mars[3];
    environment.positionOf(EVALUATION_TIME, AnalyticEnvironment::MARS, mars);
    SurfaceDefinition planet = sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::EME2000, 3.4e6);
    ASSERT_TRUE(planet.getLandmarkPoint(EVALUATION_TIME, 90.0, 0.0, 0.0, point));
    expectVector(point, {mars[0], mars[1] + 3.4e6, mars[2]}, 1e-4, "landmark");
    // The altitude adds to the radius: 3.4e6 + 1500 = 3.4015e6.
    ASSERT_TRUE(planet.getLandmarkPoint(EVALUATION_TIME, 90.0, 0.0, 1500.0, point));
    expectVector(point, {mars[0], mars[1] + 3.4015e6, mars[2]}, 1e-4, "raised landmark");

    // In the body-fixed frame, turned by 90 degrees at the time, longitude 0 faces +Y.
    environment.marsFixedAngle = 90.0 - environment.marsFixedRate * EVALUATION_TIME;
    SurfaceDefinition fixed = sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 3.4e6);
    ASSERT_TRUE(fixed.getLandmarkPoint(EVALUATION_TIME, 0.0, 0.0, 0.0, point));
    expectVector(point, {mars[0], mars[1] + 3.4e6, mars[2]}, 1e-4, "body-fixed landmark");
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(SurfaceDefinitionTest, EllipsoidAttitudeTurnsTheAxesWithinTheFrame)
{
    // Ellipsoid axis A along +Y of the frame, B along -X, C along +Z.
    SurfaceDefinition surface = ellipsoid(2.0, 1.0, 1.0);
    // The columns are the ellipsoid's axes written in the frame: the first column (0, 1, 0) is
    // axis A, the second (-1, 0, 0) is axis B.
    const double attitude[3][3] = {{0.0, -1.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};
    surface.setEllipsoidAttitude(attitude);
    double point[3];
    // Longitude is counted in the frame, not along the ellipsoid's own axes. Longitude 90 is +Y of
    // the frame, where the turned axis A lies, so the point is 2 away from the centre. Counted
    // from axis A it would have been (-1, 0, 0).
    ASSERT_TRUE(surface.getLandmarkPoint(EVALUATION_TIME, 90.0, 0.0, 0.0, point));
    expectVector(point, {0.0, 2.0, 0.0}, 1e-12, "long axis");
    double stored[3][3];
    ASSERT_TRUE(surface.getEllipsoidAttitude(stored));
    // Tells the matrix from its transpose, which has -1 in this place.
    EXPECT_EQ(stored[1][0], 1.0);

    // Without an attitude set, the getter succeeds and gives the identity, so the ellipsoid's axes
    // are those of the frame.
    SurfaceDefinition plain = ellipsoid(2.0, 1.0, 1.0);
    ASSERT_TRUE(plain.getEllipsoidAttitude(stored));
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            EXPECT_EQ(stored[i][j], i == j ? 1.0 : 0.0);
        }
    }
}

TEST_F(SurfaceDefinitionTest, LimbAndTerminatorPointsGrazeTheSurface)
{
    SurfaceDefinition unit = ellipsoid(1.0, 1.0, 1.0);
    const double location[3] = {2.0, 0.0, 0.0};
    const double alongY[3] = {0.0, 1.0, 0.0};
    double point[3] = {0.0, 0.0, 0.0};
    // From distance 2 the tangent to the unit sphere touches it at x = 1/2, and so y = sqrt(1 -
    // 1/4). The tangent points form a circle, and the direction argument picks the one on the +Y
    // side.
    ASSERT_TRUE(unit.getLimbPoint(EVALUATION_TIME, location, alongY, 0.0, point, nullptr));
    expectVector(point, {0.5, std::sqrt(3.0) / 2.0, 0.0}, 1e-12, "limb");
    // The height is added along the normal after the tangent point has been found, which doubles
    // (0.5, 0.866) here. The tangent point of a sphere of radius 2 would have been the location
    // itself.
    ASSERT_TRUE(unit.getLimbPoint(EVALUATION_TIME, location, alongY, 1.0, point, nullptr));
    expectVector(point, {1.0, std::sqrt(3.0), 0.0}, 1e-12, "limb raised by 1");

    // No tangent can be drawn from inside the surface, so this is an error and not merely a point
    // that was not found.
    const double inside[3] = {0.5, 0.0, 0.0};
    EXPECT_FALSE(unit.getLimbPoint(EVALUATION_TIME, inside, alongY, 0.0, point, nullptr));
    EXPECT_EQ(takeMessages(), (Texts{"E: SurfaceDefinition: Location position inside surface",
                                     "I: SurfaceDefinition: In the computation of the limb tangential point"}));

    // A sphere of radius R at (1e11, 0, 0) lit by the Sun at the origin, seen from +Y.
    const double radius = 1.0e6;
    placeObject(AnalyticEnvironment::EARTH, {1.0e11, 0.0, 0.0});
    SurfaceDefinition lit = sphere(AnalyticEnvironment::EARTH, AnalyticEnvironment::EME2000, radius);
    const double observer[3] = {1.0e11, 1.0e7, 0.0};
    ASSERT_TRUE(lit.getTerminatorPoint(EVALUATION_TIME, observer, point));
    // A ray from the Sun grazes the sphere slightly on the sunward side of its centre. With R/D =
    // 1e6/1e11 = 1e-5 the shift is R * 1e-5 = 10 towards the Sun, well above the tolerance. The
    // observer on +Y selects that side of the terminator.
    const double sine = radius / 1.0e11;
    expectVector(point, {1.0e11 - radius * sine, radius * std::sqrt(1.0 - sine * sine), 0.0}, 1e-4, "terminator");
}

TEST_F(SurfaceDefinitionTest, SpecularPointsReflectTowardsTheEarth)
{
    SurfaceDefinition unit = ellipsoid(1.0, 1.0, 1.0);
    double point[3];
    struct Case {
        const char* name;
        Vector location;
        Vector earth;
        Vector expected;
    };
    // The Earth is the target of the reflection. With both ends equally far from the centre, the
    // point lies on the bisector of their directions: +X in the first case, the diagonal between
    // +X and +Y in the second.
    const std::vector<Case> cases = {
        {"symmetric, found at once", {10.0, 10.0, 0.0}, {10.0, -10.0, 0.0}, {1.0, 0.0, 0.0}},
        {"symmetric about the diagonal", {10.0, 0.0, 0.0}, {0.0, 10.0, 0.0}, {M_SQRT1_2, M_SQRT1_2, 0.0}},
    };
    for (const Case& c : cases) {
        placeObject(AnalyticEnvironment::EARTH, c.earth);
        ASSERT_TRUE(unit.getSpecularPoint(EVALUATION_TIME, c.location.data(), point)) << c.name;
        expectVector(point, c.expected, 1e-12, c.name);
    }

    // Otherwise the two rays make equal angles with the normal within a tenth of a degree.
    placeObject(AnalyticEnvironment::EARTH, {-3.0, 40.0, 5.0});
    const double location[3] = {6.0, 2.0, -1.0};
    ASSERT_TRUE(unit.getSpecularPoint(EVALUATION_TIME, location, point));
    // The angle may be approximate, but the point itself has to lie on the surface.
    EXPECT_NEAR(orvo::MathUtils::normVector(point), 1.0, 1e-12);
    double toLocation[3];
    double toEarth[3];
    const double earth[3] = {-3.0, 40.0, 5.0};
    // On a unit sphere about the origin the point is also its own normal, which is why it serves
    // as the reference for both angles. Both differences are taken the same way round, so their
    // sign does not affect the comparison.
    orvo::MathUtils::vecDiff(point, location, toLocation);
    orvo::MathUtils::vecDiff(point, earth, toEarth);
    EXPECT_NEAR(orvo::MathUtils::computeAngle(toLocation, point), orvo::MathUtils::computeAngle(toEarth, point), 0.1);
    EXPECT_TRUE(takeMessages().empty());

    struct Failure {
        const char* name;
        Vector location;
        Vector earth;
        const char* error;
    };
    // In the occulted case the two ends lie on opposite sides, and the straight line between them
    // passes through the centre. The other two cases put one end at 0.5 from the centre of a
    // sphere of radius 1.
    const std::vector<Failure> failures = {
        {"occulted", {10.0, 0.0, 0.0}, {-10.0, 0.0, 0.0}, "No reflection point due to target occulted by surface"},
        {"location inside", {0.5, 0.0, 0.0}, {10.0, 0.0, 0.0}, "Location position inside surface"},
        {"target inside", {10.0, 0.0, 0.0}, {0.0, 0.5, 0.0}, "Target position inside surface"},
    };
    for (const Failure& f : failures) {
        // The surface asks for the Earth's position during each call, so moving the Earth is
        // enough and the same definition serves all cases.
        placeObject(AnalyticEnvironment::EARTH, f.earth);
        EXPECT_FALSE(unit.getSpecularPoint(EVALUATION_TIME, f.location.data(), point)) << f.name;
        EXPECT_EQ(takeMessages(), (Texts{std::string("E: SurfaceDefinition: ") + f.error,
                                         "I: SurfaceDefinition: In the computation of the specular point"}))
            << f.name;
    }
}

TEST_F(SurfaceDefinitionTest, LinesOfSightMeetTheSurfaceOrMissIt)
{
    SurfaceDefinition unit = ellipsoid(1.0, 1.0, 1.0);
    const double location[3] = {10.0, 0.0, 0.0};
    const double away[3] = {1.0, 0.0, 0.0};
    const double towards[3] = {-1.0, 0.0, 0.0};
    double point[3] = {7.0, 7.0, 7.0};
    double normal[3] = {7.0, 7.0, 7.0};
    bool found = true;
    // A line of sight that misses is a valid answer: the call returns true, clears found and
    // writes neither point nor normal. Callers must look at found before using them.
    ASSERT_TRUE(unit.getTargetPoint(EVALUATION_TIME, location, away, found, point, normal));
    EXPECT_FALSE(found);
    expectVector(point, {7.0, 7.0, 7.0}, 0.0, "untouched point");
    expectVector(normal, {7.0, 7.0, 7.0}, 0.0, "untouched normal");
    // The line through the sphere crosses it at x = 1 and x = -1; the crossing nearer to the
    // location is the one wanted.
    ASSERT_TRUE(unit.getTargetPoint(EVALUATION_TIME, location, towards, found, point, normal));
    EXPECT_TRUE(found);
    expectVector(point, {1.0, 0.0, 0.0}, 1e-12, "point");
    expectVector(normal, {1.0, 0.0, 0.0}, 1e-12, "normal");

    // A long ellipsoid seen off its axis: the normal is the ellipsoid's, not the radius.
    SurfaceDefinition longOne = ellipsoid(2.0, 1.0, 1.0);
    const double above[3] = {std::sqrt(2.0), 10.0, 0.0};
    const double down[3] = {0.0, -1.0, 0.0};
    // At x = sqrt(2) the equation x*x/4 + y*y = 1 gives y = sqrt(0.5). The normal follows the
    // gradient (x/4, y), which is proportional to (1, 2), while the radius would be proportional
    // to (2, 1).
    ASSERT_TRUE(longOne.getTargetPoint(EVALUATION_TIME, above, down, found, point, normal));
    expectVector(point, {std::sqrt(2.0), std::sqrt(0.5), 0.0}, 1e-12, "ellipsoid point");
    expectVector(normal, {1.0 / std::sqrt(5.0), 2.0 / std::sqrt(5.0), 0.0}, 1e-12, "ellipsoid normal");
}

TEST_F(SurfaceDefinitionTest, LocalSolarTimesGrowEastwardsFromNoonBelowTheSun)
{
    // With the Sun at the origin, the sub-solar side of the Earth faces -X.
    placeObject(AnalyticEnvironment::EARTH, {1.0e11, 0.0, 0.0});
    SurfaceDefinition earth = sphere(AnalyticEnvironment::EARTH, AnalyticEnvironment::EME2000, 6.4e6);
    struct Case {
        const char* name;
        Vector offset;
        double hours;
    };
    // North is +Z, so east of the sub-solar direction -X is -Y. Each 15 degrees count as one hour:
    // 90 degrees east is 12 + 6 = 18. The midnight side must wrap to 0 and not give 24.
    const std::vector<Case> cases = {
        {"sub-solar", {-1.0e7, 0.0, 0.0}, 12.0},
        {"90 degrees east", {0.0, -1.0e7, 0.0}, 18.0},
        {"90 degrees west", {0.0, 1.0e7, 0.0}, 6.0},
        {"anti-solar", {1.0e7, 0.0, 0.0}, 0.0},
    };
    for (const Case& c : cases) {
        const double observer[3] = {1.0e11 + c.offset[0], c.offset[1], c.offset[2]};
        double hours = -1.0;
        ASSERT_TRUE(earth.getSubSCLocalTime(EVALUATION_TIME, observer, hours)) << c.name;
        EXPECT_NEAR(hours, c.hours, 1e-9) << c.name;
        EXPECT_LT(hours, 24.0) << c.name;
        // Looking straight down gives the same time at the point met.
        const double down[3] = {-c.offset[0], -c.offset[1], -c.offset[2]};
        bool found = false;
        // Reset so that the value left by the previous call cannot pass for a new result.
        hours = -1.0;
        ASSERT_TRUE(earth.getTargetLocalTime(EVALUATION_TIME, observer, down, found, hours)) << c.name;
        EXPECT_TRUE(found);
        EXPECT_NEAR(hours, c.hours, 1e-9) << c.name;
    }
    const double observer[3] = {1.0e11 + 1.0e7, 0.0, 0.0};
    const double up[3] = {1.0, 0.0, 0.0};
    bool found = true;
    double hours = -1.0;
    // Looking away from the Earth succeeds without a hit, and the time keeps its starting value.
    ASSERT_TRUE(earth.getTargetLocalTime(EVALUATION_TIME, observer, up, found, hours));
    EXPECT_FALSE(found);
    EXPECT_EQ(hours, -1.0);
}

TEST_F(SurfaceDefinitionTest, EnvironmentFailuresAreReportedWithTheContextOfTheComputation)
{
    const std::string prefix = "I: SurfaceDefinition: ";
    // Has to lie outside the sphere around Mars at EVALUATION_TIME, because the limb and specular
    // calls are expected to succeed once the environment works again.
    const double location[3] = {5.0e6, 2.3e11, 0.0};
    const double direction[3] = {-1.0, 0.0, 0.0};
    struct Case {
        const char* name;
        std::function<bool(SurfaceDefinition&)> call;
        const char* failing;
        // The end of the expected message list, ordered from the inner cause to the outer context.
        Texts lastMessages;
    };
    const std::vector<Case> cases = {
        {"landmark",
         [](SurfaceDefinition& s) {
             double p[3];
             return s.getLandmarkPoint(EVALUATION_TIME, 0.0, 0.0, 0.0, p);
         },
         "getFrameAttitude",
         {prefix + "When getting the surface frame attitude", prefix + "In the computation of the landmark point"}},
        {"sub-point",
         [&](SurfaceDefinition& s) {
             double p[3];
             return s.getSubSCPoint(EVALUATION_TIME, location, p, nullptr);
         },
         "getObjectPosition",
         {"I: PositionDefinition: Getting object position in the reference inertial frame",
          prefix + "When getting the surface origin position",
          prefix + "In the computation of the sub-spacecraft point"}},
        {"limb",
         [&](SurfaceDefinition& s) {
             double p[3];
             return s.getLimbPoint(EVALUATION_TIME, location, direction, 0.0, p, nullptr);
         },
         "getFrameAttitude",
         {prefix + "When getting the surface frame attitude",
          prefix + "In the computation of the limb tangential point"}},
        {"terminator without the Sun",
         [&](SurfaceDefinition& s) {
             // The Sun is asked for before the surface's own geometry. With object positions
             // failing, the call stops there and the line about the terminator computation is not
             // added; the next case lets the Sun through and fails later.
             double p[3];
             return s.getTerminatorPoint(EVALUATION_TIME, location, p);
         },
         "getObjectPosition",
         {"I: EnvironmentHandler: Getting object position value from environment",
          prefix + "When getting the Sun position"}},
        {"terminator",
         [&](SurfaceDefinition& s) {
             double p[3];
             return s.getTerminatorPoint(EVALUATION_TIME, location, p);
         },
         "getFrameAttitude",
         {prefix + "When getting the surface frame attitude", prefix + "In the computation of the terminator point"}},
        {"specular without the Earth",
         [&](SurfaceDefinition& s) {
             // Same order as for the terminator, with the Earth asked for first.
             double p[3];
             return s.getSpecularPoint(EVALUATION_TIME, location, p);
         },
         "getObjectPosition",
         {"I: EnvironmentHandler: Getting object position value from environment",
          prefix + "When getting the Earth position"}},
        {"specular",
         [&](SurfaceDefinition& s) {
             double p[3];
             return s.getSpecularPoint(EVALUATION_TIME, location, p);
         },
         "getFrameAttitude",
         {prefix + "When getting the surface frame attitude", prefix + "In the computation of the specular point"}},
        {"target point",
         [&](SurfaceDefinition& s) {
             bool found = false;
             double p[3];
             return s.getTargetPoint(EVALUATION_TIME, location, direction, found, p, nullptr);
         },
         "getFrameAttitude",
         {prefix + "When getting the surface frame attitude", prefix + "In the computation of the target point"}},
        {"sub-spacecraft local time",
         [&](SurfaceDefinition& s) {
             double hours = 0.0;
             return s.getSubSCLocalTime(EVALUATION_TIME, location, hours);
         },
         "getFrameAttitude",
         {prefix + "When getting the surface frame attitude",
          prefix + "In the computation of the sub-spacecraft local time"}},
        {"target local time",
         [&](SurfaceDefinition& s) {
             bool found = false;
             double hours = 0.0;
             return s.getTargetLocalTime(EVALUATION_TIME, location, direction, found, hours);
         },
         "getFrameAttitude",
         {prefix + "When getting the surface frame attitude", prefix + "In the computation of the target local time"}},
    };
    for (const Case& c : cases) {
        SurfaceDefinition mars = sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 3.4e6);
        // Evaluated before the failure is switched on, so that the message comes from the
        // computation and not from checking the definition.
        ASSERT_TRUE(mars.evaluateDefinition()) << c.name;
        environment.failingOperations = {c.failing};
        EXPECT_FALSE(c.call(mars)) << c.name;
        environment.failingOperations.clear();
        const Texts messages = takeMessages();
        // Guards the iterator arithmetic below, which would step before the beginning of a shorter
        // list.
        ASSERT_GE(messages.size(), c.lastMessages.size()) << c.name;
        // Compares only the tail of the list; messages that lower layers put in front are left
        // open.
        EXPECT_EQ(Texts(messages.end() - static_cast<long>(c.lastMessages.size()), messages.end()), c.lastMessages)
            << c.name;
        // The failure must leave nothing behind: the same call on the same definition succeeds
        // once the environment answers again.
        EXPECT_TRUE(c.call(mars)) << c.name;
    }
}

TEST_F(SurfaceDefinitionTest, EvaluationNamesWhatIsMissingOrInvalid)
{
    const std::string cannot = "E: SurfaceDefinition: Cannot evaluate surface definition";
    struct Case {
        const char* name;
        std::function<void(SurfaceDefinition&)> change;
        Texts messages;
    };
    // Each change spoils one part of an otherwise valid sphere. Errors found by another class, as
    // for the origin or the frame, come before the surface's own lines.
    const std::vector<Case> cases = {
        {"no origin",
         [this](SurfaceDefinition& s) { s = SurfaceDefinition(registry()); },
         {cannot, "I: SurfaceDefinition: Surface origin position has not been defined"}},
        {"invalid origin",
         [this](SurfaceDefinition& s) { s.setOrigin(objectPosition(99)); },
         {"E: PositionDefinition: Cannot evaluate position definition",
          "I: PositionDefinition: Position object is not valid",
          "I: SurfaceDefinition: In origin position of surface definition"}},
        {"unknown frame",
         [](SurfaceDefinition& s) { s.setFrame(9); },
         {"E: EnvironmentHandler: Invalid environment frame", cannot,
          "I: SurfaceDefinition: Surface reference frame is not valid"}},
        {"no semi-axes",
         [this](SurfaceDefinition& s) {
             SurfaceDefinition bare(registry());
             bare.setOrigin(objectPosition(AnalyticEnvironment::MARS));
             bare.setFrame(AnalyticEnvironment::EME2000);
             // A sphere always has semi-axes, so the incomplete definition is built apart and
             // assigned over it. Assigning it reports nothing; the error comes with the
             // evaluation.
             s = bare;
         },
         {cannot, "I: SurfaceDefinition: Semi-axis has not been defined"}},
    };
    for (const Case& c : cases) {
        SurfaceDefinition surface = sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::EME2000, 10.0);
        c.change(surface);
        int frame = -5;
        // Every part is checked before any getter answers, so asking for the frame fails even when
        // only the semi-axes are missing.
        EXPECT_FALSE(surface.getFrame(frame)) << c.name;
        EXPECT_EQ(frame, -5) << c.name;
        EXPECT_EQ(takeMessages(), c.messages) << c.name;
        // This overload returns a pointer, and a definition that cannot be evaluated gives null.
        EXPECT_EQ(surface.getOrigin(), nullptr) << c.name;
        // The getOrigin call evaluated the definition again and filled the buffer, which has to be
        // empty for the next case.
        takeMessages();
    }
}

TEST_F(SurfaceDefinitionTest, NamedSurfacesAreResolvedAndCircularNamesReported)
{
    addNamed("Mars_Sphere", sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::EME2000, 3.4e6));
    // A surface centred on a landmark of itself.
    PositionDefinition onItself(registry());
    // The circle runs through both classes: RING has an origin, the origin is a landmark, and the
    // landmark lies on RING. The name can be used before RING is added because it is looked up
    // later.
    onItself.setLandmark(reference<SurfaceDefinition>("RING"), 0.0, 0.0, 0.0);
    SurfaceDefinition ring = sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::EME2000, 1.0);
    ring.setOrigin(onItself);
    addNamed("RING", ring);

    // Registered as Mars_Sphere and found as MARS_SPHERE, so case does not matter.
    SurfaceDefinition byName = reference<SurfaceDefinition>("MARS_SPHERE");
    double semiAxis[3];
    ASSERT_TRUE(byName.getSemiAxis(semiAxis));
    EXPECT_EQ(semiAxis[0], 3.4e6);
    PositionDefinition origin(registry());
    ASSERT_TRUE(byName.getOrigin(origin));
    int objectId = -1;
    ASSERT_TRUE(origin.getObject(objectId));
    EXPECT_EQ(objectId, AnalyticEnvironment::MARS);
    EXPECT_TRUE(takeMessages().empty());

    SurfaceDefinition unknown = reference<SurfaceDefinition>("NO_SURFACE");
    unknown.setFileAndLineTrace("defs.xml", 31);
    EXPECT_FALSE(unknown.getSemiAxis(semiAxis));
    // Read before takeMessages empties the buffer.
    EXPECT_EQ(services.messages->getBufferedMessage(0)->lineTrace, 31);
    EXPECT_EQ(takeMessages(), (Texts{"E: SurfaceDefinition: Cannot resolve surface definition NO_SURFACE"}));

    SurfaceDefinition circular = reference<SurfaceDefinition>("ring");
    EXPECT_FALSE(circular.getSemiAxis(semiAxis));
    // The messages unwind from the inside out: the repeated RING is detected first, then the
    // landmark using it and finally the surface with that origin add their context.
    EXPECT_EQ(takeMessages(), (Texts{"E: SurfaceDefinition: Cannot resolve surface definition RING",
                                     "I: SurfaceDefinition: Circular reference to surface definition RING",
                                     "I: PositionDefinition: In surface of landmark position definition",
                                     "I: SurfaceDefinition: In origin position of surface definition"}));
}

TEST_F(SurfaceDefinitionTest, EqualityIsExactAndCopiesAreDeep)
{
    SurfaceDefinition first = ellipsoid(2.0, 1.0, 1.0);
    SurfaceDefinition same = ellipsoid(2.0, 1.0, 1.0);
    // Even a difference of 1e-9 in one semi-axis counts, since the comparison has no tolerance.
    // The next two differ from the first only in the origin and only in the frame.
    SurfaceDefinition longer = ellipsoid(2.0 + 1e-9, 1.0, 1.0);
    SurfaceDefinition elsewhere = ellipsoid(2.0, 1.0, 1.0, AnalyticEnvironment::EARTH);
    SurfaceDefinition turning = ellipsoid(2.0, 1.0, 1.0, AnalyticEnvironment::SUN, AnalyticEnvironment::MARS_FIXED);
    bool equal = false;
    ASSERT_TRUE(first.checkIfEqual(same, equal));
    EXPECT_TRUE(equal);
    // Holds pointers because a braced list of values would copy the definitions.
    for (SurfaceDefinition* other : {&longer, &elsewhere, &turning}) {
        equal = true;
        ASSERT_TRUE(first.checkIfEqual(*other, equal));
        EXPECT_FALSE(equal);
    }

    auto source = std::make_unique<SurfaceDefinition>(ellipsoid(3.0, 1.0, 1.0));
    SurfaceDefinition copy(*source);
    // The source is gone before the copy is used, so the copy must own its origin and not share
    // it.
    source.reset();
    double point[3];
    ASSERT_TRUE(copy.getLandmarkPoint(EVALUATION_TIME, 0.0, 0.0, 0.0, point));
    EXPECT_NEAR(point[0], 3.0, 1e-12);
    // Assigning a definition to itself must not release the origin it is about to copy.
    SurfaceDefinition& alias = copy;
    copy = alias;
    ASSERT_TRUE(copy.getLandmarkPoint(EVALUATION_TIME, 0.0, 0.0, 0.0, point));
    EXPECT_NEAR(point[0], 3.0, 1e-12);

    // The caller owns the returned position.
    std::unique_ptr<PositionDefinition> origin = copy.getOrigin();
    ASSERT_NE(origin, nullptr);
    int objectId = -1;
    ASSERT_TRUE(origin->getObject(objectId));
    EXPECT_EQ(objectId, AnalyticEnvironment::SUN);
}

} // namespace
