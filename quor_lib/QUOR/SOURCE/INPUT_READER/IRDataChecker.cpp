/*
 * Puts the timeline entries and the pointing requests into execution order and checks the
 * flight-dynamics times against the pointing window. Each list is prepared first: entries are
 * numbered unless their numbers are kept, and event times are resolved when the setting asks for
 * it, since both feed the sort keys. The sort works on a side array of items that carry the
 * leading keys and writes the pointers back into the list. The merge of the pointing requests and
 * the list checks come last, after both sorts.
 */
#include "IRDataChecker.h"

#include <algorithm>

#include "ConfigReader.h"
#include "EventHandler.h"
#include "IRErrorHandler.h"
#include "IRRecordMemory.h"
#include "PointingHandler.h"
#include "QUORStringUtils.h"

namespace {

// Where an entry goes in the order: entries tagged to an observation, then unresolved event
// entries, then entries with a known time.
enum IRTimeClass_t { IR_CLASS_TAGGED, IR_CLASS_EVENT, IR_CLASS_TIMED };

// One entry being sorted, with its position in the list when the sort began and its first keys
// (time class and known time), kept beside it so that most comparisons read no entry.
struct IRSortItem {
    IRTimelineEntry_t* entry;
    int32_t position;
    int32_t timeClass;
    // Has a meaning only for IR_CLASS_TIMED; it is 0 for the other classes.
    double time;
};

// Compares without subtracting, so integers cannot overflow and doubles lose no fraction.
template <typename Value>
int32_t IRCompareValues(Value a, Value b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// An event entry whose execution time is known counts as timed and is ordered among the plain
// entries. *time is written only for IR_CLASS_TIMED, so callers set it to 0 beforehand.
IRTimeClass_t IRGetTimeClass(const IRTimelineEntry_t* entry, double* time)
{
    if (entry->timeType == IR_TIME_PLAIN) {
        *time = entry->timeEntry->time;
        return IR_CLASS_TIMED;
    }
    if (entry->timeType != IR_TIME_EVENT) {
        return IR_CLASS_TAGGED;
    }
    if (!entry->eventEntry->hasExecutionTime) {
        return IR_CLASS_EVENT;
    }
    *time = entry->eventEntry->executionTime;
    return IR_CLASS_TIMED;
}

// UTC-PD first and UTC+PD last; the other references do not decide.
int32_t IRTimeRefRank(int32_t timeRef)
{
    if (timeRef == IR_TIME_REF_UTC_MINUS_PD) {
        return 0;
    }
    return timeRef == IR_TIME_REF_UTC_PLUS_PD ? 2 : 1;
}

// Entries without an experiment item go first, and two of them are equal without their labels
// being read.
int32_t IRCompareExperimentItem(const IREventEntry_t* a, const IREventEntry_t* b)
{
    if (a->hasExpItem != b->hasExpItem) {
        return a->hasExpItem ? 1 : -1;
    }
    if (!a->hasExpItem) {
        return 0;
    }
    const int32_t order = QUORStrCmpLabels(a->experiment, b->experiment);
    return order != 0 ? order : QUORStrCmpLabels(a->item, b->item);
}

// The first key that differs decides. Counts and window bounds are compared only once the resolve
// types are known to be equal, so testing the type of a is enough.
int32_t IRCompareEvents(const IREventEntry_t* a, const IREventEntry_t* b)
{
    int32_t order = IRCompareValues(a->resolveType, b->resolveType);
    if (order == 0) {
        order = QUORStrCmpLabels(a->eventLabel, b->eventLabel);
    }
    if (order == 0) {
        order = IRCompareExperimentItem(a, b);
    }
    if (order == 0 && a->resolveType == IR_RESOLVE_COUNTED) {
        order = IRCompareValues(a->count, b->count);
    }
    if (order == 0) {
        order = IRCompareValues(IRTimeRefRank(a->timeRef), IRTimeRefRank(b->timeRef));
    }
    if (order == 0) {
        // A missing delta ranks as 0: an event without one goes after the same event at -60 and
        // before it at 60.
        order = IRCompareValues(a->hasDelta ? a->delta : 0.0, b->hasDelta ? b->delta : 0.0);
    }
    if (order == 0 && a->resolveType == IR_RESOLVE_WINDOW) {
        order = IRCompareValues(a->earliest, b->earliest);
        order = order != 0 ? order : IRCompareValues(a->latest, b->latest);
    }
    return order;
}

int32_t IRIsEndRequest(const IRTimelineEntry_t* entry)
{
    return entry->pointingDef != nullptr && entry->pointingDef->isEndRequest ? 1 : 0;
}

// The order of IRTimelineCompareFunction, whose first keys are the time class and the known
// time, then the position.
bool IRGoesBefore(const IRSortItem& a, const IRSortItem& b)
{
    int32_t order = IRCompareValues(a.timeClass, b.timeClass);
    if (order == 0 && a.timeClass == IR_CLASS_TIMED) {
        order = IRCompareValues(a.time, b.time);
    }
    if (order == 0) {
        // The leading keys are equal here, so this call decides by the event keys, END requests
        // and readOrder.
        order = IRTimelineCompareFunction(a.entry, b.entry);
    }
    // std::sort does not keep equal elements in their order, so the starting position settles the
    // tie and the result is repeatable.
    return order != 0 ? order < 0 : a.position < b.position;
}

void IRSortList(IRTimelineEntry_t** list, int32_t count)
{
    if (count < 2) {
        return;
    }
    IRSortItem* items = static_cast<IRSortItem*>(
        IRAllocateMemory(count * static_cast<int32_t>(sizeof(IRSortItem)), __FILE__, __LINE__));
    for (int32_t i = 0; i < count; i++) {
        double time = 0.0;
        const IRTimeClass_t timeClass = IRGetTimeClass(list[i], &time);
        items[i] = {list[i], i, timeClass, time};
    }
    std::sort(items, items + count, IRGoesBefore);
    for (int32_t i = 0; i < count; i++) {
        list[i] = items[i].entry;
    }
    IRFreeBlock(&items);
}

// Numbers the entries by position (unless the numbers are kept) and, when asked, has the event
// handler resolve counted event entries; refDate is the reference date of the list.
void IRPrepareList(IRTimelineEntry_t** list, int32_t count, int32_t keepOrder, int32_t resolve, double refDate)
{
    for (int32_t i = 0; i < count; i++) {
        IRTimelineEntry_t* entry = list[i];
        if (!keepOrder) {
            entry->readOrder = i;
        }
        double time = 0.0;
        // When the handler gives no time the entry is left as it was, and may still sort as an
        // unresolved event.
        if (resolve && entry->timeType == IR_TIME_EVENT && EHGetExecutionTime(entry->eventEntry, &time)) {
            entry->eventEntry->hasExecutionTime = 1;
            // The handler's absolute time becomes relative to the list's reference date, to be
            // comparable with plain times: 5000 with a date of 4000 gives 1000.
            entry->eventEntry->executionTime = time - refDate;
        }
    }
}

// A flight-dynamics time given as a time (not an event).
int32_t IRIsTimedFD(int32_t defined, int32_t hasEvent)
{
    return defined && !hasEvent;
}

void IRReportFD(const char* text)
{
    IRReportError(QUOR_ERROR, QUOR_TRACE_NONE, text);
}

// Only reports; the sort that follows in IRCompleteSyntaxData runs in any case. For a pointing
// window from 0 to 100, a start of 0 and an end of 100 pass, while a start of 100 or an end of 0
// is refused.
void IRCheckFDTimes(void)
{
    const int32_t start = IRIsTimedFD(IRZEMBLAFDStartDefined, IRZEMBLAFDStartHasEvent);
    const int32_t end = IRIsTimedFD(IRZEMBLAFDEndDefined, IRZEMBLAFDEndHasEvent);
    if (start && IRZEMBLAFDStartTime < IRPointingStartTime) {
        IRReportFD("ZEMBLA FD start time before pointing start time");
    } else if (start && IRZEMBLAFDStartTime >= IRPointingEndTime) {
        IRReportFD("ZEMBLA FD start time after pointing end time");
    }
    if (end && IRZEMBLAFDEndTime <= IRPointingStartTime) {
        IRReportFD("ZEMBLA FD end time before pointing start time");
    } else if (end && IRZEMBLAFDEndTime > IRPointingEndTime) {
        IRReportFD("ZEMBLA FD end time after pointing end time");
    }
    // Equal times are refused as well, so the span cannot have zero length.
    if (start && end && IRZEMBLAFDStartTime >= IRZEMBLAFDEndTime) {
        IRReportFD("ZEMBLA FD start time after ZEMBLA FD end time");
    }
}

}  // namespace

int32_t IRTimelineCompareFunction(const IRTimelineEntry_t* a, const IRTimelineEntry_t* b)
{
    if (a == b) {
        return 0;
    }
    double timeA = 0.0;
    double timeB = 0.0;
    const IRTimeClass_t classA = IRGetTimeClass(a, &timeA);
    int32_t order = IRCompareValues(classA, IRGetTimeClass(b, &timeB));
    if (order == 0 && classA == IR_CLASS_TIMED) {
        order = IRCompareValues(timeA, timeB);
    }
    if (order == 0 && classA == IR_CLASS_EVENT) {
        order = IRCompareEvents(a->eventEntry, b->eventEntry);
    }
    if (order == 0 && a->requestType == IR_REQUEST_POINTING && b->requestType == IR_REQUEST_POINTING) {
        // The arguments are swapped to put END requests first: when a is the END request, 0 is
        // compared with 1 and the answer is -1.
        order = IRCompareValues(IRIsEndRequest(b), IRIsEndRequest(a));
    }
    return order != 0 ? order : IRCompareValues(a->readOrder, b->readOrder);
}

void IRSortLists(int32_t keepOrder, int32_t checkAllMerged)
{
    const int32_t resolve = CRGetQUORBooleanSetting(GET_EVENT_EXEC_TIME);
    if (IRNrOfTimelineEntries > 0) {
        IRPrepareList(IRTimelineEntry, IRNrOfTimelineEntries, keepOrder, resolve, IRTimelineRefDate);
        IRSortList(IRTimelineEntry, IRNrOfTimelineEntries);
        // Runs only after the sort, because moving points to earlier actions depends on the
        // entries being in order.
        if (CRGetQUORBooleanSetting(PROF_ALLOW_NEG_TIME)) {
            IRRedistributeProfiles();
        }
    }
    if (IRNrOfPointingRequests > 0) {
        IRPrepareList(IRPointingRequest, IRNrOfPointingRequests, keepOrder, resolve, IRPointingRefDate);
        IRSortList(IRPointingRequest, IRNrOfPointingRequests);
    }
    PHMergePointingRequests(checkAllMerged);
    IRCheckLists();
}

void IRCompleteSyntaxData(void)
{
    IRCheckFDTimes();
    // Numbers the entries by their present position, which then breaks ties in the sort.
    IRSortLists(0, 0);
}
