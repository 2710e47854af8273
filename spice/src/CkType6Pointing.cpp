// CK type 6: a piecewise collection of mini-segments, each laid out as packets, epochs, an
// epoch directory, then RATE, subtype, window size and packet count. After the
// mini-segments: N+1 interval boundaries, a directory of N/100 boundaries, N+1 mini-segment
// pointers (1-based word offsets from the segment start, the last one past the end), the
// boundary flag (1: a boundary belongs to the later interval) and N.
#include "CkPacketInterpolation.h"

#include <algorithm>

namespace spice {

namespace {

constexpr std::size_t kMiniTrailerSize = 4;

CkOutcome miniSegmentPointing(const DafArrayView &data, double tick, Matrix3 &cmat)
{
    const std::size_t size = data.size();
    if (size < kMiniTrailerSize) {
        return CkOutcome::Malformed;
    }
    const std::size_t trailer = size - kMiniTrailerSize;
    const double rate = data[trailer];
    const int subtype = ckSubtypeWord(data[trailer + 1]);
    const std::size_t packetSize = ckPacketSize(subtype);
    std::size_t windowSize = 0, packets = 0;
    if (packetSize == 0 || !ckCountWord(data[trailer + 2], size, windowSize) ||
        !ckCountWord(data[trailer + 3], size / (packetSize + 1), packets) ||
        packets * (packetSize + 1) + (packets - 1) / 100 + kMiniTrailerSize != size) {
        return CkOutcome::Malformed;
    }
    const EpochList epochs = ckEpochs(data, packets * packetSize, packets);
    std::size_t first = 0, last = 0;
    truncatedWindow(epochs, tick, windowSize, &first, &last);
    return ckInterpolatePackets(data, epochs, first, last, subtype, rate, tick, cmat);
}

} // namespace

CkOutcome ckType6Pointing(const DafArrayView &data, double tick, Matrix3 &cmat)
{
    const std::size_t size = data.size();
    std::size_t intervals = 0;
    if (size < 2 || !ckCountWord(data[size - 1], size / 2, intervals)) {
        return CkOutcome::Malformed;
    }
    const bool boundaryToLater = data[size - 2] != 0;
    const std::size_t tableSize = 2 * (intervals + 1) + intervals / 100 + 2;
    if (tableSize > size) {
        return CkOutcome::Malformed;
    }
    const std::size_t tableStart = size - tableSize;
    const EpochList bounds = ckEpochs(data, tableStart, intervals + 1);
    const std::size_t pointers = tableStart + intervals + 1 + intervals / 100;
    if (tick < bounds[0] || tick > bounds[intervals]) {
        return CkOutcome::NotCovered;
    }
    // Boundaries at or before the tick (or strictly before it when a shared boundary belongs
    // to the earlier interval) count the intervals up to the tick's one.
    std::size_t reached = boundaryToLater ? bounds.countAtOrBefore(tick) : bounds.countBefore(tick);
    reached = std::min(std::max<std::size_t>(reached, 1), intervals);
    const std::size_t interval = reached - 1;
    const double begin = data[pointers + interval];
    const double end = data[pointers + interval + 1];
    if (!(begin >= 1 && end > begin && end - 1 <= static_cast<double>(tableStart))) {
        return CkOutcome::Malformed;
    }
    const std::size_t offset = static_cast<std::size_t>(begin) - 1;
    return miniSegmentPointing(data.slice(offset, static_cast<std::size_t>(end - begin)), tick, cmat);
}

} // namespace spice
