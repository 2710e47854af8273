/*
 * Builds the entries of a pointing timeline and decides whether a slot fits into one. The
 * constructors taking a name, index or definition store the times first and then run
 * calculateTrackSunFixRoll, which reads them; the slew constructors skip that step. isValidSlot
 * goes from the kind of block to its time span and stops at the first refusal, which refuseSlot
 * reports and turns into false.
 */
#include "PointingBlock.h"

#include <string>

#include "MessageHandlerIF.h"
#include "TimeUtils.h"

namespace orvo {

namespace {

// Copies the caller's times, so the entry keeps no pointer to them.
BlockDefinition::ReferenceTime_s referenceTimesOf(const BlockDefinition::ReferenceTime_s* refTime)
{
    return refTime != nullptr ? *refTime : BlockDefinition::ReferenceTime_s();
}

// dddThh:mm:ss.
std::string durationText(double duration)
{
    std::string text;
    TimeUtils::formatRelativeTime(duration, text, TimeUtils::NO_USE_MSECS, TimeUtils::NO_USE_SIGN,
                                  TimeUtils::USE_DOY);
    return text;
}

} // namespace

PointingBlock::PointingBlock(double startTime, double endTime) : m_startTime(startTime), m_endTime(endTime) {}

PointingBlock::PointingBlock(BlockReference::SlewType_e type, double startTime, double endTime)
    : BlockReference(type), m_startTime(startTime), m_endTime(endTime)
{
}

PointingBlock::PointingBlock(const char* name, double startTime, double endTime,
                             BlockDefinition::ReferenceTime_s* refTime)
    : BlockReference(name), m_startTime(startTime), m_endTime(endTime), m_referenceTime(referenceTimesOf(refTime))
{
    calculateTrackSunFixRoll();
}

PointingBlock::PointingBlock(int index, double startTime, double endTime, BlockDefinition::ReferenceTime_s* refTime)
    : BlockReference(index), m_startTime(startTime), m_endTime(endTime), m_referenceTime(referenceTimesOf(refTime))
{
    calculateTrackSunFixRoll();
}

PointingBlock::PointingBlock(BlockDefinition* definition, double startTime, double endTime,
                             BlockDefinition::ReferenceTime_s* refTime)
    : BlockReference(definition), m_startTime(startTime), m_endTime(endTime),
      m_referenceTime(referenceTimesOf(refTime))
{
    // Needs the base class's definition and both times already set, hence the body. Success
    // changes the definition's mode to Sun Tracking, so a second entry built from it finds nothing
    // to complete.
    calculateTrackSunFixRoll();
}

// start and end are written unconditionally and must not be null.
void PointingBlock::getTimeRange(double* start, double* end, BlockDefinition::ReferenceTime_s* refTime) const
{
    *start = m_startTime;
    *end = m_endTime;
    if (refTime != nullptr) {
        *refTime = m_referenceTime;
    }
}

void PointingBlock::getTimeRange(BlockDefinition::TimeTrange_s* range, BlockDefinition::ReferenceTime_s* refTime) const
{
    getTimeRange(&range->startTime, &range->endTime, refTime);
}

// Moves the entry without working out the fix roll again; a roll already set in the definition
// stays as computed.
void PointingBlock::setTimeRange(double start, double end, BlockDefinition::ReferenceTime_s* refTime)
{
    m_startTime = start;
    m_endTime = end;
    if (refTime != nullptr) {
        m_referenceTime = *refTime;
    }
}

const PointingBlock* PointingBlock::getCaptureBlock() const { return m_captureBlock; }

// Only the pointer is kept, so the captured entry must stay alive and in place while it is read
// through this one.
void PointingBlock::setCaptureBlock(const PointingBlock* entry) { m_captureBlock = entry; }

// An entry by name or by index has no definition of its own to ask: it is refused as a block
// that cannot be checked.
bool PointingBlock::isValidSlot(const char* slotName, double slotStart, double slotDuration,
                                MessageHandlerIF* handler) const
{
    // A std::string must not be built from a null pointer; a null name becomes an empty one in the
    // messages.
    const std::string slot = slotName != nullptr ? slotName : "";
    const std::string cannotInsert = "Cannot insert " + slot + " slot at " + TimeUtils::absoluteTimeToStr(slotStart);
    // Asked first, since a slew would otherwise be refused below as a block that cannot be
    // checked.
    if (getBlockReference() == SLEW) {
        return refuseSlot(handler, cannotInsert, slot + " slot skipped because overlaps with a slew");
    }
    BlockDefinition* definition = getReferenceBlockDefinition();
    bool isMaintenanceBlock = false;
    // The null test must come before the call, and isMaintenanceBlock counts only once the call
    // has succeeded.
    if (getBlockReference() != BY_DEFINITION || definition == nullptr ||
        !definition->getIsMaintenanceBlock(isMaintenanceBlock)) {
        return refuseSlot(handler,
                          "Cannot get if block is a mainteinance block while inserting slot at " +
                              TimeUtils::absoluteTimeToStr(slotStart),
                          slot + " slot skipped because an error raised while checking the block");
    }
    if (isMaintenanceBlock) {
        return refuseSlot(handler, cannotInsert, slot + " slot skipped because overlaps with mainteinance block");
    }
    // For an entry starting at 1000, a slot at 1000 passes and one at 990 is refused with a
    // duration of 10 seconds.
    if (m_startTime > slotStart) {
        return refuseSlot(handler, cannotInsert,
                          slot + " slot skipped because starts outside pointing block [" +
                              durationText(m_startTime - slotStart) + "]");
    }
    // For an entry ending at 2000, a slot at 1900 lasting 100 seconds passes; lasting 120, it is
    // refused as 20 seconds too long.
    if (slotStart + slotDuration > m_endTime) {
        return refuseSlot(handler, cannotInsert,
                          slot + " slot skipped because ends outside pointing block [" +
                              durationText(slotStart + slotDuration - m_endTime) + "]");
    }
    return true;
}

bool PointingBlock::refuseSlot(MessageHandlerIF* handler, const std::string& error, const std::string& info)
{
    if (handler != nullptr) {
        // Both messages are reported with time 0; the slot's own time is in the error text.
        handler->reportError(error, 0.0);
        handler->reportInfo(info, 0.0);
    }
    return false;
}

} // namespace orvo
