#include "PHMergeTiming.h"

#include <cmath>

#include "ConfigReader.h"
#include "EHEventLists.h"
#include "IRRecordMemory.h"
#include "PHRequest.h"
#include "PointingHandler.h"

namespace {

// Starts within this of a range limit count as on it.
#define PH_RANGE_TOLERANCE 0.5
// Pointings closer than this need no slew.
#define PH_SLEW_GAP 0.001
// A pointing event's count number: the observation block times this, plus its index.
#define PH_EVENT_BLOCK 1000

int32_t PHIsTimedRequest(const IRTimelineEntry_t* entry)
{
    return entry != nullptr && entry->requestType == IR_REQUEST_POINTING && entry->pointingDef != nullptr &&
           entry->timeType == IR_TIME_PLAIN && entry->timeEntry != nullptr;
}

double PHStartOf(const IRTimelineEntry_t* entry)
{
    return entry->timeEntry->time;
}

void PHRemoveTimedRequests(int32_t first, int32_t last)
{
    for (int32_t k = first; k <= last; k++) {
        if (PHIsTimedRequest(IRPointingRequest[k])) {
            IRCleanupEntry(IRPointingRequest[k]);
            IRPointingRequest[k] = nullptr;
        }
    }
}

// The last request that starts before the range is cut to start on it, unless a later request
// (or its own end) covers the start; then it goes with every request before it.
void PHClipStart(double start)
{
    int32_t last = -1;
    int32_t covered = 0;
    for (int32_t k = 0; k < IRNrOfPointingRequests; k++) {
        const IRTimelineEntry_t* entry = IRPointingRequest[k];
        if (!PHIsTimedRequest(entry)) {
            continue;
        }
        const double time = PHStartOf(entry);
        if (time < start - PH_RANGE_TOLERANCE) {
            last = k;
            covered = 0;
        } else if (time <= start + PH_RANGE_TOLERANCE) {
            covered = 1;
        }
        if (entry->pointingDef->hasDuration && time + entry->pointingDef->duration <= start + PH_RANGE_TOLERANCE) {
            covered = 1;
        }
    }
    if (last < 0) {
        return;
    }
    if (covered) {
        PHRemoveTimedRequests(0, last);
        return;
    }
    IRTimelineEntry_t* cut = IRPointingRequest[last];
    if (cut->pointingDef->hasDuration) {
        cut->pointingDef->duration -= start - PHStartOf(cut);
    }
    cut->timeEntry->time = start;
    PHRemoveTimedRequests(0, last - 1);
}

// The first request that starts at the end goes with every later one; the first that reaches
// past the end is cut to end on it, and every later one goes.
void PHClipEnd(double end)
{
    for (int32_t k = 0; k < IRNrOfPointingRequests; k++) {
        IRTimelineEntry_t* entry = IRPointingRequest[k];
        if (!PHIsTimedRequest(entry)) {
            continue;
        }
        const double time = PHStartOf(entry);
        if (time >= end - PH_RANGE_TOLERANCE) {
            PHRemoveTimedRequests(k, IRNrOfPointingRequests - 1);
            return;
        }
        IRPointingDef_t* pointing = entry->pointingDef;
        if (pointing->hasDuration && time + pointing->duration > end + PH_RANGE_TOLERANCE) {
            pointing->duration = end - time;
            PHRemoveTimedRequests(k + 1, IRNrOfPointingRequests - 1);
            return;
        }
    }
}

// block × 1000 + index: a request of the observation of the current block counts on, any other
// starts a block of its own.
int32_t PHNextEventCount(const IRPTRRequest_t* request, int32_t* block, int32_t* index)
{
    if (request->observationDefined && request->observation == *block) {
        (*index)++;
    } else {
        *block = request->observationDefined ? request->observation : *block + 1;
        *index = 1;
    }
    return *block * PH_EVENT_BLOCK + *index;
}

// A request without duration lasts until the next one of the list, when that has a plain time.
double PHEventDuration(int32_t k)
{
    const IRPointingDef_t* pointing = IRPointingRequest[k]->pointingDef;
    if (pointing->hasDuration) {
        return pointing->duration;
    }
    if (k + 1 < IRNrOfPointingRequests && PHIsTimedRequest(IRPointingRequest[k + 1])) {
        return PHStartOf(IRPointingRequest[k + 1]) - PHStartOf(IRPointingRequest[k]);
    }
    return 0.0;
}

void PHSetTiming(const IRTimelineEntry_t* entry)
{
    const IRPointingDef_t* pointing = entry->pointingDef;
    IRPTRRequest_t* request = &entry->pointingDef->body.ptrRequest;
    request->absStart = PHStartOf(entry) + IRPointingRefDate;
    request->hasDuration = pointing->hasDuration;
    if (pointing->hasDuration) {
        request->duration = pointing->duration;
        request->absEnd = request->absStart + pointing->duration;
    }
}

}  // namespace

void PHClipToPointingRange(void)
{
    PHClipStart(IRPointingStartTime);
    PHClipEnd(IRPointingEndTime);
}

void PHCompactPointingRequests(void)
{
    int32_t kept = 0;
    for (int32_t k = 0; k < IRNrOfPointingRequests; k++) {
        if (IRPointingRequest[k] != nullptr) {
            IRPointingRequest[kept++] = IRPointingRequest[k];
        }
    }
    IRNrOfPointingRequests = kept;
}

void PHBuildTimingList(void)
{
    IRFreeBlock(&IRPTRRequest);
    IRNrOfPTRRequests = 0;
    EHResetPTREvents();
    int32_t block = 0;
    int32_t index = 0;
    for (int32_t k = 0; k < IRNrOfPointingRequests; k++) {
        const IRTimelineEntry_t* entry = IRPointingRequest[k];
        if (!PHIsTimedRequest(entry)) {
            continue;
        }
        PHSetTiming(entry);
        IRPTRRequest_t* request = &entry->pointingDef->body.ptrRequest;
        IRAppendToList(&IRPTRRequest, &IRNrOfPTRRequests, request);
        if (CRComputePointingEvents) {
            const int32_t count = PHNextEventCount(request, &block, &index);
            EHAddPTREvent(count, IRGetPointingRefDate() + PHStartOf(entry), PHEventDuration(k));
        }
    }
}

// Consecutive timing records (not list slots, which may hold event-timed or other entries):
// a pointing with a duration that ends apart from the next start makes a slew.
void PHBuildSlews(void)
{
    IRFreeBlock(&IRPTRSlews);
    IRNrOfPTRSlews = 0;
    if (!PHSettingOn(USE_RUFF_PTR_FORMAT)) {
        return;
    }
    for (int32_t i = 0; i + 1 < IRNrOfPTRRequests; i++) {
        const IRPTRRequest_t* earlier = IRPTRRequest[i];
        const IRPTRRequest_t* later = IRPTRRequest[i + 1];
        if (!earlier->hasDuration || std::fabs(earlier->absEnd - later->absStart) <= PH_SLEW_GAP) {
            continue;
        }
        IRPTRSlews = static_cast<IRPTRSlew_t*>(
            IRReallocateMemory(IRPTRSlews, IRNrOfPTRSlews, sizeof(IRPTRSlew_t), __FILE__, __LINE__));
        IRPTRSlew_t* slew = &IRPTRSlews[IRNrOfPTRSlews++];
        slew->prevEnd = earlier->absEnd;
        slew->nextStart = later->absStart;
        slew->slewType = earlier->slewEstimator;
    }
}
