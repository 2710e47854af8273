// The inertialise events of tracking requests: a request that asks to be inertialised at an
// event gets the time of the configured event of its target object that falls in its block,
// within the configured tolerance.
#include "ConfigReader.h"
#include "EHErrorHandler.h"
#include "EHResolverSupport.h"
#include "EventHandler.h"
#include "PHParamTables.h"

namespace {

// The track target that names an object.
constexpr int32_t EH_TRACK_OBJECT = 2;

void EHReportCouldNotResolve(void)
{
    EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "Could not resolve inertialise event");
}

// The absolute end of the block of the request at a list index.
double EHGetBlockEnd(int32_t index)
{
    const IRPTRRequest_t *request = &IRPointingRequest[index]->pointingDef->body.ptrRequest;
    if (request->hasDuration) {
        return request->absEnd;
    }
    for (int32_t i = index + 1; i < IRNrOfPointingRequests; i++) {
        const IRTimelineEntry_t *next = IRPointingRequest[i];
        if (next != nullptr && next->pointingDef != nullptr) {
            return next->pointingDef->body.ptrRequest.absStart;
        }
    }
    return IRPointingRefDate + IRPointingEndTime;
}

// The event definition of the request's object with timed input events; null after an Error.
const CRInertialiseEventDef_t *EHGetObjectEvent(const IRPTRRequest_t *request, int *firstTimed)
{
    if (request->pointingMode != PH_MODE_TRACK || request->trackTarget != EH_TRACK_OBJECT) {
        EHReportCouldNotResolve();
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "PTR request not a track object pointing");
        return nullptr;
    }
    const CRInertialiseEventDef_t *definition = ConfigReaderGetObjectEventDef(request->trackObject);
    const EHStateItem_s *stateItem = definition != nullptr ? definition->eventState : nullptr;
    if (stateItem == nullptr) {
        EHReportCouldNotResolve();
        EHReportErrorString(0, QUOR_INFO, QUOR_TRACE_NONE, "Object %s event data not configured", request->trackObject);
        return nullptr;
    }
    *firstTimed = 0;
    while (*firstTimed < stateItem->nrOfEventIndices && !EHInputEventList[stateItem->eventIndices[*firstTimed]]->isTimed) {
        (*firstTimed)++;
    }
    const char *missing = stateItem->nrOfEventIndices == 0             ? "No %s events for object %s are loaded"
                          : *firstTimed == stateItem->nrOfEventIndices ? "No time-based %s events for object %s found"
                                                                       : nullptr;
    if (missing != nullptr) {
        EHReportCouldNotResolve();
        EHReportErrorString2(0, QUOR_INFO, QUOR_TRACE_NONE, missing, definition->event, request->trackObject);
        return nullptr;
    }
    return definition;
}

// Binary search of the timed events for one whose time plus the offset falls in the block,
// within the tolerance; 0 when none does.
int EHFindInertialiseTime(const CRInertialiseEventDef_t *definition, int firstTimed, double offset, double start,
                          double end, double *time)
{
    const EHStateItem_s *stateItem = definition->eventState;
    const double tolerance = definition->timeMargin;
    int low = firstTimed;
    int high = stateItem->nrOfEventIndices - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const double candidate = EHEventRefDate + EHInputEventList[stateItem->eventIndices[middle]]->time + offset;
        if (candidate > end + tolerance) {
            high = middle - 1;
        } else if (candidate < start - tolerance) {
            low = middle + 1;
        } else {
            *time = candidate;
            return 1;
        }
    }
    return 0;
}

void EHResolveInertialiseRequest(int32_t index)
{
    IRPTRRequest_t *request = &IRPointingRequest[index]->pointingDef->body.ptrRequest;
    int firstTimed = 0;
    const CRInertialiseEventDef_t *definition = EHGetObjectEvent(request, &firstTimed);
    if (definition == nullptr) {
        return;
    }
    const double start = request->absStart;
    double time = 0.0;
    if (!EHFindInertialiseTime(definition, firstTimed, request->inertialiseOffset, start, EHGetBlockEnd(index), &time)) {
        EHReportCouldNotResolve();
        EHReportErrorString2(0, QUOR_INFO, QUOR_TRACE_NONE, "No valid %s event for object %s found", definition->event,
                             request->trackObject);
        EHReportDateMessage(QUOR_INFO, "For pointing block starting at %s", start);
        return;
    }
    request->inertialiseResolved = 1;
    request->inertialiseTime = time - start;
}

}  // namespace

void EHResolveInertialiseEvents(void)
{
    for (int32_t i = 0; i < IRNrOfPointingRequests; i++) {
        const IRTimelineEntry_t *entry = IRPointingRequest[i];
        if (entry != nullptr && entry->pointingDef != nullptr &&
            entry->pointingDef->body.ptrRequest.inertialiseOffsetDefined) {
            EHResolveInertialiseRequest(i);
        }
    }
}
