/*
 * Matrix routines of the slew maths. A 3x3 matrix is 9 doubles by rows (row i, column j at
 * 3i + j); larger products use dense row storage of the sizes passed in. Products and
 * transposes need an output that does not overlap their inputs. Nothing here allocates.
 */
#ifndef SLEW_MATRICES_H
#define SLEW_MATRICES_H

#ifdef __cplusplus
extern "C" {
#endif

/* out = m v (the three names are one operation) */
void Slew_DMaVe(const double m[9], const double v[3], double out[3]);
void Slew_MaVe(const double m[9], const double v[3], double out[3]);
void Slew_MaGeMa331(const double m[9], const double v[3], double out[3]);
/* out = m transposed (the two names are one operation) */
void Slew_DMaTra(const double m[9], double out[9]);
void Slew_MATTR(const double m[9], double out[9]);
/* c = a b */
void Slew_matmul(const double a[9], const double b[9], double c[9]);
/* out = m v for a matrix of 4 rows of 3 */
void Slew_MatMulStorage431(const double m[12], const double v[3], double out[4]);
/* c (l x n) = a (l x m) b (m x n) */
void Slew_MaGeMa(const double *a, const double *b, double *c, int l, int m, int n);
/* Slew_MaGeMa after checking the sizes against the declared ones: *code 1 when a or b is
 * too small, 2 when c is too small (c left as it was), 0 after the product. */
void Slew_MatMulStorage(int l, int m, int n, int rowsA, int columnsA, const double *a, int rowsB,
                        int columnsB, const double *b, int rowsC, int columnsC, double *c, int *code);

/* m v with its rate m vDot + mDot v */
void Slew_MaVeD(const double m[9], const double mDot[9], const double v[3], const double vDot[3],
                double out[3], double outDot[3]);
void Slew_MATTRD(const double m[9], const double mDot[9], double out[9], double outDot[9]);

#ifdef __cplusplus
}
#endif

#endif
