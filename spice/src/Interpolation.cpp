// Polynomial evaluation for segment readers.
#include "Interpolation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace spice {

// Evaluates polynomials and selects the epochs that take part in an interpolation. The Chebyshev
// functions step through recurrences in s, while the Lagrange and Hermite functions work on
// explicit nodes. EpochList counts epochs by binary search, and the two window functions turn
// those counts into index ranges. No state is kept between calls. Both Chebyshev value functions
// read coefficient 0 before looking at count, so count must be at least 1.
double chebyshevValue(const DafArrayView &coefficients, std::size_t count, double s)
{
    double tPrevious = 1.0, t = s;
    double sum = coefficients[0];
    for (std::size_t j = 1; j < count; ++j) {
        sum += coefficients[j] * t;
        const double tNext = 2.0 * s * t - tPrevious;
        tPrevious = t;
        t = tNext;
    }
    return sum;
}

void chebyshevValueAndDerivative(const DafArrayView &coefficients, std::size_t count, double s, double *value,
                                 double *derivative)
{
    // T_j and T'_j by their three-term recurrences.
    double tPrevious = 1.0, t = s;
    double dPrevious = 0.0, d = 1.0;
    double sum = coefficients[0];
    double derivativeSum = 0.0;
    for (std::size_t j = 1; j < count; ++j) {
        sum += coefficients[j] * t;
        derivativeSum += coefficients[j] * d;
        const double tNext = 2.0 * s * t - tPrevious;
        // This is the derivative of the recurrence for T. It needs T_j, so it must run before t
        // moves on. At s = 0.5 the first pass gives 2 * 0.5 + 2 * 0.5 * 1 - 0 = 2, which is T'_2 =
        // 4s.
        const double dNext = 2.0 * t + 2.0 * s * d - dPrevious;
        tPrevious = t;
        t = tNext;
        dPrevious = d;
        d = dNext;
    }
    *value = sum;
    *derivative = derivativeSum;
}

double chebyshevIntegral(const DafArrayView &coefficients, std::size_t count, double s)
{
    // Antiderivatives: T_0 -> T_1, T_1 -> T_2 / 4, T_j -> (T_{j+1}/(j+1) - T_{j-1}/(j-1)) / 2;
    // T_j(0) is 0 for odd j and (-1)^(j/2) for even j.
    std::vector<double> at(count + 2), atZero(count + 2);
    // The last term reads T_count and the two starting values need slots even when count is 0,
    // hence the two extra elements.
    at[0] = 1.0;
    at[1] = s;
    atZero[0] = 1.0;
    atZero[1] = 0.0;
    for (std::size_t j = 2; j < count + 2; ++j) {
        at[j] = 2.0 * s * at[j - 1] - at[j - 2];
        atZero[j] = -atZero[j - 2];
    }
    auto antiderivative = [&](const std::vector<double> &tj, std::size_t j) {
        if (j == 0) {
            return tj[1];
        }
        // The general formula would divide by j - 1 = 0 here. T_2 / 4 equals s^2 / 2 - 1/4, and
        // the constant cancels when the value at zero is subtracted.
        if (j == 1) {
            return tj[2] / 4.0;
        }
        return (tj[j + 1] / static_cast<double>(j + 1) - tj[j - 1] / static_cast<double>(j - 1)) / 2.0;
    };
    double sum = 0.0;
    for (std::size_t j = 0; j < count; ++j) {
        sum += coefficients[j] * (antiderivative(at, j) - antiderivative(atZero, j));
    }
    return sum;
}

void lagrangeWeights(const double *x, std::size_t count, double t, double *weights)
{
    for (std::size_t i = 0; i < count; ++i) {
        double basis = 1.0;
        for (std::size_t j = 0; j < count; ++j) {
            if (j != i) {
                // Each factor is 1 at x[i] and 0 at x[j], so the nodes must be distinct. For nodes
                // 0 and 2 and t = 0.5 the weights are 0.75 and 0.25.
                basis *= (t - x[j]) / (x[i] - x[j]);
            }
        }
        weights[i] = basis;
    }
}

void hermiteValueAndDerivative(const double *x, const double *f, const double *df, std::size_t count, double t,
                               double *value, double *derivative)
{
    // Newton divided differences on the doubled nodes z = x0, x0, x1, x1, ...
    const std::size_t m = 2 * count;
    std::vector<double> z(m), table(m);
    for (std::size_t i = 0; i < count; ++i) {
        z[2 * i] = z[2 * i + 1] = x[i];
        table[2 * i] = table[2 * i + 1] = f[i];
    }
    std::vector<double> newton(m);
    newton[0] = table[0];
    for (std::size_t order = 1; order < m; ++order) {
        // Running downwards keeps table[i - 1] at the previous order until it has been used.
        for (std::size_t i = m - 1; i >= order; --i) {
            if (order == 1 && i % 2 == 1) {
                // An odd i pairs a node with its own copy, where the quotient would be 0 / 0; the
                // given derivative is its limit. For i = 3 that is df[1].
                table[i] = df[i / 2];
            } else {
                table[i] = (table[i] - table[i - 1]) / (z[i] - z[i - order]);
            }
        }
        newton[order] = table[order];
    }
    // Horner's scheme for the Newton form, carrying the derivative along.
    double p = newton[m - 1];
    double dp = 0.0;
    for (std::size_t k = m - 1; k-- > 0;) {
        // dp needs p from before this step, so the two updates cannot be swapped.
        dp = dp * (t - z[k]) + p;
        p = p * (t - z[k]) + newton[k];
    }
    *value = p;
    *derivative = dp;
}

std::size_t EpochList::countBefore(double t) const
{
    std::size_t low = 0, high = count;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        // Epochs below low are before t and those from high on are not, which holds only if the
        // list is ascending.
        if ((*this)[mid] < t) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

std::size_t EpochList::countAtOrBefore(double t) const
{
    std::size_t low = 0, high = count;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        // Equality counts here: for epochs 0, 10, 20 and t = 10 the result is 2, where countBefore
        // gives 1.
        if ((*this)[mid] <= t) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

std::size_t centredWindowStart(const EpochList &epochs, double t, std::size_t size)
{
    const std::size_t atOrBefore = epochs.countAtOrBefore(t);
    // Signed, because a window near the start of the list can begin below 0 until it is clamped.
    long first;
    if (size % 2 == 1) {
        std::size_t nearest = atOrBefore == 0 ? 0 : atOrBefore - 1;
        // The strict comparison leaves a tie with the earlier epoch: for 0, 10, 20, 30 and t = 15,
        // nearest stays 1 and a window of 3 starts at 0.
        if (atOrBefore < epochs.count && (atOrBefore == 0 || epochs[atOrBefore] - t < t - epochs[nearest])) {
            nearest = atOrBefore;
        }
        first = static_cast<long>(nearest) - static_cast<long>((size - 1) / 2);
    } else {
        const long low = static_cast<long>(atOrBefore) - 1;
        first = low - static_cast<long>(size / 2) + 1;
    }
    // The subtraction is unsigned, so size must not exceed the number of epochs.
    const long lastStart = static_cast<long>(epochs.count - size);
    return static_cast<std::size_t>(std::clamp(first, 0L, lastStart));
}

void truncatedWindow(const EpochList &epochs, double t, std::size_t size, std::size_t *first, std::size_t *last)
{
    // 1-based: low = last epoch before t (1 when none), high = low + 1.
    const std::size_t low = std::max<std::size_t>(epochs.countBefore(t), 1);
    const std::size_t high = low + 1;
    const std::size_t left = std::min(size / 2, low);
    // count - high + 1 is the number of epochs after low. With 0, 10, 20, 30, 40, t = 5 and size
    // 4, low is 1, left 1 and right 2, giving the three epochs 0 to 2.
    const std::size_t right = std::min(size / 2, epochs.count - high + 1);
    *first = low - left;      // 0-based (low - left + 1) - 1
    *last = low + right - 1;  // 0-based (low + right) - 1
}

} // namespace spice
