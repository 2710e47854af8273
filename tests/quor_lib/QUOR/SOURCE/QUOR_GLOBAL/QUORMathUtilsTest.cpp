/*
 * Checks the three-element vector and row-ordered 3x3 matrix helpers against values worked out by
 * hand. Results that should be exact are compared with EXPECT_EQ, through expectVector for whole
 * vectors, and rounded ones with a tolerance. The helpers write into arrays the caller passes, so
 * several cases pass one array as both input and output.
 */
#include "QUORMathUtils.h"

#include <gtest/gtest.h>

namespace {

void expectVector(const double actual[3], double x, double y, double z)
{
    EXPECT_EQ(actual[0], x);
    EXPECT_EQ(actual[1], y);
    EXPECT_EQ(actual[2], z);
}

} // namespace

TEST(QUORMathUtils, NormalisedVectorsOnAnAxisSnapToExactlyThatAxis)
{
    double v[3] = {0, 0, 5};
    QUORNormaliseVector(v);
    expectVector(v, 0, 0, 1);

    // Components this small next to the length become exactly 0: 1e-13 here, and about 7e-14 below
    // once 2e-13 is divided by 3.
    double nearZ[3] = {1e-13, 0, 1};
    QUORNormaliseVector(nearZ);
    expectVector(nearZ, 0, 0, 1);

    double nearMinusX[3] = {-3, 2e-13, -1e-13};
    QUORNormaliseVector(nearMinusX);
    expectVector(nearMinusX, -1, 0, 0);

    // A zero vector has no direction and stays zero instead of being divided by its length.
    double zero[3] = {0, 0, 0};
    QUORNormaliseVector(zero);
    expectVector(zero, 0, 0, 0);
}

TEST(QUORMathUtils, NormalisedVectorsOffTheAxesKeepTheirDirection)
{
    double v[3] = {3, 0, -4};
    QUORNormaliseVector(v);
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    EXPECT_EQ(v[1], 0);
    EXPECT_DOUBLE_EQ(v[2], -0.8);

    // 1e-11 is above the snapping limit, so it survives.
    double slightlyOff[3] = {1e-11, 0, 1};
    QUORNormaliseVector(slightlyOff);
    EXPECT_DOUBLE_EQ(slightlyOff[0], 1e-11);
    EXPECT_EQ(slightlyOff[2], 1);
}

TEST(QUORMathUtils, RightAscensionAndDeclinationToAndFromVectors)
{
    double v[3];
    QUORRADECToXYZ(v, 90, 0);
    expectVector(v, 0, 1, 0);

    // Expected x and y are cos 30 * cos 45 = 0.61237..., and z is sin 30 = 0.5.
    QUORRADECToXYZ(v, 45, 30);
    EXPECT_NEAR(v[0], 0.6123724356957945, 1e-15);
    EXPECT_NEAR(v[1], 0.6123724356957945, 1e-15);
    EXPECT_NEAR(v[2], 0.5, 1e-15);

    double ra = 0, dec = 0;
    QUORXYZToRADEC(v, &ra, &dec);
    EXPECT_NEAR(ra, 45, 1e-12);
    EXPECT_NEAR(dec, 30, 1e-12);

    // Right ascension is not wrapped to 0..360: -y gives -90, not 270.
    double minusY[3] = {0, -1, 0};
    QUORXYZToRADEC(minusY, &ra, &dec);
    EXPECT_EQ(ra, -90);
    EXPECT_EQ(dec, 0);

    // Not normalised on input: normalised in place first.
    double scaled[3] = {-2, 0, 0};
    QUORXYZToRADEC(scaled, &ra, &dec);
    expectVector(scaled, -1, 0, 0);
    EXPECT_EQ(ra, 180);
}

TEST(QUORMathUtils, MatrixProductsUseRowOrder)
{
    const double a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const double b[9] = {0, 1, 0, -1, 0, 0, 0, 0, 2};
    double c[9];
    QUORMultiplyMM(a, b, c);
    // First row: 1*0 + 2*-1 + 3*0 = -2, then 1*1 = 1, then 3*2 = 6.
    const double expected[9] = {-2, 1, 6, -5, 4, 12, -8, 7, 18};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(c[i], expected[i]) << "element " << i;
    }

    const double v[3] = {1, 0, -1};
    double out[3];
    QUORMultiplyMV(a, v, out);
    expectVector(out, -2, -2, -2);
    // The transposed product runs down the columns of a: 1*1 + 4*0 + 7*-1 = -6, against 1 - 3 = -2
    // along its first row.
    QUORMultiplyMTV(a, v, out);
    expectVector(out, -6, -6, -6);
}

TEST(QUORMathUtils, ProductsMayWriteOverTheirInputs)
{
    double a[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const double rotation[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    // The target is also the left factor, so a result written element by element straight into it
    // would spoil values still to be read.
    QUORMultiplyMM(a, rotation, a);
    const double halfTurn[9] = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(a[i], halfTurn[i]) << "element " << i;
    }

    double v[3] = {1, 2, 3};
    QUORMultiplyMV(rotation, v, v);
    expectVector(v, -2, 1, 3);
    QUORMultiplyMTV(rotation, v, v);
    expectVector(v, 1, 2, 3);

    double x[3] = {1, 0, 0};
    const double y[3] = {0, 1, 0};
    QUORComputeCrossProduct(x, y, x);
    expectVector(x, 0, 0, 1);
}

TEST(QUORMathUtils, OrthogonalVectorIsTheUnitPartAtRightAngles)
{
    const double a[3] = {1, 0, 0};
    const double b[3] = {1, 1, 0};
    double out[3];
    QUORComputeOrthoVector(a, b, out);
    expectVector(out, 0, 1, 0);

    // Taking the part along z out of (3, 0, 7) leaves (3, 0, 0), which normalises to (1, 0, 0);
    // the length of a does not matter.
    const double longA[3] = {0, 0, 4};
    const double c[3] = {3, 0, 7};
    QUORComputeOrthoVector(longA, c, out);
    expectVector(out, 1, 0, 0);

    // A zero a removes nothing: the answer is b normalised, not NaN.
    const double zero[3] = {0, 0, 0};
    const double d[3] = {0, 3, 4};
    QUORComputeOrthoVector(zero, d, out);
    EXPECT_DOUBLE_EQ(out[1], 0.6);
    EXPECT_DOUBLE_EQ(out[2], 0.8);
}
