/*
 * Timing of a rotation in three phases under an acceleration limit: constant acceleration a1
 * for t1, a coast at the rate wc, constant acceleration a2 for t2, over a duration T from the
 * angle alpha0 at rate w0 to alpha1 at rate w1 (seconds and radians).
 */
#ifndef THREE_PHASE_ROTATION_H
#define THREE_PHASE_ROTATION_H

#ifdef __cplusplus
extern "C" {
#endif

/* Mode 0 accelerates at +-aMax and lengthens a phase shorter than tMin to tMin; mode 1 takes
 * the phase durations given. Answers 0 and writes t1, t2, wc and the two accelerations, or a
 * negative code and writes nothing: -1 aMax below 1e-10; -2 the end rate is out of reach;
 * -3 no real solution; -4 a given duration is negative; -5 the phases do not fit into T or
 * the mode is neither 0 nor 1. */
int pcm_slew_3seg_poidir(const double given[2], int mode, double *t1, double *t2, double *coastRate,
                         double accelerations[2], double w0, double w1, double alpha0, double alpha1, double duration,
                         double aMax, double tMin);

#ifdef __cplusplus
}
#endif

#endif
