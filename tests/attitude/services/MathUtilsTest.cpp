/*
 * Pins down the numeric conventions of MathUtils with small cases whose answers can be worked out
 * by hand. The expect helpers compare vectors, quaternions and matrices element by element, and
 * the tests feed results of one operation into another, such as quaternion to matrix and back.
 * Quaternions hold their scalar last, and matrices are indexed by row and then column. Degenerate
 * input, such as zero vectors, parallel directions or NaN, has a defined answer that callers can
 * depend on.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "MathUtils.h"

using orvo::MathUtils;

namespace {

// This is an absolute tolerance, suited to values around 1. Results in the thousands or from less
// exact functions are given a wider one.
const double MATH_TOLERANCE = 1e-12;
// Sine and cosine of 45 degrees, the half angle of a quarter turn, as a quaternion needs them.
const double HALF_SQRT2 = std::sqrt(0.5);

void expectVector(const double actual[3], double x, double y, double z, const char* what)
{
    EXPECT_NEAR(actual[0], x, MATH_TOLERANCE) << what;
    EXPECT_NEAR(actual[1], y, MATH_TOLERANCE) << what;
    EXPECT_NEAR(actual[2], z, MATH_TOLERANCE) << what;
}

void expectQuaternion(const double actual[4], const double expected[4], const char* what)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], MATH_TOLERANCE) << what << " component " << i;
    }
}

// The matrices are compared row by row, so a failure names the matrix through its label but not
// the row.
void expectMatrix(const double actual[3][3], const double expected[3][3], const char* what)
{
    for (int row = 0; row < 3; ++row) {
        expectVector(actual[row], expected[row][0], expected[row][1], expected[row][2], what);
    }
}

// Takes the tolerance from the caller, for coordinates so large that rounding alone could exceed
// MATH_TOLERANCE.
void expectNear(const double actual[3], double x, double y, double z, double tolerance)
{
    EXPECT_NEAR(actual[0], x, tolerance);
    EXPECT_NEAR(actual[1], y, tolerance);
    EXPECT_NEAR(actual[2], z, tolerance);
}

// One input angle with its expected answer in each of the two ranges, all in degrees.
struct AngleCase {
    double angle;
    double fullCircle;
    double halfCircle;
};

TEST(MathUtilsTest, NormaliseAngleStepsThenTakesTheRemainder)
{
    const AngleCase cases[] = {
        {540.0, 180.0, 180.0},   {-180.0, 180.0, 180.0}, {180.0, 180.0, 180.0},  {720.0, 0.0, 0.0},
        {360.0, 0.0, 0.0},       {-540.0, 180.0, 180.0}, {-3000.0, 240.0, -120.0}, {359.9, 359.9, -0.1},
        {-0.25, 359.75, -0.25},  {1e9, 280.0, -80.0},    {-1e9, 80.0, 80.0},     {2880.0, 0.0, 0.0},
    };
    // For -3000, adding nine turns gives 240 in the full circle and, one turn less, -120 in the
    // half circle. 1e9 is 2777777 turns plus 280, hence 280 and -80. The half circle includes 180
    // but not -180, so -180 becomes 180, while the full circle includes 0 but not 360.
    for (const AngleCase& c : cases) {
        EXPECT_NEAR(MathUtils::normaliseAngle(c.angle, MathUtils::RANGE_0_360), c.fullCircle, 1e-9) << c.angle;
        EXPECT_NEAR(MathUtils::normaliseAngle(c.angle, MathUtils::RANGE_PLUS_MINUS_180), c.halfCircle, 1e-9)
            << c.angle;
    }
    // Any range value other than 1 is the half circle either side of 0.
    EXPECT_EQ(MathUtils::normaliseAngle(270.0, static_cast<MathUtils::AngleRange_e>(7)), -90.0);
    // Input that is not finite gives NaN. Stepping alone would never finish on infinity, since
    // taking 360 away leaves it infinite.
    EXPECT_TRUE(std::isnan(MathUtils::normaliseAngle(std::numeric_limits<double>::quiet_NaN(), MathUtils::RANGE_0_360)));
    EXPECT_TRUE(std::isnan(MathUtils::normaliseAngle(std::numeric_limits<double>::infinity(), MathUtils::RANGE_0_360)));
    EXPECT_TRUE(
        std::isnan(MathUtils::normaliseAngle(-std::numeric_limits<double>::infinity(), MathUtils::RANGE_PLUS_MINUS_180)));
}

TEST(MathUtilsTest, FoldIntoCycleStepsThenTakesTheRemainder)
{
    const double pi2 = 2.0 * M_PI;
    // The arguments are the value, the start of the cycle and its length. The start belongs to the
    // cycle and the end does not, so 360 folds to 0.
    EXPECT_EQ(10.0, MathUtils::foldIntoCycle(370.0, 0.0, 360.0));
    EXPECT_EQ(340.0, MathUtils::foldIntoCycle(-20.0, 0.0, 360.0));
    EXPECT_EQ(0.0, MathUtils::foldIntoCycle(720.0, 0.0, 360.0));
    EXPECT_EQ(0.0, MathUtils::foldIntoCycle(360.0, 0.0, 360.0));
    EXPECT_EQ(23.5, MathUtils::foldIntoCycle(23.5, 0.0, 24.0));
    EXPECT_NEAR(0.5, MathUtils::foldIntoCycle(pi2 + 0.5, 0.0, pi2), 1e-12);
    // This case tells a length from an upper end: the cycle runs from 5 to 40, and -20 + 35 = 15.
    // With 35 as the upper end the answer would be 10.
    EXPECT_NEAR(15.0, MathUtils::foldIntoCycle(-20.0, 5.0, 35.0), 1e-12);
    // Far-off values end in the cycle at once.
    const double huge = MathUtils::foldIntoCycle(1e300, 0.0, 360.0);
    // At 1e300 neighbouring doubles lie much further apart than 360, so the exact remainder has no
    // useful meaning and only its range is checked.
    EXPECT_TRUE(huge >= 0.0 && huge < 360.0) << huge;
    const double hugeNegative = MathUtils::foldIntoCycle(-1e300, 0.0, 360.0);
    EXPECT_TRUE(hugeNegative >= 0.0 && hugeNegative < 360.0) << hugeNegative;
    EXPECT_NEAR(100.0, MathUtils::foldIntoCycle(3600.0 * 100 + 100.0, 0.0, 360.0), 1e-9);
    // Nothing to fold with.
    const double inf = std::numeric_limits<double>::infinity();
    // Unlike normaliseAngle, infinity comes back unchanged here. A cycle of length 0 likewise
    // returns the value as it was.
    EXPECT_EQ(inf, MathUtils::foldIntoCycle(inf, 0.0, 360.0));
    EXPECT_TRUE(std::isnan(MathUtils::foldIntoCycle(std::nan(""), 0.0, 360.0)));
    EXPECT_EQ(500.0, MathUtils::foldIntoCycle(500.0, 0.0, 0.0));
}

TEST(MathUtilsTest, QuaternionOfNinetyDegreesAboutZAndBack)
{
    // A turn of 90 degrees about z. Its matrix gives the coordinates in the turned frame, so the
    // reference y axis (0, 1, 0) becomes (1, 0, 0).
    const double q[4] = {0.0, 0.0, HALF_SQRT2, HALF_SQRT2};
    double m[3][3];
    MathUtils::qToMatrix(q, m);
    const double expected[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    expectMatrix(m, expected, "matrix");
    double back[4];
    MathUtils::matrixToQ(m, back);
    expectQuaternion(back, q, "quaternion");
}

TEST(MathUtilsTest, QuaternionsAndMatricesRoundTripOverAttitudes)
{
    // Each vector component in turn is the largest; some scalars are negative or zero.
    const double attitudes[][4] = {
        {0.0, 0.0, 0.0, 1.0},     {0.9, 0.1, -0.3, 0.2},   {-0.2, 0.8, 0.4, 0.1},  {0.3, -0.4, -0.7, 0.5},
        {0.5, 0.5, 0.5, -0.5},    {0.1, -0.2, 0.3, -0.9},  {1.0, 0.0, 0.0, 0.0},   {0.0, -0.6, 0.8, 0.0},
        {0.35, -0.35, 0.7, 0.5},  {-0.6, 0.0, 0.0, 0.8},
    };
    for (const auto& raw : attitudes) {
        double q[4];
        MathUtils::copyVect4(raw, q);
        MathUtils::normaliseQuaternion(q);
        // The sign rule matters for the round trip: q and -q give the same matrix, so matrixToQ
        // can return only one of them, and a non-negative scalar makes both sides agree.
        EXPECT_GE(q[3], 0.0);
        EXPECT_NEAR(MathUtils::normQuaternion(q), 1.0, MATH_TOLERANCE);

        double m[3][3];
        MathUtils::qToMatrix(q, m);
        double back[4];
        MathUtils::matrixToQ(m, back);
        // The scalar may be 0, where q and -q are both valid answers.
        if (q[3] == 0.0 && MathUtils::dotProduct4(q, back) < 0.0) {
            // Turns the sign of back to that of q, which leaves the attitude the same.
            MathUtils::smoothQuat(q, back);
        }
        expectQuaternion(back, q, "round trip");

        // The matrix takes reference coordinates into the rotated frame: the inverse of
        // turning a vector by the quaternion's angle about its axis.
        const double angle = 2.0 * std::acos(q[3]) * 180.0 / M_PI;
        const double v[3] = {0.3, -1.2, 2.0};
        double inFrame[3];
        double turnedBack[3];
        MathUtils::multiplyMV(m, v, inFrame);
        // The identity has no axis to turn about, as its vector part is zero.
        if (angle > 1e-9) {
            // Only the first three elements of q are used, as the axis. They need not have unit
            // length, because rotateVector normalises the axis itself.
            MathUtils::rotateVector(v, q, -angle, turnedBack);
            expectVector(inFrame, turnedBack[0], turnedBack[1], turnedBack[2], "rotation");
        }
    }
}

TEST(MathUtilsTest, QuaternionProductComposesAttitudes)
{
    const double identity[4] = {0, 0, 0, 1};
    double product[4];
    MathUtils::multiplyQQ(identity, identity, product);
    expectQuaternion(product, identity, "identity");
    const double x[4] = {1, 0, 0, 0};
    // x is a half turn about the x axis, so its square is a full turn. The scalar of -1 shows that
    // the product keeps its sign and is not normalised to the equal attitude with +1.
    MathUtils::multiplyQQ(x, x, product);
    const double minusOne[4] = {0, 0, 0, -1};
    expectQuaternion(product, minusOne, "x times x");

    double p[4] = {0.1, 0.7, -0.2, 0.6};
    double q[4] = {-0.5, 0.3, 0.4, 0.7};
    MathUtils::normaliseQuaternion(p);
    MathUtils::normaliseQuaternion(q);
    double pm[3][3];
    double qm[3][3];
    double productMatrix[3][3];
    double composed[3][3];
    MathUtils::qToMatrix(p, pm);
    MathUtils::qToMatrix(q, qm);
    MathUtils::multiplyQQ(p, q, product);
    MathUtils::qToMatrix(product, productMatrix);
    // The factors change places between the two forms: the product p q stands for the attitude p
    // followed by q, while the matrix applied first stands on the right.
    MathUtils::multiplyMM(qm, pm, composed);
    expectMatrix(productMatrix, composed, "composition");

    // The product may be written over a factor.
    MathUtils::multiplyQQ(p, q, p);
    // Writing each component straight into p would spoil the later ones, so this holds only while
    // the product is completed before it is stored.
    expectQuaternion(p, product, "in place");

    double conjugate[4];
    // For a unit quaternion the conjugate is the inverse, so the normalising above is what makes
    // the product the identity.
    MathUtils::conjugateQ(q, conjugate);
    MathUtils::multiplyQQ(q, conjugate, product);
    expectQuaternion(product, identity, "conjugate");
}

TEST(MathUtilsTest, NormalisedQuaternionsHaveANonNegativeScalar)
{
    const double cases[][2][4] = {
        {{0, 0, 0, -2}, {0, 0, 0, 1}},
        {{0, 0, 0, 0}, {0, 0, 0, 1}},
        {{0, 3, 0, -4}, {0, -0.6, 0, 0.8}},
        {{2, 0, 0, 0}, {1, 0, 0, 0}},
    };
    // Each pair is an input and its answer. {0, 3, 0, -4} has length 5 and a negative scalar, so
    // it is divided by -5. A zero quaternion becomes the identity instead of a division by zero,
    // and a scalar of 0 leaves the sign alone.
    for (const auto& c : cases) {
        double q[4];
        MathUtils::copyVect4(c[0], q);
        MathUtils::normaliseQuaternion(q);
        expectQuaternion(q, c[1], "normalised");
    }
    double series[4] = {0, 0, -0.6, -0.8};
    const double previous[4] = {0, 0, 0.5, 0.8};
    // The dot product with the previous quaternion is -0.3 - 0.64 = -0.94, so the sign of the
    // series is turned. In the second call it is +0.94 and nothing changes. The result may thus
    // have a negative scalar in other cases.
    MathUtils::smoothQuat(previous, series);
    const double continued[4] = {0, 0, 0.6, 0.8};
    expectQuaternion(series, continued, "smoothed");
    MathUtils::smoothQuat(previous, series);
    expectQuaternion(series, continued, "kept");
}

TEST(MathUtilsTest, VectorOperationsAndTheirDegenerateAnswers)
{
    const double a[3] = {1, 2, 3};
    const double b[3] = {4, 6, 3};
    double out[3];
    MathUtils::vecDiff(a, b, out);
    // The order is second minus first: (4 - 1, 6 - 2, 3 - 3). Its length is the 5 that
    // directionVector returns below.
    expectVector(out, 3, 4, 0, "b - a");
    EXPECT_DOUBLE_EQ(MathUtils::directionVector(a, b, out), 5.0);
    expectVector(out, 0.6, 0.8, 0, "a to b");
    // Coinciding points have no direction: the length is 0 and the output is set to zero, so a
    // caller can test the returned length.
    EXPECT_EQ(MathUtils::directionVector(a, a, out), 0.0);
    expectVector(out, 0, 0, 0, "a to a");

    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(MathUtils::directionVector(zero, out), 0.0);
    expectVector(out, 0, 0, 0, "zero direction");
    double v[3] = {0, 0, 0};
    EXPECT_EQ(MathUtils::normaliseVector(v), 0.0);
    expectVector(v, 0, 0, 0, "zero normalised");

    MathUtils::crossProduct(a, b, out);
    expectVector(out, -12, 9, -2, "cross");
    double inPlace[3] = {1, 0, 0};
    const double y[3] = {0, 1, 0};
    // The inputs must be read before the output is written. If the first component were stored at
    // once, the 1 in inPlace[0] would be lost and z would come out as 0.
    MathUtils::crossProduct(inPlace, y, inPlace);
    expectVector(inPlace, 0, 0, 1, "cross in place");

    const double unitZ[3] = {0, 0, 1};
    // The part along the normal is taken away: (1, 2, 3) less 3 times (0, 0, 1).
    MathUtils::projVecToPlane(a, unitZ, out);
    expectVector(out, 1, 2, 0, "projection");
    const double p[4] = {1, 2, 3, 4};
    const double q[4] = {5, 6, 7, 8};
    EXPECT_EQ(MathUtils::dotProduct4(p, q), 70.0);
}

TEST(MathUtilsTest, AnglesBetweenVectors)
{
    const double x[3] = {1, 0, 0};
    const double minusX[3] = {-1, 0, 0};
    const double zero[3] = {0, 0, 0};
    const double diagonal[3] = {1, 1, 0};
    EXPECT_DOUBLE_EQ(MathUtils::computeAngle(x, minusX), 180.0);
    // A zero vector counts as perpendicular to everything, so no NaN reaches the caller.
    EXPECT_DOUBLE_EQ(MathUtils::computeAngle(x, zero), 90.0);
    EXPECT_NEAR(MathUtils::computeAngle(x, diagonal), 45.0, MATH_TOLERANCE);
    // The arc cosine is very steep near 1: a rounding error of 1e-16 in the cosine already gives
    // about 1e-6 degrees, hence the wide tolerance.
    EXPECT_NEAR(MathUtils::computeAngle(diagonal, diagonal), 0.0, 1e-5);

    // Two equal vectors whose unit product rounds just above 1 still give 0, not NaN.
    double a[3] = {1, 1, 1};
    double b[3] = {1, 1, 1};
    const double up[3] = {0, 0, 1};
    // relAngle normalises both of its vectors in the caller's arrays, so they cannot be const and
    // must be copied first where their lengths still matter.
    EXPECT_EQ(MathUtils::relAngle(a, b, up), 0.0);
    EXPECT_NEAR(MathUtils::normVector(a), 1.0, MATH_TOLERANCE);
    double c[3] = {2, 0, 0};
    double d[3] = {0, 3, 0};
    // The sign follows the third vector: a counterclockwise turn seen from its tip is positive, so
    // swapping the two vectors changes the sign.
    EXPECT_NEAR(MathUtils::relAngle(c, d, up), 90.0, MATH_TOLERANCE);
    EXPECT_NEAR(MathUtils::relAngle(d, c, up), -90.0, MATH_TOLERANCE);
    expectVector(d, 0, 1, 0, "normalised in place");

    const double p[3] = {3, 4, 0};
    // The line runs through the origin along x, which leaves the y coordinate 4 of the point as
    // its distance.
    EXPECT_NEAR(MathUtils::distanceLineFromPoint(p, x), 4.0, MATH_TOLERANCE);
    double ortho[3];
    // p has length 5, so its unit vector is (0.6, 0.8, 0). The part orthogonal to x has length
    // 0.8, which is returned, and the output is that part scaled to length 1.
    EXPECT_NEAR(MathUtils::computeOrthoVector(x, p, ortho), 0.8, MATH_TOLERANCE);
    expectVector(ortho, 0, 1, 0, "orthogonal part");
    EXPECT_EQ(MathUtils::computeOrthoVector(x, minusX, ortho), 0.0);
    expectVector(ortho, 0, 0, 0, "parallel");

    const double far[3] = {0, 2, 0};
    // The angle is twice the arc sine of radius over distance: 2 * asin(1 / 2) = 60 degrees. From
    // the surface inwards the ratio is 1 or more, and the answer stays at 180.
    EXPECT_NEAR(MathUtils::apparentDiameter(far, 1.0), 60.0, 1e-9);
    EXPECT_EQ(MathUtils::apparentDiameter(far, 2.0), 180.0);
    EXPECT_EQ(MathUtils::apparentDiameter(far, 5.0), 180.0);
}

TEST(MathUtilsTest, LongitudeAndLatitude)
{
    double v[3];
    MathUtils::anglesToVector(90.0, 0.0, v);
    expectVector(v, 0, 1, 0, "east");
    MathUtils::anglesToVector(-135.0, 30.0, v);
    double longitude = 0;
    double latitude = 0;
    MathUtils::vectorToAngles(v, longitude, latitude);
    // Longitudes come back between -180 and 180 and not as 225.
    EXPECT_NEAR(longitude, -135.0, 1e-9);
    EXPECT_NEAR(latitude, 30.0, 1e-9);
    // The length of 5 has no effect on the angles. Longitude means nothing at a pole, so only the
    // latitude is checked.
    const double longPole[3] = {0, 0, -5};
    MathUtils::vectorToAngles(longPole, longitude, latitude);
    EXPECT_DOUBLE_EQ(latitude, -90.0);
    const double zero[3] = {0, 0, 0};
    // The latitude still holds -90 from the pole, so the zeros below prove that both outputs are
    // written.
    MathUtils::vectorToAngles(zero, longitude, latitude);
    EXPECT_EQ(longitude, 0.0);
    EXPECT_EQ(latitude, 0.0);
}

TEST(MathUtilsTest, MatrixProductsAndTheirTransposes)
{
    // Neither matrix is symmetric, so a forgotten transpose changes the result. multiplyMM is
    // checked against written-out numbers first, because the transposing products are then
    // compared with it.
    const double a[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
    const double b[3][3] = {{2, 0, 1}, {1, 3, 0}, {0, 1, 4}};
    const double aT[3][3] = {{1, 4, 7}, {2, 5, 8}, {3, 6, 10}};
    const double bT[3][3] = {{2, 1, 0}, {0, 3, 1}, {1, 0, 4}};
    const double ab[3][3] = {{4, 9, 13}, {13, 21, 28}, {22, 34, 47}};
    double out[3][3];
    MathUtils::multiplyMM(a, b, out);
    expectMatrix(out, ab, "A B");
    double expected[3][3];
    MathUtils::multiplyMM(aT, b, expected);
    MathUtils::multiplyMTM(a, b, out);
    expectMatrix(out, expected, "At B");
    MathUtils::multiplyMM(a, bT, expected);
    MathUtils::multiplyMMT(a, b, out);
    expectMatrix(out, expected, "A Bt");
    MathUtils::multiplyMM(aT, bT, expected);
    MathUtils::multiplyMTMT(a, b, out);
    expectMatrix(out, expected, "At Bt");

    double product[3][3];
    MathUtils::copyMatrix(a, product);
    // Each row of the product needs the whole old row of the left factor, so a result stored too
    // early would show up here.
    MathUtils::multiplyMM(product, b, product);
    expectMatrix(product, ab, "in place");

    const double v[3] = {1, -1, 2};
    double w[3];
    MathUtils::multiplyMV(a, v, w);
    expectVector(w, 5, 11, 19, "A v");
    MathUtils::multiplyMTV(a, v, w);
    expectVector(w, 11, 13, 17, "At v");

    // Each row of the result is the cross product of that row of A with v, for the first (1, 2, 3)
    // x (1, -1, 2) = (7, 1, -3).
    MathUtils::multiplyMVM(a, v, out);
    const double crossRows[3][3] = {{7, 1, -3}, {16, -2, -9}, {26, -4, -15}};
    expectMatrix(out, crossRows, "rows cross v");
    MathUtils::multiplyVVM(v, v, out);
    const double outer[3][3] = {{1, -1, 2}, {-1, 1, -2}, {2, -2, 4}};
    expectMatrix(out, outer, "outer");

    double clamped[3][3] = {{1.5, -2, 0.5}, {0, 1, -1}, {-1.0000001, 0.25, 7}};
    // Each element is limited to the range from -1 to 1 on its own. Rows are not scaled to unit
    // length, so this does not turn an arbitrary matrix into a rotation.
    MathUtils::normaliseMatrix(clamped);
    const double clampedExpected[3][3] = {{1, -1, 0.5}, {0, 1, -1}, {-1, 0.25, 1}};
    expectMatrix(clamped, clampedExpected, "clamped");
}

TEST(MathUtilsTest, RotationsAndFrames)
{
    const double x[3] = {1, 0, 0};
    const double twiceZ[3] = {0, 0, 2};
    double out[3];
    MathUtils::rotateVector(x, twiceZ, 90.0, out);
    expectVector(out, 0, 1, 0, "x about z");
    // The axis of length 2 is normalised in a copy, unlike the vectors given to relAngle.
    expectVector(twiceZ, 0, 0, 2, "axis unchanged");
    MathUtils::rotateVectorRad(x, twiceZ, M_PI, out);
    expectVector(out, -1, 0, 0, "half turn");

    double m[3][3];
    MathUtils::frameFromAngles(0.0, 0.0, m);
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    expectMatrix(m, identity, "no angles");
    // These matrices turn the vector itself: aboutX takes (0, 1, 0) to (0, 0, 1). That is the
    // opposite sense to qToMatrix, so the two must not be mixed without a transpose.
    MathUtils::frameFromAngles(90.0, 0.0, m);
    const double aboutX[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    expectMatrix(m, aboutX, "about x");
    MathUtils::frameFromAngles(0.0, 90.0, m);
    const double aboutY[3][3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
    expectMatrix(m, aboutY, "about y");
    double both[3][3];
    MathUtils::multiplyMM(aboutX, aboutY, both);
    MathUtils::frameFromAngles(90.0, 90.0, m);
    // The first angle's matrix stands on the left, and the reverse order would give a different
    // frame.
    expectMatrix(m, both, "x then y");

    const double primary[3] = {0, 0, 5};
    const double secondary[3] = {2, 0, 1};
    // The primary direction becomes the third column, the part of the secondary orthogonal to it
    // the first, and their cross product, third with first, the second. The 1 in the z coordinate
    // of the secondary therefore drops out.
    MathUtils::frameFromVectors(primary, secondary, m);
    expectMatrix(m, identity, "frame");
    const double tilted[3] = {0, 3, 0};
    const double alongX[3] = {4, 0, 0};
    MathUtils::frameFromVectors(tilted, alongX, m);
    const double columns[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    expectMatrix(m, columns, "tilted frame");
    // Parallel directions leave no orthogonal part, so the first two columns are zero and the
    // result is not a rotation.
    MathUtils::frameFromVectors(primary, primary, m);
    const double parallel[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}};
    expectMatrix(m, parallel, "parallel");
}

TEST(MathUtilsTest, PointInPolygonByWindingNumber)
{
    // The corners are listed without repeating the first one, so the edge from the last back to
    // the first is implied.
    const double square[][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const double clockwise[][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // An L shape whose notch is the upper right quarter of the square of side 2.
    const double shapeL[][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const double inside[2] = {0.5, 0.5};
    const double outside[2] = {1.5, 0.5};
    const double notch[2] = {1.5, 1.5};
    EXPECT_TRUE(MathUtils::pointInPolygon(4, square, inside));
    EXPECT_FALSE(MathUtils::pointInPolygon(4, square, outside));
    // A clockwise outline winds the other way round the point, which still counts as inside. With
    // no corners or a negative count nothing is inside.
    EXPECT_TRUE(MathUtils::pointInPolygon(4, clockwise, inside));
    EXPECT_FALSE(MathUtils::pointInPolygon(0, square, inside));
    EXPECT_FALSE(MathUtils::pointInPolygon(-3, square, inside));
    // The point lies outside the square only. In the L it falls in the lower arm, which reaches
    // from x = 0 to x = 2.
    EXPECT_TRUE(MathUtils::pointInPolygon(6, shapeL, outside));
    EXPECT_FALSE(MathUtils::pointInPolygon(6, shapeL, notch));
}

TEST(MathUtilsTest, IntersectEllipsoidTakesTheNearerPointAhead)
{
    const double sphere[3] = {1, 1, 1};
    const double towards[3] = {-1, 0, 0};
    const double away[3] = {1, 0, 0};
    const double outsidePoint[3] = {5, 0, 0};
    const double insidePoint[3] = {0.5, 0, 0};
    double out[3] = {9, 9, 9};
    // The line meets the sphere at x = 1 and x = -1, and from x = 5 the first is nearer. From the
    // inside point below, x = -1 lies behind, so the exit at x = 1 is taken.
    ASSERT_TRUE(MathUtils::intersectEllipsoid(sphere, outsidePoint, towards, out));
    expectVector(out, 1, 0, 0, "nearer side");
    ASSERT_TRUE(MathUtils::intersectEllipsoid(sphere, insidePoint, away, out));
    expectVector(out, 1, 0, 0, "from inside");

    // Values that no hit on the unit sphere could have show that a failed call leaves the output
    // alone.
    out[0] = out[1] = out[2] = 9;
    EXPECT_FALSE(MathUtils::intersectEllipsoid(sphere, outsidePoint, away, out));
    const double passing[3] = {0, 1, 0};
    EXPECT_FALSE(MathUtils::intersectEllipsoid(sphere, outsidePoint, passing, out));
    const double centre[3] = {0, 0, 0};
    // A start at the very centre is answered with false, although another inside point is
    // accepted.
    EXPECT_FALSE(MathUtils::intersectEllipsoid(sphere, centre, away, out));
    expectVector(out, 9, 9, 9, "untouched");

    // An elongated body hit off its axes: the point lies on its surface.
    const double body[3] = {2000, 1000, 1000};
    const double above[3] = {1000, 0, 5000};
    const double down[3] = {0, 0, -1};
    ASSERT_TRUE(MathUtils::intersectEllipsoid(body, above, down, out));
    // Halfway along the long axis x contributes (1000 / 2000)^2 = 0.25, so z is 1000 times the
    // root of the remaining 0.75, about 866.
    expectNear(out, 1000, 0, 1000 * std::sqrt(0.75), 1e-9);
    double slanted[3] = {-0.2, 0.1, -0.97};
    MathUtils::normaliseVector(slanted);
    ASSERT_TRUE(MathUtils::intersectEllipsoid(body, above, slanted, out));
    // The point fulfils the equation of the surface, 0.0060 + 0.1784 + 0.8156 = 1, and lies about
    // 4224 direction steps of (-0.2, 0.1, -0.97) from the start.
    expectNear(out, 155.27762353137302, 422.3611882343135, 903.0964741271591, 1e-6);
}

} // namespace
