// The merge of the pointing request list once it is sorted by time: event-timed START and END
// neighbours are paired, then a walk over the plain-time requests closes STARTs by their ENDs,
// merges repeated identical requests into the pointing they repeat and refuses requests that
// start with or inside another pointing. The rest of the merge (clipping, timing records,
// pointing events and slews) follows in PHMergeTiming.
#include <algorithm>

#include "IRErrorHandler.h"
#include "IRRecordMemory.h"
#include "PHMergeTiming.h"
#include "PHRequestOrder.h"
#include "PointingHandler.h"

// START requests merged into the current pointing that still wait for their END, and whether
// the current pointing's duration is only provisional.
int32_t PHNrOfStartRequests = 0;
int32_t PHMayHaveNoDuration = 0;

namespace {

void PHRemoveRequest(int32_t index)
{
    IRCleanupEntry(IRPointingRequest[index]);
    IRPointingRequest[index] = nullptr;
}

int32_t PHIsMergedKind(const IRTimelineEntry_t* entry)
{
    return entry != nullptr && entry->requestType == IR_REQUEST_POINTING && entry->pointingDef != nullptr;
}

void PHPairNeighbours(void)
{
    for (int32_t k = 0; k + 1 < IRNrOfPointingRequests; k++) {
        IRTimelineEntry_t* start = IRPointingRequest[k];
        IRTimelineEntry_t* end = IRPointingRequest[k + 1];
        if (PHIsMergedKind(start) && PHIsMergedKind(end) && PHCanPair(start, end)) {
            PHPairRequests(start, end);
        }
    }
}

void PHSetDuration(IRTimelineEntry_t* entry, double duration)
{
    entry->pointingDef->hasDuration = 1;
    entry->pointingDef->duration = duration;
}

// The current request joins the previous pointing: an experiment they disagree on is dropped,
// the MTL commands add up.
void PHMergeInto(IRTimelineEntry_t* previous, const IRTimelineEntry_t* current)
{
    IRPointingDef_t* pointing = previous->pointingDef;
    if (pointing->hasExperiment && !PHSameExperiment(current, previous)) {
        IRFreeBlock(&pointing->experiment);
        pointing->hasExperiment = 0;
    }
    const IRPTRRequest_t* from = &current->pointingDef->body.ptrRequest;
    IRPTRRequest_t* into = &pointing->body.ptrRequest;
    if (from->nrOfMTLCommandsDefined) {
        into->nrOfMTLCommands = into->nrOfMTLCommandsDefined ? into->nrOfMTLCommands + from->nrOfMTLCommands
                                                             : from->nrOfMTLCommands;
        into->nrOfMTLCommandsDefined = 1;
    }
}

// An END of the previous pointing. Answers 1 when it was taken, 0 when it is refused.
int32_t PHMergeEnd(IRTimelineEntry_t* current, IRTimelineEntry_t* previous)
{
    if (!PHSameRequests(current, previous)) {
        return PHRefuseEndOfOtherMode(QUOR_TRACE_NONE, previous, current);
    }
    if (PHHasDuration(previous) && PHNrOfStartRequests == 0) {
        return PHRefuseExplicitEnd(QUOR_TRACE_NONE, previous, current);
    }
    if (previous->pointingDef->hasExperiment && !PHSameExperiment(current, previous)) {
        return PHRefuseEndExperiment(QUOR_TRACE_NONE, previous, current);
    }
    const double tc = PHRequestTime(current);
    const double tp = PHRequestTime(previous);
    PHNrOfStartRequests--;
    if (!PHHasDuration(previous)) {
        PHSetDuration(previous, tc - tp);
        PHMayHaveNoDuration = PHNrOfStartRequests != 0;
        return 1;
    }
    if (tp + previous->pointingDef->duration < tc) {
        PHSetDuration(previous, tc - tp);
    }
    if (PHNrOfStartRequests == 0) {
        PHMayHaveNoDuration = 0;
    }
    return 1;
}

// A START merged into a previous pointing without duration.
void PHMergeIntoOpenPointing(IRTimelineEntry_t* current, IRTimelineEntry_t* previous, int32_t near)
{
    PHMergeInto(previous, current);
    if (!PHHasDuration(current)) {
        PHNrOfStartRequests++;
        return;
    }
    const double offset = near ? 0.0 : PHRequestTime(current) - PHRequestTime(previous);
    PHSetDuration(previous, offset + current->pointingDef->duration);
    PHMayHaveNoDuration = 1;
}

// A START merged into a previous pointing with a duration, whose window it starts in.
void PHMergeIntoWindow(IRTimelineEntry_t* current, IRTimelineEntry_t* previous, int32_t near)
{
    PHMergeInto(previous, current);
    if (!PHHasDuration(current)) {
        PHNrOfStartRequests++;
        PHMayHaveNoDuration = 1;
        return;
    }
    const double offset = near ? 0.0 : PHRequestTime(current) - PHRequestTime(previous);
    PHSetDuration(previous, std::max(previous->pointingDef->duration, offset + current->pointingDef->duration));
}

void PHStartPointing(IRTimelineEntry_t** previous, IRTimelineEntry_t* current)
{
    *previous = current;
    PHNrOfStartRequests = PHHasDuration(current) ? 0 : 1;
}

// A START after the previous pointing. Answers 1 when it was taken (merged, or the new
// previous pointing), 0 when it is refused.
int32_t PHMergeStart(IRTimelineEntry_t* current, IRTimelineEntry_t** previousPointing, int32_t* merged)
{
    IRTimelineEntry_t* previous = *previousPointing;
    const double tc = PHRequestTime(current);
    const double tp = PHRequestTime(previous);
    const int32_t near = tc - tp < PH_SAME_START_TOLERANCE && tp - tc < PH_SAME_START_TOLERANCE;
    const int32_t same = PHSameRequests(current, previous);
    *merged = 1;
    if (near && !same) {
        return PHRefuseSameStart(QUOR_TRACE_NONE, current, previous);
    }
    if (!PHHasDuration(previous)) {
        if (same) {
            PHMergeIntoOpenPointing(current, previous, near);
            return 1;
        }
    } else if (near || (tp < tc && tc < tp + previous->pointingDef->duration - PH_SAME_START_TOLERANCE)) {
        if (!same) {
            return PHRefuseStartInside(QUOR_TRACE_NONE, current, previous);
        }
        PHMergeIntoWindow(current, previous, near);
        return 1;
    } else if (PHMayHaveNoDuration) {
        previous->pointingDef->hasDuration = 0;
        PHMayHaveNoDuration = 0;
        if (same) {
            PHMergeInto(previous, current);
            PHNrOfStartRequests += PHHasDuration(current) ? 0 : 1;
            return 1;
        }
    }
    *merged = 0;
    PHStartPointing(previousPointing, current);
    return 1;
}

// Walks the plain-time requests in list order; refused and merged requests are removed.
void PHWalkRequests(void)
{
    IRTimelineEntry_t* previous = nullptr;
    for (int32_t k = 0; k < IRNrOfPointingRequests; k++) {
        IRTimelineEntry_t* current = IRPointingRequest[k];
        if (!PHIsMergedKind(current) || current->timeType != IR_TIME_PLAIN) {
            continue;
        }
        if (previous == nullptr) {
            if (PHIsEndRequest(current)) {
                PHRefuseEndAtStart(QUOR_TRACE_NONE, current);
                PHRemoveRequest(k);
            } else {
                PHStartPointing(&previous, current);
            }
            continue;
        }
        int32_t merged = 1;
        if (PHIsEndRequest(current)) {
            PHMergeEnd(current, previous);
        } else {
            PHMergeStart(current, &previous, &merged);
        }
        if (merged) {
            PHRemoveRequest(k);
        }
    }
    if (PHMayHaveNoDuration && previous != nullptr) {
        previous->pointingDef->hasDuration = 0;
    }
}

}  // namespace

void PHMergePointingRequests(int32_t checkAllMerged)
{
    PHNrOfStartRequests = 0;
    PHMayHaveNoDuration = 0;
    PHPairNeighbours();
    PHWalkRequests();
    PHClipToPointingRange();
    PHCompactPointingRequests();
    PHBuildTimingList();
    if (checkAllMerged && IRNrOfPTRRequests < IRNrOfPointingRequests) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Some pointing requests could not be handled");
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "These requests were either invalid or their");
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "timing was based on any unresolved events or");
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "unparsed include file entries have been found");
    }
    PHBuildSlews();
}
