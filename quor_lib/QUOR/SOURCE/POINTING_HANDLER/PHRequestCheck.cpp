// The check of a request read from a file against the last request kept from the same file:
// an END closes a START of its mode and experiment that has no duration yet; a START may not
// start with or inside the previous pointing. Event-timed requests are judged at the merge, only
// an event-timed END is paired here with the event-timed START before it.
#include "IRErrorHandler.h"
#include "PHRequestOrder.h"
#include "PointingHandler.h"

namespace {

int32_t PHCheckStart(const IRTimelineEntry_t* current, const IRTimelineEntry_t* previous)
{
    const double tc = PHRequestTime(current);
    const double tp = PHRequestTime(previous);
    if (tc - tp < PH_SAME_START_TOLERANCE && tp - tc < PH_SAME_START_TOLERANCE) {
        return PHRefuseSameStart(QUOR_TRACE_HIERARCHY, current, previous);
    }
    if (PHHasDuration(previous) && tp < tc && tc < tp + previous->pointingDef->duration - PH_SAME_START_TOLERANCE) {
        return PHRefuseStartInside(QUOR_TRACE_HIERARCHY, current, previous);
    }
    return 1;
}

// An END that closes the previous START gives it its duration and is not kept.
int32_t PHCheckEnd(const IRTimelineEntry_t* current, IRTimelineEntry_t* previous)
{
    const int32_t sameMode = previous->pointingDef->body.ptrRequest.pointingMode ==
                             current->pointingDef->body.ptrRequest.pointingMode;
    if (PHHasDuration(previous) && sameMode) {
        return PHRefuseExplicitEnd(QUOR_TRACE_HIERARCHY, previous, current);
    }
    if (!sameMode) {
        return PHRefuseEndOfOtherMode(QUOR_TRACE_HIERARCHY, previous, current);
    }
    if (!PHSameExperiment(current, previous)) {
        return PHRefuseEndExperiment(QUOR_TRACE_HIERARCHY, previous, current);
    }
    previous->pointingDef->hasDuration = 1;
    previous->pointingDef->duration = PHRequestTime(current) - PHRequestTime(previous);
    return 0;
}

}  // namespace

int32_t PHCheckRequest(IRTimelineEntry_t* current, IRTimelineEntry_t* previous)
{
    if (previous == nullptr) {
        if (!PHIsEventTimed(current) && PHIsEndRequest(current)) {
            return PHRefuseEndAtStart(QUOR_TRACE_HIERARCHY, current);
        }
        return 1;
    }
    if (PHIsEventTimed(current)) {
        if (PHCanPair(previous, current)) {
            PHPairRequests(previous, current);
        }
        return 1;
    }
    if (PHIsEventTimed(previous)) {
        return 1;
    }
    return PHIsEndRequest(current) ? PHCheckEnd(current, previous) : PHCheckStart(current, previous);
}
