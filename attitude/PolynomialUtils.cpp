#include "PolynomialUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory_resource>
#include <vector>

namespace orvo {

namespace {

// Below this a final matrix element counts as zero when the coefficients are read out.
const double READ_OUT_EPSILON = 1e-6;

// Bytes on the stack for the working arrays of one fit; the short fits of the attitude
// profiles stay within them and need no heap, longer ones take the rest from the heap.
const std::size_t POLYNOMIAL_FIT_ARENA_BYTES = 2048;

// A square linear system, row-major, with one right-hand side for each series of values. The
// elimination is driven by the matrix alone, so every right-hand side goes through exactly the
// operations it would go through alone. A non-zero FixedSize (FixedSeries) is the size (the
// number of series) known when compiling, which lets the short loops of small fits unroll; the
// operations and their order are the same either way.
template <int FixedSize, int FixedSeries>
class LinearSystem {
public:
    LinearSystem(int size, int nrOfSeries, std::pmr::memory_resource* arena)
        : size_(size),
          nrOfSeries_(nrOfSeries),
          elements_(size * size, 0.0, arena),
          rightHandSides_(size * nrOfSeries, 0.0, arena),
          arena_(arena)
    {
    }

    int size() const { return FixedSize != 0 ? FixedSize : size_; }
    int nrOfSeries() const { return FixedSeries != 0 ? FixedSeries : nrOfSeries_; }
    double& at(int row, int column) { return elements_[row * size() + column]; }
    double& rightHandSide(int row, int series) { return rightHandSides_[row * nrOfSeries() + series]; }

    // Divides every row and its right-hand sides by the row's norm; a row of norm below
    // EPSILON becomes zero.
    void equilibrateRows()
    {
        for (int row = 0; row < size(); ++row) {
            double sumOfSquares = 0.0;
            for (int column = 0; column < size(); ++column) {
                sumOfSquares += at(row, column) * at(row, column);
            }
            const double norm = std::sqrt(sumOfSquares);
            const bool empty = norm < PolynomialUtils::EPSILON;
            for (int column = 0; column < size(); ++column) {
                at(row, column) = empty ? 0.0 : at(row, column) / norm;
            }
            for (int series = 0; series < nrOfSeries(); ++series) {
                rightHandSide(row, series) = empty ? 0.0 : rightHandSide(row, series) / norm;
            }
        }
    }

    // Gauss-Jordan elimination that skips columns without a usable pivot, leaving them zero.
    void eliminate()
    {
        std::pmr::vector<bool> used(size(), false, arena_);
        for (int column = 0; column < size(); ++column) {
            const int pivot = findPivot(column, used);
            if (pivot < 0) {
                for (int row = 0; row < size(); ++row) {
                    at(row, column) = 0.0;
                }
                continue;
            }
            used[pivot] = true;
            eliminateColumn(pivot, column);
            equilibrateRows();
        }
    }

    // Coefficient j of a series is its right-hand side of the (last) row with a non-zero
    // element in j.
    void readSolution(double* const solutions[])
    {
        for (int column = 0; column < size(); ++column) {
            for (int series = 0; series < nrOfSeries(); ++series) {
                solutions[series][column] = 0.0;
            }
            for (int row = 0; row < size(); ++row) {
                if (std::fabs(at(row, column)) > READ_OUT_EPSILON) {
                    for (int series = 0; series < nrOfSeries(); ++series) {
                        solutions[series][column] = rightHandSide(row, series);
                    }
                }
            }
        }
    }

private:
    // The unused row with the largest element above EPSILON in the column (the first on
    // equal ones), or -1.
    int findPivot(int column, const std::pmr::vector<bool>& used)
    {
        int pivot = -1;
        double largest = PolynomialUtils::EPSILON;
        for (int row = 0; row < size(); ++row) {
            if (!used[row] && std::fabs(at(row, column)) > largest) {
                largest = std::fabs(at(row, column));
                pivot = row;
            }
        }
        return pivot;
    }

    void eliminateColumn(int pivot, int column)
    {
        const double pivotValue = at(pivot, column);
        for (int row = 0; row < size(); ++row) {
            if (row == pivot) {
                continue;
            }
            const double factor = at(row, column) / pivotValue;
            for (int later = column + 1; later < size(); ++later) {
                at(row, later) -= factor * at(pivot, later);
            }
            for (int series = 0; series < nrOfSeries(); ++series) {
                rightHandSide(row, series) -= factor * rightHandSide(pivot, series);
            }
            at(row, column) = 0.0;
        }
        for (int later = column + 1; later < size(); ++later) {
            at(pivot, later) /= pivotValue;
        }
        for (int series = 0; series < nrOfSeries(); ++series) {
            rightHandSide(pivot, series) /= pivotValue;
        }
        at(pivot, column) = 1.0;
    }

    int size_;
    int nrOfSeries_;
    std::pmr::vector<double> elements_;
    std::pmr::vector<double> rightHandSides_;
    std::pmr::memory_resource* arena_;
};

// The powers 1, x, .., x^(count - 1).
void powers(double x, int count, std::pmr::vector<double>& result)
{
    result.resize(count);
    double power = 1.0;
    for (int i = 0; i < count; ++i) {
        result[i] = power;
        power *= x;
    }
}

// The interpolation rows (one per sample) or, with more samples than coefficients, the
// normal equations of the least-squares fit; y holds the scaled values of each series one after
// the other.
template <int FixedSize, int FixedSeries>
LinearSystem<FixedSize, FixedSeries> buildSystem(const std::pmr::vector<double>& x, const std::pmr::vector<double>& y,
                                                 int nrOfSeries, int nrOfCoefficients, std::pmr::memory_resource* arena)
{
    const int nrOfSamples = static_cast<int>(x.size());
    LinearSystem<FixedSize, FixedSeries> system(nrOfCoefficients, nrOfSeries, arena);
    std::pmr::vector<double> row(arena);
    for (int sample = 0; sample < nrOfSamples; ++sample) {
        powers(x[sample], nrOfCoefficients, row);
        if (nrOfSamples == nrOfCoefficients) {
            for (int column = 0; column < nrOfCoefficients; ++column) {
                system.at(sample, column) = row[column];
            }
            for (int series = 0; series < nrOfSeries; ++series) {
                system.rightHandSide(sample, series) = y[series * nrOfSamples + sample];
            }
            continue;
        }
        for (int i = 0; i < nrOfCoefficients; ++i) {
            for (int j = 0; j < nrOfCoefficients; ++j) {
                system.at(i, j) += row[i] * row[j];
            }
            for (int series = 0; series < nrOfSeries; ++series) {
                system.rightHandSide(i, series) += row[i] * y[series * nrOfSamples + sample];
            }
        }
    }
    return system;
}

// The coefficients of every series from the scaled times x and values y.
template <int FixedSize, int FixedSeries>
void solveSeriesFit(const std::pmr::vector<double>& x, const std::pmr::vector<double>& y, int nrOfSeries,
                    int nrOfCoefficients, double* const coefficients[], std::pmr::memory_resource* arena)
{
    LinearSystem<FixedSize, FixedSeries> system =
        buildSystem<FixedSize, FixedSeries>(x, y, nrOfSeries, nrOfCoefficients, arena);
    system.equilibrateRows();
    system.eliminate();
    system.readSolution(coefficients);
}

// The order-th derivative of sum(c_i * x^i) with respect to x, at x = (t - t0) / ts; the
// powers of x are built by repeated multiplication from 1.
double derivativeSum(double t, double t0, double ts, int nrOfCoefficients, const double coefficients[], int order)
{
    const double x = (t - t0) / ts;
    double sum = 0.0;
    double power = 1.0;
    for (int i = order; i < nrOfCoefficients; ++i) {
        double factor = 1.0;
        for (int k = 0; k < order; ++k) {
            factor *= i - k;
        }
        sum += factor * coefficients[i] * power;
        power *= x;
    }
    return sum;
}

} // namespace

void PolynomialUtils::compute3rdOrderCoefficients(double p0, double d0, double p1, double d1, double coefficients[4])
{
    coefficients[0] = p0;
    coefficients[1] = d0;
    coefficients[2] = -3.0 * p0 - 2.0 * d0 + 3.0 * p1 - d1;
    coefficients[3] = 2.0 * p0 + d0 - 2.0 * p1 + d1;
}

void PolynomialUtils::computeCoefficients(int nrOfSamples, const double times[], const double values[],
                                          int nrOfCoefficients, double coefficients[], double& t0, double& ts,
                                          double& vo, double& vs)
{
    const double* const series[1] = {values};
    double* const solutions[1] = {coefficients};
    computeSeriesCoefficients(nrOfSamples, times, 1, series, nrOfCoefficients, solutions, t0, ts, &vo, &vs);
}

void PolynomialUtils::computeSeriesCoefficients(int nrOfSamples, const double times[], int nrOfSeries,
                                                const double* const values[], int nrOfCoefficients,
                                                double* const coefficients[], double& t0, double& ts, double vo[],
                                                double vs[])
{
    t0 = ts = 0.0;
    if (nrOfSamples >= 1) {
        t0 = times[0];
        ts = times[nrOfSamples - 1] - times[0];
    }
    for (int series = 0; series < nrOfSeries; ++series) {
        vo[series] = vs[series] = 0.0;
        if (nrOfSamples >= 1) {
            const auto [lowest, highest] = std::minmax_element(values[series], values[series] + nrOfSamples);
            vo[series] = *lowest;
            vs[series] = *highest - *lowest;
        }
        std::fill(coefficients[series], coefficients[series] + std::max(nrOfCoefficients, 0), 0.0);
    }
    if (nrOfSamples < 1 || nrOfCoefficients < 1 || nrOfCoefficients > nrOfSamples || nrOfSeries < 1) {
        return;
    }

    std::array<std::byte, POLYNOMIAL_FIT_ARENA_BYTES> storage;
    std::pmr::monotonic_buffer_resource arena(storage.data(), storage.size());
    std::pmr::vector<double> x(nrOfSamples, &arena);
    std::pmr::vector<double> y(nrOfSamples * nrOfSeries, 0.0, &arena);
    for (int sample = 0; sample < nrOfSamples; ++sample) {
        x[sample] = (times[sample] - t0) / ts;
        for (int series = 0; series < nrOfSeries; ++series) {
            if (vs[series] != 0.0) {
                y[series * nrOfSamples + sample] = (values[series][sample] - vo[series]) / vs[series];
            }
        }
    }
    // The fits of the attitude and parameter profiles: four coefficients, four or one series.
    if (nrOfCoefficients == 4 && nrOfSeries == 4) {
        solveSeriesFit<4, 4>(x, y, nrOfSeries, nrOfCoefficients, coefficients, &arena);
    } else if (nrOfCoefficients == 4 && nrOfSeries == 1) {
        solveSeriesFit<4, 1>(x, y, nrOfSeries, nrOfCoefficients, coefficients, &arena);
    } else {
        solveSeriesFit<0, 0>(x, y, nrOfSeries, nrOfCoefficients, coefficients, &arena);
    }
}

double PolynomialUtils::computeValue(double t, double t0, double ts, double vo, double vs, int nrOfCoefficients,
                                     const double coefficients[])
{
    return vo + vs * derivativeSum(t, t0, ts, nrOfCoefficients, coefficients, 0);
}

double PolynomialUtils::compute1stDerivative(double t, double t0, double ts, double vs, int nrOfCoefficients,
                                             const double coefficients[])
{
    // Without a linear term the slope is 0, also for the zero scales of a single sample.
    if (nrOfCoefficients < 2) {
        return 0.0;
    }
    return (vs / ts) * derivativeSum(t, t0, ts, nrOfCoefficients, coefficients, 1);
}

double PolynomialUtils::compute2ndDerivative(double t, double t0, double ts, double vs, int nrOfCoefficients,
                                             const double coefficients[])
{
    if (nrOfCoefficients < 3) {
        return 0.0;
    }
    return (vs / (ts * ts)) * derivativeSum(t, t0, ts, nrOfCoefficients, coefficients, 2);
}

} // namespace orvo
