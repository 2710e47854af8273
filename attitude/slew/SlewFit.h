/*
 * The polynomial description of a slew between two attitudes with their derivatives: the
 * frame QA and body-side quaternion QB of a slew path, and the coefficients of the three
 * 1-3-2 Euler angles (8 each), fitted with one cubic or three pieces over [t0, t1] (switch
 * times ts1 and ts2 for three pieces; the derivatives are per the unit of the times).
 */
#ifndef SLEW_FIT_H
#define SLEW_FIT_H

#ifdef __cplusplus
extern "C" {
#endif

/* Path codes: 0 Sun line with body -X, 1 Sun line with body +X, 2 eigen axis, 3 Sun line
 * with body +Y. Error codes: 0 success; 1 the Sun direction gives no frame (nothing
 * written); 2 a segment count other than 1 and 3 (coefficients 0); 4 a fit failed
 * (coefficients 0 or partly written); 5 a path code outside 0 to 3 (nothing written) or a
 * singular Euler conversion (coefficients untouched). flags and the applied direction code
 * are those of the path routines (SlewPaths.h). */
void pcm_slew_calc(const double s[3], int direction, int path, const double q0[4], const double q0Dot[4],
                   const double q1[4], const double q1Dot[4], int segments, double qa[4], double qb[4],
                   double phiCoefficients[8], double thetaCoefficients[8], double psiCoefficients[8], int flags[2],
                   int *applied, int *error, double t0, double t1, double ts1, double ts2);

#ifdef __cplusplus
}
#endif

#endif
