/*
 * Checks the matrix routines against small hand-worked products. The factors are integers and
 * halves, which doubles hold exactly, so the comparisons use a tolerance of 0 or plain equality.
 * The constants A, B and AB serve both the plain product and the size-checked one.
 */
#include "SlewMatrices.h"
#include "SlewTestSupport.h"

#include <gtest/gtest.h>

using slewtest::expectVectorNear;

namespace {

// A (2 x 3) and B (3 x 2) by rows, and their product.
const double A[6] = {1, 2, 3, 4, 5, 6};
const double B[6] = {7, 8, 9, 10, 11, 12};
// Row by column, for example 1*7 + 2*9 + 3*11 = 58.
const double AB[4] = {58, 64, 139, 154};

TEST(SlewMatrices, GeneralProductOfDenseRows)
{
    double c[4];
    Slew_MaGeMa(A, B, c, 2, 3, 2);
    expectVectorNear(AB, c, 4, 0, "A B");
}

TEST(SlewMatrices, CheckedProductLeavesTheResultWhenASizeIsTooSmall)
{
    // Sizes here are the declared ones; the product stays 2 x 3 by 3 x 2. Code 1 means that A or B
    // is too small, code 2 that C is, and 1 wins when both apply. Declaring 5 x 5 still reads the
    // packed data correctly, so declared sizes act as bounds, not as row lengths.
    struct Case {
        const char *name;
        int rowsA, columnsA, rowsB, columnsB, rowsC, columnsC;
        int code;
    };
    const Case cases[] = {
        {"fits", 2, 3, 3, 2, 2, 2, 0},
        {"declared larger", 5, 5, 5, 5, 5, 5, 0},
        {"A has too few rows", 1, 3, 3, 2, 2, 2, 1},
        {"A has too few columns", 2, 2, 3, 2, 2, 2, 1},
        {"B has too few rows", 2, 3, 2, 2, 2, 2, 1},
        {"B has too few columns", 2, 3, 3, 1, 2, 2, 1},
        {"C has too few rows", 2, 3, 3, 2, 1, 2, 2},
        {"C has too few columns", 2, 3, 3, 2, 2, 1, 2},
        {"A and C too small", 1, 3, 3, 2, 1, 2, 1},
    };
    for (const Case &c : cases) {
        // No element of AB is -1, so a partly written result would show.
        double result[4] = {-1, -1, -1, -1};
        int code = -1;
        Slew_MatMulStorage(2, 3, 2, c.rowsA, c.columnsA, A, c.rowsB, c.columnsB, B, c.rowsC, c.columnsC, result,
                           &code);
        EXPECT_EQ(c.code, code) << c.name;
        const double untouched[4] = {-1, -1, -1, -1};
        expectVectorNear(c.code == 0 ? AB : untouched, result, 4, 0, c.name);
    }
}

TEST(SlewMatrices, ProductsTransposesAndRates)
{
    const double m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    const double mDot[9] = {0, 1, 0, -1, 0, 2, 0, 0, 1};
    const double v[3] = {1, -1, 2}, vDot[3] = {0.5, 0, 1};
    double out[3], outDot[3];
    Slew_MaVeD(m, mDot, v, vDot, out, outDot);
    const double expected[3] = {5, 11, 19};
    // M vDot + Mdot v = (3.5, 8, 13.5) + (-1, 3, 2)
    const double expectedDot[3] = {2.5, 11, 15.5};
    expectVectorNear(expected, out, 3, 0, "M v");
    expectVectorNear(expectedDot, outDot, 3, 0, "(M v)'");

    double transposed[9], transposedDot[9];
    // Element 7 is row 2, column 1, so it must come from mDot[5] = 2.
    Slew_MATTRD(m, mDot, transposed, transposedDot);
    EXPECT_EQ(4, transposed[1]);
    EXPECT_EQ(-1, transposedDot[1]);
    EXPECT_EQ(2, transposedDot[7]);

    const double rows4[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    double four[4];
    Slew_MatMulStorage431(rows4, v, four);
    const double expectedFour[4] = {1, -1, 2, 2};
    expectVectorNear(expectedFour, four, 4, 0, "4x3 product");
}

} // namespace
