/*
 * Nadir slews: the spacecraft turns about the local vertical while a body axis keeps looking
 * down at the central body. The attitude is described against a frame that co-rotates with
 * the spacecraft over the body (rows: the nadir direction, the unit ground-track direction
 * and their cross product, in reference coordinates), so that the frame's own motion is
 * removed before the Euler angles are fitted. A body state is 9 doubles: position, velocity
 * and acceleration (seconds for time); the body rotation rate is in the reference frame.
 */
#ifndef NADIR_SLEW_H
#define NADIR_SLEW_H

#ifdef __cplusplus
extern "C" {
#endif

/* Velocity g of the sub-spacecraft point on the sphere of the radius, relative to the
 * rotating body, with its time derivative, from the spacecraft's position r, velocity v and
 * acceleration a relative to the body. Answers -1 when r is zero, -2 when the radius is not
 * below |r| (outputs untouched), else 0. */
int pcm_ground_track(const double r[3], const double v[3], const double a[3], const double omega[3], double g[3],
                     double gDot[3], double radius);
/* The co-rotating frame m (3x3 by rows) and its angular rate w in its own axes. Answers the
 * ground-track code, and writes nothing when it is negative. */
int PCM_corot_frame(const double r[3], const double v[3], const double a[3], const double omega[3], double m[9],
                    double w[3], double radius);
/*
 * Fits a nadir slew from (q0, q0Dot) to (q1, q1Dot) (derivatives per day) with the central
 * body states s0 and s1 relative to the spacecraft. direction 0 turns the short way about
 * the vertical, 1 the long way; frameMode 0 lays the path frame along the motion of the body
 * axis, 1 about the axis normal to both of its ends. With defaultSwitch set the switch times
 * are the defaults, else they come from the three-phase timing (tMin in seconds). Times are
 * in days. qa receives the end co-rotating frame and qb the path frame; the attitude at t is
 * qM(t) * qb * qE(t). Answers 0, or -1 (frame, Euler conversion, direction or frame mode
 * failed), -2 (body axis more than a right angle from nadir, or timing failed), -3 (one
 * segment fit failed), -4 (three segment fit failed), -6 (segment count neither 1 nor 3).
 * The integer after bodyAxis and the double after radius have no effect.
 */
int pcm_nadir_slew_calc(const double q0[4], const double q0Dot[4], const double q1[4], const double q1Dot[4],
                        int direction, int segments, const double bodyAxis[3], int unusedOption,
                        const double omega[3], int frameMode, int defaultSwitch, const double s0[9],
                        const double s1[9], double qa[4], double qb[4], double phiCoefficients[8],
                        double thetaCoefficients[8], double psiCoefficients[8], double *ts1, double *ts2, double t0,
                        double t1, double defaultTs1, double defaultTs2, double radius, double unusedTolerance,
                        double tMin);

#ifdef __cplusplus
}
#endif

#endif
