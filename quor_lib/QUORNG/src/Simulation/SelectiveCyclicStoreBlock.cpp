/*
 * Keeps the holes of one memory block in step with the block's own overwrite and downlink
 * positions. The base class moves those positions and counts volumes as if there were no holes;
 * the overrides then correct the volumes and trim or drop the holes passed over. This relies on
 * m_holes staying sorted and free of overlaps, which insertFreeBlock maintains.
 */
#include <algorithm>
#include <iterator>

#include "SelectiveCyclicStore.h"

namespace quorng {

namespace {

double holeVolume(const SelectiveCyclicStore::SelectiveBlock::FreeBlock_t& hole)
{
    return hole.endPosition - hole.startPosition;
}

// A merged hole ends where the later of the two ends.
void takeEnd(SelectiveCyclicStore::SelectiveBlock::FreeBlock_t& merged,
             const SelectiveCyclicStore::SelectiveBlock::FreeBlock_t& other)
{
    if (other.endTime > merged.endTime) {
        merged.endTime = other.endTime;
        merged.endPosition = other.endPosition;
    }
}

}  // namespace

void SelectiveCyclicStore::SelectiveBlock::cutHoleStart(FreeBlock_t& hole, double position) const
{
    hole.startPosition = position;
    // The time is counted back from the hole's end at the block's rate: with end time 10, end
    // position 6 and rate 2, a cut to position 4 gives start time 9.
    hole.startTime = hole.endTime - (hole.endPosition - position) / rate;
}

// Holes are transferred data: overwriting them loses nothing.
double SelectiveCyclicStore::SelectiveBlock::overwrite(double position)
{
    double lost = MemoryBlock::overwrite(position);
    auto hole = m_holes.begin();
    while (hole != m_holes.end() && hole->startPosition < position) {
        if (hole->endPosition > position) {
            // Only the part of the hole below the position is credited: for a hole from 2 to 6 and
            // position 4, lost drops by 2 and the hole becomes 4 to 6.
            lost -= position - hole->startPosition;
            cutHoleStart(*hole, position);
            break;
        }
        lost -= holeVolume(*hole);
        hole = m_holes.erase(hole);
    }
    return std::max(0.0, lost);
}

double SelectiveCyclicStore::SelectiveBlock::getUndownlinkedVolume()
{
    double volume = undownlinkedVolume;
    for (const FreeBlock_t& hole : m_holes) {
        volume -= holeVolume(hole);
    }
    return std::max(0.0, volume);
}

bool SelectiveCyclicStore::SelectiveBlock::downlink(double& volume)
{
    const bool complete = MemoryBlock::downlink(volume);
    auto hole = m_holes.begin();
    while (hole != m_holes.end() && hole->startPosition < downlinkPosition) {
        if (hole->endPosition > downlinkPosition) {
            cutHoleStart(*hole, downlinkPosition);
            break;
        }
        hole = m_holes.erase(hole);
    }
    return complete;
}

// The new hole takes in the hole before it when that one reaches its start, and every later
// hole that starts before its end.
void SelectiveCyclicStore::SelectiveBlock::insertFreeBlock(FreeBlock_t& hole)
{
    FreeBlock_t merged = hole;
    const auto startsBefore = [](const FreeBlock_t& held, double start) { return held.startTime < start; };
    auto from = std::lower_bound(m_holes.begin(), m_holes.end(), hole.startTime, startsBefore);
    auto to = from;
    if (from != m_holes.begin() && std::prev(from)->endTime >= hole.startTime) {
        from = std::prev(from);
        merged.startTime = from->startTime;
        merged.startPosition = from->startPosition;
        to = from;
        takeEnd(merged, *to++);
    }
    while (to != m_holes.end() && to->startTime < merged.endTime) {
        takeEnd(merged, *to++);
    }
    // Inserting where the merged holes stood keeps the order: new 2 to 6 between 0 to 2 and 5 to 7
    // leaves one hole, 0 to 7.
    m_holes.insert(m_holes.erase(from, to), merged);
}

}  // namespace quorng
