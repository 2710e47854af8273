// CK type 1: discrete pointing instances. Layout: NPREC records of 4 (quaternion) or 7
// (quaternion, angular velocity) words, NPREC clock times, a directory of (NPREC-1)/100
// words, NPREC.
#include "CkPacketInterpolation.h"

namespace spice {

CkOutcome ckType1Pointing(const DafArrayView &data, bool hasAngularVelocity, double tick, Matrix3 &cmat)
{
    const std::size_t size = data.size();
    const std::size_t recordSize = hasAngularVelocity ? 7 : 4;
    std::size_t count = 0;
    if (size < 1 || !ckCountWord(data[size - 1], size / (recordSize + 1), count) ||
        count * (recordSize + 1) + (count - 1) / 100 + 1 != size) {
        return CkOutcome::Malformed;
    }
    const EpochList times = ckEpochs(data, count * recordSize, count);
    const std::size_t index = times.countBefore(tick);
    if (index == count || times[index] != tick) {
        return CkOutcome::NotCovered;
    }
    cmat = ckQuaternionMatrix(data, index * recordSize);
    return CkOutcome::Found;
}

} // namespace spice
