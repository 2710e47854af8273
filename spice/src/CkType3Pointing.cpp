// CK type 3: linear interpolation of pointing between records inside interpolation
// intervals. Layout: NPREC records of 4 or 7 words, NPREC clock times, a directory of
// (NPREC-1)/100 words, NUMINT interval starts, a directory of (NUMINT-1)/100 words, NUMINT,
// NPREC.
#include "CkPacketInterpolation.h"

#include <cmath>

namespace spice {

namespace {

// Rotation that takes C1 the given fraction of the way to C2 about their common axis.
Matrix3 interpolateRotation(const Matrix3 &c1, const Matrix3 &c2, double fraction)
{
    // ROT maps the instrument axes at the first record onto those at the second (in base
    // frame coordinates): C2^T = ROT * C1^T. Its quaternion has a non-negative scalar part,
    // so its angle lies in [0, pi].
    double q[4];
    matrixToQuaternion(multiply(transpose(c2), c1), q);
    const double sine = std::sqrt(q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (sine == 0) {
        return c1;
    }
    const double angle = 2 * std::atan2(sine, q[0]);
    return multiply(c1, transpose(axisAngleRotation(&q[1], angle * fraction)));
}

} // namespace

CkOutcome ckType3Pointing(const DafArrayView &data, bool hasAngularVelocity, double tick, Matrix3 &cmat)
{
    const std::size_t size = data.size();
    const std::size_t recordSize = hasAngularVelocity ? 7 : 4;
    std::size_t records = 0;
    std::size_t intervals = 0;
    if (size < 2 || !ckCountWord(data[size - 1], size / (recordSize + 1), records) ||
        !ckCountWord(data[size - 2], size, intervals) ||
        records * (recordSize + 1) + (records - 1) / 100 + intervals + (intervals - 1) / 100 + 2 != size) {
        return CkOutcome::Malformed;
    }
    const EpochList times = ckEpochs(data, records * recordSize, records);
    const EpochList starts = ckEpochs(data, records * (recordSize + 1) + (records - 1) / 100, intervals);

    std::size_t firstRecord = 0, endRecord = 0;
    if (!ckIntervalRecords(times, starts, tick, &firstRecord, &endRecord)) {
        return CkOutcome::NotCovered;
    }
    const std::size_t upper = times.countBefore(tick);
    if (times[upper] == tick) {
        cmat = ckQuaternionMatrix(data, upper * recordSize);
        return CkOutcome::Found;
    }
    const std::size_t lower = upper - 1;
    if (!std::isfinite(times[lower]) || !std::isfinite(times[upper])) {
        return CkOutcome::NonFinite;
    }
    const double fraction = (tick - times[lower]) / (times[upper] - times[lower]);
    cmat = interpolateRotation(ckQuaternionMatrix(data, lower * recordSize),
                               ckQuaternionMatrix(data, upper * recordSize), fraction);
    return CkOutcome::Found;
}

} // namespace spice
