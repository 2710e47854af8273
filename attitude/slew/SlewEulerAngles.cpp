// 1-3-2 Euler angles of the slew fits: from a quaternion with its derivatives, and back to a
// matrix or a quaternion.
#include "SlewEulerAngles.h"

#include "SlewMatrices.h"
#include "SlewQuaternions.h"

#include <cmath>
#include <complex>

namespace {

using Complex = std::complex<double>;

// Highest derivative an angle record holds.
const int MAX_RECORD_ORDER = 3;

// Indices of the attitude matrix elements the angles are taken from.
const int A00 = 0, A10 = 3, A11 = 4, A12 = 5, A20 = 6;

// A matrix (9 doubles by rows) with its time derivatives up to the third.
struct MatrixDerivatives {
    double m[MAX_RECORD_ORDER + 1][9];

    void element(int index, double values[MAX_RECORD_ORDER + 1]) const
    {
        for (int k = 0; k <= MAX_RECORD_ORDER; ++k) {
            values[k] = m[k][index];
        }
    }
};

// A(q) and its time derivatives up to the order. A is quadratic in q, so with the symmetric
// bilinear form B (A(q) = B(q, q), Slew_QToMatrixD(p, r) = 2 B(p, r)) the derivatives are
// 2B(q, q'), 2B(q, q'') + 2B(q', q') and 2B(q, q''') + 6B(q', q'').
MatrixDerivatives attitudeMatrixDerivatives(int order, const double q[4], const double qDot[4],
                                            const double qDdot[4], const double qDddot[4])
{
    MatrixDerivatives a = {};
    Slew_QToMatrix(q, a.m[0]);
    if (order >= 1) {
        Slew_QToMatrixD(q, qDot, a.m[1]);
    }
    if (order >= 2) {
        double rateSquare[9];
        Slew_QToMatrixD(q, qDdot, a.m[2]);
        Slew_QToMatrix(qDot, rateSquare);
        for (int i = 0; i < 9; ++i) {
            a.m[2][i] += 2.0 * rateSquare[i];
        }
    }
    if (order >= 3) {
        double mixed[9];
        Slew_QToMatrixD(q, qDddot, a.m[3]);
        Slew_QToMatrixD(qDot, qDdot, mixed);
        for (int i = 0; i < 9; ++i) {
            a.m[3][i] += 3.0 * mixed[i];
        }
    }
    return a;
}

// The angle atan2(y, x) with its derivatives up to the order, into a record. The angle is the
// imaginary part of log z for z = x + i y, whose derivatives follow from w_k = z^(k) / z:
// w1, w2 - w1^2 and w3 - 3 w1 w2 + 2 w1^3. False at a singularity.
bool argumentRecord(int order, const double x[4], const double y[4], double record[4])
{
    if (x[0] == 0.0 && y[0] == 0.0) {
        return false;
    }
    record[0] = std::atan2(y[0], x[0]);
    if (order < 1) {
        return true;
    }
    const double squared = x[0] * x[0] + y[0] * y[0];
    if (squared == 0.0) {
        return false;
    }
    const Complex z(x[0], y[0]);
    Complex w[MAX_RECORD_ORDER + 1];
    for (int k = 1; k <= order; ++k) {
        w[k] = Complex(x[k], y[k]) * std::conj(z) / squared;
    }
    record[1] = w[1].imag();
    if (order >= 2) {
        record[2] = (w[2] - w[1] * w[1]).imag();
    }
    if (order >= 3) {
        record[3] = (w[3] - 3.0 * w[1] * w[2] + 2.0 * w[1] * w[1] * w[1]).imag();
    }
    return true;
}

// The angle asin(u) with its derivatives up to the order, into a record; false when a rate
// is asked at |u| = 1.
bool arcsineRecord(int order, const double u[4], double record[4])
{
    record[0] = std::asin(u[0]);
    if (order < 1) {
        return true;
    }
    const double cosineSquared = 1.0 - u[0] * u[0];
    if (cosineSquared == 0.0) {
        return false;
    }
    const double r = 1.0 / std::sqrt(cosineSquared);
    const double r3 = r * r * r;
    record[1] = u[1] * r;
    if (order >= 2) {
        record[2] = u[2] * r + u[0] * u[1] * u[1] * r3;
    }
    if (order >= 3) {
        record[3] = u[3] * r + (3.0 * u[0] * u[1] * u[2] + u[1] * u[1] * u[1]) * r3 +
                    3.0 * u[0] * u[0] * u[1] * u[1] * u[1] * r3 * r * r;
    }
    return true;
}

// A frame rotation about one axis (0, 1 or 2) by an angle, with its first and second time
// derivatives.
void frameRotation(int axis, double angle, double rate, double acceleration, double rotation[3][9])
{
    const double c = std::cos(angle), s = std::sin(angle);
    // Entries (cosine, sine, fixed one) of the rotation and of its two derivatives.
    const double entries[3][3] = {
        {c, s, 1.0},
        {-s * rate, c * rate, 0.0},
        {-c * rate * rate - s * acceleration, -s * rate * rate + c * acceleration, 0.0},
    };
    const int first = (axis + 1) % 3, second = (axis + 2) % 3;
    for (int k = 0; k < 3; ++k) {
        double *m = rotation[k];
        for (int i = 0; i < 9; ++i) {
            m[i] = 0.0;
        }
        m[4 * axis] = entries[k][2];
        m[3 * first + first] = entries[k][0];
        m[3 * first + second] = entries[k][1];
        m[3 * second + first] = -entries[k][1];
        m[3 * second + second] = entries[k][0];
    }
}

// E = R2(psi) R3(theta) R1(phi) and its derivatives up to the order (at most 2), by the
// product rule: the n-th derivative sums n! / (i! j! k!) R2^(i) R3^(j) R1^(k) over i + j + k = n.
void composeEuler(int order, const double r2[3][9], const double r3[3][9], const double r1[3][9],
                  double *out[3])
{
    static const double FACTORIAL[3] = {1.0, 1.0, 2.0};
    double inner[3][3][9];
    for (int j = 0; j <= order; ++j) {
        for (int k = 0; j + k <= order; ++k) {
            Slew_matmul(r3[j], r1[k], inner[j][k]);
        }
    }
    for (int n = 0; n <= order; ++n) {
        for (int e = 0; e < 9; ++e) {
            out[n][e] = 0.0;
        }
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; i + j <= n; ++j) {
                const int k = n - i - j;
                const double weight = FACTORIAL[n] / (FACTORIAL[i] * FACTORIAL[j] * FACTORIAL[k]);
                double term[9];
                Slew_matmul(r2[i], inner[j][k], term);
                for (int e = 0; e < 9; ++e) {
                    out[n][e] += weight * term[e];
                }
            }
        }
    }
}

} // namespace

extern "C" {

void pcm_slew_fnda(int order, const double q[4], const double qDot[4], const double qDdot[4],
                   const double qDddot[4], double phi[4], double theta[4], double psi[4], int *error)
{
    *error = 0;
    order = order < 0 ? 0 : (order > MAX_RECORD_ORDER ? MAX_RECORD_ORDER : order);
    for (int k = 0; k <= MAX_RECORD_ORDER; ++k) {
        phi[k] = theta[k] = psi[k] = 0.0;
    }
    const MatrixDerivatives a = attitudeMatrixDerivatives(order, q, qDot, qDdot, qDddot);
    double x[4], y[4], u[4];
    a.element(A11, x);
    a.element(A12, y);
    if (!argumentRecord(order, x, y, phi)) {
        *error = 1;
        return;
    }
    a.element(A10, u);
    for (double &value : u) {
        value = -value;
    }
    if (!arcsineRecord(order, u, theta)) {
        *error = 1;
        return;
    }
    a.element(A00, x);
    a.element(A20, y);
    if (!argumentRecord(order, x, y, psi)) {
        *error = 1;
    }
}

void pcm_slew_e132toq(const double previous[4], double q[4], double phi, double theta, double psi)
{
    double r1[3][9], r2[3][9], r3[3][9], e[9];
    frameRotation(0, phi, 0.0, 0.0, r1);
    frameRotation(2, theta, 0.0, 0.0, r3);
    frameRotation(1, psi, 0.0, 0.0, r2);
    double *out[3] = {e, nullptr, nullptr};
    composeEuler(0, r2, r3, r1, out);
    Slew_MatrixToQ(e, q);
    const double dot = q[0] * previous[0] + q[1] * previous[1] + q[2] * previous[2] + q[3] * previous[3];
    if (dot < 0.0) {
        for (int i = 0; i < 4; ++i) {
            q[i] = -q[i];
        }
    }
}

void pcm_slew_t_calcaad(double e[9], double eDot[9], double eDdot[9], double phi, double theta, double psi,
                        double phiDot, double thetaDot, double psiDot, double phiDdot, double thetaDdot,
                        double psiDdot)
{
    double r1[3][9], r2[3][9], r3[3][9];
    frameRotation(0, phi, phiDot, phiDdot, r1);
    frameRotation(2, theta, thetaDot, thetaDdot, r3);
    frameRotation(1, psi, psiDot, psiDdot, r2);
    double *out[3] = {e, eDot, eDdot};
    composeEuler(2, r2, r3, r1, out);
}

} // extern "C"
