// The closest-event pass: absolute times re-expressed as counted references to the nearest
// occurrence of the configured resolve-to event (entries, pointing requests, custom attitude
// records or the timeline's time range), and the time range by events built on it.
#include <cmath>
#include <vector>

#include "ConfigReader.h"
#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHEventResolver.h"
#include "EHResolverSupport.h"
#include "EHStateHandler.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {

// A counted reference: POR label, count and delta (UTC).
struct EHClosestReference_t {
    // Borrowed text, from an event definition or from the time part being replaced, so it must be
    // copied before that time part is freed.
    const char *label;
    int count;
    // Signed distance from the occurrence to the date, positive when the date is the later one.
    double delta;
};

void EHReportResolveToEvent(void)
{
    EHReportErrorString(0, QUOR_INFO, QUOR_TRACE_NONE, "When resolving events to external event %s",
                        CRResolveToEventLabel);
}

// The state of the configured label: of a state label, or of an event name through its POR
// labels (then occurrences of either value count: *anyValue 1).
const EHStateItem_s *EHGetResolveToState(int *isActive, int *anyValue)
{
    *anyValue = 0;
    // The configured label is tried as a state label first; only when that fails is it looked up
    // as an event name.
    const EHStateItem_s *stateItem = EHGetEventState(CRResolveToEventLabel, nullptr, "", "", isActive);
    const EHEventDef_t *definition = stateItem == nullptr ? EHGetEventDefByLabel(CRResolveToEventLabel) : nullptr;
    if (definition != nullptr) {
        *anyValue = 1;
        // Either POR label leads to the state item, so the inactive one serves when the active one
        // is empty.
        const char *porLabel = definition->porActiveLabel[0] != '\0' ? definition->porActiveLabel
                                                                     : definition->porInactiveLabel;
        stateItem = EHGetEventState(porLabel, nullptr, "", "", isActive);
    }
    if (stateItem == nullptr) {
        EHReportInternalError(6005);
    }
    return stateItem;
}

// The timed occurrences to refer to; 0 after an Error.
int EHCollectReferences(std::vector<const EHEventItem_t *> *references)
{
    int isActive = 0;
    int anyValue = 0;
    const EHStateItem_s *stateItem = EHGetResolveToState(&isActive, &anyValue);
    // A group parent contributes the occurrence lists of its group; any other state gives a single
    // list made of its own indices.
    const std::vector<EHOccurrenceList_t> lists = EHIsGroupParent(stateItem->eventDef)
                                                      ? EHGetGroupLists(stateItem)
                                                      : std::vector<EHOccurrenceList_t>{{stateItem, stateItem->eventIndices,
                                                                                         stateItem->nrOfEventIndices}};
    for (const EHOccurrenceList_t &list : lists) {
        for (int i = 0; i < list.nrOfIndices; i++) {
            const EHEventItem_t *event = EHInputEventList[list.indices[i]];
            // Untimed occurrences cannot be measured against a date. Those of the other state
            // value are dropped too, unless an event name was configured.
            if (!event->isTimed || (!anyValue && event->state != isActive)) {
                continue;
            }
            // A reference is written as label and count, so a single usable occurrence without a
            // count fails the whole collection.
            if (!event->hasCount) {
                EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "No event count defined for input event(s)");
                EHReportResolveToEvent();
                return 0;
            }
            references->push_back(event);
        }
    }
    // Success therefore guarantees at least one reference, which EHGetClosest relies on when it
    // starts from the first element.
    if (references->empty()) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "No valid input events found");
        EHReportResolveToEvent();
        return 0;
    }
    return 1;
}

// With occurrences at 10 and 20 after EHEventRefDate, a date at 13 gives the first with delta 3
// and a date at 18 the second with delta -2. The list must not be empty.
EHClosestReference_t EHGetClosest(const std::vector<const EHEventItem_t *> &references, double date)
{
    const EHEventItem_t *closest = references[0];
    for (const EHEventItem_t *event : references) {
        // The strict comparison keeps the occurrence listed first on a tie, such as a date at 15
        // between 10 and 20.
        if (std::fabs(date - (EHEventRefDate + event->time)) < std::fabs(date - (EHEventRefDate + closest->time))) {
            closest = event;
        }
    }
    // The label follows the state of the chosen occurrence itself, since the references may mix
    // both values when an event name was configured.
    const EHEventDef_t *definition = closest->stateItem->eventDef;
    return {closest->state ? definition->porActiveLabel : definition->porInactiveLabel, closest->count,
            date - (EHEventRefDate + closest->time)};
}

// A new event part holding a counted UTC reference and the time it stands for.
IREventEntry_t *EHNewCountedReference(const EHClosestReference_t &reference, int resolve, double executionTime)
{
    IREventEntry_t *event = IRNewRecord<IREventEntry_t>();
    QUORStringCopy(event->eventLabel, sizeof(event->eventLabel), reference.label);
    event->timeRef = IR_TIME_REF_UTC;
    event->resolveType = IR_RESOLVE_COUNTED;
    event->count = reference.count;
    event->resolve = resolve;
    // A date exactly on the occurrence gives a reference without a delta.
    event->hasDelta = reference.delta != 0.0;
    event->delta = reference.delta;
    // Keeps the resolved time available after the plain time part is gone;
    // EHNextTimedStartRequest, for one, passes over event requests without it.
    event->hasExecutionTime = 1;
    event->executionTime = executionTime;
    return event;
}

// The POR label of an engine label that has one, else the label.
const char *EHGetPORLabel(const char *label)
{
    int isActive = 0;
    const EHEventDef_t *definition = EHGetEventDefByState(label, nullptr, &isActive, nullptr);
    if (definition == nullptr) {
        return label;
    }
    const char *engineLabel = isActive ? definition->activeLabel : definition->inactiveLabel;
    const char *porLabel = isActive ? definition->porActiveLabel : definition->porInactiveLabel;
    // Only a label that matches the engine label is translated; one that is already a POR label,
    // or whose POR label is empty, is returned unchanged.
    return QUORCompareLabels(label, engineLabel) && porLabel[0] != '\0' ? porLabel : label;
}

// The event part of a resolved time: the reference it came from when it asked to be kept
// (RESOLVE ORIGINAL), else the closest occurrence with the time's execution window.
IREventEntry_t *EHReferenceOfTime(const std::vector<const EHEventItem_t *> &references, const IRTimeEntry_t *timePart,
                                  double refDate)
{
    // The time part must still hold the reference it was resolved from; the nearest occurrence is
    // not searched here, so label, count and delta stay those of the input.
    if (timePart->hasEventRef && timePart->eventResolve == IR_RESOLVE_ORIGINAL) {
        const EHClosestReference_t original = {EHGetPORLabel(timePart->eventLabel), timePart->eventCount,
                                               timePart->hasEventDelta ? timePart->eventDelta : 0.0};
        return EHNewCountedReference(original, IR_RESOLVE_ORIGINAL, timePart->time);
    }
    IREventEntry_t *event =
        EHNewCountedReference(EHGetClosest(references, refDate + timePart->time), IR_RESOLVE_EXTERNAL, timePart->time);
    event->hasWindow = timePart->hasWindow;
    event->earliestDelta = timePart->earliestDelta;
    event->latestDelta = timePart->latestDelta;
    return event;
}

// The reference date must be the one the list's times are relative to, as it turns them into the
// absolute dates that are compared with the occurrences.
void EHEntriesToEvents(const std::vector<const EHEventItem_t *> &references, IRTimelineEntry_t **list,
                       int32_t nrOfEntries, double refDate)
{
    for (int32_t i = 0; i < nrOfEntries; i++) {
        IRTimelineEntry_t *entry = list[i];
        // Entries that already have an event time keep their reference, so a second run over the
        // list changes nothing.
        if (entry == nullptr || entry->timeType != IR_TIME_PLAIN) {
            continue;
        }
        entry->eventEntry = EHReferenceOfTime(references, entry->timeEntry, refDate);
        // Freed only after the event part is built, because that step reads the time, the window
        // and possibly the label from it.
        IRFreeBlock(&entry->timeEntry);
        entry->timeType = IR_TIME_EVENT;
    }
}

// Unlike timeline entries, custom records get the closest occurrence even when their time asked
// for its original reference.
void EHRecordsToEvents(const std::vector<const EHEventItem_t *> &references)
{
    for (int32_t i = 0; i < IRNrOfCustomBlocks; i++) {
        for (int32_t r = 0; r < IRCustomBlock[i]->nrOfRecords; r++) {
            IRCustomRecord_t *record = IRCustomBlock[i]->record[r];
            if (record->timeType != IR_TIME_PLAIN) {
                continue;
            }
            const IRTimeEntry_t *timePart = record->timeEntry;
            IREventEntry_t *event = EHNewCountedReference(
                EHGetClosest(references, IRPointingRefDate + timePart->time), IR_RESOLVE_EXTERNAL, timePart->time);
            event->hasWindow = timePart->hasWindow;
            event->earliestDelta = timePart->earliestDelta;
            event->latestDelta = timePart->latestDelta;
            record->eventEntry = event;
            // The time part is read up to the window copy above, so it can be released only here.
            IRFreeBlock(&record->timeEntry);
            record->timeType = IR_TIME_EVENT;
        }
    }
}

// Fills the four header fields of one end of the time range; the label buffer must hold
// IR_LABEL_LENGTH characters.
void EHSetHeaderEvent(const EHClosestReference_t &reference, char *label, int32_t *count, double *delta,
                      int32_t *timeRef)
{
    QUORStringCopy(label, IR_LABEL_LENGTH, reference.label);
    *count = reference.count;
    *delta = reference.delta;
    *timeRef = IR_TIME_REF_UTC;
}

// Every timeline entry is a counted event reference other than a pointing request or an include.
int EHHasOnlyCountedEntries(void)
{
    // Null slots are ignored, so a timeline without entries passes.
    for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
        const IRTimelineEntry_t *entry = IRTimelineEntry[i];
        if (entry == nullptr) {
            continue;
        }
        // The time type is tested first because the event part is read only for entries of event
        // type.
        if (entry->timeType != IR_TIME_EVENT || entry->eventEntry->resolveType != IR_RESOLVE_COUNTED ||
            entry->requestType == IR_REQUEST_POINTING || entry->requestType == IR_REQUEST_INCLUDE) {
            return 0;
        }
    }
    return 1;
}

void EHPublishNow(int reportOnly)
{
    if (reportOnly) {
        EHPublishErrorBuffer(static_cast<int32_t>(EHReportingLevel), QUOR_TRACE_NONE);
    }
}

}  // namespace

// Converts one target per call: the header range if headerOnly is set, else the custom records if
// customOnly is set, else the timeline entries and pointing requests. Returns 0 after reporting an
// error.
int EHResolveToClosestEvent(int headerOnly, int customOnly)
{
    if (!CRResolveToEventDefined) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "No event defined for resolving entries");
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "Resolve_to_event shall be defined in CFG");
        return 0;
    }
    // Collected before anything is converted, so a failure leaves the times and the header as they
    // were.
    std::vector<const EHEventItem_t *> references;
    if (!EHCollectReferences(&references)) {
        return 0;
    }
    if (headerOnly) {
        // Each end of the range finds its own closest occurrence. With occurrences at 10 and 100,
        // a range from 12 to 95 starts at the first plus 2 and ends at the second minus 5.
        EHSetHeaderEvent(EHGetClosest(references, IRTimelineRefDate + IRTimelineStartTime), IRStartEventLabel,
                         &IRStartEventCount, &IRStartEventDeltaTime, &IRStartEventTimeRef);
        EHSetHeaderEvent(EHGetClosest(references, IRTimelineRefDate + IRTimelineEndTime), IREndEventLabel,
                         &IREndEventCount, &IREndEventDeltaTime, &IREndEventTimeRef);
    } else if (customOnly) {
        EHRecordsToEvents(references);
    } else {
        // The two lists count their times from different reference dates, hence the separate
        // calls.
        EHEntriesToEvents(references, IRTimelineEntry, IRNrOfTimelineEntries, IRTimelineRefDate);
        EHEntriesToEvents(references, IRPointingRequest, IRNrOfPointingRequests, IRPointingRefDate);
    }
    return 1;
}

// Does nothing unless the POR_HEADER_USE_HTR setting is on. With reportOnly the messages are
// published here instead of being left in the buffer for the caller.
void EHResolveToRelHeader(int reportOnly)
{
    if (!CRGetQUORBooleanSetting(POR_HEADER_USE_HTR)) {
        return;
    }
    // A range already given by events is used as it stands, without looking for the closest
    // occurrences.
    if (IRHasRelativeTimeRange) {
        IRUseRelativeTimeRange = 1;
        return;
    }
    // Emptied first so that the publishing below covers the messages of this pass.
    if (reportOnly) {
        EHResetErrorBuffer();
    }
    if (!EHHasOnlyCountedEntries()) {
        // Without this setting an unsuitable timeline just keeps its header, with no message.
        if (CRGetQUORBooleanSetting(REPORT_NO_HTR_ERROR)) {
            EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "Could not resolve POR HTR header");
            EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "Timeline contains unsupported entries");
            EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "Only simple counted event entries allowed");
            EHPublishNow(reportOnly);
        }
        return;
    }
    const int resolved = EHResolveToClosestEvent(1, 0);
    // Published before the result is looked at, so the errors of a failed resolution come out as
    // well.
    EHPublishNow(reportOnly);
    if (resolved) {
        IRHasRelativeTimeRange = 1;
        // A report-only run records that the event range exists but leaves the choice to use it
        // unchanged.
        IRUseRelativeTimeRange = reportOnly ? IRUseRelativeTimeRange : 1;
    }
}
