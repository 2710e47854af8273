/*
 * Checks mxv_c and unorm_c on aliased, very large and zero input.
 */
#include "SpiceUsr.h"

#include <cmath>

#include <gtest/gtest.h>

TEST(VectorRoutines, MatrixTimesVectorMayWriteOverItsInput)
{
    const double m[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 2}};
    double v[3] = {1, 2, 3};
    // The product needs the old v throughout: were v[0] overwritten with -2 first, v[1] would
    // become -2 instead of 1.
    mxv_c(m, v, v);
    EXPECT_DOUBLE_EQ(v[0], -2);
    EXPECT_DOUBLE_EQ(v[1], 1);
    EXPECT_DOUBLE_EQ(v[2], 6);
}

TEST(VectorRoutines, UnitVectorAndNorm)
{
    const double v[3] = {3, 0, -4};
    double u[3];
    double norm = 0;
    unorm_c(v, u, &norm);
    EXPECT_DOUBLE_EQ(norm, 5);
    EXPECT_DOUBLE_EQ(u[0], 0.6);
    EXPECT_DOUBLE_EQ(u[2], -0.8);

    // Squaring 1e300 overflows a double, so the norm must be computed with scaling.
    const double huge[3] = {1e300, 1e300, 0};
    unorm_c(huge, u, &norm);
    EXPECT_DOUBLE_EQ(norm, std::sqrt(2.0) * 1e300);
    EXPECT_DOUBLE_EQ(u[0], 1 / std::sqrt(2.0));
}

TEST(VectorRoutines, ZeroVectorHasZeroNormAndZeroDirection)
{
    const double zero[3] = {0, 0, 0};
    double u[3] = {1, 1, 1};
    double norm = 1;
    unorm_c(zero, u, &norm);
    EXPECT_EQ(norm, 0);
    EXPECT_EQ(u[0], 0);
    EXPECT_EQ(u[1], 0);
    EXPECT_EQ(u[2], 0);
}
