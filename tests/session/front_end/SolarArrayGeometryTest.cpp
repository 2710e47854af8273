/*
 * Checks the solar array geometry and the power that follows from it against values worked out by
 * hand. The first test turns an array about its drive axis towards the Sun and compares the
 * rotation and the Sun's angle over the array plane; the second feeds such an angle and a flux to
 * the power model. In both, pi/2 means that the Sun stands on the array normal and 0 that it lies
 * in the array plane.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EnvSimEngine.h"
#include "PowerSim.h"
#include "ReportHandler.h"
#include "SolarArrays.h"

namespace {

// The inputs come first, up to useFixed, then the expected results. The opt values belong to the
// best rotation within the limits, the other two to the rotation in use, which differs when a
// fixed angle is given. isOptValid is false when the limits kept the array from its ideal
// rotation.
struct RotationCase {
    std::string name;
    std::vector<double> sun;
    double maxRotation;
    double minRotation;
    double fixedRotation;
    bool useFixed;
    double rotAngle;
    double optRotAngle;
    double sunOptAngle;
    double sunAngle;
    bool isOptValid;
};

// A fixed angle is used as given, even outside the limits: -2.0 stays with a lower limit of -1.0,
// the Sun is then behind the array at -asin(sin 2), about -1.14, and the best rotation is still
// reported as 1.0. With the Sun along the axis no rotation is better than another, so 0 is taken
// and then moved into the limits.
TEST(SolarArrayGeometryTest, RotationFacesTheSunWithinItsLimits)
{
    const double pi = M_PI;
    const double tilt = std::asin(0.6);
    // The array normal is +x at zero rotation, the drive axis +z.
    const std::vector<RotationCase> cases = {
        {"quarter turn ahead", {0, 1, 0}, pi, -pi, 0, false, pi / 2, pi / 2, pi / 2, pi / 2, true},
        {"quarter turn back", {0, -1, 0}, pi, -pi, 0, false, -pi / 2, -pi / 2, pi / 2, pi / 2, true},
        {"Sun tilted off the plane", {0.6, 0, 0.8}, pi, -pi, 0, false, 0, 0, tilt, tilt, true},
        {"Sun behind: the full limits never bind", {-1, 0, 0}, pi, -pi, 0, false, -pi, -pi, pi / 2, pi / 2, true},
        {"upper limit", {0, 1, 0}, 1.0, -1.0, 0, false, 1.0, 1.0, 1.0, 1.0, false},
        {"lower limit", {0, -1, 0}, 1.0, -0.5, 0, false, -0.5, -0.5, 0.5, 0.5, false},
        {"fixed angle", {0, 1, 0}, pi, -pi, 0.3, true, 0.3, pi / 2, pi / 2, 0.3, true},
        {"fixed angle beyond the limit", {0, 1, 0}, 1.0, -1.0, -2.0, true, -2.0, 1.0, 1.0, -std::asin(std::sin(2.0)),
         false},
        {"Sun along the drive axis", {0, 0, 1}, pi, -pi, 0, false, 0, 0, 0, 0, true},
        {"Sun against the drive axis", {0, 0, -1}, pi, -pi, 0, false, 0, 0, 0, 0, true},
        {"Sun along the axis, zero excluded", {0, 0, 1}, 1.0, 0.1, 0, false, 0.1, 0.1, 0, 0, false},
    };
    const double normal[3] = {1, 0, 0};
    const double axis[3] = {0, 0, 1};
    ReportHandler log(0);
    EnvSimEngine engine(&log);
    for (const RotationCase& c : cases) {
        // The outputs start at 9, and the flag at the opposite of its expected value, so a result
        // that is never written fails the case.
        double rotAngle = 9;
        double optRotAngle = 9;
        double sunOptAngle = 9;
        double sunAngle = 9;
        bool isOptValid = !c.isOptValid;
        EXPECT_TRUE(engine.calcSolarAraysRotAngle(c.sun.data(), normal, axis, c.maxRotation, c.minRotation, 123.0,
                                                  c.fixedRotation, c.useFixed, rotAngle, optRotAngle, sunOptAngle,
                                                  sunAngle, isOptValid));
        EXPECT_NEAR(rotAngle, c.rotAngle, 1e-12) << c.name;
        EXPECT_NEAR(optRotAngle, c.optRotAngle, 1e-12) << c.name;
        // Looser than for the rotations, because near pi/2 a rounding error of 1e-16 in a sine
        // becomes about 1e-8 in the angle.
        EXPECT_NEAR(sunOptAngle, c.sunOptAngle, 1e-7) << c.name;
        EXPECT_NEAR(sunAngle, c.sunAngle, 1e-7) << c.name;
        EXPECT_EQ(isOptValid, c.isOptValid) << c.name;
    }
    EXPECT_EQ(engine.getObjectDistance(1, 2), 0.0);
}

// An array with the simulation's size and efficiency.
SolarArrays simulationArray(double angle, double flux)
{
    SolarArrays array;
    array.nrOfCells = 23560;
    array.cellArea = 0.003018;
    array.efficiency = 0.332;
    // Equal to 23560 cells times 0.003018; change the three together.
    array.area = 71.10408;
    array.angle = angle;
    array.solarFlux = flux;
    return array;
}

TEST(SolarArrayGeometryTest, AvailablePowerLosesAtTheEdges)
{
    const double fullPower = 71.10408 * 1366.0 * 0.332;
    struct Case {
        std::string name;
        double angle;
        double flux;
        double power;
    };
    const std::vector<Case> cases = {
        {"Sun along the normal", M_PI / 2, 1366.0, fullPower},
        // x = pi/3: k = 5, g = 0.5 (1 - 0.5^5).
        {"Sun at 30 degrees", M_PI / 6, 1366.0, fullPower * 0.5 * 0.5 * (1.0 - std::pow(0.5, 5))},
        {"Sun in the array plane", 0.0, 1366.0, 0.0},
        {"Sun behind the array", -0.2, 1366.0, 0.0},
        {"no flux", M_PI / 2, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SolarArrays array = simulationArray(c.angle, c.flux);
        // A leftover value, so that the cases expecting 0 also prove that the call stored it.
        array.power = 99.0;
        EXPECT_NEAR(array.availablePower(), c.power, 1e-9 * fullPower) << c.name;
        EXPECT_NEAR(array.power, c.power, 1e-9 * fullPower) << c.name;
    }

    // Both rules give k = 4 at 45 degrees from the normal.
    SolarArrays below = simulationArray(M_PI / 4 + 1e-9, 1366.0);
    SolarArrays above = simulationArray(M_PI / 4 - 1e-9, 1366.0);
    // The tolerance covers the slope across the 2e-9 between the angles; a jump of k from 4 to 5
    // would shift the power by about 84.
    EXPECT_NEAR(below.availablePower(), above.availablePower(), 1e-3);

    SolarArrays idle = simulationArray(M_PI / 2, 1366.0);
    idle.efficiency = 0.0;
    idle.power = 42.0;
    EXPECT_EQ(idle.availablePower(), 0.0);
    // Without efficiency the answer is 0 but the stored power stays, unlike the case without flux,
    // so rely on the returned value.
    EXPECT_EQ(idle.power, 42.0);

    SolarArrays blank;
    EXPECT_EQ(blank.angle + blank.solarFlux + blank.cellArea + blank.efficiency + blank.area + blank.power, 0.0);
    EXPECT_EQ(blank.nrOfCells, 0);
    EXPECT_EQ(PowerSim().calculatePowerGenerated(), 0);
}

} // namespace
