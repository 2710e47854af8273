/*
 * Linear systems of the polynomial fits: Gauss-Jordan elimination with partial pivoting on a
 * square matrix stored by rows of 4 (Slew_AINVB4) or 6 (Slew_AINVB6) doubles, of which the
 * first `order` rows and columns are used. The matrix is overwritten. With a positive
 * `rightHandSides` the one vector b is replaced by the solution; with 0 or less only the
 * determinant is computed. *det is exactly 0 when a pivot is below 1e-20, and b is then left
 * as it was, as for an order outside 1 to the row length. The declared sizes are accepted
 * for the callers' sake and not used.
 */
#ifndef SLEW_SOLVERS_H
#define SLEW_SOLVERS_H

#ifdef __cplusplus
extern "C" {
#endif

void Slew_AINVB4(double a[16], int declaredRows, int order, double b[4], int declaredColumns,
                 int rightHandSides, double *det);
void Slew_AINVB6(double a[36], int declaredRows, int order, double b[6], int declaredColumns,
                 int rightHandSides, double *det);

#ifdef __cplusplus
}
#endif

#endif
