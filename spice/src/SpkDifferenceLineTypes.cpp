// SPK types 1 and 21.
#include "SpkDifferenceLineTypes.h"

#include "Interpolation.h"
#include "SpkSegment.h"

#include "ErrorSubsystem.h"

#include <vector>

namespace spice {

namespace {

// Computes states from difference lines, each a reference state with step sizes and a table of
// differences. Type 1 has a fixed number of terms and type 21 reads it from the segment; both then
// pick a record by its final epoch and evaluate it in the same routine. That routine builds
// integration weights by a recurrence, uses them for position, and advances them once more for
// velocity, so the order of its steps matters.
constexpr std::size_t kType1Dimension = 15;
constexpr std::size_t kLargestDimension = 25;

// Records, their final epochs, a directory, then the type's control words.
bool recordState(int type, const DafArrayView &data, std::size_t dimension, std::size_t controlWords, double et,
                 double state[6])
{
    // Callers must have checked that the control words exist, as the last number is read at once.
    const std::size_t size = data.size();
    std::size_t records;
    if (!spkCount(data[size - 1], 1, 1e12, &records)) {
        return badSpkSegment(type, "its record count is invalid");
    }
    // For 15 terms this is 71: the epoch, 15 steps, 6 reference numbers, 45 differences and 4
    // orders.
    const std::size_t recordSize = 4 * dimension + 11;
    // Each record brings one final epoch, and the directory one entry per full hundred: 250 type 1
    // records need 250 * 72 + 2 + 1 = 18003 numbers.
    if (!spkSegmentHolds(type, data,
                         static_cast<double>(records * (recordSize + 1) + records / 100 + controlWords))) {
        return false;
    }
    EpochList finalEpochs;
    finalEpochs.stored = data.slice(records * recordSize, records);
    finalEpochs.count = records;
    // The first record whose final epoch is at or after et.
    std::size_t index = finalEpochs.countBefore(et);
    // An epoch after the last final epoch is extrapolated from the last record.
    if (index == records) {
        index = records - 1;
    }
    return differenceLineState(type, data.slice(index * recordSize, recordSize), dimension, et, state);
}

} // namespace

bool differenceLineState(int type, const DafArrayView &line, std::size_t dimension, double et, double state[6])
{
    // Layout: reference epoch, step sizes G(1..dimension), reference position and velocity
    // interleaved, the difference table (dimension x 3, by component), KQMAX1, KQ(1..3).
    const double referenceEpoch = line[0];
    const DafArrayView steps = line.slice(1, dimension);
    const std::size_t referenceAt = dimension + 1;
    const std::size_t tableAt = dimension + 7;
    std::size_t kqmax1;
    std::size_t kq[3];
    // The lower bound 2 keeps mq2 from wrapping below zero; the upper bounds keep step sizes and
    // differences inside their parts of the line.
    if (!spkCount(line[4 * dimension + 7], 2, static_cast<double>(dimension + 1), &kqmax1) ||
        !spkCount(line[4 * dimension + 8], 0, static_cast<double>(dimension), &kq[0]) ||
        !spkCount(line[4 * dimension + 9], 0, static_cast<double>(dimension), &kq[1]) ||
        !spkCount(line[4 * dimension + 10], 0, static_cast<double>(dimension), &kq[2])) {
        return badSpkSegment(type, "a difference line has an invalid integration order");
    }
    const double delta = et - referenceEpoch;
    const std::size_t mq2 = kqmax1 - 2;
    // 1-based scratch arrays as in the integrator's formulation.
    std::vector<double> fc(dimension + 2, 0.0), wc(dimension + 2, 0.0), w(dimension + 4, 0.0);
    double tp = delta;
    // Only the first mq2 steps are used, so a zero step after them does no harm. For delta 5 and
    // steps 10 and 20, fc[2] = 0.5 and wc[1] = 0.5, then tp = 15 gives fc[3] = 0.75 and wc[2] =
    // 0.25.
    for (std::size_t j = 1; j <= mq2; ++j) {
        const double g = steps[j - 1];
        if (g == 0.0) {
            signalError("SPICE(ZEROSTEP)", "A step size of a type " + std::to_string(type) + " difference line is zero.");
            return false;
        }
        fc[j + 1] = tp / g;
        wc[j] = delta / g;
        tp = delta + g;
    }
    for (std::size_t j = 1; j <= kqmax1; ++j) {
        w[j] = 1.0 / static_cast<double>(j);
    }
    std::size_t jx = 0;
    std::size_t ks = kqmax1 - 1;
    std::size_t ks1 = ks - 1;
    // Ends with ks = 1, ks1 = 0 and jx = kqmax1 - 2. For kqmax1 = 4 it makes two passes, with ks 3
    // and then 2; for 2 it makes none.
    while (ks >= 2) {
        ++jx;
        for (std::size_t j = 1; j <= jx; ++j) {
            // Since ks1 is ks - 1, w[j + ks1] is the entry the previous j has just updated, so j
            // must run upwards.
            w[j + ks] = fc[j + 1] * w[j + ks1] - wc[j] * w[j + ks];
        }
        ks = ks1;
        --ks1;
    }
    // ks is captured by reference: the same sum uses the position weights while ks is 1 and the
    // velocity weights once it is 0. An order of 0 gives a sum of 0.
    auto differenceSum = [&](std::size_t component) {
        double sum = 0.0;
        for (std::size_t j = kq[component]; j >= 1; --j) {
            sum += line[tableAt + component * dimension + j - 1] * w[j + ks];
        }
        return sum;
    };
    for (std::size_t c = 0; c < 3; ++c) {
        const double position = line[referenceAt + 2 * c];
        const double velocity = line[referenceAt + 2 * c + 1];
        // Uniform motion from the reference state plus the doubly integrated differences, hence
        // delta twice.
        state[c] = position + delta * (velocity + delta * differenceSum(c));
    }
    // One more pass turns the weights into those for a single integration. It overwrites entries
    // the position sums used, so it must follow them.
    for (std::size_t j = 1; j <= jx; ++j) {
        w[j + ks] = fc[j + 1] * w[j + ks1] - wc[j] * w[j + ks];
    }
    --ks;
    for (std::size_t c = 0; c < 3; ++c) {
        state[c + 3] = line[referenceAt + 2 * c + 1] + delta * differenceSum(c);
    }
    return true;
}

bool spkType1State(const DafArrayView &data, double et, double state[6])
{
    if (!spkSegmentHolds(1, data, 1)) {
        return false;
    }
    return recordState(1, data, kType1Dimension, 1, et, state);
}

bool spkType21State(const DafArrayView &data, double et, double state[6])
{
    const int type = 21;
    if (!spkSegmentHolds(type, data, 2)) {
        return false;
    }
    // The control word before the record count is the number of terms per component.
    std::size_t dimension;
    if (!spkCount(data[data.size() - 2], 1, 1e6, &dimension)) {
        return badSpkSegment(type, "its difference line dimension is invalid");
    }
    // The count check above accepts up to 1e6 terms so that a well-formed but too large dimension
    // gets this more exact error.
    if (dimension > kLargestDimension) {
        signalError("SPICE(DIFFLINETOOLARGE)", "The difference lines of this type 21 segment have " +
                                                   std::to_string(dimension) + " terms; at most " +
                                                   std::to_string(kLargestDimension) + " are supported.");
        return false;
    }
    return recordState(type, data, dimension, 2, et, state);
}

} // namespace spice
