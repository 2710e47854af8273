// Polynomial fits of the slew angles and their evaluation.
#include "SlewPolynomials.h"

#include "SlewSolvers.h"

namespace {

// Value, rate and acceleration of a + b tau + c tau^2 + d tau^3 over a span.
void evaluateCubic(double a, double b, double c, double d, double tau, double span, double *value,
                   double *rate, double *acceleration)
{
    *value = a + tau * (b + tau * (c + tau * d));
    *rate = (b + tau * (2.0 * c + 3.0 * d * tau)) / span;
    *acceleration = (2.0 * c + 6.0 * d * tau) / (span * span);
}

} // namespace

extern "C" {

void pcm_slew_s1fit(const double start[2], const double end[2], double coefficients[4], int *error,
                    double t0, double t1)
{
    const double span = t1 - t0;
    // Rows are the value at tau 0 and at tau 1, then the slope at tau 0 and at tau 1; no time
    // enters, as tau runs from 0 to 1 whatever the span.
    double system[16] = {
        1, 0, 0, 0,
        1, 1, 1, 1,
        0, 1, 0, 0,
        0, 1, 2, 3,
    };
    // Multiplying by span turns a rate per unit of t into a slope per tau: 0.02 over a span of 100
    // becomes 2. From angle 0 to 1 with zero rates the solution is 0, 0, 3, -2.
    double solution[4] = {start[0], end[0], span * start[1], span * end[1]};
    double det = 0.0;
    Slew_AINVB4(system, 4, 4, solution, 4, 1, &det);
    if (det == 0.0) {
        *error = 1;
        return;
    }
    for (int i = 0; i < 4; ++i) {
        coefficients[i] = solution[i];
    }
    *error = 0;
}

void pcm_slew_s3fit(const double start[2], const double end[2], double coefficients[8], int *error,
                    double t0, double t1, double ts1, double ts2)
{
    const double span = t1 - t0;
    const double tau1 = (ts1 - t0) / span;
    const double tau2 = (ts2 - t0) / span;
    // The start value and rate fix these two outright, which leaves six unknowns.
    coefficients[0] = start[0];
    coefficients[1] = span * start[1];
    // Unknowns c2 to c7; one row per continuity or end condition.
    double system[36] = {
        tau1 * tau1, -1, -tau1, 0, 0, 0,
        2 * tau1, 0, -1, 0, 0, 0,
        0, 1, tau2, -1, -tau2, -tau2 * tau2,
        0, 0, 1, 0, -1, -2 * tau2,
        0, 0, 0, 1, 1, 1,
        0, 0, 0, 0, 1, 2,
    };
    // The known c0 + c1 tau1 moves to the right side. With t0 = 0, ts1 = 2, ts2 = 8, t1 = 10,
    // angle 0 to 8 and zero rates, c0 to c7 are 0, 0, 25, -1, 10, -17, 50, -25.
    double solution[6] = {
        -start[0] - tau1 * span * start[1], -span * start[1], 0, 0, end[0], span * end[1],
    };
    double det = 0.0;
    Slew_AINVB6(system, 6, 6, solution, 6, 1, &det);
    // If ts1 equals t0, tau1 is 0 and the c2 column is all zero, so there is no unique solution.
    if (det == 0.0) {
        *error = 1;
        return;
    }
    for (int i = 0; i < 6; ++i) {
        coefficients[i + 2] = solution[i];
    }
    *error = 0;
}

void pcm_slew_s1eval(const double coefficients[4], double *value, double *rate, double *acceleration,
                     double t, double t0, double t1)
{
    const double span = t1 - t0;
    evaluateCubic(coefficients[0], coefficients[1], coefficients[2], coefficients[3], (t - t0) / span, span,
                  value, rate, acceleration);
}

void pcm_slew_s3eval(const double coefficients[8], double *value, double *rate, double *acceleration,
                     double t, double t0, double t1, double ts1, double ts2)
{
    double a = 0.0, b = 0.0, c = 0.0;
    // Value and rate of fitted pieces meet at the switch times but the acceleration jumps; exactly
    // at ts1 or ts2 it is the line's 0.
    if (t < ts1) {
        a = coefficients[0];
        b = coefficients[1];
        c = coefficients[2];
    } else if (t <= ts2) {
        a = coefficients[3];
        b = coefficients[4];
    } else if (t > ts2) {
        a = coefficients[5];
        b = coefficients[6];
        c = coefficients[7];
    }
    const double span = t1 - t0;
    // In all three pieces tau counts from t0 and does not restart at a switch.
    evaluateCubic(a, b, c, 0.0, (t - t0) / span, span, value, rate, acceleration);
}

} // extern "C"
