/*
 * Quaternion routines of the slew maths. A quaternion is 4 doubles (x, y, z, w), the scalar
 * last, multiplied by the Hamilton product; A(q) is its attitude matrix, which maps
 * reference coordinates to body coordinates, so that A(p * q) = A(q) A(p). The inverse is
 * the conjugate, without division by the norm. No routine normalises unless it says so.
 * Products need an output that does not overlap their inputs. Nothing here allocates.
 */
#ifndef SLEW_QUATERNIONS_H
#define SLEW_QUATERNIONS_H

#ifdef __cplusplus
extern "C" {
#endif

/* r = p * q */
void Slew_QuaMul(const double p[4], const double q[4], double r[4]);
/* r = left * q * right */
void Slew_QuaSandwich(const double left[4], const double q[4], const double right[4], double r[4]);
/* r = (-x, -y, -z, w) */
void Slew_QuaInv(const double q[4], double r[4]);
/* m = A(q) (the two names are one operation) */
void Slew_QToMatrix(const double q[4], double m[9]);
void Slew_Quamat(const double q[4], double m[9]);
/* The quaternion of an attitude matrix, with a non-negative scalar part. */
void Slew_MatrixToQ(const double m[9], double q[4]);
/* Body rate of a quaternion and its derivative: 2 (vector part of q^-1 * qDot). */
void Slew_QuaRat(const double q[4], const double qDot[4], double rate[3]);
/* qDot = q * (rate, 0) / 2 (the two names are one operation) */
void Slew_RatQua(const double q[4], const double rate[3], double qDot[4]);
void Slew_dquat(const double q[4], const double rate[3], double qDot[4]);
/* out = vector part of q^-1 * (v, 0) * q, which is A(q) v for a unit q */
void Slew_QuaCNJ(const double q[4], const double v[3], double out[3]);
/* Rotation axis and angle in [0, 2 pi]; axis (1, 0, 0) and angle 0 without a vector part. */
void Slew_QuaAxA(const double q[4], double axis[3], double *angle);

/* Time derivative of A(q) for a quaternion q with derivative qDot. */
void Slew_QToMatrixD(const double q[4], const double qDot[4], double mDot[9]);
/* Time derivative of Slew_QuaCNJ(q, v) for a constant v; quaternionAndRate holds q then qDot. */
void Slew_QuaCNJD(const double quaternionAndRate[8], const double v[3], double outDot[3]);

#ifdef __cplusplus
}
#endif

#endif
