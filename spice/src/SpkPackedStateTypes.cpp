// SPK types 18 and 19.
#include "SpkPackedStateTypes.h"

#include "Interpolation.h"
#include "SpkSegment.h"

#include "ErrorSubsystem.h"

#include <algorithm>
#include <vector>

namespace spice {

namespace {

constexpr double kPackedMaximumWindow = 32;

// Packet layouts: 0 = position, velocity, a second velocity and acceleration (Hermite);
// 1 = position and velocity (Lagrange); 2 = position and velocity (Hermite, type 19 only).
std::size_t packetSize(int subtype)
{
    // Four vectors of three words make 12, two make 6. The subtype is not checked here, so the
    // caller must already have limited it to 0, 1 or 2.
    return subtype == 0 ? 12 : 6;
}

// One type-18 layout (a type-18 segment, or a type-19 mini-segment) evaluated at et.
bool miniSegmentState(int type, const DafArrayView &data, double et, double state[6])
{
    // The three trailing words must exist before they are read, since size - 3 is unsigned and
    // would wrap on a shorter array.
    if (!spkSegmentHolds(type, data, 3)) {
        return false;
    }
    const std::size_t size = data.size();
    const double storedSubtype = data[size - 3];
    const int lastSubtype = type == 18 ? 1 : 2;
    // The comparison is made on the stored double, so a NaN or a fraction such as 0.5 matches
    // nothing and the cast to int below is exact.
    if (!(storedSubtype == 0 || storedSubtype == 1 || (storedSubtype == 2 && lastSubtype == 2))) {
        signalError("SPICE(NOTSUPPORTED)", "The type " + std::to_string(type) + " segment has the subtype " +
                                               formatErrorDouble(storedSubtype) + ", which is not supported.");
        return false;
    }
    const int subtype = static_cast<int>(storedSubtype);
    std::size_t count, window;
    if (!spkCount(data[size - 1], 0, 1e12, &count) || count < 2) {
        signalError("SPICE(TOOFEWSTATES)", "A type " + std::to_string(type) + " segment needs at least two packets.");
        return false;
    }
    if (!spkCount(data[size - 2], 2, kPackedMaximumWindow, &window) || window % 2 != 0) {
        signalError("SPICE(INVALIDVALUE)", "The window size " + formatErrorDouble(data[size - 2]) + " of a type " +
                                               std::to_string(type) + " segment must be even and at most " +
                                               std::to_string(static_cast<int>(kPackedMaximumWindow)) + ".");
        return false;
    }
    const std::size_t stride = packetSize(subtype);
    // Packets, one epoch per packet, one directory word per full hundred epochs before the last,
    // and three control words. For subtype 1 with 201 packets that is 201 * 7 + 2 + 3 = 1412
    // words.
    if (!spkSegmentHolds(type, data,
                         static_cast<double>(count * (stride + 1)) + static_cast<double>((count - 1) / 100) + 3)) {
        return false;
    }
    EpochList epochs;
    epochs.stored = data.slice(count * stride, count);
    epochs.count = count;
    std::size_t first, last;
    // Both ends are inclusive, hence the + 1 below. The buffers are sized from this range rather
    // than from the window size.
    truncatedWindow(epochs, et, window, &first, &last);
    const std::size_t points = last - first + 1;
    std::vector<double> x(points), f(points), df(points);
    for (std::size_t i = 0; i < points; ++i) {
        x[i] = epochs[first + i];
    }
    if (!spkEpochsFinite(type, x)) {
        return false;
    }
    // Word of a packet counted from the start of the window: with first = 4 and a stride of 12,
    // point 1 and offset 6 read data[66].
    auto word = [&](std::size_t point, std::size_t offset) { return data[(first + point) * stride + offset]; };
    if (subtype == 1) {
        // The six components share their nodes, and so the basis polynomials.
        std::vector<double> weights(points);
        lagrangeWeights(x.data(), points, et, weights.data());
        // Velocity is interpolated from the stored velocities here, not derived from the position
        // polynomial.
        for (std::size_t c = 0; c < 6; ++c) {
            double sum = 0.0;
            for (std::size_t i = 0; i < points; ++i) {
                sum += weights[i] * word(i, c);
            }
            state[c] = sum;
        }
        return true;
    }
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < points; ++i) {
            f[i] = word(i, c);
            df[i] = word(i, c + 3);
        }
        // For subtype 2 this derivative is the final velocity; for subtype 0 it is overwritten
        // below.
        hermiteValueAndDerivative(x.data(), f.data(), df.data(), points, et, &state[c], &state[c + 3]);
        if (subtype == 0) {
            // The velocity comes from its own Hermite polynomial (velocity, acceleration).
            for (std::size_t i = 0; i < points; ++i) {
                f[i] = word(i, c + 6);
                df[i] = word(i, c + 9);
            }
            // The derivative of the velocity polynomial is an acceleration, which has no place in
            // the state.
            double unused;
            hermiteValueAndDerivative(x.data(), f.data(), df.data(), points, et, &state[c + 3], &unused);
        }
    }
    return true;
}

} // namespace

bool spkType18State(const DafArrayView &data, double et, double state[6])
{
    return miniSegmentState(18, data, et, state);
}

// Picks the mini-segment whose interval contains et, then evaluates its slice like a type-18 array
// with control words of its own.
bool spkType19State(const DafArrayView &data, double et, double state[6])
{
    const int type = 19;
    if (!spkSegmentHolds(type, data, 2)) {
        return false;
    }
    const std::size_t size = data.size();
    std::size_t count;
    if (!spkCount(data[size - 1], 1, 1e9, &count)) {
        return badSpkSegment(type, "its mini-segment count is invalid");
    }
    // Boundaries and pointers number count + 1 each, followed in the sum by the boundary directory
    // and the two trailing words; three mini-segments need 8 + 0 + 2 = 10.
    const double controlWords = 2.0 * static_cast<double>(count + 1) + static_cast<double>(count / 100) + 2;
    if (!spkSegmentHolds(type, data, controlWords)) {
        return false;
    }
    const bool preferLater = data[size - 2] == 1.0;
    // Both tables are located from the end of the array. With 1000 words and three mini-segments,
    // the pointers start at 994 and the boundaries at 990.
    const std::size_t pointersStart = size - 2 - (count + 1);
    const std::size_t boundariesStart = pointersStart - count / 100 - (count + 1);
    EpochList boundaries;
    boundaries.stored = data.slice(boundariesStart, count + 1);
    boundaries.count = count + 1;

    // Interval i spans boundaries i .. i+1; a shared boundary goes to the later interval only
    // when the flag asks for it.
    const std::size_t atOrBefore = boundaries.countAtOrBefore(et);
    // Epochs outside the boundaries are clamped to the first or last interval. With boundaries 0,
    // 10, 20, 30, epoch 20 gives interval 2, and epoch 30 gives min(3, 2) = 2.
    std::size_t interval = atOrBefore == 0 ? 0 : std::min(atOrBefore - 1, count - 1);
    if (interval > 0 && atOrBefore <= count && et == boundaries[interval] && !preferLater) {
        --interval;
    }
    std::size_t begin, end;
    // Pointers are one-based and each mini-segment ends where the next begins. The limits require
    // at least one word and keep the slice ahead of the boundary table; begin is set before the
    // second check uses it.
    if (!spkCount(data[pointersStart + interval], 1, static_cast<double>(size), &begin) ||
        !spkCount(data[pointersStart + interval + 1], static_cast<double>(begin + 1),
                  static_cast<double>(boundariesStart + 1), &end)) {
        return badSpkSegment(type, "its mini-segment pointers are invalid");
    }
    return miniSegmentState(type, data.slice(begin - 1, end - begin), et, state);
}

} // namespace spice
