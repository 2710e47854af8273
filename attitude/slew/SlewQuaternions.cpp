// Quaternion routines of the slew maths.
#include "SlewQuaternions.h"

#include "SlewVectors.h"

#include <cmath>

namespace {

// Sign used by the matrix to quaternion conversion: zero counts as positive.
double signOf(double value)
{
    return value >= 0.0 ? 1.0 : -1.0;
}

// Square root of a value, or 0 when the value is not positive.
double positiveRoot(double value)
{
    // The test also catches NaN, and it absorbs rounding that takes a component's square slightly
    // below zero, where std::sqrt would give NaN.
    return value > 0.0 ? std::sqrt(value) : 0.0;
}

// The pure quaternion (v, 0).
void pureQuaternion(const double v[3], double q[4])
{
    q[0] = v[0];
    q[1] = v[1];
    q[2] = v[2];
    q[3] = 0.0;
}

} // namespace

extern "C" {

// The vector part is p.w * q.v + q.w * p.v + p.v x q.v and the scalar part p.w * q.w - p.v . q.v.
// Swapping p and q flips only the cross term, so operand order matters.
void Slew_QuaMul(const double p[4], const double q[4], double r[4])
{
    double cross[3];
    // The 3-vector routines read just the leading x, y, z of each quaternion, which works because
    // the scalar is stored last.
    Slew_VecPr(p, q, cross);
    double dot = 0.0;
    Slew_EScPr(p, q, &dot);
    for (int i = 0; i < 3; ++i) {
        r[i] = p[3] * q[i] + q[3] * p[i] + cross[i];
    }
    r[3] = p[3] * q[3] - dot;
}

void Slew_QuaSandwich(const double left[4], const double q[4], const double right[4], double r[4])
{
    // The intermediate product needs its own storage, because a product's output must not overlap
    // its inputs.
    double step[4];
    Slew_QuaMul(left, q, step);
    Slew_QuaMul(step, right, r);
}

void Slew_QuaInv(const double q[4], double r[4])
{
    r[0] = -q[0];
    r[1] = -q[1];
    r[2] = -q[2];
    r[3] = q[3];
}

// The matrix is stored by rows. A quarter turn about z, q = (0, 0, 0.7071, 0.7071), gives m[1] = 1
// and m[3] = -1. A non-unit q scales the whole matrix by its squared norm.
void Slew_QToMatrix(const double q[4], double m[9])
{
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    m[0] = x * x - y * y - z * z + w * w;
    m[1] = 2.0 * (x * y + z * w);
    m[2] = 2.0 * (x * z - y * w);
    m[3] = 2.0 * (x * y - z * w);
    m[4] = -x * x + y * y - z * z + w * w;
    m[5] = 2.0 * (y * z + x * w);
    m[6] = 2.0 * (x * z + y * w);
    m[7] = 2.0 * (y * z - x * w);
    m[8] = -x * x - y * y + z * z + w * w;
}

void Slew_Quamat(const double q[4], double m[9])
{
    Slew_QToMatrix(q, m);
}

void Slew_MatrixToQ(const double m[9], double q[4])
{
    const double trace = m[0] + m[4] + m[8];
    // For a unit quaternion the trace is 4w^2 - 1, so this recovers w; a trace of 1 gives
    // sqrt(0.5) = 0.7071.
    const double w = positiveRoot((trace + 1.0) / 4.0);
    double magnitude[3];
    for (int i = 0; i < 3; ++i) {
        // Index 4 * i walks the diagonal. With a unit quaternion each expression reduces to the
        // square of x, y or z, so only the signs are still open.
        magnitude[i] = positiveRoot(m[4 * i] / 2.0 + (1.0 - trace) / 4.0);
    }
    double x, y, z;
    // The largest component takes its sign from an antisymmetric difference, which is 4w times
    // that component, with w >= 0. The others follow from symmetric sums such as m[1] + m[3] =
    // 4xy, where a large reference component keeps rounding from deciding the sign.
    if (magnitude[0] >= magnitude[1] && magnitude[0] >= magnitude[2]) {
        x = magnitude[0] * signOf(m[5] - m[7]);
        y = magnitude[1] * signOf((m[3] + m[1]) * x);
        z = magnitude[2] * signOf((m[6] + m[2]) * x);
    } else if (magnitude[1] >= magnitude[2]) {
        y = magnitude[1] * signOf(m[6] - m[2]);
        z = magnitude[2] * signOf((m[7] + m[5]) * y);
        x = magnitude[0] * signOf((m[1] + m[3]) * y);
    } else {
        // In a half turn about z, w is 0 and the difference is 0 too; signOf then answers 1, so
        // the result is (0, 0, 1, 0).
        z = magnitude[2] * signOf(m[1] - m[3]);
        x = magnitude[0] * signOf((m[2] + m[6]) * z);
        y = magnitude[1] * signOf((m[5] + m[7]) * z);
    }
    q[0] = x;
    q[1] = y;
    q[2] = z;
    q[3] = w;
}

// Inverts Slew_RatQua for a unit q. The scalar part of the product, half the rate of the squared
// norm, is dropped.
void Slew_QuaRat(const double q[4], const double qDot[4], double rate[3])
{
    double inverse[4], product[4];
    Slew_QuaInv(q, inverse);
    Slew_QuaMul(inverse, qDot, product);
    Slew_CntVec(product, rate, 2.0);
}

// The rate is in body axes, hence its place on the right of q; Slew_QuaRat relies on the same
// order.
void Slew_RatQua(const double q[4], const double rate[3], double qDot[4])
{
    double pure[4], product[4];
    pureQuaternion(rate, pure);
    Slew_QuaMul(q, pure, product);
    for (int i = 0; i < 4; ++i) {
        qDot[i] = 0.5 * product[i];
    }
}

void Slew_dquat(const double q[4], const double rate[3], double qDot[4])
{
    Slew_RatQua(q, rate, qDot);
}

void Slew_QuaCNJ(const double q[4], const double v[3], double out[3])
{
    double inverse[4], pure[4], left[4], product[4];
    Slew_QuaInv(q, inverse);
    pureQuaternion(v, pure);
    // The inverse stands on the left, which yields body coordinates; exchanging q and its inverse
    // would rotate the opposite way.
    Slew_QuaMul(inverse, pure, left);
    Slew_QuaMul(left, q, product);
    Slew_vcopy(product, out);
}

// The sine is never negative, so atan2 lies in [0, pi] and its double in [0, 2 pi]. A negative
// scalar part gives an angle above pi instead of a flipped axis. For (0, 0, 0.7071, 0.7071) the
// result is the z axis and pi / 2.
void Slew_QuaAxA(const double q[4], double axis[3], double *angle)
{
    double sine = 0.0;
    Slew_VeNo(q, &sine);
    if (sine != 0.0) {
        Slew_CntVec(q, axis, 1.0 / sine);
        *angle = 2.0 * std::atan2(sine, q[3]);
    } else {
        axis[0] = 1.0;
        axis[1] = 0.0;
        axis[2] = 0.0;
        *angle = 0.0;
    }
}

// Product rule applied to each element of Slew_QToMatrix, so the element order and signs of the
// two must stay matched.
void Slew_QToMatrixD(const double q[4], const double qDot[4], double mDot[9])
{
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double dx = qDot[0], dy = qDot[1], dz = qDot[2], dw = qDot[3];
    mDot[0] = 2.0 * (x * dx - y * dy - z * dz + w * dw);
    mDot[1] = 2.0 * (dx * y + x * dy + dz * w + z * dw);
    mDot[2] = 2.0 * (dx * z + x * dz - dy * w - y * dw);
    mDot[3] = 2.0 * (dx * y + x * dy - dz * w - z * dw);
    mDot[4] = 2.0 * (-x * dx + y * dy - z * dz + w * dw);
    mDot[5] = 2.0 * (dy * z + y * dz + dx * w + x * dw);
    mDot[6] = 2.0 * (dx * z + x * dz + dy * w + y * dw);
    mDot[7] = 2.0 * (dy * z + y * dz - dx * w - x * dw);
    mDot[8] = 2.0 * (-x * dx - y * dy + z * dz + w * dw);
}

void Slew_QuaCNJD(const double quaternionAndRate[8], const double v[3], double outDot[3])
{
    const double *q = quaternionAndRate;
    const double *qDot = quaternionAndRate + 4;
    double inverse[4], pure[4], step[4], first[4];
    Slew_QuaInv(q, inverse);
    pureQuaternion(v, pure);
    // q^-1 * (v, 0) * qDot
    Slew_QuaMul(inverse, pure, step);
    Slew_QuaMul(step, qDot, first);
    // (q^-1 * qDot * q^-1) * (v, 0) * q: the rate of the conjugate, for a unit q
    double inverseRate[4], second[4];
    // From here step is reused, which is possible because first already holds the finished first
    // term.
    Slew_QuaMul(inverse, qDot, step);
    Slew_QuaMul(step, inverse, inverseRate);
    Slew_QuaMul(inverseRate, pure, step);
    Slew_QuaMul(step, q, second);
    // The rate of the inverse is -(q^-1 * qDot * q^-1); its minus sign is applied here by
    // subtracting the second term.
    Slew_SubVec(first, second, outDot);
}

} // extern "C"
