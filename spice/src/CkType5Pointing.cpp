// CK type 5: quaternion packets interpolated by Hermite or Lagrange polynomials inside
// interpolation intervals. Layout: N packets, N epochs, a directory of (N-1)/100 words,
// NINTS interval starts, a directory of (NINTS-1)/100 words, then RATE, subtype, window
// size, NINTS, N.
#include "CkPacketInterpolation.h"

#include <algorithm>

namespace spice {

namespace {

constexpr std::size_t kTrailerSize = 5;

} // namespace

CkOutcome ckType5Pointing(const DafArrayView &data, double tick, Matrix3 &cmat)
{
    const std::size_t size = data.size();
    if (size < kTrailerSize) {
        return CkOutcome::Malformed;
    }
    const std::size_t trailer = size - kTrailerSize;
    const double rate = data[trailer];
    const int subtype = ckSubtypeWord(data[trailer + 1]);
    const std::size_t packetSize = ckPacketSize(subtype);
    std::size_t windowSize = 0, intervals = 0, packets = 0;
    if (packetSize == 0 || !ckCountWord(data[trailer + 2], size, windowSize) ||
        !ckCountWord(data[trailer + 3], size, intervals) ||
        !ckCountWord(data[trailer + 4], size / (packetSize + 1), packets) ||
        packets * (packetSize + 1) + (packets - 1) / 100 + intervals + (intervals - 1) / 100 + kTrailerSize !=
            size) {
        return CkOutcome::Malformed;
    }
    const EpochList epochs = ckEpochs(data, packets * packetSize, packets);
    const EpochList starts = ckEpochs(data, packets * (packetSize + 1) + (packets - 1) / 100, intervals);

    std::size_t intervalFirst = 0, intervalEnd = 0;
    if (!ckIntervalRecords(epochs, starts, tick, &intervalFirst, &intervalEnd)) {
        return CkOutcome::NotCovered;
    }
    std::size_t first = 0, last = 0;
    truncatedWindow(epochs, tick, windowSize, &first, &last);
    first = std::max(first, intervalFirst);
    last = std::min(last, intervalEnd - 1);
    return ckInterpolatePackets(data, epochs, first, last, subtype, rate, tick, cmat);
}

} // namespace spice
