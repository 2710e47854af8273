// CK type 2: intervals of constant angular rate. Layout: N records of 8 words (quaternion at
// the interval start, angular velocity in the base frame in rad/s, seconds per tick), N
// interval starts, N interval stops, a directory of (N-1)/100 words; N follows from the
// segment length.
#include "CkPacketInterpolation.h"

#include <cmath>

namespace spice {

namespace {

constexpr std::size_t kRecordSize = 8;

std::size_t recordCountForSize(std::size_t size)
{
    std::size_t count = size / 10;
    while (count > 0 && 10 * count + (count - 1) / 100 > size) {
        --count;
    }
    return (count > 0 && 10 * count + (count - 1) / 100 == size) ? count : 0;
}

} // namespace

CkOutcome ckType2Pointing(const DafArrayView &data, double tick, Matrix3 &cmat)
{
    const std::size_t count = recordCountForSize(data.size());
    if (count == 0) {
        return CkOutcome::Malformed;
    }
    const EpochList starts = ckEpochs(data, kRecordSize * count, count);
    const EpochList stops = ckEpochs(data, (kRecordSize + 1) * count, count);
    // The last interval that starts at or before the tick; at a shared end point the
    // interval that starts there wins.
    const std::size_t startedBefore = starts.countAtOrBefore(tick);
    if (startedBefore == 0 || tick > stops[startedBefore - 1]) {
        return CkOutcome::NotCovered;
    }
    const std::size_t index = startedBefore - 1;
    const std::size_t record = kRecordSize * index;
    const Matrix3 atStart = ckQuaternionMatrix(data, record);
    const double av[3] = {data[record + 4], data[record + 5], data[record + 6]};
    const double secondsPerTick = data[record + 7];
    if (!std::isfinite(starts[index]) || !std::isfinite(stops[index]) || !std::isfinite(secondsPerTick)) {
        return CkOutcome::NonFinite;
    }
    const double speed = std::sqrt(av[0] * av[0] + av[1] * av[1] + av[2] * av[2]);
    const double angle = speed * (tick - starts[index]) * secondsPerTick;
    if (speed == 0 || angle == 0) {
        cmat = atStart;
        return CkOutcome::Found;
    }
    // The instrument axes turn by the angle about the angular velocity (fixed in the base
    // frame): C(t) = C(start) * R^T with R the vector rotation about av.
    cmat = multiply(atStart, transpose(axisAngleRotation(av, angle)));
    return CkOutcome::Found;
}

} // namespace spice
