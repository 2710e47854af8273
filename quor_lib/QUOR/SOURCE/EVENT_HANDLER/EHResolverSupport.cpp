/*
 * Shared steps of event resolution: checking limits against the input event window, turning time
 * references into shifts, buffering messages and finding the occurrences a counted reference may
 * mean. EHGetCountedLists chooses the occurrence lists for a count, and EHGetCountPosition
 * calculates where in one such list the count should stand. Messages collect in the error buffer
 * until EHFinishResolution compares the highest severity with the reporting and execution levels.
 * The window, delay, levels and event list are globals that must be set beforehand.
 */
#include "EHResolverSupport.h"

#include <cstdint>
#include <cstdio>

#include "EHErrorHandler.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "QUORTimeUtils.h"

int EHBelowExecutionLevel(void)
{
    return static_cast<unsigned int>(EHGetErrorSeverity()) < EHExecutionLevel;
}

int EHFinishResolution(void)
{
    // Publishing comes before the execution level test, so a failing resolution still shows its
    // messages.
    if (static_cast<unsigned int>(EHGetErrorSeverity()) >= EHReportingLevel) {
        EHPublishErrorBuffer(static_cast<int32_t>(EHReportingLevel), QUOR_TRACE_NONE);
    }
    if (!EHBelowExecutionLevel()) {
        EHExecutionState = EH_STATE_IN_ERROR;
        return 0;
    }
    return 1;
}

int EHCheckResolverRange(double low, double high, const char *resolvingInfo)
{
    const double eventStart = EHEventRefDate + EHEventStartTime;
    const double eventEnd = EHEventRefDate + EHEventEndTime;
    // Each limit may lie outside the window by up to EH_TIME_TOLERANCE. The start is tested first,
    // so when both limits are outside only the start is reported.
    if (eventStart > low + EH_TIME_TOLERANCE) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "Resolver start time before event start time");
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, resolvingInfo);
        EHReportDateMessage(QUOR_INFO, "Resolver start time %s", low);
        EHReportDateMessage(QUOR_INFO, "Event input file start time %s", eventStart);
        return 0;
    }
    if (high - EH_TIME_TOLERANCE > eventEnd) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "Resolver end time after event end time");
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, resolvingInfo);
        EHReportDateMessage(QUOR_INFO, "Resolver end time %s", high);
        EHReportDateMessage(QUOR_INFO, "Event input file end time %s", eventEnd);
        return 0;
    }
    return 1;
}

double EHGetTimeRefShift(int timeRef)
{
    switch (timeRef) {
    case IR_TIME_REF_UTC_PLUS_PD:
        return EHPropagationDelay;
    case IR_TIME_REF_UTC_MINUS_PD:
        return -EHPropagationDelay;
    case IR_TIME_REF_UTC_PLUS_2PD:
        return 2.0 * EHPropagationDelay;
    case IR_TIME_REF_UTC_MINUS_2PD:
        return -2.0 * EHPropagationDelay;
    default:
        return 0.0;
    }
}

double EHGetReferenceShift(const IREventEntry_t *event)
{
    // A delta of 30 with UTC_MINUS_PD and a delay of 600 gives 30 - 600 = -570.
    return (event->hasDelta ? event->delta : 0.0) + EHGetTimeRefShift(event->timeRef);
}

void EHFormatDate(char *text, double date)
{
    QUORFormatDateValue(QUOR_ITL_FORMAT, 0, 0, text, date);
}

void EHReportDateMessage(int severity, const char *format, double date)
{
    char text[QUOR_TIME_TEXT_SIZE];
    EHFormatDate(text, date);
    EHReportErrorString(0, severity, QUOR_TRACE_NONE, format, text);
}

void EHReportTwoDatesMessage(int severity, const char *format, double first, double second)
{
    char firstText[QUOR_TIME_TEXT_SIZE];
    char secondText[QUOR_TIME_TEXT_SIZE];
    EHFormatDate(firstText, first);
    EHFormatDate(secondText, second);
    EHReportErrorString2(0, severity, QUOR_TRACE_NONE, format, firstText, secondText);
}

void EHReportCountMessage(int severity, const char *format, int count, const char *label)
{
    char countText[16];
    snprintf(countText, sizeof(countText), "%d", count);
    EHReportErrorString2(0, severity, QUOR_TRACE_NONE, format, countText, label);
}

void EHReportResolveContext(int context)
{
    // The texts stand in the order of EHResolveContext_t, because the context is used as the index
    // without a range check.
    static const char *const closingInfo[] = {"When resolving timeline entry events",
                                              "When resolving pointing request events",
                                              "When resolving custom pointing record events"};
    EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, closingInfo[context]);
}

void EHReportUnknownState(const char *stateLabel, int context)
{
    EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE, "Unknown event state %s", stateLabel);
    EHReportResolveContext(context);
}

int EHGetCountPosition(const EHStateItem_s *stateItem, const int *indices, int nrOfIndices, int count, int wanted)
{
    // The calculation is anchored on the first occurrence, which an empty list lacks.
    if (nrOfIndices == 0) {
        return -1;
    }
    // Counts are any int of the input, so the position is worked out in 64 bits: a count far
    // from the first occurrence's names no position and the caller goes on to its scan.
    const EHEventItem_t *first = EHInputEventList[indices[0]];
    int64_t position = static_cast<int64_t>(count) - first->count;
    if (stateItem->eventDef->stateType != EH_STATE_MOMENTARY) {
        // Other states take two places per count, active then inactive. If the list starts with
        // the activation of count 5, the deactivation of count 6 is at 2 * 1 - 0 + 1 = 3. If it
        // starts with the deactivation of count 5, the activation of count 6 is at 2 * 1 - 1 + 0 =
        // 1, and the activation of count 5 gives -1, before the list.
        position = 2 * position - (first->state == 0 ? 1 : 0) + (wanted == 0 ? 1 : 0);
    }
    return position >= 0 && position < nrOfIndices ? static_cast<int>(position) : -1;
}

int EHIsGroupParent(const EHEventDef_t *definition)
{
    return (definition->eventType == EH_EVENT_FIXED || definition->eventType == EH_EVENT_GLOBAL) &&
           definition->hasSubEvents;
}

std::vector<EHOccurrenceList_t> EHGetGroupLists(const EHStateItem_s *stateItem)
{
    std::vector<EHOccurrenceList_t> lists;
    // Starting from the head makes any member yield the whole group; a state without a head starts
    // the walk itself.
    const EHStateItem_s *member = stateItem->groupHead != nullptr ? stateItem->groupHead : stateItem;
    for (; member != nullptr; member = member->groupNext) {
        if (!member->eventDef->hasSubEvents) {
            // The entry borrows the member's index array, so it must not be freed through the list
            // or used after that array is replaced.
            lists.push_back({member, member->eventIndices, member->nrOfEventIndices});
        }
    }
    return lists;
}

std::vector<EHOccurrenceList_t> EHGetCountedLists(const EHStateItem_s *stateItem, int count)
{
    if (EHIsGroupParent(stateItem->eventDef)) {
        return EHGetGroupLists(stateItem);
    }
    std::vector<EHOccurrenceList_t> lists;
    if (!stateItem->isMulti) {
        lists.push_back({stateItem, stateItem->eventIndices, stateItem->nrOfEventIndices});
        return lists;
    }
    const int offset = stateItem->eventDef->subEventOffset;
    // The whole multiples of the offset in the count select the sub-event, numbered from 1: with
    // an offset of 1000, count 3012 gives 3 and so subStates[2]. Count 999 gives 0 and no list, as
    // does an offset that is not positive, which also avoids a division by zero.
    const int subEvent = offset > 0 ? count / offset : 0;
    if (subEvent >= 1 && subEvent <= stateItem->nrOfSubStates) {
        const EHMultiState_t *subState = &stateItem->subStates[subEvent - 1];
        lists.push_back({stateItem, subState->eventIndices, subState->nrOfEventIndices});
    }
    return lists;
}
