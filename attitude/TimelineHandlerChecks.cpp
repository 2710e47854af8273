// The timeline handler's top-level check and its entry-sequence check: each pair of
// consecutive pointing blocks is checked for the slews between them, their open times, the
// gap that must lie between them and their automatic Y-direction choices.
#include <cmath>

#include "BlockHandler.h"
#include "StringUtils.h"
#include "TimelineHandler.h"

namespace orvo {

// The state of one pass of checkTimelineBlocks over the entries.
struct TimelineHandler::BlockPass_s {
    // The previous pointing entry (-1 before the first) and its definition.
    int previous = -1;
    BlockDefinition* previousDefinition = nullptr;
    // The previous pointing entry passed its timing check and later ones are compared with it.
    bool previousValid = false;
    // A slew entry came after the previous pointing entry.
    bool slewSeen = false;
    // The time from which the next block's gap is measured and the least gap required.
    double referenceEnd = 0.0;
    double requiredGap = 0.0;
    bool previousHasInternalSlews = false;
    bool previousHasOpenEnd = false;
    // Open times for the resolution to estimate, and gaps the default block may fill.
    int estimates = 0;
    bool errorsFound = false;
    bool slewsToInsert = false;
};

// One pointing block of the pass, with the figures of its timing check.
struct TimelineHandler::PassBlock_s {
    int index = 0;
    BlockDefinition* definition = nullptr;
    double start = 0.0;
    double end = 0.0;
    BlockDefinition::ReferenceTime_s referenceTimes;
    bool hasInternalSlews = false;
    bool isComposite = false;
    double minDuration = 0.0;
    double minTimeBeforeRef = 0.0;
    double minTimeAfterRef = 0.0;
    // A slew lies between the previous block and this one.
    bool slewBetween = false;
    // The time to which the gap from the previous block is measured.
    double referenceStart = 0.0;
};

bool TimelineHandler::usesSlewBefore(BlockDefinition::YDirComputationType_e type)
{
    return type == BlockDefinition::YDIR_MAX_PTR_DURATION || type == BlockDefinition::YDIR_MIN_SLEW_BEFORE;
}

bool TimelineHandler::usesSlewAfter(BlockDefinition::YDirComputationType_e type)
{
    return type == BlockDefinition::YDIR_MAX_PTR_DURATION || type == BlockDefinition::YDIR_MIN_SLEW_AFTER;
}

bool TimelineHandler::checkTimeline(bool strictMode)
{
    cleanup(true, false);
    if (!configureConstraintChecks()) {
        return false;
    }
    m_strictMode = strictMode;
    if (!isValidTimelineTimeRange()) {
        return false;
    }
    if (!checkTimelineMetadata() || !checkTimelineBlocks() || (m_strictMode && !checkBlockConstraints(true))) {
        m_errorsFound = true;
        return false;
    }
    m_timelineChecked = true;
    return true;
}

bool TimelineHandler::checkTimelineBlocks()
{
    BlockPass_s pass;
    for (int i = 0; i < getNrOfPointingBlocks(); i++) {
        PassBlock_s current;
        current.index = i;
        bool slewLike = false;
        if (!classifyPassEntry(m_entries[i], current.definition, slewLike)) {
            return false;
        }
        if (slewLike) {
            notePassSlew(pass);
            continue;
        }
        m_entries[i].getTimeRange(&current.start, &current.end, &current.referenceTimes);
        if (!checkBlockTiming(m_entries[i], current.definition, m_settings.blockDurationMin,
                              m_settings.slewDurationMin, current.hasInternalSlews, current.isComposite,
                              current.minDuration, current.minTimeBeforeRef, current.minTimeAfterRef)) {
            pass.errorsFound = true;
            dropPassBlock(pass, current);
            continue;
        }
        const PassStep_e step = pass.previousValid ? compareWithPrevious(pass, current) : PASS_NEW_REFERENCE;
        if (step == PASS_DROP) {
            dropPassBlock(pass, current);
            continue;
        }
        if (step == PASS_NEW_REFERENCE && !setPassReferenceEnd(pass, current)) {
            dropPassBlock(pass, current);
            pass.slewSeen = false;
            continue;
        }
        if (pass.previous >= 0 && !checkPassYDirTypes(pass, current)) {
            return false;
        }
        pass.previous = i;
        pass.previousDefinition = current.definition;
        pass.slewSeen = false;
        pass.previousValid = true;
    }
    if (pass.estimates > 0 || m_defaultBlock != nullptr) {
        m_needsResolving = true;
    }
    if (pass.errorsFound) {
        return false;
    }
    return pass.slewsToInsert ? updateTimelineBlocks() : true;
}

// Resolves a pointing entry and tells whether it counts as a slew here.
bool TimelineHandler::classifyPassEntry(const PointingBlock& entry, BlockDefinition*& definition, bool& slewLike) const
{
    if (entry.getBlockReference() == BlockReference::SLEW) {
        slewLike = true;
        return true;
    }
    definition = resolveEntry(entry);
    if (definition == nullptr) {
        m_messages.reportInfo("When resolving current pointing block", 0.0);
        return false;
    }
    if (!definition->getMustBehaveLikeSlew(slewLike)) {
        m_messages.reportInfo("When retrieving if block shall behave like slew", 0.0);
        return false;
    }
    return true;
}

// Slews before the first valid block are ignored; a second slew after a block is an Error.
void TimelineHandler::notePassSlew(BlockPass_s& pass) const
{
    if (!pass.previousValid) {
        return;
    }
    if (pass.slewSeen) {
        m_messages.reportError("Duplicated slew block found after pointing block", pass.previousDefinition, 0.0);
        pass.errorsFound = true;
        return;
    }
    pass.slewSeen = true;
}

// The block becomes the previous one without being compared with later blocks.
void TimelineHandler::dropPassBlock(BlockPass_s& pass, const PassBlock_s& current) const
{
    pass.previous = current.index;
    pass.previousDefinition = current.definition;
    pass.previousValid = false;
}

TimelineHandler::PassStep_e TimelineHandler::compareWithPrevious(BlockPass_s& pass, PassBlock_s& current)
{
    if (!checkPassSlews(pass, current)) {
        return PASS_DROP;
    }
    if (current.start == 0.0) {
        if (pass.previousHasOpenEnd) {
            m_messages.reportError("Pointing block with open start time not allowed", current.definition, 0.0);
            m_messages.reportInfo("Previous block has already open end time", 0.0);
            pass.errorsFound = true;
            return PASS_DROP;
        }
        if (!placeOpenStart(pass, current)) {
            return PASS_OPEN_END;
        }
    } else {
        placeGivenStart(pass, current);
    }
    checkPassGap(pass, current);
    return PASS_NEW_REFERENCE;
}

// Which slews lie between the previous block and this one; false when both have internal
// slews (the pair is not compared further).
bool TimelineHandler::checkPassSlews(BlockPass_s& pass, PassBlock_s& current)
{
    if (current.hasInternalSlews && pass.previousHasInternalSlews) {
        if (m_defaultBlock != nullptr) {
            pass.estimates++;
        } else {
            m_messages.reportError("Pointing block with internal slews not allowed", current.definition, 0.0);
            m_messages.reportInfo("Previous block has internal slews as well", 0.0);
            pass.errorsFound = true;
        }
        return false;
    }
    if (current.hasInternalSlews || pass.previousHasInternalSlews) {
        if (pass.slewSeen) {
            const bool before = current.hasInternalSlews;
            m_messages.reportError(before ? "Slew block not allowed before pointing block"
                                          : "Slew block not allowed after pointing block",
                                   before ? current.definition : pass.previousDefinition, 0.0);
            m_messages.reportInfo("Pointing block has internal slews defined", 0.0);
            pass.errorsFound = true;
        }
        current.slewBetween = false;
        return true;
    }
    current.slewBetween = true;
    pass.requiredGap += m_settings.slewDurationMin;
    if (!pass.slewSeen) {
        if (m_strictMode) {
            m_messages.reportError("Slew block missing before pointing block", current.definition, 0.0);
            pass.errorsFound = true;
        } else {
            pass.slewsToInsert = true;
        }
    }
    return true;
}

// An open start follows the previous block directly or is left to the estimation. False
// when the end is open too and the block is not composite: the gap to the next block is then
// measured from the same reference end.
bool TimelineHandler::placeOpenStart(BlockPass_s& pass, PassBlock_s& current)
{
    if (!current.slewBetween) {
        current.start = pass.referenceEnd;
        m_entries[current.index].setTimeRange(current.start, current.end, nullptr);
    } else {
        pass.estimates++;
    }
    if (current.isComposite) {
        current.referenceStart = current.referenceTimes.compositeRefTime;
        pass.requiredGap += current.minTimeBeforeRef;
        return true;
    }
    current.referenceStart = current.end;
    pass.requiredGap += current.minDuration;
    if (current.end != 0.0) {
        return true;
    }
    pass.estimates++;
    pass.previousHasOpenEnd = true;
    pass.previousHasInternalSlews = current.hasInternalSlews;
    return false;
}

void TimelineHandler::placeGivenStart(BlockPass_s& pass, PassBlock_s& current)
{
    current.referenceStart = current.start;
    PointingBlock& previous = m_entries[pass.previous];
    double previousStart = 0.0;
    double previousEnd = 0.0;
    previous.getTimeRange(&previousStart, &previousEnd, nullptr);
    if (!current.slewBetween && previousEnd == 0.0) {
        previousEnd = current.start;
        previous.setTimeRange(previousStart, previousEnd, nullptr);
        pass.estimates--;
    } else if (!current.slewBetween && current.start - previousEnd >= TIME_EPSILON) {
        if (m_defaultBlock != nullptr) {
            pass.estimates++;
        } else {
            m_messages.reportError("Block start time after previous block end time", current.definition, 0.0);
            m_messages.reportInfo(current.hasInternalSlews ? "Block with internal slews must be adjacent to previous block"
                                                           : "Block must be adjacent to previous block with internal slews",
                                  0.0);
            pass.errorsFound = true;
        }
    }
    snapToPreviousEnd(current, previous, previousStart, previousEnd);
}

// Makes a start and a previous end less than TIME_EPSILON apart equal: the previous end
// moves, unless only it lies on a whole second.
void TimelineHandler::snapToPreviousEnd(PassBlock_s& current, PointingBlock& previous, double previousStart,
                                        double previousEnd)
{
    const double difference = std::fabs(current.start - previousEnd);
    if (previousEnd == 0.0 || difference == 0.0 || difference >= TIME_EPSILON) {
        return;
    }
    const double wholeSecond = std::round(current.start);
    const double previousDistance = std::fabs(previousEnd - wholeSecond);
    if (std::fabs(current.start - wholeSecond) > previousDistance && previousDistance < TIME_EPSILON2) {
        current.start = previousEnd;
        current.referenceStart = current.start;
        m_entries[current.index].setTimeRange(current.start, current.end, nullptr);
    } else {
        previous.setTimeRange(previousStart, current.start, nullptr);
    }
}

void TimelineHandler::checkPassGap(BlockPass_s& pass, const PassBlock_s& current) const
{
    const double referenceEnd = pass.referenceEnd;
    const double gap = pass.requiredGap;
    const double referenceStart = current.referenceStart;
    const std::string gapText = atLeastText("Time gap between blocks should be at least ", gap);
    if (std::fabs(referenceStart - referenceEnd) < TIME_EPSILON) {
        if (gap > 0.0) {
            m_messages.reportError("Pointing block adjacent to previous block", current.definition, 0.0);
            m_messages.reportInfo(gapText, 0.0);
            pass.errorsFound = true;
        }
    } else if (referenceEnd > referenceStart) {
        m_messages.reportError("Pointing block time inconsist with previous block", current.definition, 0.0);
        m_messages.reportInfo(gap > 0.0 ? gapText : "Expected the blocks to be adjacent", 0.0);
        pass.errorsFound = true;
    } else if (gap > 0.0 && referenceEnd + gap > referenceStart) {
        m_messages.reportError("Pointing block too close to previous block", current.definition, referenceEnd);
        m_messages.reportInfo(gapText, 0.0);
        pass.errorsFound = true;
    }
}

// The reference end and required gap for the next block; false when both times of the block
// are open (it is then compared with nothing).
bool TimelineHandler::setPassReferenceEnd(BlockPass_s& pass, const PassBlock_s& current) const
{
    pass.previousHasInternalSlews = current.hasInternalSlews;
    if (current.end != 0.0) {
        pass.referenceEnd = current.end;
        pass.requiredGap = 0.0;
        pass.previousHasOpenEnd = false;
        return true;
    }
    if (current.isComposite) {
        pass.referenceEnd = current.referenceTimes.compositeRefTime;
        pass.requiredGap = current.minTimeAfterRef;
    } else if (current.start != 0.0) {
        pass.referenceEnd = current.start;
        pass.requiredGap = current.minDuration;
    } else {
        pass.requiredGap = 0.0;
        return false;
    }
    pass.estimates++;
    pass.previousHasOpenEnd = true;
    return true;
}

// Of two consecutive pointing blocks only min_slew_before followed by min_slew_after may both
// choose their Y direction automatically.
bool TimelineHandler::checkPassYDirTypes(BlockPass_s& pass, const PassBlock_s& current) const
{
    BlockDefinition::YDirComputationType_e previousType = BlockDefinition::YDIR_FIXED;
    BlockDefinition::YDirComputationType_e currentType = BlockDefinition::YDIR_FIXED;
    if (!pass.previousDefinition->getYDirComputationType(previousType)) {
        m_messages.reportInfo("When getting YDir computation type of previous block.", current.definition, 0.0);
        return false;
    }
    if (!current.definition->getYDirComputationType(currentType)) {
        m_messages.reportInfo("When getting YDir computation type of current block.", current.definition, 0.0);
        return false;
    }
    if (usesSlewAfter(previousType) && currentType != BlockDefinition::YDIR_FIXED) {
        m_messages.reportWarning("Current block cannot have also YDir computation set to auto.", current.definition,
                                 0.0);
        pass.errorsFound = true;
    } else if (usesSlewBefore(currentType) && previousType != BlockDefinition::YDIR_FIXED) {
        m_messages.reportWarning("Previous block cannot have also YDir computation set to auto.",
                                 pass.previousDefinition, 0.0);
        pass.errorsFound = true;
    }
    return true;
}

} // namespace orvo
