// Matching an event reference against the input events: the occurrence lists to scan (of the
// state, of a multi-event's sub-event, or of every member of a FIXED or GLOBAL group), the scan
// with its limits, window, state, count and clamping rules, the copies it makes and the checks of
// their number.
#include <cstring>
#include <vector>

#include "EHErrorHandler.h"
#include "EHEventResolver.h"
#include "EHResolverSupport.h"
#include "IRRecordMemory.h"
#include "IRTimelineEntry.h"
#include "QUORStringUtils.h"

namespace {

// What to scan and how to count it, worked out once per reference. The count filter and the limits
// start as copies of the request's, because a reference to a whole sub-event overrides them while
// the request stays constant.
struct EHCandidates_t {
    std::vector<EHOccurrenceList_t> lists;
    int isGroup;      // the members of a group share one count numbering
    int isSubEvent;   // the reference names one member of its group: the others do not match
    int countFilter;  // a matching occurrence carries the count
    int minNr;
    int maxNr;
};

// The first time has a meaning just when there is at least one match.
struct EHScan_t {
    int matches;
    int failed;        // the resolution of the reference ended on an Error
    double firstTime;  // the (shifted, clamped) time of the first match
};

// What is done with each match; 0 ends the resolution of the reference.
typedef int (*EHMatchAction_t)(const EHMatchRequest_t *request, const EHEventItem_t *event, double time, int ordinal);

// A custom record decides the context before the pointing flag is looked at.
int EHContextOf(const EHMatchRequest_t *request)
{
    if (request->record != nullptr) {
        return EH_CONTEXT_CUSTOM;
    }
    return request->isPointing ? EH_CONTEXT_POINTING : EH_CONTEXT_TIMELINE;
}

// True both for a member, which has a sub-event key, and for the group itself, which has
// sub-events. A FIXED or GLOBAL event with neither is scanned like an ordinary one.
int EHIsGroupEvent(const EHEventDef_t *definition)
{
    return (definition->eventType == EH_EVENT_FIXED || definition->eventType == EH_EVENT_GLOBAL) &&
           (definition->subEventKey[0] != '\0' || definition->hasSubEvents);
}

void EHReportMultiEventCount(const EHMatchRequest_t *request)
{
    EHReportCountMessage(QUOR_ERROR, "Invalid event count %s for multi-event %s", request->count,
                         request->stateItem->eventDef->eventName);
}

// The sub-event that the COUNT of a multi-event reference selects; 0 after an Error.
int EHSelectSubEvent(const EHMatchRequest_t *request, EHCandidates_t *candidates)
{
    // The count packs the sub-event number and the occurrence together. With an offset of 1000,
    // count 2005 gives 2005 / 1000 = 2, the second sub-event at subStates[1], and the scan then
    // looks for the full count 2005; count 2000 has no remainder and means the whole sub-event. An
    // offset of 0 is kept out of the division and ends in the Error for a number below 1.
    const EHStateItem_s *stateItem = request->stateItem;
    const int offset = stateItem->eventDef->subEventOffset;
    const int subEvent = request->countGiven && offset > 0 ? request->count / offset : 0;
    if (!request->countGiven) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE, "No count defined for multi-event %s",
                            stateItem->eventDef->eventName);
    } else if (subEvent < 1) {
        EHReportMultiEventCount(request);
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "Event ID in count number shall be at least 1");
    } else if (subEvent > stateItem->nrOfSubStates) {
        EHReportMultiEventCount(request);
        EHReportErrorInt(0, QUOR_INFO, QUOR_TRACE_NONE, "Event ID in count number has maximum %d",
                         stateItem->nrOfSubStates);
    } else {
        const EHMultiState_t *subState = &stateItem->subStates[subEvent - 1];
        candidates->lists.push_back({stateItem, subState->eventIndices, subState->nrOfEventIndices});
        // In the check of the number of matches a maximum of 0 means no upper limit and a minimum
        // of 0 accepts no match at all, so clearing both switches that check off.
        if (request->count % offset == 0) {
            // The whole sub-event: every occurrence, however many.
            candidates->countFilter = 0;
            candidates->minNr = 0;
            candidates->maxNr = 0;
        }
        return 1;
    }
    EHReportResolveContext(EHContextOf(request));
    return 0;
}

// The caller passes a zeroed structure, so both group flags stay 0 unless set here. Groups are
// tested before multi-events, and for them the count is an ordinary filter over the lists of the
// members, not a packed sub-event number. Answers 0 only when the selection of a sub-event has
// reported an Error.
int EHCollectCandidates(const EHMatchRequest_t *request, EHCandidates_t *candidates)
{
    const EHStateItem_s *stateItem = request->stateItem;
    candidates->countFilter = request->countGiven;
    candidates->minNr = request->minNr;
    candidates->maxNr = request->maxNr;
    if (EHIsGroupEvent(stateItem->eventDef)) {
        candidates->isGroup = 1;
        candidates->isSubEvent = stateItem->eventDef->subEventKey[0] != '\0';
        candidates->lists = EHGetGroupLists(stateItem);
        return 1;
    }
    if (stateItem->isMulti) {
        return EHSelectSubEvent(request, candidates);
    }
    candidates->lists.push_back({stateItem, stateItem->eventIndices, stateItem->nrOfEventIndices});
    return 1;
}

// A single expected occurrence of a single list is looked up at the position its count gives;
// -1 when it is not there or not usable.
int EHGetFastStart(const EHMatchRequest_t *request, const EHCandidates_t *candidates, double shift)
{
    if (candidates->isGroup || !candidates->countFilter || candidates->minNr != 1 || candidates->maxNr != 1) {
        return -1;
    }
    const EHOccurrenceList_t &list = candidates->lists[0];
    const int position =
        EHGetCountPosition(request->stateItem, list.indices, list.nrOfIndices, request->count, request->wanted);
    // A position is just a proposal: the occurrence found there must also have the right count,
    // state and time before it is used. With -1 the caller scans the list from its start, so a
    // refusal here costs time but loses no match. The window test has no margin, so an occurrence
    // slightly outside the window takes the full scan, which can still clamp it.
    if (position < 0) {
        return -1;
    }
    const EHEventItem_t *event = EHInputEventList[list.indices[position]];
    const double time = EHEventRefDate + event->time;
    const bool usable = event->isTimed && event->hasCount && event->count == request->count &&
                        event->state == request->wanted && time >= request->low && time <= request->high &&
                        time + shift >= request->windowStart && time + shift <= request->windowEnd;
    return usable ? position : -1;
}

// The Error names the sub-event that was asked for, and the Info names the member that really
// carries the count.
void EHReportOtherSubEvent(const EHMatchRequest_t *request, const EHStateItem_s *owner)
{
    EHReportCountMessage(QUOR_ERROR, "Invalid event count %s on sub-event %s", request->count,
                         request->stateItem->eventDef->eventName);
    EHReportCountMessage(QUOR_INFO, "Event count %s is defined for sub-event %s", request->count,
                         owner->eventDef->eventName);
    EHReportResolveContext(EHContextOf(request));
}

// Outcome of one occurrence of the scan.
enum EHStep_t {
    EH_STEP_SKIP,   // not a match; the scan goes on
    EH_STEP_MATCH,  // a match at *time
    EH_STEP_STOP,   // no later occurrence of the list can match
    EH_STEP_FAIL    // the reference is in error
};

// Tests one occurrence, and relies on the list being in time order, since a stop gives up the rest
// of it. The low, high, earliest and latest limits are held against the event's own time, while
// the resolve window is held against the time after the reference's shift. An untimed event is
// skipped before its time can matter. The time is passed back for use only with a match.
EHStep_t EHTestOccurrence(const EHMatchRequest_t *request, const EHCandidates_t *candidates,
                          const EHOccurrenceList_t &list, const EHEventItem_t *event, double *time)
{
    const double eventTime = EHEventRefDate + event->time;
    if (!event->isTimed || eventTime < request->low) {
        return EH_STEP_SKIP;
    }
    if (eventTime > request->high || (request->hasEarliestLatest && eventTime > request->latest)) {
        return EH_STEP_STOP;
    }
    if ((request->hasEarliestLatest && eventTime < request->earliest) || event->state != request->wanted) {
        return EH_STEP_SKIP;
    }
    // Members of a group share one count numbering, so a count that belongs to another member
    // shows the reference names the wrong sub-event, and that is an Error. Without a count filter
    // the other members' occurrences are merely passed over.
    const bool otherMember = candidates->isSubEvent && list.owner != request->stateItem;
    if (candidates->countFilter) {
        if (!event->hasCount || event->count != request->count) {
            return EH_STEP_SKIP;
        }
        if (otherMember) {
            EHReportOtherSubEvent(request, list.owner);
            return EH_STEP_FAIL;
        }
    } else if (otherMember) {
        return EH_STEP_SKIP;
    }
    *time = eventTime + EHGetReferenceShift(request->event);
    // A window reference of a pointing entry, outside custom mode, keeps its shifted time as it
    // is: it is neither dropped for lying outside the window nor moved to its edge.
    const bool clamped = !(request->isPointing && request->record == nullptr &&
                           request->event->resolveType == IR_RESOLVE_WINDOW);
    // Within the margin a time is pulled to the edge: with a window from 1000 to 2000, a time just
    // below 1000 becomes 1000 and one just above 2000 becomes 2000. Further out, an early time is
    // skipped since later ones may still fit, and a late one ends the list because the shift is
    // the same for the whole reference.
    if (clamped) {
        if (*time < request->windowStart - EH_RESOLVE_MARGIN) {
            return EH_STEP_SKIP;
        }
        if (*time > request->windowEnd + EH_RESOLVE_MARGIN) {
            return EH_STEP_STOP;
        }
        *time = *time < request->windowStart ? request->windowStart
                                              : (*time > request->windowEnd ? request->windowEnd : *time);
    }
    return EH_STEP_MATCH;
}

// Runs the action on each match as it is found, so copies already exist before the number of
// matches is checked. The lists are taken one after the other, and the ordinals run on across
// them. A match whose action fails is not counted.
EHScan_t EHScanOccurrences(const EHMatchRequest_t *request, const EHCandidates_t *candidates, EHMatchAction_t action)
{
    EHScan_t scan = {0, 0, 0.0};
    const int fastStart =
        candidates->lists.size() == 1 ? EHGetFastStart(request, candidates, EHGetReferenceShift(request->event)) : -1;
    for (const EHOccurrenceList_t &list : candidates->lists) {
        for (int k = fastStart >= 0 ? fastStart : 0; k < list.nrOfIndices; k++) {
            double time = 0.0;
            const EHEventItem_t *event = EHInputEventList[list.indices[k]];
            const EHStep_t step = EHTestOccurrence(request, candidates, list, event, &time);
            if (step == EH_STEP_SKIP) {
                continue;
            }
            if (step == EH_STEP_STOP) {
                // Leaves the current list only; the next member's list starts again from its own
                // first occurrence.
                break;
            }
            if (step == EH_STEP_FAIL || !action(request, event, time, scan.matches + 1)) {
                scan.failed = 1;
                return scan;
            }
            scan.firstTime = scan.matches == 0 ? time : scan.firstTime;
            scan.matches++;
            // The direct lookup is used just where one occurrence is expected, so the scan ends
            // with the first match.
            if (fastStart >= 0) {
                return scan;
            }
        }
    }
    return scan;
}

// 0 after an Error about the number of matches.
int EHCheckNumberOfMatches(const EHMatchRequest_t *request, const EHCandidates_t *candidates, int matches)
{
    const char *label = request->event->eventLabel;
    const int minNr = candidates->minNr;
    const int maxNr = candidates->maxNr;
    // With a minimum of 2 and a maximum of 4, 1 match is not enough, 0 gets the message for no
    // match, 5 is too many and 3 passes. A maximum of 0 sets no upper limit.
    if (matches < minNr && matches > 0) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE, "Not enough events found for event %s", label);
        EHReportErrorInt2(0, QUOR_INFO, QUOR_TRACE_NONE, "Expected %d events but got only %d events", minNr, matches);
    } else if (matches < minNr) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE, "No matching events found for event %s", label);
        if (minNr != 1) {
            EHReportErrorInt(0, QUOR_INFO, QUOR_TRACE_NONE, "Expected %d events to be resolved", minNr);
        }
    } else if (maxNr > 0 && matches > maxNr) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE, "Too many events found for event %s", label);
        if (maxNr == 1) {
            EHReportErrorInt(0, QUOR_INFO, QUOR_TRACE_NONE, "Expected a single event but got %d events", matches);
        } else {
            EHReportErrorInt2(0, QUOR_INFO, QUOR_TRACE_NONE, "Expected %d events but got %d events", maxNr, matches);
        }
    } else {
        return 1;
    }
    if (request->countGiven) {
        EHReportErrorInt(0, QUOR_INFO, QUOR_TRACE_NONE, "For event with event count %d", request->count);
    }
    EHReportResolveContext(EHContextOf(request));
    return 0;
}

// The time part of a resolved entry or record: its time relative to the reference date of its
// list, its execution window, and the reference it came from.
IRTimeEntry_t *EHNewResolvedTime(const IREventEntry_t *event, double relativeTime, int ordinal)
{
    IRTimeEntry_t *timePart = IRNewRecord<IRTimeEntry_t>();
    timePart->time = relativeTime;
    timePart->hasWindow = event->hasWindow;
    timePart->earliestDelta = event->earliestDelta;
    timePart->latestDelta = event->latestDelta;
    timePart->hasEventRef = 1;
    QUORStringCopy(timePart->eventLabel, sizeof(timePart->eventLabel), event->eventLabel);
    timePart->eventResolveType = event->resolveType;
    timePart->eventCount = event->resolveType == IR_RESOLVE_COUNTED ? event->count : 0;
    // The ordinal is kept for references that can give more than one entry, so that the entries
    // can be told apart: a plain reference, or a window reference whose maximum is not 1.
    if (event->resolveType == IR_RESOLVE_PLAIN || (event->resolveType == IR_RESOLVE_WINDOW && event->maxNr != 1)) {
        timePart->hasEventNumber = 1;
        timePart->eventNumber = ordinal;
    }
    timePart->eventResolve = event->resolve;
    // The reference's own delta and the shift of its time reference are stored as one sum. The
    // flag follows the sum, so a delta of 5 with a shift of -5 counts as no delta.
    timePart->eventDelta = (event->hasDelta ? event->delta : 0.0) + EHGetTimeRefShift(event->timeRef);
    timePart->hasEventDelta = timePart->eventDelta != 0.0;
    return timePart;
}

// Matching works in absolute times, while the pointing and the timeline lists each store times
// relative to their own date.
double EHListRefDate(int isPointing)
{
    return isPointing ? IRPointingRefDate : IRTimelineRefDate;
}

// Turns a clone of the referring entry into a plain timed one. The clone's event part is freed and
// cleared before the time part replaces it; the label and deltas come from the request's reference
// instead. The referring entry stays in place until the scan is over, as each further match clones
// it again.
int EHCopyAtTime(const EHMatchRequest_t *request, const EHEventItem_t *, double time, int ordinal)
{
    IRTimelineEntry_t *copy = nullptr;
    EHCloneEntry(request->entry, request->isPointing, &copy);
    IRFreeEventEntry(copy->eventEntry);
    copy->eventEntry = nullptr;
    copy->timeType = IR_TIME_PLAIN;
    copy->timeEntry = EHNewResolvedTime(request->event, time - EHListRefDate(request->isPointing), ordinal);
    return 1;
}

// In custom mode the record itself takes the time once the number of matches is right.
int EHKeepRecordMatch(const EHMatchRequest_t *, const EHEventItem_t *, double, int)
{
    return 1;
}

// Keeps the copy symbolic: it refers to the matched occurrence by label and count, and the time
// found is not stored. The label comes from the matched event's own definition, so for a group it
// is that of the member, in its active or inactive form as the request wants. An input event
// without a count cannot be named this way, and the 0 ends the whole resolution.
int EHCopyAsCounted(const EHMatchRequest_t *request, const EHEventItem_t *event, double, int)
{
    const EHEventDef_t *definition = event->stateItem->eventDef;
    if (!event->hasCount) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE, "Event %s could not be resolved into POR event",
                            request->event->eventLabel);
        EHReportErrorString(0, QUOR_INFO, QUOR_TRACE_NONE, "Input event %s has no event count defined",
                            definition->eventName);
        EHReportResolveContext(EHContextOf(request));
        return 0;
    }
    IRTimelineEntry_t *copy = nullptr;
    EHCloneEntry(request->entry, request->isPointing, &copy);
    IREventEntry_t *reference = copy->eventEntry;
    const char *porLabel = request->wanted ? definition->porActiveLabel : definition->porInactiveLabel;
    QUORStringCopy(reference->eventLabel, sizeof(reference->eventLabel), porLabel);
    reference->resolveType = IR_RESOLVE_COUNTED;
    reference->count = event->count;
    return 1;
}

void EHSetRecordTime(IRCustomRecord_t *record, double time)
{
    // Built before the event entry is freed, because the label, window and deltas are read from
    // it. The time is always relative to the pointing reference date.
    IRTimeEntry_t *timePart = EHNewResolvedTime(record->eventEntry, time - IRPointingRefDate, 1);
    IRFreeEventEntry(record->eventEntry);
    record->eventEntry = nullptr;
    IRFreeBlock(&record->timeEntry);
    record->timeEntry = timePart;
    record->timeType = IR_TIME_PLAIN;
}

// Collects the candidates, scans them and then settles the referring entry or record. When the
// collection or an action fails, it returns before that last step, so the referring entry stays in
// its list. The answer is the number of matches, also when their number was reported as an Error,
// so it does not tell success from failure.
int EHResolveMatches(const EHMatchRequest_t *request, EHMatchAction_t action)
{
    EHCandidates_t candidates = {};
    if (!EHCollectCandidates(request, &candidates)) {
        return 0;
    }
    const EHScan_t scan = EHScanOccurrences(request, &candidates, action);
    if (scan.failed) {
        return scan.matches;
    }
    // The checks name the reference, so they come before the referring entry is freed.
    const int numberRight = EHCheckNumberOfMatches(request, &candidates, scan.matches);
    // A list entry is removed even when the number of matches is wrong, whereas a custom record is
    // changed only when the number is right and there is a time to give it.
    if (request->record == nullptr) {
        EHDeleteEntry(request->entryIndex, request->isPointing);
    } else if (numberRight && scan.matches > 0) {
        EHSetRecordTime(request->record, scan.firstTime);
    }
    return scan.matches;
}

}  // namespace

// For a custom record the scan only counts and remembers the first time, which is written to the
// record afterwards; for a list entry each match becomes a timed copy at once.
int EHResolveToTimeEntries(const EHMatchRequest_t *request)
{
    return EHResolveMatches(request, request->record != nullptr ? EHKeepRecordMatch : EHCopyAtTime);
}

// Uses the same scan and the same check of the number of matches, but leaves counted references in
// place of times.
int EHResolveToCountedEvents(const EHMatchRequest_t *request)
{
    return EHResolveMatches(request, EHCopyAsCounted);
}
