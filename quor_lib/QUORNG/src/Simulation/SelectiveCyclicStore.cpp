#include "SelectiveCyclicStore.h"

#include <algorithm>
#include <cmath>

namespace quorng {

namespace {

// Date-times this close before a hole's start count as reaching it.
const double TIME_TOLERANCE = 1e-12;

}  // namespace

SelectiveCyclicStore::SelectiveCyclicStore(TEDataStore_t* record) : CyclicDataStore(record) {}

SelectiveCyclicStore::SelectiveCyclicStore(double capacity, const std::string& name)
    : CyclicDataStore(capacity, name)
{
}

CyclicDataStore::MemoryBlock* SelectiveCyclicStore::createNewMemoryBlock()
{
    return new SelectiveBlock();
}

bool SelectiveCyclicStore::performBoundTransfer(DataTransfer_t transfer)
{
    // A window without finite bounds, or a bound transfer of no amount, takes nothing.
    if (!std::isfinite(transfer.start) || !std::isfinite(transfer.end)) {
        return true;
    }
    double amountLeft = transfer.amount;
    if (transfer.bound && !(amountLeft > NEGLIGIBLE_VOLUME)) {
        return true;
    }
    const std::size_t first = searchFirstBlockAfter(transfer.start);
    const std::size_t last = searchLastBlockBefore(transfer.end);
    const std::size_t end = std::min(m_storedBlocks.size(), last + 1);
    for (std::size_t i = first; i < end; i++) {
        auto* block = static_cast<SelectiveBlock*>(m_storedBlocks[i].get());
        // Neither this block nor a later one holds data of the window.
        if (block->oldestTime >= transfer.end) {
            break;
        }
        if (!transferFromBlock(block, transfer, amountLeft)) {
            break;
        }
    }
    return true;
}

bool SelectiveCyclicStore::transferFromBlock(SelectiveBlock* block, const DataTransfer_t& transfer,
                                             double& amountLeft)
{
    const double rate = block->rate;
    double startTime = block->oldestTime;
    double endTime = block->endTime;
    double startPosition = block->startPosition;
    double length = block->length;
    double endPosition = startPosition + length;
    if (transfer.start > startTime) {
        const double cut = (transfer.start - startTime) * rate;
        startTime = transfer.start;
        startPosition += cut;
        length -= cut;
    }
    if (endTime > transfer.end) {
        const double cut = (endTime - transfer.end) * rate;
        endTime = transfer.end;
        endPosition -= cut;
        length -= cut;
    }
    if (length <= 0.0) {
        return true;
    }
    if (transfer.bound) {
        if (length >= amountLeft) {
            endPosition = startPosition + amountLeft;
            endTime = startTime + amountLeft / rate;
            if (!(endPosition > block->downlinkPosition)) {
                return false;
            }
            amountLeft = 0.0;
        } else {
            amountLeft -= length;
            if (!(endPosition > block->downlinkPosition)) {
                return amountLeft > NEGLIGIBLE_VOLUME;
            }
        }
    } else if (!(endPosition > block->downlinkPosition)) {
        return true;
    }
    // Downlinked data is not taken again: the hole starts at the downlink position.
    if (block->downlinkPosition > startPosition) {
        startPosition = block->downlinkPosition;
        startTime = block->firstUndownlinkedTime;
    }
    SelectiveBlock::FreeBlock_t hole = {startTime, endTime, startPosition, endPosition};
    block->insertFreeBlock(hole);
    return !(transfer.bound && amountLeft <= NEGLIGIBLE_VOLUME);
}

double SelectiveCyclicStore::getOldestUndownlinkedData()
{
    if (m_undownlinkedBlocks.empty()) {
        return -1.0;
    }
    const auto* block = dynamic_cast<const SelectiveBlock*>(m_undownlinkedBlocks.front());
    if (block == nullptr) {
        return 0.0;
    }
    double oldest = block->firstUndownlinkedTime;
    for (const SelectiveBlock::FreeBlock_t& hole : block->getHoles()) {
        if (oldest + TIME_TOLERANCE < hole.startTime) {
            break;
        }
        oldest = hole.endTime;
    }
    return oldest;
}

std::size_t SelectiveCyclicStore::searchFirstBlockAfter(double t) const
{
    const auto found = std::partition_point(m_storedBlocks.begin(), m_storedBlocks.end(),
                                            [t](const auto& block) { return block->endTime <= t; });
    return static_cast<std::size_t>(found - m_storedBlocks.begin());
}

// The blocks that end before t have all their undownlinked data from before t, so the answer
// is the first block that ends at or after t when its undownlinked data starts by t, else the
// block before it.
std::size_t SelectiveCyclicStore::searchLastBlockBefore(double t) const
{
    const auto found = std::partition_point(m_storedBlocks.begin(), m_storedBlocks.end(),
                                            [t](const auto& block) { return block->endTime < t; });
    const auto index = static_cast<std::size_t>(found - m_storedBlocks.begin());
    if (index < m_storedBlocks.size() && m_storedBlocks[index]->firstUndownlinkedTime <= t) {
        return index;
    }
    return index == 0 ? m_storedBlocks.size() : index - 1;
}

}  // namespace quorng
