/*
 * The 1-3-2 Euler angles of the slew fits: E(phi, theta, psi) = R2(psi) R3(theta) R1(phi),
 * the frame rotations about axis 1 by phi, then axis 3 by theta, then axis 2 by psi, whose
 * angles come back from a matrix A as phi = atan2(A12, A11), theta = asin(-A10) and
 * psi = atan2(A20, A00). An angle record is 4 doubles: the angle and its first, second and
 * third time derivatives (0 beyond the order asked).
 */
#ifndef SLEW_EULER_ANGLES_H
#define SLEW_EULER_ANGLES_H

#include <math.h>

/* A full turn, by which an end angle is moved to turn the chosen way. */
static const double SLEW_TWO_PI = 2.0 * M_PI;

#ifdef __cplusplus
extern "C" {
#endif

/* Euler angles of A(q) with their time derivatives up to the order (0 to 3) from the
 * quaternion derivatives; qDdot is read only for orders 2 and 3 and qDddot only for order 3,
 * so they may be null below. *error 1 at a singularity (both arguments of an atan2 zero, or
 * a zero denominator of a rate). */
void pcm_slew_fnda(int order, const double q[4], const double qDot[4], const double qDdot[4],
                   const double qDddot[4], double phi[4], double theta[4], double psi[4], int *error);
/* The quaternion of E(phi, theta, psi), its sign chosen to agree with the previous one. */
void pcm_slew_e132toq(const double previous[4], double q[4], double phi, double theta, double psi);
/* E(phi, theta, psi) with its exact first and second time derivatives. */
void pcm_slew_t_calcaad(double e[9], double eDot[9], double eDdot[9], double phi, double theta, double psi,
                        double phiDot, double thetaDot, double psiDot, double phiDdot, double thetaDdot,
                        double psiDdot);

#ifdef __cplusplus
}
#endif

#endif
