/*
 * Validates blocks of timed attitude records one block at a time and tells whether a request falls
 * inside a valid one. A block first gets its start and end from its records; only an ordered block
 * is marked valid and compared with the valid blocks before it, so a list has to be validated from
 * index 0 upwards. The coverage test then reads the span and the valid mark stored in each block.
 * Block times stay relative to IRPointingRefDate, which is added only for messages, and a null
 * file name selects the custom wording of those messages.
 */
#include "EHAttitudeBlocks.h"

#include <cstdio>

#include "EHErrorHandler.h"
#include "EHResolverSupport.h"
#include "QUORTimeUtils.h"

namespace {

void EHReportInFile(const char *gsepFile)
{
    EHReportErrorString(0, QUOR_INFO, QUOR_TRACE_NONE, "In GSEP pointing file %s", gsepFile);
}

void EHReportTooFewRecords(const char *gsepFile)
{
    if (gsepFile == nullptr) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "Not enough records in custom pointing block");
    } else {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "Not enough records in GSEP pointing block");
        EHReportInFile(gsepFile);
    }
    EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "A block must contain at least 2 records");
}

// A custom record names the event reference it was resolved from, a GSEP record its date.
void EHReportRecordOutOfOrder(const IRTimeEntry_t *timePart, const char *gsepFile)
{
    const double date = IRPointingRefDate + timePart->time;
    if (gsepFile != nullptr) {
        EHReportDateMessage(QUOR_ERROR, "Invalid GSEP pointing record time %s", date);
        EHReportInFile(gsepFile);
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "Record time not consecutive within block");
        return;
    }
    char delta[QUOR_TIME_TEXT_SIZE];
    QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 1, delta, timePart->hasEventDelta ? timePart->eventDelta : 0.0);
    // The 16 extra characters hold the underscore, the space, the terminator and a 32-bit count of
    // up to 11 characters.
    char reference[IR_LABEL_LENGTH + QUOR_TIME_TEXT_SIZE + 16];
    snprintf(reference, sizeof(reference), "%s_%d %s", timePart->eventLabel, timePart->eventCount, delta);
    EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE, "Invalid custom pointing record event %s", reference);
    EHReportDateMessage(QUOR_INFO, "Event time %s not consecutive within block", date);
}

// Blocks that only touch do not overlap: with an earlier block of 100 to 200, a block of 200 to
// 300 fails all three tests.
int EHOverlaps(const IRCustomBlock_t *block, const IRCustomBlock_t *earlier)
{
    const int startInside = block->startTime >= earlier->startTime && block->startTime < earlier->endTime;
    const int endInside = block->endTime > earlier->startTime && block->endTime <= earlier->endTime;
    // Needed for a block that reaches past both ends of the earlier one, such as 50 to 250 over
    // 100 to 200, where neither of its ends lies inside.
    const int encloses = block->startTime <= earlier->startTime && block->endTime >= earlier->endTime;
    return startInside || endInside || encloses;
}

void EHReportOverlap(const IRCustomBlock_t *block, const IRCustomBlock_t *earlier, const char *gsepFile)
{
    const double ref = IRPointingRefDate;
    if (gsepFile == nullptr) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "Overlapping custom pointing block found");
        EHReportTwoDatesMessage(QUOR_INFO, "Custom block with start time %s end time %s", ref + block->startTime,
                                ref + block->endTime);
    } else {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "Overlapping GSEP pointing block found");
        EHReportInFile(gsepFile);
        EHReportTwoDatesMessage(QUOR_INFO, "GSEP block with start time %s end time %s", ref + block->startTime,
                                ref + block->endTime);
    }
    EHReportTwoDatesMessage(QUOR_INFO, "overlaps with block start time %s end time %s", ref + earlier->startTime,
                            ref + earlier->endTime);
}

// 0 when some record is not later than the ones before it.
int EHSpanRecords(IRCustomBlock_t *block, const char *gsepFile)
{
    int inOrder = 1;
    for (int32_t r = 0; r < block->nrOfRecords; r++) {
        const IRCustomRecord_t *record = block->record[r];
        if (record->timeType != IR_TIME_PLAIN || record->timeEntry == nullptr) {
            // The time part is read right after this check, so event times must have been resolved
            // to plain ones before validation.
            EHReportInternalError(6007);
        }
        const double time = record->timeEntry->time;
        if (r == 0) {
            block->startTime = time;
            block->endTime = time;
        } else if (time > block->endTime) {
            block->endTime = time;
        } else {
            // The comparison is with the latest time so far, not with the previous record, and an
            // equal time fails too. For times 10, 30, 20, 25 both 20 and 25 are reported and the
            // end stays 30.
            EHReportRecordOutOfOrder(record->timeEntry, gsepFile);
            inOrder = 0;
        }
    }
    return inOrder;
}

}  // namespace

void EHValidateAttitudeBlock(IRCustomBlock_t *const *blocks, int32_t index, const char *gsepFile)
{
    IRCustomBlock_t *block = blocks[index];
    // Cleared first so that each early return leaves the block invalid.
    block->isValid = 0;
    if (block->nrOfRecords < 2) {
        EHReportTooFewRecords(gsepFile);
        return;
    }
    if (!EHSpanRecords(block, gsepFile)) {
        return;
    }
    // Set before the overlap search: an overlap is reported but the block stays valid, so later
    // blocks are still compared with it and it still counts for coverage.
    block->isValid = 1;
    // Searches back from the nearest earlier block and stops at the first overlap, giving at most
    // one overlap report per block.
    for (int32_t i = index - 1; i >= 0; i--) {
        if (blocks[i]->isValid && EHOverlaps(block, blocks[i])) {
            EHReportOverlap(block, blocks[i], gsepFile);
            return;
        }
    }
}

// One block must hold both times, its limits included. With blocks 0 to 100 and 100 to 200, a
// request from 50 to 150 is not covered, as the spans are not joined.
int EHIsCoveredByBlock(IRCustomBlock_t *const *blocks, int32_t nrOfBlocks, double start, double end)
{
    for (int32_t i = 0; i < nrOfBlocks; i++) {
        const IRCustomBlock_t *block = blocks[i];
        const int holdsStart = block->startTime <= start && start <= block->endTime;
        const int holdsEnd = block->startTime <= end && end <= block->endTime;
        if (block->isValid && holdsStart && holdsEnd) {
            return 1;
        }
    }
    return 0;
}

// The caller passes the same index back on each call; start is written only when a request is
// returned.
IRPointingDef_t *EHNextTimedStartRequest(int32_t *index, double *start)
{
    for (; *index < IRNrOfPointingRequests; (*index)++) {
        const IRTimelineEntry_t *entry = IRPointingRequest[*index];
        IRPointingDef_t *pointing = entry != nullptr ? entry->pointingDef : nullptr;
        if (pointing == nullptr || entry->requestType != IR_REQUEST_POINTING || pointing->isEndRequest ||
            !pointing->hasDuration) {
            continue;
        }
        if (entry->timeType == IR_TIME_PLAIN) {
            *start = entry->timeEntry->time;
        } else if (entry->timeType == IR_TIME_EVENT && entry->eventEntry->hasExecutionTime) {
            *start = entry->eventEntry->executionTime;
        } else {
            continue;
        }
        (*index)++;
        // The index already stands past this request, otherwise the next call would return it
        // again.
        return pointing;
    }
    return nullptr;
}

void EHReportRequestSpan(double start, double end)
{
    EHReportTwoDatesMessage(QUOR_INFO, "For request with start time %s end time %s", IRPointingRefDate + start,
                            IRPointingRefDate + end);
}
