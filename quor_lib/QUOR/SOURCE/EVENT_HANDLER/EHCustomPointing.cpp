// The custom attitude blocks: their event-based records resolved into times, the blocks
// validated, and every custom pointing request checked to lie in one valid block.
#include "EHAttitudeBlocks.h"
#include "EHErrorHandler.h"
#include "EHEventResolver.h"
#include "EHResolverSupport.h"
#include "EHStateHandler.h"
#include "PHParamTables.h"

namespace {

// Both results start at 0, so largest is never negative and smallest never positive, even without
// any shifted record. Deltas of 50 and 20 give 50 and 0; deltas of 50 and -30 give 50 and -30.
void EHGetRecordShiftRange(double *largest, double *smallest)
{
    *largest = 0.0;
    *smallest = 0.0;
    for (int32_t i = 0; i < IRNrOfCustomBlocks; i++) {
        for (int32_t r = 0; r < IRCustomBlock[i]->nrOfRecords; r++) {
            const IRCustomRecord_t *record = IRCustomBlock[i]->record[r];
            if (record->timeType != IR_TIME_EVENT || !record->eventEntry->hasDelta) {
                continue;
            }
            const double delta = record->eventEntry->delta;
            *largest = delta > *largest ? delta : *largest;
            *smallest = delta < *smallest ? delta : *smallest;
        }
    }
}

// Works on its own copy of the limits, so the fields set for one record never carry over to the
// next. The requested state comes from the label: EHGetEventState reports through isActive which
// of the event's two states it names.
void EHResolveCustomRecord(IRCustomRecord_t *record, const EHMatchRequest_t &limits)
{
    IREventEntry_t *event = record->eventEntry;
    int isActive = 0;
    EHStateItem_s *stateItem = EHGetEventState(event->eventLabel, nullptr, event->hasExpItem ? event->experiment : nullptr,
                                               event->hasExpItem ? event->item : nullptr, &isActive);
    // An unknown label leaves this record unresolved, but the caller's loop still goes on to the
    // others, so one pass reports them all.
    if (stateItem == nullptr) {
        EHReportUnknownState(event->eventLabel, EH_CONTEXT_CUSTOM);
        return;
    }
    EHMatchRequest_t request = limits;
    request.event = event;
    request.stateItem = stateItem;
    request.wanted = isActive;
    request.count = event->count;
    request.record = record;
    EHResolveToTimeEntries(&request);
}

// The index and start time are carried between the calls of EHNextTimedStartRequest, which moves
// through the requests. A request passes when its whole span, start to start plus duration, is
// covered; other pointing modes are skipped.
void EHCheckCustomRequests(void)
{
    int32_t index = 0;
    double start = 0.0;
    for (IRPointingDef_t *pointing = EHNextTimedStartRequest(&index, &start); pointing != nullptr;
         pointing = EHNextTimedStartRequest(&index, &start)) {
        const double end = start + pointing->duration;
        if (pointing->body.ptrRequest.pointingMode != PH_MODE_CUSTOM ||
            EHIsCoveredByBlock(IRCustomBlock, IRNrOfCustomBlocks, start, end)) {
            continue;
        }
        // Buffered rather than printed at once, so it belongs to the errors collected since
        // EHResetErrorBuffer.
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "Custom pointing request not covered in file");
        EHReportRequestSpan(start, end);
    }
}

}  // namespace

void EHResolveCustomPointing(void)
{
    if (!EHAnySourceIs(EH_SOURCE_INPUT_FILE)) {
        return;
    }
    double largest = 0.0;
    double smallest = 0.0;
    EHGetRecordShiftRange(&largest, &smallest);
    EHMatchRequest_t limits = {};
    limits.isPointing = 1;
    limits.entryIndex = -1;
    limits.windowStart = IRPointingRefDate + IRPointingStartTime;
    limits.windowEnd = IRPointingRefDate + IRPointingEndTime;
    // The limits apply to the event itself, before its delta is added, so the window is widened by
    // the extreme deltas. With a window of 1000 to 2000 and deltas of 50 and -30, the limits
    // become 950 and 2030: an event at 950 shifted by 50 still lands on 1000.
    limits.low = limits.windowStart - largest;
    limits.high = limits.windowEnd - smallest;
    if (!EHCheckResolverRange(limits.low, limits.high, "In resolving custom pointing record events")) {
        return;
    }
    // Added after the range check, so the margin widens the search without counting in the range
    // that was checked.
    limits.low -= EH_RESOLVE_MARGIN;
    limits.high += EH_RESOLVE_MARGIN;
    limits.minNr = 1;
    limits.maxNr = 1;
    limits.countGiven = 1;
    for (int32_t i = 0; i < IRNrOfCustomBlocks; i++) {
        for (int32_t r = 0; r < IRCustomBlock[i]->nrOfRecords; r++) {
            IRCustomRecord_t *record = IRCustomBlock[i]->record[r];
            if (record->timeType == IR_TIME_EVENT) {
                EHResolveCustomRecord(record, limits);
            }
        }
    }
}

void EHValidateCustomPointing(void)
{
    if (!EHAnySourceIs(EH_SOURCE_INPUT_FILE)) {
        return;
    }
    for (int32_t i = 0; i < IRNrOfCustomBlocks; i++) {
        EHValidateAttitudeBlock(IRCustomBlock, i, nullptr);
    }
    // Coverage is tested only if validating the blocks left the errors below the execution level;
    // otherwise requests would be compared with blocks already found wrong.
    if (EHBelowExecutionLevel()) {
        EHCheckCustomRequests();
    }
}

// Resolution must come before validation, because event-based records have no times until then.
// Validation is skipped once resolution has raised an error at the execution level.
int EHCheckCustomData(void)
{
    EHResetErrorBuffer();
    if (IRNrOfCustomBlocks > 0) {
        EHResolveCustomPointing();
    }
    if (EHBelowExecutionLevel()) {
        EHValidateCustomPointing();
    }
    return EHFinishResolution();
}

// Validates and checks coverage as EHCheckCustomData does, but resolves no event-based records
// first.
int EHCheckGSEPData(void)
{
    EHResetErrorBuffer();
    EHValidateCustomPointing();
    return EHFinishResolution();
}
