/*
 * Checks the two linear solvers, one with matrix rows of 4 elements and one with rows of 6. A
 * system smaller than the storage sits in its leading corner. The right-hand side is replaced by
 * the solution, and the determinant doubles as the status: 0 means that nothing was solved.
 */
#include "SlewSolvers.h"
#include "SlewTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(SlewSolvers, RowExchangeGivesTheSolutionAndASignedDeterminant)
{
    // The second row starts at element 4, so the equations are 2 x1 = 4 and 3 x0 = 9. The zero in
    // the corner forces a row exchange, which turns the pivot product 3 * 2 into -6.
    double a[16] = {0, 2, 0, 0, 3, 0};
    double b[4] = {4, 9};
    double det = 0;
    Slew_AINVB4(a, 4, 2, b, 4, 1, &det);
    EXPECT_DOUBLE_EQ(-6, det);
    EXPECT_DOUBLE_EQ(3, b[0]);
    EXPECT_DOUBLE_EQ(2, b[1]);
}

TEST(SlewSolvers, SingularOrDeterminantOnlyLeavesTheRightHandSide)
{
    // A pivot of 1e-21 is treated as zero and the determinant reported as exactly 0. With no
    // right-hand side, the determinant is still computed: 2 * 3 - 1 * 1 = 5.
    struct Case {
        const char *name;
        double a[4];
        int rightHandSides;
        double det;
    };
    const Case cases[] = {
        {"zero first column", {0, 1, 0, 2}, 1, 0},
        {"zero last pivot", {1, 2, 2, 4}, 1, 0},
        {"pivot below threshold", {1e-21, 0, 0, 1}, 1, 0},
        {"determinant only", {2, 1, 1, 3}, 0, 5},
        {"no right-hand side", {2, 1, 1, 3}, -1, 5},
    };
    for (const Case &c : cases) {
        double a6[36] = {c.a[0], c.a[1], 0, 0, 0, 0, c.a[2], c.a[3]};
        double b[6] = {7, 8, 0, 0, 0, 0};
        double det = -1;
        Slew_AINVB6(a6, 6, 2, b, 6, c.rightHandSides, &det);
        EXPECT_DOUBLE_EQ(c.det, det) << c.name;
        EXPECT_EQ(7, b[0]) << c.name;
        EXPECT_EQ(8, b[1]) << c.name;
    }
}

TEST(SlewSolvers, OrderOutsideTheStorageCountsAsSingular)
{
    for (int order : {0, -1, 5}) {
        // An identity matrix has determinant 1 at any valid order, so a 0 can come only from the
        // refused order.
        double a[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        double b[4] = {1, 2, 3, 4};
        double det = -1;
        Slew_AINVB4(a, 4, order, b, 4, 1, &det);
        EXPECT_EQ(0, det) << order;
        EXPECT_EQ(1, b[0]) << order;
    }
}

TEST(SlewSolvers, FullOrderSystemsSatisfyTheirEquations)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> uniform(-1, 1);
    for (int order : {4, 6}) {
        for (int trial = 0; trial < 10; ++trial) {
            // The solver works in a and x, so original and b keep the inputs for the check. Its
            // row length is 6 for both orders.
            double a[36], original[36], b[6], x[6];
            for (int i = 0; i < 36; ++i) {
                original[i] = a[i] = uniform(random);
            }
            for (int i = 0; i < 6; ++i) {
                b[i] = x[i] = uniform(random);
            }
            double det = 0;
            if (order == 4) {
                // Row length 4: repack the leading 4 x 4 block.
                double a4[16];
                for (int i = 0; i < 4; ++i) {
                    for (int j = 0; j < 4; ++j) {
                        a4[4 * i + j] = original[6 * i + j];
                    }
                }
                Slew_AINVB4(a4, 4, 4, x, 4, 1, &det);
            } else {
                Slew_AINVB6(a, 6, 6, x, 6, 1, &det);
            }
            // A determinant of 0 would leave x holding the right-hand side, and the residuals
            // below would mean nothing.
            ASSERT_NE(0, det);
            for (int i = 0; i < order; ++i) {
                double sum = 0;
                for (int j = 0; j < order; ++j) {
                    sum += original[6 * i + j] * x[j];
                }
                EXPECT_NEAR(b[i], sum, 1e-10) << "order " << order << " row " << i;
            }
        }
    }
}

} // namespace
