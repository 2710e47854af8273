// Attitude of a fitted slew from its polynomial coefficients.
#include "SlewCoefficientAttitude.h"

#include "SlewEulerAngles.h"
#include "SlewPolynomials.h"
#include "SlewQuaternions.h"

#include <cmath>

namespace {

// Signs of the diagonal elements A00, A11, A22 in the radicand of each component x, y, z, w:
// |x| = sqrt(1 + A00 - A11 - A22) / 2 and so on.
const double DIAGONAL_SIGNS[4][3] = {{1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, 1, 1}};

// Numerator of one component over another: A[first] + sign * A[second], for the pivot and
// component indices (x, y, z, w = 0 to 3). Only pairs of different components are used.
struct PairTerm {
    int first;
    int second;
    double sign;
};
const PairTerm PAIR_TERMS[4][4] = {
    {{0, 0, 0}, {1, 3, 1}, {2, 6, 1}, {5, 7, -1}},
    {{1, 3, 1}, {0, 0, 0}, {5, 7, 1}, {6, 2, -1}},
    {{2, 6, 1}, {5, 7, 1}, {0, 0, 0}, {1, 3, -1}},
    {{5, 7, -1}, {6, 2, -1}, {1, 3, -1}, {0, 0, 0}},
};

double diagonalSum(int component, const double m[9])
{
    const double *signs = DIAGONAL_SIGNS[component];
    return signs[0] * m[0] + signs[1] * m[4] + signs[2] * m[8];
}

double pairSum(int pivot, int component, const double m[9])
{
    const PairTerm &term = PAIR_TERMS[pivot][component];
    return m[term.first] + term.sign * m[term.second];
}

} // namespace

extern "C" {

void pcm_slew_t_atoqd(const double qr[4], const double a[9], const double aDot[9], const double aDdot[9],
                      double q[4], double qDot[4], double qDdot[4], int *error)
{
    *error = 0;
    int pivot = -1;
    for (int c = 0; c < 4; ++c) {
        q[c] = 0.5 * std::sqrt(1.0 + diagonalSum(c, a));
        if (pivot < 0 && q[c] >= 0.5) {
            pivot = c;
        }
    }
    if (pivot < 0) {
        *error = 1;
        return;
    }
    // The pivot p = sqrt(m) / 2 with its derivatives from those of the radicand m.
    const double m = 1.0 + diagonalSum(pivot, a);
    const double mDot = diagonalSum(pivot, aDot);
    const double mDdot = diagonalSum(pivot, aDdot);
    const double root = std::sqrt(m);
    const double p = q[pivot];
    const double pDot = mDot / (4.0 * root);
    const double pDdot = mDdot / (4.0 * root) - mDot * mDot / (8.0 * m * root);
    qDot[pivot] = pDot;
    qDdot[pivot] = pDdot;
    // Every other component c = N / (4p) with its derivatives.
    for (int c = 0; c < 4; ++c) {
        if (c == pivot) {
            continue;
        }
        const double n = pairSum(pivot, c, a);
        const double nDot = pairSum(pivot, c, aDot);
        const double nDdot = pairSum(pivot, c, aDdot);
        q[c] = n / (4.0 * p);
        qDot[c] = nDot / (4.0 * p) - n * pDot / (4.0 * p * p);
        qDdot[c] = nDdot / (4.0 * p) - nDot * pDot / (2.0 * p * p) +
                   n * (pDot * pDot / (2.0 * p * p * p) - pDdot / (4.0 * p * p));
    }
    const double dot = q[0] * qr[0] + q[1] * qr[1] + q[2] * qr[2] + q[3] * qr[3];
    if (dot < 0.0) {
        for (int c = 0; c < 4; ++c) {
            q[c] = -q[c];
            qDot[c] = -qDot[c];
            qDdot[c] = -qDdot[c];
        }
    }
}

void pcm_slew_t_coeftoqqd(int segments, const double qa[4], const double qb[4], const double phiCoefficients[8],
                          const double thetaCoefficients[8], const double psiCoefficients[8], const double qp[4],
                          double q[4], double qDot[4], double qDdot[4], int *error, double t, double t0, double t1,
                          double ts1, double ts2)
{
    *error = 0;
    const double *coefficients[3] = {phiCoefficients, thetaCoefficients, psiCoefficients};
    double angle[3], rate[3], acceleration[3];
    for (int i = 0; i < 3; ++i) {
        if (segments == 1) {
            pcm_slew_s1eval(coefficients[i], &angle[i], &rate[i], &acceleration[i], t, t0, t1);
        } else if (segments == 3) {
            pcm_slew_s3eval(coefficients[i], &angle[i], &rate[i], &acceleration[i], t, t0, t1, ts1, ts2);
        } else {
            *error = 1;
            return;
        }
    }
    double e[9], eDot[9], eDdot[9];
    pcm_slew_t_calcaad(e, eDot, eDdot, angle[0], angle[1], angle[2], rate[0], rate[1], rate[2], acceleration[0],
                       acceleration[1], acceleration[2]);
    double frameInverse[4], qr[4];
    Slew_QuaInv(qa, frameInverse);
    Slew_QuaMul(frameInverse, qp, qr);
    double qe[4], qeDot[4], qeDdot[4];
    pcm_slew_t_atoqd(qr, e, eDot, eDdot, qe, qeDot, qeDdot, error);
    if (*error != 0) {
        return;
    }
    Slew_QuaSandwich(qa, qe, qb, q);
    Slew_QuaSandwich(qa, qeDot, qb, qDot);
    Slew_QuaSandwich(qa, qeDdot, qb, qDdot);
}

} // extern "C"
