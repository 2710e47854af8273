// Matrix routines of the slew maths.
#include "SlewMatrices.h"

#include "SlewVectors.h"

namespace {

// c = a b for an l x m matrix a and an m x n matrix b, all row by row, each element summed from
// k = 0 upwards. File-local so that the fixed sizes of the 3 x 3 products reach the loops.
inline void slewMatricesProduct(const double *a, const double *b, double *c, int l, int m, int n)
{
    for (int i = 0; i < l; ++i) {
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int k = 0; k < m; ++k) {
                sum += a[m * i + k] * b[n * k + j];
            }
            c[n * i + j] = sum;
        }
    }
}

} // namespace

extern "C" {

void Slew_DMaVe(const double m[9], const double v[3], double out[3])
{
    slewMatricesProduct(m, v, out, 3, 3, 1);
}

void Slew_MaVe(const double m[9], const double v[3], double out[3])
{
    Slew_DMaVe(m, v, out);
}

void Slew_MaGeMa331(const double m[9], const double v[3], double out[3])
{
    Slew_DMaVe(m, v, out);
}

void Slew_DMaTra(const double m[9], double out[9])
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out[3 * i + j] = m[3 * j + i];
        }
    }
}

void Slew_MATTR(const double m[9], double out[9])
{
    Slew_DMaTra(m, out);
}

void Slew_matmul(const double a[9], const double b[9], double c[9])
{
    slewMatricesProduct(a, b, c, 3, 3, 3);
}

void Slew_MatMulStorage431(const double m[12], const double v[3], double out[4])
{
    Slew_MaGeMa(m, v, out, 4, 3, 1);
}

void Slew_MaGeMa(const double *a, const double *b, double *c, int l, int m, int n)
{
    slewMatricesProduct(a, b, c, l, m, n);
}

void Slew_MatMulStorage(int l, int m, int n, int rowsA, int columnsA, const double *a, int rowsB,
                        int columnsB, const double *b, int rowsC, int columnsC, double *c, int *code)
{
    if (l > rowsA || m > columnsA || m > rowsB || n > columnsB) {
        *code = 1;
    } else if (l > rowsC || n > columnsC) {
        *code = 2;
    } else {
        Slew_MaGeMa(a, b, c, l, m, n);
        *code = 0;
    }
}

void Slew_MaVeD(const double m[9], const double mDot[9], const double v[3], const double vDot[3],
                double out[3], double outDot[3])
{
    double first[3], second[3];
    Slew_DMaVe(m, vDot, first);
    Slew_DMaVe(mDot, v, second);
    Slew_DMaVe(m, v, out);
    Slew_AddVec(first, second, outDot);
}

void Slew_MATTRD(const double m[9], const double mDot[9], double out[9], double outDot[9])
{
    Slew_DMaTra(m, out);
    Slew_DMaTra(mDot, outDot);
}

} // extern "C"
