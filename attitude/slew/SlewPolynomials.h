/*
 * Polynomial fits of one slew angle in the normalised time tau = (t - t0) / (t1 - t0): one
 * cubic c0 + c1 tau + c2 tau^2 + c3 tau^3, or three pieces (c0 + c1 tau + c2 tau^2 before
 * ts1, the line c3 + c4 tau from ts1 to ts2, c5 + c6 tau + c7 tau^2 after ts2). The end
 * values are the angle and its rate at one end; times and rates share one caller-chosen unit.
 */
#ifndef SLEW_POLYNOMIALS_H
#define SLEW_POLYNOMIALS_H

#ifdef __cplusplus
extern "C" {
#endif

/* The cubic through both end values; *error 1 (coefficients untouched) when singular. */
void pcm_slew_s1fit(const double start[2], const double end[2], double coefficients[4], int *error,
                    double t0, double t1);
/* The three pieces through both end values, continuous in value and rate at ts1 and ts2;
 * c0 and c1 are always written, c2 to c7 only when the system is not singular (*error 0). */
void pcm_slew_s3fit(const double start[2], const double end[2], double coefficients[8], int *error,
                    double t0, double t1, double ts1, double ts2);
/* Value, rate and acceleration of the cubic at t. */
void pcm_slew_s1eval(const double coefficients[4], double *value, double *rate, double *acceleration,
                     double t, double t0, double t1);
/* Value, rate and acceleration of the three pieces at t; the line holds from ts1 to ts2
 * inclusive, and a time that is in no piece (NaN) takes zero coefficients. */
void pcm_slew_s3eval(const double coefficients[8], double *value, double *rate, double *acceleration,
                     double t, double t0, double t1, double ts1, double ts2);

#ifdef __cplusplus
}
#endif

#endif
