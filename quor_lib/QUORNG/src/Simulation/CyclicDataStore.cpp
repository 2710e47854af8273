/*
 * Models a memory as a ring in which new data overwrites the oldest. Data lies in blocks of
 * constant rate, so a position in a block gives its writing time. m_storedBlocks owns the blocks,
 * oldest first, and m_undownlinkedBlocks points to those with data still to be taken out. Adding
 * writes at the write pointer and removing drains the front of that queue, but overwritten blocks
 * go only in updateStoreState, which therefore follows the step's volumes. A time keeper must be
 * set before data is added.
 */
#include "CyclicDataStore.h"

#include <algorithm>
#include <cmath>

#include "DataLatencyPeriod.h"
#include "OutputFormatStream.h"
#include "QUORTimeUtils.h"

namespace quorng {

namespace {

// Levels number the laps of the ring modulo 3, enough to tell the same lap, one behind and two
// behind. A lead of three laps would read as none.
const int NR_OF_LEVELS = 3;
// Printing rule of memory volumes.
const int MEMORY_OUTPUT_TYPE = 2;

int nextLevel(int level)
{
    return (level + 1) % NR_OF_LEVELS;
}

int previousLevel(int level)
{
    // Adding the number of levels first keeps the operand of % from being negative: level 0 gives
    // 2, not -1.
    return (level + NR_OF_LEVELS - 1) % NR_OF_LEVELS;
}

// Laps by which level `ahead` leads level `behind`.
int levelDistance(int ahead, int behind)
{
    // For example, level 0 ahead of level 2 gives (0 - 2 + 3) % 3 = 1, one lap.
    return (ahead - behind + NR_OF_LEVELS) % NR_OF_LEVELS;
}

// A volume handed in from outside: anything but a positive number is nothing.
double positiveOrZero(double volume)
{
    return std::isfinite(volume) && volume > 0.0 ? volume : 0.0;
}

void writeDateOrNoData(std::stringstream& stream, double dateTime)
{
    // Catches the -1 that the oldest-data getters answer for an empty queue.
    if (dateTime <= 0.0) {
        stream << "NO DATA";
        return;
    }
    char text[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(QUOR_ITL_FORMAT, 1, 1, text, dateTime);
    stream << text;
}

}  // namespace

CyclicDataStore::CyclicDataStore(TEDataStore_t* record)
    : AbstractDataStore(record, record->drDataStore->memorySize, record->drDataStore->label),
      m_outputFormat(CRGetOutputFormat(MEMORY_OUTPUT_TYPE, CR_SCOPE_TOTAL, nullptr, nullptr))
{
}

CyclicDataStore::CyclicDataStore(double capacity, const std::string& name)
    : AbstractDataStore(nullptr, capacity, name),
      m_outputFormat(CRGetOutputFormat(MEMORY_OUTPUT_TYPE, CR_SCOPE_TOTAL, nullptr, nullptr))
{
}

CyclicDataStore::~CyclicDataStore() = default;

// ---------------------------------------------------------------------------------------------
// Volumes in and out

bool CyclicDataStore::addDataToStore(const double& volume)
{
    // A volume of zero still has to go through calculateInboundData. It ends the current block
    // there; without such a call, data after a pause would extend the old block as if writing had
    // never stopped.
    const double added = positiveOrZero(volume);
    m_inboundVolume += added;
    calculateInboundData();
    // May exceed the capacity for now: 90 plus 30 in a store of 100 gives 120, which
    // calculateFillState later cuts to 100.
    m_fill += added;
    return true;
}

bool CyclicDataStore::removeDataFromStore(const double& volume)
{
    const double removed = positiveOrZero(volume);
    // Added up rather than assigned, because a negligible volume from earlier removals may still
    // be waiting.
    m_outboundVolume += removed;
    calculateOutboundData();
    m_fill = std::max(0.0, m_fill - removed);
    return true;
}

void CyclicDataStore::updateStoreState()
{
    // Overwriting comes first since it can empty the undownlinked queue, which calculateFillState
    // then tests.
    calculateOverridenData();
    calculateFillState();
}

double CyclicDataStore::getFillState()
{
    return m_fill;
}

double CyclicDataStore::getLostData()
{
    return m_lostData;
}

double CyclicDataStore::getOldestData()
{
    return m_storedBlocks.empty() ? -1.0 : m_storedBlocks.front()->oldestTime;
}

double CyclicDataStore::getOldestUndownlinkedData()
{
    return m_undownlinkedBlocks.empty() ? -1.0 : m_undownlinkedBlocks.front()->firstUndownlinkedTime;
}

// The initial content counts as written within the second before dateTime + 1 and belongs to
// no latency period; the next step's data starts a block of its own.
void CyclicDataStore::setInitialFillState(double fill, double dateTime)
{
    const double volume = std::min(positiveOrZero(fill), m_capacity);
    m_fill = volume;
    if (volume > NEGLIGIBLE_RATE) {
        // The block spans one second, so the volume also serves as its rate. It takes its position
        // from the write pointer, which is why the pointer moves afterwards.
        appendBlock(dateTime, dateTime + 1.0, volume, volume, nullptr);
        advanceWritePointer(volume);
    }
}

void CyclicDataStore::resetDataStore()
{
    // The plain pointers are dropped before m_storedBlocks frees the blocks they point to.
    m_currentBlock = nullptr;
    m_undownlinkedBlocks.clear();
    m_storedBlocks.clear();
    m_readPointer = 0.0;
    m_readLevel = 0;
    m_writePointer = 0.0;
    m_writeLevel = 0;
}

bool CyclicDataStore::performBoundTransfer(DataTransfer_t)
{
    return false;
}

void CyclicDataStore::newLatencyPeriod(DataLatencyPeriod* period)
{
    m_latencyPeriod = period;
    // A block carries a single latency period, so data of the new period has to start its own
    // block.
    m_currentBlock = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Writing

void CyclicDataStore::calculateInboundData()
{
    const double volume = m_inboundVolume;
    m_inboundVolume = 0.0;
    const double now = m_timeKeeper->getCurrentDateTime();
    const double duration = m_timeKeeper->getTimestepDuration();
    if (std::isfinite(duration) && duration > 0.0) {
        placeStep(volume, now, duration, true);
    } else {
        // A step without length: its volume is placed as written within one second, as the
        // initial content is, and no later step extends it.
        m_currentBlock = nullptr;
        placeStep(volume, now, 1.0, false);
    }
}

// Turns one step's volume into a block at the write pointer. A block is extended only by a
// continuous step of exactly the same rate, because one rate must hold from its start to its end
// for positions to give times.
void CyclicDataStore::placeStep(double volume, double now, double duration, bool continuous)
{
    const double rate = volume / duration;
    if (rate < NEGLIGIBLE_RATE) {
        m_currentBlock = nullptr;
        return;
    }
    if (rate == NEGLIGIBLE_RATE) {
        return;
    }
    const double placed = dropExcess(volume);
    MemoryBlock* last = nullptr;
    if (placed < volume) {
        // Only the last capacity of the step's data stays in the ring.
        if (placed > 0.0) {
            // With a capacity of 100 and 150 written in 10 s, the rate is 15 and the first 50 are
            // dropped, so the block starts 3.33 s into the step. It fills a whole lap, and last
            // stays null so that the next step starts afresh.
            appendBlock(now + (volume - placed) / rate, now + duration, rate, placed, m_latencyPeriod);
        }
    } else if (continuous && m_currentBlock != nullptr && m_currentBlock->rate == rate) {
        last = extendCurrentBlock(duration);
    } else {
        last = appendBlock(now, now + duration, rate, duration * rate, m_latencyPeriod);
    }
    m_currentBlock = continuous ? last : nullptr;
    // Moved only after the block is placed, since appendBlock starts a block at the old write
    // pointer.
    if (placed > 0.0) {
        advanceWritePointer(placed);
    }
}

// Excess never gets a position in the ring, so it is counted as lost here. The latency period gets
// it both as added and as overwritten, which keeps its two sums in step with the store.
double CyclicDataStore::dropExcess(double volume)
{
    if (volume <= m_capacity) {
        return volume;
    }
    const double excess = volume - m_capacity;
    m_lostData += excess;
    if (m_latencyPeriod != nullptr) {
        m_latencyPeriod->addData(excess);
        m_latencyPeriod->overwriteData(excess);
    }
    return m_capacity;
}

CyclicDataStore::MemoryBlock* CyclicDataStore::appendBlock(double oldestTime, double endTime, double rate,
                                                           double length, DataLatencyPeriod* period)
{
    MemoryBlock* block = storeNewBlock(oldestTime, endTime, rate, m_writePointer, m_writeLevel, length, period);
    // The whole length is reported once, before the split, because splitAtRingEnd only shares it
    // out between two blocks and reports nothing.
    if (period != nullptr) {
        period->addData(length);
    }
    // Queued before the split so that a wrapped part lands behind it, keeping the queue oldest
    // first.
    m_undownlinkedBlocks.push_back(block);
    return splitAtRingEnd(block);
}

CyclicDataStore::MemoryBlock* CyclicDataStore::storeNewBlock(double oldestTime, double endTime, double rate,
                                                             double position, int level, double length,
                                                             DataLatencyPeriod* period)
{
    MemoryBlock* block = createNewMemoryBlock();
    // From here the list owns the block; the pointers handed around are valid until it leaves the
    // list.
    m_storedBlocks.emplace_back(block);
    block->firstUndownlinkedTime = oldestTime;
    block->oldestTime = oldestTime;
    block->endTime = endTime;
    block->rate = rate;
    block->startPosition = position;
    // Equal to the start position while nothing has been taken out; the difference between the two
    // is the downlinked volume.
    block->downlinkPosition = position;
    block->level = level;
    block->length = length;
    block->undownlinkedVolume = length;
    block->latencyPeriod = period;
    return block;
}

CyclicDataStore::MemoryBlock* CyclicDataStore::extendCurrentBlock(double duration)
{
    MemoryBlock* block = m_currentBlock;
    block->endTime += duration;
    if (block->latencyPeriod != nullptr) {
        block->latencyPeriod->addData(duration * block->rate);
    }
    // Derived from the time span so that length and times agree: from 10 s to 15 s at 2 MB/s the
    // length is 10.
    block->length = (block->endTime - block->oldestTime) * block->rate;
    markUndownlinkedAgain(block);
    return splitAtRingEnd(block);
}

// Only the newest block grows, so a block that is in the undownlinked queue is its last entry.
void CyclicDataStore::markUndownlinkedAgain(MemoryBlock* block)
{
    // A block that was drained has left the queue and comes back when it grows.
    if (m_undownlinkedBlocks.empty() || m_undownlinkedBlocks.back() != block) {
        m_undownlinkedBlocks.push_back(block);
    }
    // With start 20, length 30, downlink position 30, rate 2 and oldest time 100, the span is 10.
    // That leaves 20 to take out, the first of it written at 105.
    const double downlinkedSpan = block->downlinkPosition - block->startPosition;
    block->undownlinkedVolume = std::max(0.0, block->length - downlinkedSpan);
    block->firstUndownlinkedTime = downlinkedSpan / block->rate + block->oldestTime;
}

// Answers the block that holds the newest data, or null when the block ends at the ring end
// within a negligible volume (it is trimmed there and the next data starts a new block).
CyclicDataStore::MemoryBlock* CyclicDataStore::splitAtRingEnd(MemoryBlock* block)
{
    if (block->startPosition + block->length < m_capacity) {
        return block;
    }
    // With a capacity of 100, a block at 90 of length 30, rate 2 and oldest time 50 overflows by
    // 20. It keeps 10 and ends at 55, and the other 20 start at position 0 on the next level. One
    // split is enough, as dropExcess limits a step to the capacity.
    const double overflow = block->startPosition + block->length - m_capacity;
    const double ringEndTime = (block->length - overflow) / block->rate + block->oldestTime;
    if (overflow <= NEGLIGIBLE_VOLUME) {
        block->length -= overflow;
        block->endTime = ringEndTime;
        markUndownlinkedAgain(block);
        return nullptr;
    }
    // Has to be created before the next line cuts endTime, because the wrapped part takes over the
    // old end.
    MemoryBlock* wrapped = storeNewBlock(ringEndTime, block->endTime, block->rate, 0.0, nextLevel(block->level),
                                         overflow, block->latencyPeriod);
    block->endTime = ringEndTime;
    block->length -= overflow;
    // Must precede the push of the wrapped part: it looks for the block at the back of the queue
    // and would otherwise queue it twice.
    markUndownlinkedAgain(block);
    m_undownlinkedBlocks.push_back(wrapped);
    return wrapped;
}

CyclicDataStore::MemoryBlock* CyclicDataStore::createNewMemoryBlock()
{
    return new MemoryBlock();
}

void CyclicDataStore::advanceWritePointer(double volume)
{
    m_writePointer += volume;
    // Reaching the capacity exactly also wraps, so 90 plus 10 in a ring of 100 becomes 0 on the
    // next level. A single subtraction will do because the volume is at most the capacity.
    if (!(m_capacity > m_writePointer)) {
        m_writePointer -= m_capacity;
        m_writeLevel = nextLevel(m_writeLevel);
    }
}

// ---------------------------------------------------------------------------------------------
// Overwriting

void CyclicDataStore::calculateOverridenData()
{
    // The writer has overtaken the read pointer, which moves to the oldest position left, the
    // write pointer one lap back. With read 30 on level 0 and write 40 on level 1, it becomes 40
    // on level 0.
    if (m_readLevel != m_writeLevel &&
        (m_writePointer > m_readPointer || levelDistance(m_writeLevel, m_readLevel) > 1)) {
        m_readPointer = m_writePointer;
        m_readLevel = previousLevel(m_writeLevel);
    }
    while (!m_storedBlocks.empty()) {
        MemoryBlock* first = m_storedBlocks.front().get();
        // Blocks are ordered by age, so the first one on the writer's lap ends the search.
        if (first->level == m_writeLevel) {
            return;
        }
        if (levelDistance(m_writeLevel, first->level) == 1) {
            // One lap behind, but the writer has not passed its start, so it and the blocks after
            // it are intact.
            if (!(m_writePointer > first->startPosition)) {
                return;
            }
            // The writer stands inside the block, which stays in the list for its remaining part.
            if (m_writePointer < first->startPosition + first->length) {
                m_lostData += first->overwrite(m_writePointer);
                return;
            }
        }
        // The writer has passed the whole block, or is two laps ahead. No block reaches beyond the
        // capacity, so that position covers all of it.
        m_lostData += first->overwrite(m_capacity);
        removeFirstStoredBlock();
    }
}

void CyclicDataStore::removeFirstStoredBlock()
{
    const MemoryBlock* first = m_storedBlocks.front().get();
    // Both plain pointers must go before pop_front frees the block. The two queues share the same
    // order, so an undownlinked oldest block can only be at the front.
    if (first == m_currentBlock) {
        m_currentBlock = nullptr;
    }
    if (!m_undownlinkedBlocks.empty() && m_undownlinkedBlocks.front() == first) {
        m_undownlinkedBlocks.pop_front();
    }
    m_storedBlocks.pop_front();
}

// ---------------------------------------------------------------------------------------------
// Taking data out

// Takes the outbound volume from the oldest undownlinked data. A negligible volume waits for
// the next removal; whatever exceeds the undownlinked data is dropped.
void CyclicDataStore::calculateOutboundData()
{
    if (m_outboundVolume < NEGLIGIBLE_VOLUME || m_undownlinkedBlocks.empty()) {
        // Even a move of zero holds the read pointer at the write pointer if it stands beyond it
        // on the same lap.
        advanceReadPointer(0.0);
        if (m_outboundVolume >= NEGLIGIBLE_VOLUME) {
            m_outboundVolume = 0.0;
        }
        return;
    }
    double remaining = m_outboundVolume;
    while (remaining > 0.0 && !m_undownlinkedBlocks.empty()) {
        MemoryBlock* block = m_undownlinkedBlocks.front();
        const double downlinkedBefore = block->downlinkPosition;
        if (block->downlink(remaining)) {
            // Leaves only this queue. The block stays in m_storedBlocks until it is overwritten,
            // so getOldestData still counts data that was taken out, and the pointer remains
            // usable below.
            m_undownlinkedBlocks.pop_front();
        }
        // Moves by what this block really gave up, which can be less than the volume asked for.
        advanceReadPointer(block->downlinkPosition - downlinkedBefore);
    }
    m_outboundVolume = 0.0;
}

void CyclicDataStore::advanceReadPointer(double volume)
{
    m_readPointer += volume;
    if (m_readPointer >= m_capacity) {
        // On the writer's lap there is no data beyond the write pointer, so the reader stops there
        // instead of wrapping. One lap behind it wraps: 90 plus 20 in a ring of 100 becomes 10 on
        // the next level.
        if (m_readLevel == m_writeLevel) {
            m_readPointer = m_writePointer;
        } else {
            m_readPointer -= m_capacity;
            m_readLevel = nextLevel(m_readLevel);
        }
    }
    if (m_readLevel == m_writeLevel && m_readPointer >= m_writePointer) {
        m_readPointer = m_writePointer;
    }
}

void CyclicDataStore::calculateFillState()
{
    // The fill counts data still to be taken out, so an empty queue means exactly zero and clears
    // any rounding remainder of the sums.
    if (m_undownlinkedBlocks.empty()) {
        m_fill = 0.0;
    } else {
        m_fill = std::clamp(m_fill, 0.0, m_capacity);
    }
}

// ---------------------------------------------------------------------------------------------
// Rows of the oldest-data file

int CyclicDataStore::writeDataRow(std::stringstream& stream)
{
    // The columns are oldest stored date, oldest undownlinked date, fill and lost volume. Header,
    // legend and units must keep this order, and each method answers the number of columns it
    // wrote.
    writeDateOrNoData(stream, getOldestData());
    stream << ",";
    writeDateOrNoData(stream, getOldestUndownlinkedData());
    // Converts from megabytes to the unit that writeRowUnits prints; both come from the same
    // output format.
    const double factor = m_outputFormat != nullptr ? m_outputFormat->factor : 1.0;
    stream << ",";
    formatStream(stream, m_outputFormat);
    stream << m_fill * factor << ",";
    formatStream(stream, m_outputFormat);
    stream << m_lostData * factor;
    return 4;
}

int CyclicDataStore::writeRowHeader(std::stringstream& stream)
{
    // The name is repeated for each of the four columns, so a new column needs another one here.
    stream << m_name << "," << m_name << "," << m_name << "," << m_name;
    return 4;
}

int CyclicDataStore::writeRowLegend(std::stringstream& stream)
{
    stream << "Last Data, " << "Last Un-downlinked data, " << "Fill State, " << "Overwritten Data";
    return 4;
}

int CyclicDataStore::writeRowUnits(std::stringstream& stream)
{
    const char* unit = m_outputFormat != nullptr ? m_outputFormat->unit : "";
    stream << "[Time},[Time],[" << unit << "],[" << unit << "]";
    return 4;
}

}  // namespace quorng
