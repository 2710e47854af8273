#ifndef ORVO_POLYNOMIAL_UTILS_H
#define ORVO_POLYNOMIAL_UTILS_H

namespace orvo {

// Scaled power polynomials fitted through windows of samples. A fit is described by its
// coefficients c0 .. c(n-1), the time origin t0, the time scale ts, the value offset vo and
// the value scale vs: its value at t is vo + vs * sum(c_i * x^i) with x = (t - t0) / ts.
class PolynomialUtils {
public:
    // Below this a row norm or a pivot counts as zero.
    static constexpr double EPSILON = 1e-12;

    // The cubic on [0, 1] with value p0 and slope d0 at 0, value p1 and slope d1 at 1.
    static void compute3rdOrderCoefficients(double p0, double d0, double p1, double d1, double coefficients[4]);
    // Fits nrOfCoefficients coefficients through the samples: interpolation when both counts
    // are equal, least squares when there are more samples. A column that the samples leave
    // undetermined gets the coefficient 0. Counts below 1, or more coefficients than
    // samples, give zero coefficients (and zero scaling without samples).
    static void computeCoefficients(int nrOfSamples, const double times[], const double values[],
                                    int nrOfCoefficients, double coefficients[], double& t0, double& ts,
                                    double& vo, double& vs);
    // The fit of computeCoefficients for several series of values at the same times, in one
    // elimination: series k gets exactly the coefficients and the value scaling (vo[k], vs[k])
    // that computeCoefficients gives for it alone; t0 and ts are the same for all.
    static void computeSeriesCoefficients(int nrOfSamples, const double times[], int nrOfSeries,
                                          const double* const values[], int nrOfCoefficients,
                                          double* const coefficients[], double& t0, double& ts, double vo[],
                                          double vs[]);
    static double computeValue(double t, double t0, double ts, double vo, double vs, int nrOfCoefficients,
                               const double coefficients[]);
    // 0 for fewer than two coefficients.
    static double compute1stDerivative(double t, double t0, double ts, double vs, int nrOfCoefficients,
                                       const double coefficients[]);
    // 0 for fewer than three coefficients.
    static double compute2ndDerivative(double t, double t0, double ts, double vs, int nrOfCoefficients,
                                       const double coefficients[]);
};

} // namespace orvo

#endif
