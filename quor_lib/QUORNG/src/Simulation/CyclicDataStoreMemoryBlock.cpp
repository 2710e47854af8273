/*
 * Keeps one memory block's figures in step as its data leaves it, either overwritten from the
 * front by the writer or downlinked oldest first. Both paths move the downlink position, the time
 * of the first undownlinked data and the undownlinked volume together, and pass the volume to the
 * block's latency period if it has one.
 */
#include <algorithm>

#include "CyclicDataStore.h"
#include "DataLatencyPeriod.h"

namespace quorng {

double CyclicDataStore::MemoryBlock::overwrite(double position)
{
    // A block passed whole keeps its fields as they were; only the undownlinked volume is reported
    // as lost.
    if (position >= startPosition + length) {
        if (latencyPeriod != nullptr) {
            latencyPeriod->overwriteData(undownlinkedVolume);
        }
        return undownlinkedVolume;
    }
    const double overwritten = position - startPosition;
    startPosition = position;
    length -= overwritten;
    oldestTime += overwritten / rate;
    if (position <= downlinkPosition) {
        return 0.0;
    }
    // Only data past the downlink position is lost. With start 100, length 60, rate 2 and downlink
    // position 110, a writer at 130 leaves start 130 and length 30, moves the oldest time on 15 s
    // and loses 20.
    const double lost = position - downlinkPosition;
    if (latencyPeriod != nullptr) {
        latencyPeriod->overwriteData(lost);
    }
    downlinkPosition = position;
    firstUndownlinkedTime = oldestTime;
    undownlinkedVolume = std::max(0.0, undownlinkedVolume - lost);
    return lost;
}

double CyclicDataStore::MemoryBlock::getUndownlinkedVolume()
{
    return undownlinkedVolume;
}

bool CyclicDataStore::MemoryBlock::downlink(double& volume)
{
    if (undownlinkedVolume <= volume) {
        volume -= undownlinkedVolume;
        takeUndownlinked(undownlinkedVolume);
        undownlinkedVolume = 0.0;
        return true;
    }
    takeUndownlinked(volume);
    volume = 0.0;
    if (undownlinkedVolume >= NEGLIGIBLE_VOLUME) {
        return false;
    }
    // A negligible rest goes along, so that the block leaves the undownlinked queue.
    takeUndownlinked(undownlinkedVolume);
    undownlinkedVolume = 0.0;
    return true;
}

void CyclicDataStore::MemoryBlock::takeUndownlinked(double volume)
{
    downlinkPosition += volume;
    firstUndownlinkedTime += volume / rate;
    undownlinkedVolume -= volume;
    if (latencyPeriod != nullptr) {
        latencyPeriod->downlinkData(volume);
    }
}

}  // namespace quorng
