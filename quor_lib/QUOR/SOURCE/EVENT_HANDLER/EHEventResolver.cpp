// The event resolution as a whole (EHResolveEvents) and the resolution of the timeline and
// pointing lists entry by entry.
#include "EHEventResolver.h"

#include "ConfigReader.h"
#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHEventLists.h"
#include "EHResolverSupport.h"
#include "EHStateHandler.h"
#include "QUORStringUtils.h"

namespace {

// The reference date, window and entries of one list.
struct EHList_t {
    int isPointing;
    double refDate;
    double startTime;
    double endTime;
};

EHList_t EHGetList(int isPointing)
{
    if (isPointing) {
        return {1, IRPointingRefDate, IRPointingStartTime, IRPointingEndTime};
    }
    return {0, IRTimelineRefDate, IRTimelineStartTime, IRTimelineEndTime};
}

int32_t EHNrOfEntries(int isPointing)
{
    return isPointing ? IRNrOfPointingRequests : IRNrOfTimelineEntries;
}

IRTimelineEntry_t *EHEntryAt(int isPointing, int32_t index)
{
    return isPointing ? IRPointingRequest[index] : IRTimelineEntry[index];
}

const char *EHResolvingInfo(int isPointing)
{
    return isPointing ? "In resolving pointing request events" : "In resolving input timeline events";
}

// The largest positive and the most negative shift of the event-based entries; 0 when one uses
// the propagation delay while the input events define none.
int EHGetShiftRange(int isPointing, double *largest, double *smallest)
{
    *largest = 0.0;
    *smallest = 0.0;
    // Gathered over the whole list, so the error is reported once however many entries lack the
    // delay.
    int usesMissingDelay = 0;
    for (int32_t i = 0; i < EHNrOfEntries(isPointing); i++) {
        const IRTimelineEntry_t *entry = EHEntryAt(isPointing, i);
        if (entry == nullptr || entry->timeType != IR_TIME_EVENT) {
            continue;
        }
        const double shift = EHGetReferenceShift(entry->eventEntry);
        *largest = shift > *largest ? shift : *largest;
        *smallest = shift < *smallest ? shift : *smallest;
        usesMissingDelay |= entry->eventEntry->timeRef != IR_TIME_REF_UTC && !EHPropDelayDefined;
    }
    if (usesMissingDelay) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "Invalid use of +PD/-PD in time reference");
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, EHResolvingInfo(isPointing));
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "Propagation delay should be defined in EVF");
        return 0;
    }
    return 1;
}

// An observation that the extension layer has not expanded is left to its hook.
int EHIsUnexpandedObservation(const IRTimelineEntry_t *entry)
{
    // An observation without a definition does not count as unexpanded and is resolved like other
    // entries.
    return entry->requestType == IR_REQUEST_OBSERVATION && entry->observationDef != nullptr &&
           !entry->observationDef->expanded;
}

// 0 when the list stopped and the lists after it are to be left unresolved.
int EHResolveList(int isPointing, int toTimes)
{
    const int32_t nrOfEntries = EHNrOfEntries(isPointing);
    // An empty list counts as success, so an empty timeline does not keep the pointing list from
    // being resolved.
    if (nrOfEntries == 0) {
        return 1;
    }
    double largest = 0.0;
    double smallest = 0.0;
    if (!EHGetShiftRange(isPointing, &largest, &smallest)) {
        return 0;
    }
    const EHList_t list = EHGetList(isPointing);
    const double windowStart = list.refDate + list.startTime;
    const double windowEnd = list.refDate + list.endTime;
    // An occurrence plus its shift must land in the window, so the search range is widened by the
    // extremes. With a window of 100 to 200 and shifts of 5 and -3, it runs from 95 to 203. Both
    // extremes start at 0, so the range is never narrower than the window.
    double low = windowStart - largest;
    double high = windowEnd - smallest;
    if (!EHCheckResolverRange(low, high, EHResolvingInfo(isPointing))) {
        return 0;
    }
    // Added after the range check, which therefore judges the range without the margin.
    low -= EH_RESOLVE_MARGIN;
    high += EH_RESOLVE_MARGIN;
    int skipped = 0;
    for (int32_t i = 0; i < nrOfEntries; i++) {
        IRTimelineEntry_t *entry = EHEntryAt(isPointing, i);
        // Deleted entries leave an empty slot until the list is compacted below, which keeps index
        // i valid throughout the loop.
        if (entry == nullptr || entry->timeType != IR_TIME_EVENT) {
            continue;
        }
        if (EHIsUnexpandedObservation(entry)) {
            skipped = 1;
            continue;
        }
        EHResolveEventEntry(entry, entry->eventEntry, isPointing, i, toTimes, windowStart, windowEnd, low, high);
    }
    // A failing hook stops the lists after this one; the emptied slots go all the same, since the
    // reader's sort takes no empty slot.
    const int observationsResolved =
        !skipped || quorngResolveEventBasedObs == nullptr || quorngResolveEventBasedObs();
    EHCompactList(isPointing);
    return observationsResolved;
}

void EHResolveLists(int toTimes)
{
    // Without an input event file both lists stay untouched and only the messages are issued; the
    // last call of this function runs in either case.
    if (!EHAnySourceIs(EH_SOURCE_INPUT_FILE)) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "Could not resolve events");
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "No event input file has been loaded");
    } else if (EHResolveList(0, toTimes)) {
        EHResolveList(1, toTimes);
    }
    EHResolveZEMBLAFDEvents();
}

void EHResortResolvedLists(int toTimes, int toClosest)
{
    // Cleared first and set again only on the closest-event path, once the entries have been
    // re-expressed and before the final sort.
    IRSetListsResolvedToEvent(0);
    if (!toClosest) {
        InputReaderResortLists(toTimes);
        return;
    }
    EHResolveToClosestEvent(0, 0);
    EHResolveToRelHeader(0);
    IRSetListsResolvedToEvent(1);
    // The closest-event path passes 0 whatever toTimes says.
    InputReaderResortLists(0);
}

// Without attitude blocks only the validation runs. With them, validation follows their
// resolution, and the closest-event step comes last; each is skipped once the execution level is
// reached.
void EHResolveAttitudeBlocks(int toClosest)
{
    if (IRNrOfCustomBlocks == 0) {
        EHValidateCustomPointing();
        return;
    }
    EHResolveCustomPointing();
    if (EHBelowExecutionLevel()) {
        EHValidateCustomPointing();
    }
    if (toClosest && EHBelowExecutionLevel()) {
        EHResolveToClosestEvent(0, 1);
    }
}

// The limits of a kind of reference: a count selects one occurrence, a window with its numbers,
// a plain reference every occurrence.
void EHSetReferenceLimits(EHMatchRequest_t *request, double refDate)
{
    // For a count of 3, both limits are 1 and count is 3, so exactly one occurrence is wanted. For
    // a window, the offsets become absolute: reference date 100 with earliest -2 and latest 5
    // gives 98 to 105. A plain reference keeps the zeros the request was created with.
    const IREventEntry_t *event = request->event;
    if (event->resolveType == IR_RESOLVE_COUNTED) {
        request->minNr = 1;
        request->maxNr = 1;
        request->countGiven = 1;
        request->count = event->count;
    } else if (event->resolveType == IR_RESOLVE_WINDOW) {
        request->hasEarliestLatest = 1;
        request->earliest = refDate + event->earliest;
        request->latest = refDate + event->latest;
        request->minNr = event->minNr;
        request->maxNr = event->maxNr;
    }
}

// A reference by the engine label of a FIXED or GLOBAL event, or by a POR label, kept as a
// reference: re-expressed by the POR label and its counts.
void EHResolveToPORReference(EHMatchRequest_t *request, const EHEventDef_t *definition, int isPORLabel)
{
    IREventEntry_t *event = request->event;
    // A window, or an engine label whose definition carries a sub-event key, is not expressed by
    // merely swapping the label and goes through the counted events instead.
    if (event->resolveType == IR_RESOLVE_WINDOW || (!isPORLabel && definition->subEventKey[0] != '\0')) {
        EHResolveToCountedEvents(request);
        return;
    }
    const char *porLabel = request->wanted ? definition->porActiveLabel : definition->porInactiveLabel;
    // An event without a POR label for the wanted state keeps its own label.
    if (!isPORLabel && porLabel[0] != '\0') {
        QUORStringCopy(event->eventLabel, sizeof(event->eventLabel), porLabel);
    }
}

}  // namespace

// Finds the definition and state record for the label, fills one match request and hands it to the
// resolution by time or by reference. An unknown label is reported and its entry deleted.
void EHResolveEventEntry(IRTimelineEntry_t *entry, IREventEntry_t *event, int isPointing, int entryIndex, int toTimes,
                         double windowStart, double windowEnd, double low, double high)
{
    int isActive = 0;
    const char *experiment = event->hasExpItem ? event->experiment : nullptr;
    const char *item = event->hasExpItem ? event->item : nullptr;
    const EHEventDef_t *definition = EHGetEventDefByState(event->eventLabel, nullptr, &isActive, nullptr);
    // Looked up only for a known definition, so the single null test below covers both an unknown
    // label and a missing state record.
    EHStateItem_s *stateItem =
        definition != nullptr ? EHGetEventState(event->eventLabel, nullptr, experiment, item, &isActive) : nullptr;
    if (stateItem == nullptr) {
        EHReportUnknownState(event->eventLabel, isPointing ? EH_CONTEXT_POINTING : EH_CONTEXT_TIMELINE);
        EHDeleteEntry(entryIndex, isPointing);
        return;
    }
    const char *porLabel = isActive ? definition->porActiveLabel : definition->porInactiveLabel;
    // The label is compared with the POR label of the same state, active or inactive. An empty POR
    // label never matches.
    const int isPORLabel = porLabel[0] != '\0' && QUORCompareLabels(event->eventLabel, porLabel);
    EHMatchRequest_t request = {};
    request.entry = entry;
    request.event = event;
    request.isPointing = isPointing;
    request.entryIndex = entryIndex;
    request.stateItem = stateItem;
    request.wanted = isActive;
    request.windowStart = windowStart;
    request.windowEnd = windowEnd;
    request.low = low;
    request.high = high;
    EHSetReferenceLimits(&request, EHGetList(isPointing).refDate);
    const int computedType = definition->eventType == EH_EVENT_PTB || definition->eventType == EH_EVENT_QUOR;
    // PTB and QUOR events named by their own label are turned into times even when toTimes is 0;
    // named by a POR label, they may stay references.
    if (toTimes || (!isPORLabel && computedType)) {
        EHResolveToTimeEntries(&request);
    } else {
        EHResolveToPORReference(&request, definition, isPORLabel);
    }
}

// Runs the stages in a fixed order: absolute header, lists, re-sorting, input events, attitude
// blocks, flags and validation. The execution level is tested anew before each stage after the
// header, so one that stops the run also holds back the later ones.
void EHResolveEvents(int toTimes, int toClosest)
{
    EHResetErrorBuffer();
    InputReaderCheckLists();
    EHResolveToAbsHeader();
    if (EHBelowExecutionLevel()) {
        EHResolveLists(toTimes);
    }
    if (EHBelowExecutionLevel()) {
        EHResortResolvedLists(toTimes, toClosest);
    }
    // Completes the input list again, merging pointing events recorded since the last completion
    // and renumbering positions before the attitude blocks are resolved.
    if (EHBelowExecutionLevel() && CRComputePointingEvents) {
        EHResortRecords();
    }
    if (EHBelowExecutionLevel()) {
        EHResolveAttitudeBlocks(toClosest);
    }
    if (EHBelowExecutionLevel() && CRNrOfPTRResolves > 0) {
        EHResolvePTRFlags();
    }
    // Needs entries resolved to times, so it is left out when they are expressed relative to the
    // closest event.
    if (EHBelowExecutionLevel() && toTimes && !toClosest) {
        EHResolveInertialiseEvents();
    }
    if (EHBelowExecutionLevel()) {
        EHValidateGSEPPointing();
    }
    // Reached on every path, including after a stage that stopped the others.
    EHFinishResolution();
}
