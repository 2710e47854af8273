// Lagrange and Hermite SPK types 8, 9, 12 and 13.
#include "SpkInterpolatedTypes.h"

#include "Interpolation.h"
#include "SpkSegment.h"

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

void lagrangeState(const DiscreteStates &segment, double et, double state[6])
{
    const std::size_t first = centredWindowStart(segment.epochs, et, segment.window);
    std::vector<double> x(segment.window), y(segment.window);
    for (std::size_t i = 0; i < segment.window; ++i) {
        x[i] = segment.epochs[first + i];
    }
    for (std::size_t c = 0; c < 6; ++c) {
        for (std::size_t i = 0; i < segment.window; ++i) {
            y[i] = segment.states[6 * (first + i) + c];
        }
        state[c] = lagrangeValue(x.data(), y.data(), segment.window, et);
    }
}

void hermiteState(const DiscreteStates &segment, double et, double state[6])
{
    const std::size_t first = centredWindowStart(segment.epochs, et, segment.window);
    std::vector<double> x(segment.window), f(segment.window), df(segment.window);
    for (std::size_t i = 0; i < segment.window; ++i) {
        x[i] = segment.epochs[first + i];
    }
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < segment.window; ++i) {
            f[i] = segment.states[6 * (first + i) + c];
            df[i] = segment.states[6 * (first + i) + c + 3];
        }
        hermiteValueAndDerivative(x.data(), f.data(), df.data(), segment.window, et, &state[c], &state[c + 3]);
    }
}

} // namespace

// Types 8 and 9 store the polynomial degree (window = degree + 1); types 12 and 13 store the
// window size minus one.
bool spkType8State(const DafArrayView &data, double et, double state[6])
{
    DiscreteStates segment;
    if (!readEqualSteps(8, data, 1.0, &segment)) {
        return false;
    }
    lagrangeState(segment, et, state);
    return true;
}

bool spkType9State(const DafArrayView &data, double et, double state[6])
{
    DiscreteStates segment;
    if (!readUnequalSteps(9, data, 1.0, &segment)) {
        return false;
    }
    lagrangeState(segment, et, state);
    return true;
}

bool spkType12State(const DafArrayView &data, double et, double state[6])
{
    DiscreteStates segment;
    if (!readEqualSteps(12, data, 1.0, &segment)) {
        return false;
    }
    hermiteState(segment, et, state);
    return true;
}

bool spkType13State(const DafArrayView &data, double et, double state[6])
{
    DiscreteStates segment;
    if (!readUnequalSteps(13, data, 1.0, &segment)) {
        return false;
    }
    hermiteState(segment, et, state);
    return true;
}

} // namespace spice
