// Chebyshev SPK types 2, 3, 14 and 20.
#include "SpkChebyshevTypes.h"

#include "ErrorSubsystem.h"
#include "Interpolation.h"
#include "SpkSegment.h"

#include <cmath>

namespace spice {

namespace {

// Evaluates Chebyshev segments by reading the control numbers at the end of the data, checking
// them, choosing the record for the epoch and summing its series at a time scaled to -1..1 over
// the interval. Types 2 and 3 share one path and differ only in whether velocity has its own
// series; type 14 finds its packet through reference epochs but evaluates it with the same record
// routine. Type 20 holds velocity series and integrates them for position. The checks must come
// first because offsets are computed from stored numbers, and the state is written only after they
// pass.
constexpr double kChebyshevSecondsPerDay = 86400.0;
// Taken off the first part of the type 20 start date before the second part is added, so that a
// small day fraction is not rounded away against a large Julian date.
constexpr double kChebyshevJ2000JulianDate = 2451545.0;

// Index of the fixed-length interval holding et; the final boundary belongs to the last one.
// Callers check that et, start and length are finite; a quotient that is still not a number
// (never expected) gives the first interval rather than an undefined conversion.
std::size_t intervalIndex(double et, double start, double length, std::size_t count)
{
    // With start 0, length 100 and 3 intervals, 250 gives 2, while 300 gives 3 and is held to 2,
    // and -10 gives 0. The upper bound is compared as a double, so a huge quotient is never
    // converted to an integer. The count must be at least 1.
    const double index = std::floor((et - start) / length);
    if (!(index > 0)) {
        return 0;
    }
    return index < static_cast<double>(count - 1) ? static_cast<std::size_t>(index) : count - 1;
}

// The reals of a trailer that place fixed-length intervals, and the epoch asked for, must be
// finite numbers: an interval index is computed from them.
bool intervalsUsable(int type, double start, double length, double et)
{
    if (!std::isfinite(start) || !std::isfinite(length)) {
        return badSpkSegment(type, "its initial epoch or interval length is not a finite number");
    }
    return !badEpoch(et, "epoch");
}

// Position from the first three series of a record, velocity either from their derivatives or
// from the next three series.
void chebyshevRecordState(const DafArrayView &record, std::size_t coefficients, bool velocitySeries, double et,
                          double state[6])
{
    const double mid = record[0];
    const double radius = record[1];
    // Maps the interval from mid - radius to mid + radius onto -1..1. An epoch that was clamped to
    // an end record falls outside and extrapolates the series.
    const double s = (et - mid) / radius;
    for (std::size_t c = 0; c < 3; ++c) {
        // The series follow midpoint and radius one after another: with 4 coefficients, x starts
        // at 2, y at 6, z at 10 and the velocity series at 14, 18 and 22.
        const DafArrayView position = record.slice(2 + c * coefficients, coefficients);
        if (velocitySeries) {
            state[c] = chebyshevValue(position, coefficients, s);
            state[c + 3] = chebyshevValue(record.slice(2 + (c + 3) * coefficients, coefficients), coefficients, s);
        } else {
            double derivative;
            chebyshevValueAndDerivative(position, coefficients, s, &state[c], &derivative);
            // The derivative is taken with respect to s, and s changes by 1 / radius per second.
            state[c + 3] = derivative / radius;
        }
    }
}

bool fixedIntervalState(int type, const DafArrayView &data, double et, double state[6])
{
    // The four trailer numbers must exist before they are read from the end.
    if (!spkSegmentHolds(type, data, 4)) {
        return false;
    }
    const std::size_t size = data.size();
    const double start = data[size - 4];
    const double length = data[size - 3];
    const std::size_t series = type == 2 ? 3 : 6;
    std::size_t recordSize, records;
    // The remainder test makes the coefficients divide evenly: a type 2 record of 32 numbers has
    // 30 / 3 = 10 per series. Writing the length test as !(length > 0) rejects not-a-number as
    // well.
    if (!spkCount(data[size - 2], 2 + series, 1e9, &recordSize) || !spkCount(data[size - 1], 1, 1e12, &records) ||
        (recordSize - 2) % series != 0 || !(length > 0)) {
        return badSpkSegment(type, "its record size, record count or interval length is invalid");
    }
    // The product is formed in doubles because the largest counts let through, 1e12 records of 1e9
    // numbers, would overflow a 64-bit integer.
    if (!spkSegmentHolds(type, data, static_cast<double>(records) * static_cast<double>(recordSize) + 4) ||
        !intervalsUsable(type, start, length, et)) {
        return false;
    }
    const std::size_t index = intervalIndex(et, start, length, records);
    chebyshevRecordState(data.slice(index * recordSize, recordSize), (recordSize - 2) / series, type == 3, et,
                         state);
    return true;
}

// Positions of the meta data items of a generic segment (1-based item numbers).
enum GenericMetaItem {
    kConstantsBase = 1,
    kReferencesBase = 6,
    kReferenceCount = 7,
    kPacketsBase = 11,
    kPacketCount = 12,
    kPacketSize = 15,
    kPacketOffset = 16,
};

} // namespace

bool spkType2State(const DafArrayView &data, double et, double state[6])
{
    return fixedIntervalState(2, data, et, state);
}

bool spkType3State(const DafArrayView &data, double et, double state[6])
{
    return fixedIntervalState(3, data, et, state);
}

bool spkType14State(const DafArrayView &data, double et, double state[6])
{
    const int type = 14;
    const std::size_t size = data.size();
    std::size_t metaCount;
    if (size < 15 || !spkCount(data[size - 1], 15, static_cast<double>(size), &metaCount)) {
        return badSpkSegment(type, "its meta data are missing");
    }
    // Items are counted from the start of the meta data block, which ends with its own size: with
    // 100 numbers and a block of 17, item 1 is at index 83 and item 16 at 98.
    auto meta = [&](int item, std::size_t *value) {
        return spkCount(data[size - metaCount + static_cast<std::size_t>(item - 1)], 0, static_cast<double>(size),
                        value);
    };
    std::size_t constantsBase, referencesBase, references, packetsBase, packets, packetSize, packetOffset;
    // One reference epoch per packet is required because the same index is used for both. The
    // constants base is bounded here because the degree is read from there next.
    if (!meta(kConstantsBase, &constantsBase) || !meta(kReferencesBase, &referencesBase) ||
        !meta(kReferenceCount, &references) || !meta(kPacketsBase, &packetsBase) || !meta(kPacketCount, &packets) ||
        !meta(kPacketSize, &packetSize) || !meta(kPacketOffset, &packetOffset) || packets == 0 ||
        references != packets || constantsBase >= size) {
        return badSpkSegment(type, "its meta data are invalid");
    }
    std::size_t degree;
    // A packet holds midpoint, radius and six series of degree + 1 coefficients, so degree 2 needs
    // 2 + 6 * 3 = 20 numbers.
    if (!spkCount(data[constantsBase], 0, 50, &degree) || packetSize != 2 + 6 * (degree + 1) ||
        !data.contains(referencesBase, references) ||
        !data.contains(packetsBase + packetOffset, packets * packetSize)) {
        return badSpkSegment(type, "its packets or reference epochs do not fit in it");
    }
    EpochList epochs;
    epochs.stored = data.slice(referencesBase, references);
    epochs.count = references;
    const std::size_t atOrBefore = epochs.countAtOrBefore(et);
    // The last packet whose reference epoch is not after et; an epoch before all of them uses the
    // first packet, which also keeps the unsigned subtraction from wrapping.
    const std::size_t index = atOrBefore == 0 ? 0 : atOrBefore - 1;
    chebyshevRecordState(data.slice(packetsBase + packetOffset + index * packetSize, packetSize), degree + 1, true,
                         et, state);
    return true;
}

bool spkType20State(const DafArrayView &data, double et, double state[6])
{
    const int type = 20;
    if (!spkSegmentHolds(type, data, 7)) {
        return false;
    }
    const std::size_t size = data.size();
    const double distanceScale = data[size - 7];
    const double timeScale = data[size - 6];
    // The interval length is stored in days, while et and the start epoch are in seconds.
    const double length = data[size - 3] * kChebyshevSecondsPerDay;
    std::size_t recordSize, records;
    if (!spkCount(data[size - 2], 6, 1e9, &recordSize) || !spkCount(data[size - 1], 1, 1e12, &records) ||
        recordSize % 3 != 0 || !(length > 0) || !(timeScale > 0)) {
        return badSpkSegment(type, "its scales, record size, record count or interval length are invalid");
    }
    // The start epoch is kept as a Julian date in two parts for precision.
    const double start = ((data[size - 5] - kChebyshevJ2000JulianDate) + data[size - 4]) * kChebyshevSecondsPerDay;
    if (!spkSegmentHolds(type, data, static_cast<double>(records) * static_cast<double>(recordSize) + 7) ||
        !intervalsUsable(type, start, length, et)) {
        return false;
    }
    if (!std::isfinite(distanceScale) || !std::isfinite(timeScale)) {
        return badSpkSegment(type, "its distance or time scale is not a finite number");
    }
    const std::size_t index = intervalIndex(et, start, length, records);
    const double radius = length / 2.0;
    // These records store no midpoint or radius, so both follow from the index: start 0, length
    // 100 and index 2 give midpoint 250 and radius 50.
    const double mid = start + (static_cast<double>(index) + 0.5) * length;
    const double s = (et - mid) / radius;
    const std::size_t perComponent = recordSize / 3;
    // The last number of each component is its position at the interval's midpoint, not a
    // coefficient.
    const std::size_t coefficients = perComponent - 1;
    const DafArrayView record = data.slice(index * recordSize, recordSize);
    for (std::size_t c = 0; c < 3; ++c) {
        const DafArrayView series = record.slice(c * perComponent, coefficients);
        const double midPosition = record[c * perComponent + coefficients];
        const double velocity = chebyshevValue(series, coefficients, s);
        const double integral = chebyshevIntegral(series, coefficients, s);
        // The radius turns the integral over s into one over seconds, and timeScale turns that
        // into the time unit of the series. With radius 43200 and timeScale 86400 the factor is
        // 0.5.
        state[c] = distanceScale * (midPosition + radius / timeScale * integral);
        state[c + 3] = distanceScale / timeScale * velocity;
    }
    return true;
}

} // namespace spice
