// Gauss-Jordan solvers of the polynomial fits.
#include "SlewSolvers.h"

#include <cmath>

namespace {

// Pivots of smaller magnitude make the matrix count as singular.
const double SINGULAR_PIVOT = 1e-20;

// Largest order of the solvers, for the working copy of b.
const int MAX_ORDER = 6;

// Row of the largest magnitude in column k from row k down; on a tie the upper row stays.
int pivotRow(const double *a, int rowLength, int order, int k)
{
    int best = k;
    double bestMagnitude = std::fabs(a[rowLength * k + k]);
    for (int i = k + 1; i < order; ++i) {
        const double magnitude = std::fabs(a[rowLength * i + k]);
        if (magnitude > bestMagnitude) {
            best = i;
            bestMagnitude = magnitude;
        }
    }
    return best;
}

// Moves the pivot row to row k (scaled by the pivot) and removes column k from every other
// row. Answers false when the pivot is too small.
bool eliminateColumn(double *a, int rowLength, int order, double *x, int k, double *det)
{
    const int p = pivotRow(a, rowLength, order, k);
    const double pivot = a[rowLength * p + k];
    if (!(std::fabs(pivot) >= SINGULAR_PIVOT)) {
        return false;
    }
    double *rowK = a + rowLength * k;
    if (p != k) {
        *det = -*det;
        double *rowP = a + rowLength * p;
        for (int j = k; j < order; ++j) {
            const double old = rowK[j];
            rowK[j] = rowP[j] / pivot;
            rowP[j] = old;
        }
        const double oldB = x[k];
        x[k] = x[p] / pivot;
        x[p] = oldB;
    } else {
        for (int j = k + 1; j < order; ++j) {
            rowK[j] /= pivot;
        }
        x[k] /= pivot;
    }
    for (int i = 0; i < order; ++i) {
        if (i == k) {
            continue;
        }
        double *rowI = a + rowLength * i;
        const double factor = rowI[k];
        for (int j = k + 1; j < order; ++j) {
            rowI[j] -= factor * rowK[j];
        }
        x[i] -= factor * x[k];
    }
    *det *= pivot;
    return true;
}

void solve(double *a, int rowLength, int order, double *b, int rightHandSides, double *det)
{
    if (order < 1 || order > rowLength) {
        *det = 0.0;  // no system of that order fits the storage
        return;
    }
    double x[MAX_ORDER] = {};
    for (int i = 0; i < order; ++i) {
        x[i] = b[i];
    }
    *det = 1.0;
    for (int k = 0; k + 1 < order; ++k) {
        if (!eliminateColumn(a, rowLength, order, x, k, det)) {
            *det = 0.0;
            return;
        }
    }
    const int last = order - 1;
    const double lastPivot = a[rowLength * last + last];
    if (!(std::fabs(lastPivot) >= SINGULAR_PIVOT)) {
        *det = 0.0;
        return;
    }
    *det *= lastPivot;
    if (rightHandSides <= 0) {
        return;
    }
    x[last] /= lastPivot;
    for (int i = 0; i < last; ++i) {
        x[i] -= a[rowLength * i + last] * x[last];
    }
    for (int i = 0; i < order; ++i) {
        b[i] = x[i];
    }
}

} // namespace

extern "C" {

void Slew_AINVB4(double a[16], int, int order, double b[4], int, int rightHandSides, double *det)
{
    solve(a, 4, order, b, rightHandSides, det);
}

void Slew_AINVB6(double a[36], int, int order, double b[6], int, int rightHandSides, double *det)
{
    solve(a, 6, order, b, rightHandSides, det);
}

} // extern "C"
