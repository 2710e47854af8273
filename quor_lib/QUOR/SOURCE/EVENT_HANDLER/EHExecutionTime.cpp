// The absolute time of a counted event reference, and the references resolved with it: the
// event-based time range of a payload operation request header and the flight-dynamics start
// and end events of the pointing input.
#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHEventResolver.h"
#include "EHResolverSupport.h"
#include "EHStateHandler.h"

namespace {

// An occurrence without a count does not match, whatever its count field holds.
int EHIsCountMatch(const EHEventItem_t *event, int count, int wanted)
{
    return event->hasCount && event->count == count && event->state == wanted;
}

// The indices point into EHInputEventList, and the first match in list order wins.
const EHEventItem_t *EHFindInList(const int *indices, int nrOfIndices, int count, int wanted)
{
    for (int i = 0; i < nrOfIndices; i++) {
        const EHEventItem_t *event = EHInputEventList[indices[i]];
        if (EHIsCountMatch(event, count, wanted)) {
            return event;
        }
    }
    return nullptr;
}

// With a single list the position is computed first and then verified against count and state. If
// that gives no match, or there are several lists, the lists are scanned one after the other; null
// means that no occurrence has this count in the wanted state.
const EHEventItem_t *EHFindCountedOccurrence(const EHStateItem_s *stateItem, int count, int wanted)
{
    const std::vector<EHOccurrenceList_t> lists = EHGetCountedLists(stateItem, count);
    if (lists.size() == 1) {
        const EHOccurrenceList_t &list = lists[0];
        const int position = EHGetCountPosition(stateItem, list.indices, list.nrOfIndices, count, wanted);
        if (position >= 0 && EHIsCountMatch(EHInputEventList[list.indices[position]], count, wanted)) {
            return EHInputEventList[list.indices[position]];
        }
    }
    for (const EHOccurrenceList_t &list : lists) {
        const EHEventItem_t *found = EHFindInList(list.indices, list.nrOfIndices, count, wanted);
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

// One flight-dynamics time of the pointing header, start or end.
struct EHFDTime_t {
    // Selects the wording of the errors and which of the two pointing limits is itself allowed.
    int isStart;
    // The pointers lead to the input reader's own variables, so resolving a time through this
    // struct changes the pointing input directly.
    int32_t *defined;
    int32_t *hasEvent;
    const char *eventLabel;
    int32_t *count;
    double *deltaTime;
    int32_t *isResolved;
    double *time;
};

// A time is known when it was given without an event or when its event has been resolved;
// otherwise the stored value must not be compared.
int EHIsFDTimeKnown(const EHFDTime_t &fdTime)
{
    return *fdTime.defined && (!*fdTime.hasEvent || *fdTime.isResolved);
}

// 0 after an Error, which ends the step.
int EHResolveFDTime(const EHFDTime_t &fdTime)
{
    // Nothing to do counts as success. Skipping a resolved time also keeps a second call from
    // computing it again.
    if (!*fdTime.defined || !*fdTime.hasEvent || *fdTime.isResolved) {
        return 1;
    }
    const char *which = fdTime.isStart ? "start" : "end";
    double time = 0.0;
    if (!EHGetCountedEventTime(fdTime.eventLabel, nullptr, nullptr, *fdTime.count, 1, *fdTime.deltaTime, &time)) {
        EHReportErrorString2(0, QUOR_ERROR, QUOR_TRACE_NONE, "Can not resolve ZEMBLA FD %s event %s", which,
                             fdTime.eventLabel);
        EHReportErrorInt(0, QUOR_INFO, QUOR_TRACE_NONE, "For event with count number %d", *fdTime.count);
        return 0;
    }
    *fdTime.isResolved = 1;
    *fdTime.time = time - IRPointingRefDate;
    // A start may not lie before the pointing start, an end not at it; a start not at the pointing
    // end, an end not after it.
    const int beforeStart = fdTime.isStart ? *fdTime.time < IRPointingStartTime : *fdTime.time <= IRPointingStartTime;
    // With a pointing range from 0 to 100, a start at 0 passes and one at 100 is refused, while an
    // end at 0 is refused and one at 100 passes.
    const int afterEnd = fdTime.isStart ? *fdTime.time >= IRPointingEndTime : *fdTime.time > IRPointingEndTime;
    if (beforeStart) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE, "ZEMBLA FD %s time before pointing start time", which);
    } else if (afterEnd) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE, "ZEMBLA FD %s time after pointing end time", which);
    }
    return !beforeStart && !afterEnd;
}

}  // namespace

// Adds the event's relative time and the optional delta to EHEventRefDate. On 0 the caller's time
// is not written, and no error is reported here, so callers add their own.
int EHGetCountedEventTime(const char *stateLabel, const char *experiment, const char *item, int count, int hasDelta,
                          double delta, double *time)
{
    if (EHGetNrOfEventDefs() == 0) {
        return 0;
    }
    int isActive = 0;
    // The label also says which state is meant: the active flag found here becomes the state that
    // the occurrence must have.
    const EHStateItem_s *stateItem = EHGetEventState(stateLabel, nullptr, experiment, item, &isActive);
    const EHEventItem_t *event = stateItem != nullptr ? EHFindCountedOccurrence(stateItem, count, isActive) : nullptr;
    if (event == nullptr) {
        return 0;
    }
    *time = EHEventRefDate + event->time + (hasDelta ? delta : 0.0);
    return 1;
}

// Answers a time only for a counted reference that has no execution time yet, and 0 for a null
// entry. The entry itself is not changed, so storing the time is up to the caller.
int EHGetExecutionTime(IREventEntry_t *eventEntry, double *time)
{
    if (eventEntry == nullptr || eventEntry->resolveType != IR_RESOLVE_COUNTED || eventEntry->hasExecutionTime) {
        return 0;
    }
    // Without an experiment and item pair, nulls are passed and the fields of the entry are not
    // read.
    return EHGetCountedEventTime(eventEntry->eventLabel, eventEntry->hasExpItem ? eventEntry->experiment : nullptr,
                                 eventEntry->hasExpItem ? eventEntry->item : nullptr, eventEntry->count,
                                 eventEntry->hasDelta, eventEntry->delta, time);
}

void EHResolveToAbsHeader(void)
{
    if (!IRHasRelativeTimeRange || !IRUseRelativeTimeRange) {
        return;
    }
    // Both ends are resolved into locals before a header value is written, so a failure of either
    // one leaves the header as it was.
    double start = 0.0;
    double end = 0.0;
    if (!EHGetCountedEventTime(IRStartEventLabel, nullptr, nullptr, IRStartEventCount, 1, IRStartEventDeltaTime,
                               &start)) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE, "Can not resolve POR HTR start event %s", IRStartEventLabel);
        EHReportErrorInt(0, QUOR_INFO, QUOR_TRACE_NONE, "For event with count number %d", IRStartEventCount);
        return;
    }
    if (!EHGetCountedEventTime(IREndEventLabel, nullptr, nullptr, IREndEventCount, 1, IREndEventDeltaTime, &end)) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE, "Can not resolve POR HTR end event %s", IREndEventLabel);
        EHReportErrorInt(0, QUOR_INFO, QUOR_TRACE_NONE, "For event with count number %d", IREndEventCount);
        return;
    }
    // The header keeps times relative to its reference date: an absolute start of 1000 with a
    // reference date of 900 is stored as 100.
    IRTimelineStartTime = start - IRTimelineRefDate;
    IRTimelineEndTime = end - IRTimelineRefDate;
    IRNoTimelineHeader = 0;
    // A pointing header of its own takes precedence; without one, the same absolute range is
    // stored against the pointing reference date.
    if (IRNoPointingHeader) {
        IRPointingStartTime = start - IRPointingRefDate;
        IRPointingEndTime = end - IRPointingRefDate;
        IRNoPointingHeader = 0;
    }
    // Clearing this makes a later call return at once; after a failure it stays set.
    IRUseRelativeTimeRange = 0;
}

// The limits tested are those of the pointing header, so when EHResolveToAbsHeader supplies them
// it has to run first.
void EHResolveZEMBLAFDEvents(void)
{
    const EHFDTime_t start = {1, &IRZEMBLAFDStartDefined, &IRZEMBLAFDStartHasEvent, IRZEMBLAFDStartEvent,
                              &IRZEMBLAFDStartCount, &IRZEMBLAFDStartDeltaTime, &IRZEMBLAFDStartIsResolved,
                              &IRZEMBLAFDStartTime};
    const EHFDTime_t end = {0, &IRZEMBLAFDEndDefined, &IRZEMBLAFDEndHasEvent, IRZEMBLAFDEndEvent,
                            &IRZEMBLAFDEndCount, &IRZEMBLAFDEndDeltaTime, &IRZEMBLAFDEndIsResolved,
                            &IRZEMBLAFDEndTime};
    // A failed start ends the step before the end event is tried.
    if (!EHResolveFDTime(start) || !EHResolveFDTime(end)) {
        return;
    }
    // Equal times are refused too: start 50 with end 50 is an error. The comparison waits until
    // both times are known, since an undefined one holds no usable value.
    if (EHIsFDTimeKnown(start) && EHIsFDTimeKnown(end) && IRZEMBLAFDStartTime >= IRZEMBLAFDEndTime) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "ZEMBLA FD start time after ZEMBLA FD end time");
    }
}
