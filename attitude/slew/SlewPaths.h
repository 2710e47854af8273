/*
 * Slew paths: the reference frame QA (and body-side quaternion QB) that a slew is described
 * in, and the 1-3-2 Euler angle records of its start and end attitudes in that frame. The
 * attitude along the slew is q = QA * qE * QB, qE being the quaternion of the Euler matrix.
 *
 * Sun-line paths take the frame X axis along the Sun direction s (path 0 minus, paths 1
 * and 3 plus) and the XY plane through body Y (paths 0 and 1) or body Z (path 3) of the
 * start attitude; path 3 turns the body with QB = (-0.5, -0.5, -0.5, 0.5), so that with all
 * angles 0 body -X (path 0), +X (path 1) or +Y (path 3) lies along s. The eigen-axis path
 * takes the frame X axis along the rotation axis from the start to the end attitude.
 *
 * Path errors: 1 when the Sun direction is zero or not finite or lies along the chosen body
 * axis (nothing is written then), 3 when an Euler conversion is singular.
 */
#ifndef SLEW_PATHS_H
#define SLEW_PATHS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Frames of the Sun-line paths 0, 1 and 3 from the start attitude q0 and the Sun direction
 * s; they answer 1 (qa untouched) when the frame is undefined, else 0. */
int pcm_slew_fndr_mxs(const double q0[4], const double s[3], double qa[4]);
int pcm_slew_fndr(const double q0[4], const double s[3], double qa[4]);
int pcm_slew_fndr_xy(const double q0[4], const double s[3], double qa[4]);

/* The path routines: frame, start and end angle records (with rates, from the quaternion
 * derivatives), end phi adjusted for the direction code, and the flags (cos psi < 0 at the
 * start and at the end; both 0 on the eigen-axis path). */
void pcm_slew_calc_mxs(const double s[3], int direction, const double q0[4], const double q0Dot[4],
                       const double q1[4], const double q1Dot[4], double qa[4], double qb[4], double startPhi[4],
                       double startTheta[4], double startPsi[4], double endPhi[4], double endTheta[4],
                       double endPsi[4], int flags[2], int *applied, int *error);
void pcm_slew_calc_xs(const double s[3], int direction, const double q0[4], const double q0Dot[4],
                      const double q1[4], const double q1Dot[4], double qa[4], double qb[4], double startPhi[4],
                      double startTheta[4], double startPsi[4], double endPhi[4], double endTheta[4],
                      double endPsi[4], int flags[2], int *applied, int *error);
void pcm_slew_calc_ea(int direction, const double q0[4], const double q0Dot[4], const double q1[4],
                      const double q1Dot[4], double qa[4], double qb[4], double startPhi[4], double startTheta[4],
                      double startPsi[4], double endPhi[4], double endTheta[4], double endPsi[4], int flags[2],
                      int *applied, int *error);
void pcm_slew_calc_xy_my(const double s[3], int direction, const double q0[4], const double q0Dot[4],
                         const double q1[4], const double q1Dot[4], double qa[4], double qb[4], double startPhi[4],
                         double startTheta[4], double startPsi[4], double endPhi[4], double endTheta[4],
                         double endPsi[4], int flags[2], int *applied, int *error);

/* Adjusts the end phi for a direction code, with d = end - start: -1 takes 2 pi off when
 * d > 0, +1 adds 2 pi when d < 0; +-2 goes the short way (2 pi off towards the start when
 * |d| > pi) and +-3 the long way (the same when |d| <= pi), and both write the applied code
 * signed by the final end - start (+ when not negative). Other codes change nothing. */
void pcm_slew_apply_direction(int direction, double startPhi, double *endPhi, int *applied);

#ifdef __cplusplus
}
#endif

#endif
