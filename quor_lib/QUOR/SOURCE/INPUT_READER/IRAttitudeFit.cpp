// The polynomial through the samples of one quaternion component: times and values are
// normalised to [0, 1] over their ranges, so that the system stays well scaled whatever the
// time span and the value range, and solved by Gauss-Jordan elimination.
#include <cmath>

#include "IRCustomAttitude.h"

namespace {

const int32_t IR_MAX_SAMPLES = 4;
const double IR_PIVOT_LIMIT = 1e-12;
const double IR_COEFFICIENT_LIMIT = 1e-6;

struct IRFitSystem_t {
    int32_t n;
    double a[IR_MAX_SAMPLES][IR_MAX_SAMPLES];
    double b[IR_MAX_SAMPLES];
};

// The normalised time; 0 for a span of no length.
double IRNormalisedTime(double time, double referenceTime, double timeRange)
{
    return timeRange != 0.0 ? (time - referenceTime) / timeRange : 0.0;
}

// Every row (with its b) divided by its Euclidean norm; a row of norm below the limit becomes 0.
void IRScaleRows(IRFitSystem_t* system)
{
    for (int32_t m = 0; m < system->n; m++) {
        double sum = 0.0;
        for (int32_t j = 0; j < system->n; j++) {
            sum += system->a[m][j] * system->a[m][j];
        }
        const double norm = std::sqrt(sum);
        for (int32_t j = 0; j < system->n; j++) {
            system->a[m][j] = norm < IR_PIVOT_LIMIT ? 0.0 : system->a[m][j] / norm;
        }
        system->b[m] = norm < IR_PIVOT_LIMIT ? 0.0 : system->b[m] / norm;
    }
}

// The unused row with the largest entry in column k (the first on ties), -1 when none passes
// the limit.
int32_t IRFindPivot(const IRFitSystem_t* system, const int32_t* used, int32_t k)
{
    int32_t pivot = -1;
    double largest = IR_PIVOT_LIMIT;
    for (int32_t m = 0; m < system->n; m++) {
        if (!used[m] && std::fabs(system->a[m][k]) > largest) {
            largest = std::fabs(system->a[m][k]);
            pivot = m;
        }
    }
    return pivot;
}

void IREliminateColumn(IRFitSystem_t* system, int32_t p, int32_t k)
{
    const double pivotValue = system->a[p][k];
    for (int32_t m = 0; m < system->n; m++) {
        if (m == p) {
            continue;
        }
        const double factor = system->a[m][k] / pivotValue;
        for (int32_t j = k + 1; j < system->n; j++) {
            system->a[m][j] -= factor * system->a[p][j];
        }
        system->b[m] -= factor * system->b[p];
        system->a[m][k] = 0.0;
    }
    for (int32_t j = k + 1; j < system->n; j++) {
        system->a[p][j] /= pivotValue;
    }
    system->b[p] /= pivotValue;
    system->a[p][k] = 1.0;
}

void IRSolve(IRFitSystem_t* system)
{
    int32_t used[IR_MAX_SAMPLES] = {};
    IRScaleRows(system);
    for (int32_t k = 0; k < system->n; k++) {
        const int32_t p = IRFindPivot(system, used, k);
        if (p < 0) {
            for (int32_t m = 0; m < system->n; m++) {
                system->a[m][k] = 0.0;
            }
            continue;
        }
        used[p] = 1;
        IREliminateColumn(system, p, k);
        IRScaleRows(system);
    }
}

}  // namespace

void IRComputeCoefficients(int32_t n, const double* times, const double* values, double* coefficients,
                           double* referenceTime, double* timeRange, double* minimumValue, double* valueRange)
{
    n = n < IR_MAX_SAMPLES ? n : IR_MAX_SAMPLES;
    *referenceTime = times[0];
    *timeRange = times[n - 1] - times[0];
    double smallest = values[0];
    double largest = values[0];
    for (int32_t m = 1; m < n; m++) {
        smallest = values[m] < smallest ? values[m] : smallest;
        largest = values[m] > largest ? values[m] : largest;
    }
    *minimumValue = smallest;
    *valueRange = largest - smallest;
    IRFitSystem_t system = {};
    system.n = n;
    for (int32_t m = 0; m < n; m++) {
        const double u = IRNormalisedTime(times[m], *referenceTime, *timeRange);
        double power = 1.0;
        for (int32_t j = 0; j < n; j++) {
            system.a[m][j] = power;
            power *= u;
        }
        system.b[m] = *valueRange != 0.0 ? (values[m] - smallest) / *valueRange : 0.0;
    }
    IRSolve(&system);
    for (int32_t j = 0; j < n; j++) {
        coefficients[j] = 0.0;
        for (int32_t m = 0; m < n; m++) {
            if (std::fabs(system.a[m][j]) > IR_COEFFICIENT_LIMIT) {
                coefficients[j] = system.b[m];
            }
        }
    }
}

double IRComputeValue(int32_t n, const double* coefficients, double time, double referenceTime, double timeRange,
                      double minimumValue, double valueRange)
{
    const double u = IRNormalisedTime(time, referenceTime, timeRange);
    double sum = 0.0;
    double power = 1.0;
    for (int32_t j = 0; j < n; j++) {
        sum += coefficients[j] * power;
        power *= u;
    }
    return minimumValue + valueRange * sum;
}
