/*
 * Attitude of a fitted slew at one time: the three Euler angles are evaluated from their
 * polynomial coefficients with their rates and accelerations, turned into the Euler matrix
 * with its derivatives and then into a quaternion q with its element-wise derivatives, and
 * mapped through the frame quaternion QA and the body-side quaternion QB of the fit:
 * q = QA * qE * QB. The times share one unit, and every derivative is per that unit.
 */
#ifndef SLEW_COEFFICIENT_ATTITUDE_H
#define SLEW_COEFFICIENT_ATTITUDE_H

#ifdef __cplusplus
extern "C" {
#endif

/* q, qDot and qDdot of a slew of 1 or 3 segments at t; the sign of qE follows the previous
 * quaternion qp seen from the frame. *error 1 for another segment count or a matrix without
 * a pivot; q, qDot and qDdot are then left as they were. */
void pcm_slew_t_coeftoqqd(int segments, const double qa[4], const double qb[4], const double phiCoefficients[8],
                          const double thetaCoefficients[8], const double psiCoefficients[8], const double qp[4],
                          double q[4], double qDot[4], double qDdot[4], int *error, double t, double t0, double t1,
                          double ts1, double ts2);
/* The quaternion of an attitude matrix with its first and second derivatives, by the first
 * component of magnitude 0.5 or more (x, y, z, w in that order), its sign chosen so that
 * q . qr is not negative. Without such a component *error is 1, q holds the four
 * magnitudes and qDot and qDdot are left as they were. */
void pcm_slew_t_atoqd(const double qr[4], const double a[9], const double aDot[9], const double aDdot[9],
                      double q[4], double qDot[4], double qDdot[4], int *error);

#ifdef __cplusplus
}
#endif

#endif
