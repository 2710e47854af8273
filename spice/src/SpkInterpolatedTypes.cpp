// Lagrange and Hermite SPK types 8, 9, 12 and 13.
#include "SpkInterpolatedTypes.h"

#include "Interpolation.h"
#include "SpkSegment.h"

#include <cmath>
#include <vector>

namespace spice {

namespace {

constexpr double kMaximumWindow = 64;

// The states and epochs of a segment, and the window size its trailer implies.
struct DiscreteStates {
    DafArrayView states;
    EpochList epochs;
    std::size_t window = 0;
};

// Trailer of the equal-step types: N states, first epoch, step, a window word, N.
bool readEqualSteps(int type, const DafArrayView &data, double windowOffset, DiscreteStates *out)
{
    if (!spkSegmentHolds(type, data, 4)) {
        return false;
    }
    const std::size_t size = data.size();
    std::size_t count, window;
    if (!spkCount(data[size - 1], 1, 1e12, &count) ||
        !spkCount(data[size - 2] + windowOffset, 1, kMaximumWindow, &window) || window > count ||
        !(data[size - 3] > 0)) {
        return badSpkSegment(type, "its state count, step or interpolation degree is invalid");
    }
    if (!spkSegmentHolds(type, data, 6.0 * static_cast<double>(count) + 4)) {
        return false;
    }
    if (!std::isfinite(data[size - 4]) || !std::isfinite(data[size - 3])) {
        return badSpkSegment(type, "its first epoch or step is not a finite number");
    }
    out->states = data.slice(0, 6 * count);
    out->epochs.start = data[size - 4];
    out->epochs.step = data[size - 3];
    out->epochs.count = count;
    out->window = window;
    return true;
}

// Trailer of the unequal-step types: N states, N epochs, directory, a window word, N.
bool readUnequalSteps(int type, const DafArrayView &data, double windowOffset, DiscreteStates *out)
{
    if (!spkSegmentHolds(type, data, 2)) {
        return false;
    }
    const std::size_t size = data.size();
    std::size_t count, window;
    if (!spkCount(data[size - 1], 1, 1e12, &count) ||
        !spkCount(data[size - 2] + windowOffset, 1, kMaximumWindow, &window) || window > count) {
        return badSpkSegment(type, "its state count or interpolation degree is invalid");
    }
    if (!spkSegmentHolds(type, data, 7.0 * static_cast<double>(count) + static_cast<double>((count - 1) / 100) + 2)) {
        return false;
    }
    out->states = data.slice(0, 6 * count);
    out->epochs.stored = data.slice(6 * count, count);
    out->epochs.count = count;
    out->window = window;
    return true;
}

// The epochs of the interpolation window around et; false after signalling when one of them
// is not a finite number.
bool windowEpochs(int type, const DiscreteStates &segment, double et, std::size_t *first, std::vector<double> *x)
{
    *first = centredWindowStart(segment.epochs, et, segment.window);
    x->resize(segment.window);
    for (std::size_t i = 0; i < segment.window; ++i) {
        (*x)[i] = segment.epochs[*first + i];
    }
    return spkEpochsFinite(type, *x);
}

bool lagrangeState(int type, const DiscreteStates &segment, double et, double state[6])
{
    std::size_t first;
    std::vector<double> x, weights(segment.window);
    if (!windowEpochs(type, segment, et, &first, &x)) {
        return false;
    }
    // The six components share their nodes, and so the basis polynomials.
    lagrangeWeights(x.data(), segment.window, et, weights.data());
    for (std::size_t c = 0; c < 6; ++c) {
        double sum = 0.0;
        for (std::size_t i = 0; i < segment.window; ++i) {
            sum += weights[i] * segment.states[6 * (first + i) + c];
        }
        state[c] = sum;
    }
    return true;
}

bool hermiteState(int type, const DiscreteStates &segment, double et, double state[6])
{
    std::size_t first;
    std::vector<double> x, f(segment.window), df(segment.window);
    if (!windowEpochs(type, segment, et, &first, &x)) {
        return false;
    }
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < segment.window; ++i) {
            f[i] = segment.states[6 * (first + i) + c];
            df[i] = segment.states[6 * (first + i) + c + 3];
        }
        hermiteValueAndDerivative(x.data(), f.data(), df.data(), segment.window, et, &state[c], &state[c + 3]);
    }
    return true;
}

} // namespace

// Types 8 and 9 store the polynomial degree (window = degree + 1); types 12 and 13 store the
// window size minus one.
bool spkType8State(const DafArrayView &data, double et, double state[6])
{
    DiscreteStates segment;
    return readEqualSteps(8, data, 1.0, &segment) && lagrangeState(8, segment, et, state);
}

bool spkType9State(const DafArrayView &data, double et, double state[6])
{
    DiscreteStates segment;
    return readUnequalSteps(9, data, 1.0, &segment) && lagrangeState(9, segment, et, state);
}

bool spkType12State(const DafArrayView &data, double et, double state[6])
{
    DiscreteStates segment;
    return readEqualSteps(12, data, 1.0, &segment) && hermiteState(12, segment, et, state);
}

bool spkType13State(const DafArrayView &data, double et, double state[6])
{
    DiscreteStates segment;
    return readUnequalSteps(13, data, 1.0, &segment) && hermiteState(13, segment, et, state);
}

} // namespace spice
