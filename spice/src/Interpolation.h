// Polynomial evaluation shared by the ephemeris and attitude segment readers: Chebyshev
// series (value, derivative, integral), Lagrange and Hermite interpolation, and the choice of
// the interpolation window among a list of epochs.
#ifndef INTERPOLATION_H
#define INTERPOLATION_H

#include "DafArrayView.h"

#include <cstddef>

namespace spice {

// Sum of coefficients[j] * T_j(s), j = 0..count-1: the value of chebyshevValueAndDerivative,
// without the derivative.
double chebyshevValue(const DafArrayView &coefficients, std::size_t count, double s);

// Sum of coefficients[j] * T_j(s), j = 0..count-1, and its derivative with respect to s.
void chebyshevValueAndDerivative(const DafArrayView &coefficients, std::size_t count, double s, double *value,
                                 double *derivative);

// The definite integral from 0 to s of sum of coefficients[j] * T_j.
double chebyshevIntegral(const DafArrayView &coefficients, std::size_t count, double s);

// The Lagrange basis polynomials of the nodes x[i], i = 0..count-1, at t: the value at t of the
// polynomial through (x[i], y[i]) is the sum, in node order from 0, of weights[i] * y[i].
// Several series on the same nodes share them.
void lagrangeWeights(const double *x, std::size_t count, double t, double *weights);

// Value and derivative at t of the polynomial of degree 2*count-1 with values f[i] and
// derivatives df[i] at x[i].
void hermiteValueAndDerivative(const double *x, const double *f, const double *df, std::size_t count, double t,
                               double *value, double *derivative);

// Epochs either stored in a segment or spaced by a fixed step.
struct EpochList {
    DafArrayView stored;  // empty when the epochs are equally spaced
    double start = 0.0;
    double step = 0.0;
    std::size_t count = 0;

    double operator[](std::size_t i) const
    {
        return stored.size() != 0 ? stored[i] : start + static_cast<double>(i) * step;
    }
    // Number of epochs strictly before t.
    std::size_t countBefore(double t) const;
    // Number of epochs at or before t.
    std::size_t countAtOrBefore(double t) const;
};

// First index of a window of `size` epochs (size <= count) around t: the nearest epoch in the
// middle for an odd size, t between the two middle epochs for an even size, shifted to stay
// inside the list.
std::size_t centredWindowStart(const EpochList &epochs, double t, std::size_t size);

// Window [*first, *last] (0-based, inclusive) of at most `size` epochs around t, cut at the
// ends of the list instead of shifted.
void truncatedWindow(const EpochList &epochs, double t, std::size_t size, std::size_t *first, std::size_t *last);

} // namespace spice

#endif
