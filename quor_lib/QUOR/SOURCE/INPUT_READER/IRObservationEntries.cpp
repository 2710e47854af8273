/*
 * Turns OBS_START, OBS_END and ACTIVITY lines into timeline entries. A handler hangs a new
 * definition on the line's entry, walks the items, drops the entry at the first fault and appends
 * it when everything was accepted. An accepted start also gets a node in the list at
 * IRObservationHead. A later end finds that node by experiment and observation, completes the
 * start's definition with duration and end link, and removes the node. Conflicts are tested
 * against the same list, so only observations still open count, and a start has to be processed
 * before its end.
 */
#include "IRObservationEntries.h"

#include "ConfigReader.h"
#include "IRActionChecks.h"
#include "IRDataHandler.h"
#include "IREntryGrammar.h"
#include "IRErrorHandler.h"
#include "IRKeywordTable.h"
#include "IRObservationChecks.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"

// Head of a doubly linked list whose nodes are owned here while the entries they point to are not;
// the previous pointer of the head node is null, which the removal relies on.
IROpenObservation_t* IRObservationHead = nullptr;

namespace {

int32_t IRDropWithError(IREntryLine_t* line, const IRLineItem_t* item, const char* format, const char* text)
{
    IRRefuseItem(item, format, text);
    return IRDropLineEntry(line);
}

// The observation part of the entry, owned by the line's experiment or by the SOC.
IRObservationDef_t* IRNewObservationPart(IREntryLine_t* line)
{
    IRObservationDef_t* observation = IRCreateNewObsDefinition();
    if (line->hasExperiment) {
        QUORStringCopy(observation->experiment, sizeof(observation->experiment), line->experiment);
    } else {
        // Without an experiment on the line the SOC label takes its place, so that the label
        // comparisons of the open list work for generic observations too.
        observation->isSOC = 1;
        QUORStringCopy(observation->experiment, sizeof(observation->experiment), CRGetSOCLabel());
    }
    line->entry->requestType = IR_REQUEST_OBSERVATION;
    line->entry->observationDef = observation;
    return observation;
}

// Moves past the body keyword; answers 0 after format (with the keyword) when nothing follows.
int32_t IRNextBodyItem(IREntryLine_t* line, const char* format)
{
    // The keyword is fetched before the line advances, because the refusal needs an item to point
    // at and there may be none after it.
    const IRLineItem_t* keyword = IRCurrentLineItem(line);
    IRAdvanceLine(line);
    return line->index < line->nrOfItems ? 1 : IRRefuseItem(keyword, "%s", format);
}

// Adds the detail line to a conflict already reported and answers 1, which the caller passes on as
// its own result; the observation is named once when both are the same.
int32_t IRRefuseConcurrency(const IRObservationDef_t* observation, const IRObservationDef_t* open, int32_t sameId)
{
    if (sameId) {
        IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "For observation %s", observation->obsId);
    } else {
        IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "For OBS %s and OBS %s", observation->obsId, open->obsId);
    }
    return 1;
}

// Answers 1 after reporting when an open observation of the experiment conflicts: on the same
// module, both without module, or the same observation.
int32_t IRFindConcurrentObservation(const IRObservationDef_t* observation)
{
    for (const IROpenObservation_t* node = IRObservationHead; node != nullptr; node = node->next) {
        const IRObservationDef_t* open = node->entry->observationDef;
        if (!QUORCompareLabels(open->experiment, observation->experiment)) {
            continue;
        }
        const int32_t sameId = QUORCompareLabels(open->obsId, observation->obsId);
        // An observation with a module and one without do not conflict here; such a pair is
        // refused only by the sameId test further down.
        if (observation->hasModule && open->hasModule && QUORCompareLabels(observation->module, open->module)) {
            IRRefuseString2("Concurrent observations for exp %s module %s", observation->experiment,
                            observation->module);
            return IRRefuseConcurrency(observation, open, sameId);
        }
        if (!observation->hasModule && !open->hasModule) {
            IRRefuseString("Concurrent observations for experiment %s", observation->experiment);
            return IRRefuseConcurrency(observation, open, sameId);
        }
        if (sameId) {
            IRRefuseString("Concurrent execution of observation %s", observation->obsId);
            return 1;
        }
    }
    return 0;
}

// Puts the entry at the head of the open list. The entry must already carry its observationDef,
// since the searches read it without a null test.
void IROpenObservation(IRTimelineEntry_t* entry)
{
    IROpenObservation_t* node = IRNewRecord<IROpenObservation_t>();
    node->entry = entry;
    node->isEventBased = entry->timeType != IR_TIME_PLAIN;
    node->next = IRObservationHead;
    if (IRObservationHead != nullptr) {
        IRObservationHead->previous = node;
    }
    IRObservationHead = node;
}

// Matches on experiment and observation identifier only. The module plays no part, as an OBS_END
// cannot name one; the concurrency test keeps a second open observation with the same pair out of
// the list.
IROpenObservation_t* IRFindOpenObservation(const IRObservationDef_t* end)
{
    for (IROpenObservation_t* node = IRObservationHead; node != nullptr; node = node->next) {
        const IRObservationDef_t* open = node->entry->observationDef;
        if (QUORCompareLabels(open->experiment, end->experiment) && QUORCompareLabels(open->obsId, end->obsId)) {
            return node;
        }
    }
    return nullptr;
}

// The OBS_END entry closes the open observation of its node.
void IRCloseObservation(IROpenObservation_t* node, IRTimelineEntry_t* endEntry)
{
    IRTimelineEntry_t* startEntry = node->entry;
    IRObservationDef_t* start = startEntry->observationDef;
    endEntry->observationDef->isEnd = 1;
    // A start without plain time has startTime 0.0, so a subtraction would give the end time
    // itself as duration. The duration is therefore set to 0.0 and the pair is handed to the hook
    // when there is one.
    if (endEntry->timeType == IR_TIME_EVENT || node->isEventBased) {
        start->duration = 0.0;
        if (quorngStoreEventBasedObs != nullptr) {
            quorngStoreEventBasedObs(startEntry, endEntry);
        }
    } else {
        // Both times are on the same scale here: a start at 100.0 and an end at 160.0 give a
        // duration of 60.0.
        start->duration = endEntry->timeEntry->time - start->startTime;
    }
    start->endDef = endEntry->observationDef;
    // Frees the node, so it must come last; startEntry was copied out of the node at the top and
    // stays valid.
    IRRemoveOpenObservation(startEntry);
}

// The parameters follow their owner directly in the item array: with index 3 and two parameters,
// items 4 and 5 are read. Stops at the first refusal.
int32_t IRReadActivityParameters(IRLineItem_t** items, int32_t index, IRActivityDef_t* activity)
{
    for (int32_t i = index + 1; i <= index + items[index]->nrOfParameters; i++) {
        if (!IRAddParameterCall(items[i], &activity->parameter, &activity->nrOfParameters)) {
            return 0;
        }
    }
    return 1;
}

}  // namespace

// Reads the identifier and its parameters, then checks the result as a whole. The observation
// joins the open list only after the last check, so a refused start neither blocks later
// observations nor matches an OBS_END.
int32_t IRProcessObservationStart(IREntryLine_t* line)
{
    IRObservationDef_t* observation = IRNewObservationPart(line);
    if (!IRNextBodyItem(line, "No observation found on OBS_START")) {
        return IRDropLineEntry(line);
    }
    const IRLineItem_t* item = IRCurrentLineItem(line);
    if (!IRItemFits(line->items, line->index, IR_ITEM_ACTION_CALL, nullptr)) {
        return IRDropWithError(line, item, "Invalid observation identifier %s", item->text);
    }
    if (!IRCheckObservation(line->items, line->index, observation)) {
        return IRDropLineEntry(line);
    }
    IRAdvanceLine(line);
    if (line->index < line->nrOfItems) {
        return IRDropWithError(line, IRCurrentLineItem(line), "Excess items found after observation %s",
                               observation->obsId);
    }
    // The concurrency search runs only for an observation that passed the cross-check, and it must
    // run before IROpenObservation, or the observation would be found as its own conflict.
    if (!IRCrossCheckObservation(observation) || IRFindConcurrentObservation(observation)) {
        return IRDropLineEntry(line);
    }
    IRTimelineEntry_t* entry = line->entry;
    observation->startTime = entry->timeType == IR_TIME_PLAIN ? entry->timeEntry->time : 0.0;
    IROpenObservation(entry);
    return IRAppendLineEntry(line);
}

// Needs nothing but the identifier, since module and parameters were given at the start. No
// cross-check is made: finding the open start is the test.
int32_t IRProcessObservationEnd(IREntryLine_t* line)
{
    IRObservationDef_t* observation = IRNewObservationPart(line);
    if (!IRNextBodyItem(line, "No observation found on OBS_END")) {
        return IRDropLineEntry(line);
    }
    const IRLineItem_t* item = IRCurrentLineItem(line);
    if (!IRItemFits(line->items, line->index, IR_ITEM_ACTION_CALL, nullptr)) {
        return IRDropWithError(line, item, "Invalid observation identifier %s", item->text);
    }
    if (item->nrOfParameters > 0) {
        return IRDropWithError(line, item, "%s", "No parameters allowed on OBS_END");
    }
    QUORStringCopy(observation->obsId, sizeof(observation->obsId), item->text);
    IRAdvanceLine(line);
    if (line->index < line->nrOfItems) {
        return IRDropWithError(line, IRCurrentLineItem(line), "Excess items found after observation %s",
                               observation->obsId);
    }
    // The search uses the experiment set by IRNewObservationPart and the identifier copied above,
    // so both must be filled in first.
    IROpenObservation_t* node = IRFindOpenObservation(observation);
    if (node == nullptr) {
        return IRDropWithError(line, item, "No matching OBS_START defined for OBS %s", observation->obsId);
    }
    IRCloseObservation(node, line->entry);
    return IRAppendLineEntry(line);
}

int32_t IRProcessActivity(IREntryLine_t* line)
{
    // An activity needs an experiment of its own; unlike an observation it cannot fall back to the
    // SOC label.
    if (!line->hasExperiment) {
        return IRDropWithError(line, IRCurrentLineItem(line), "Invalid %s experiment for activity entry",
                               CRGetSOCLabel());
    }
    IRTimelineEntry_t* entry = line->entry;
    entry->requestType = IR_REQUEST_ACTIVITY;
    entry->activityDef = IRNewRecord<IRActivityDef_t>();
    IRActivityDef_t* activity = entry->activityDef;
    QUORStringCopy(activity->experiment, sizeof(activity->experiment), line->experiment);
    if (!IRNextBodyItem(line, "No activity found on ACTIVITY tag")) {
        return IRDropLineEntry(line);
    }
    const IRLineItem_t* item = IRCurrentLineItem(line);
    if (!IRItemFits(line->items, line->index, IR_ITEM_ACTION_CALL, nullptr)) {
        return IRDropWithError(line, item, "Invalid activity identifier %s", item->text);
    }
    QUORStringCopy(activity->activity, sizeof(activity->activity), item->text);
    if (!IRReadActivityParameters(line->items, line->index, activity)) {
        return IRDropLineEntry(line);
    }
    IRAdvanceLine(line);
    if (line->index < line->nrOfItems) {
        return IRDropWithError(line, IRCurrentLineItem(line), "Excess items found after activity %s",
                               activity->activity);
    }
    // The cross-check comes last because it walks the parameters collected above and may set
    // hasParamReplace before the entry is appended.
    return IRCrossCheckActivity(activity) ? IRAppendLineEntry(line) : IRDropLineEntry(line);
}

void IRResetObservations(void)
{
    while (IRObservationHead != nullptr) {
        IROpenObservation_t* node = IRObservationHead;
        // The head moves on before the node is freed, as next cannot be read afterwards.
        IRObservationHead = node->next;
        IRFreePlainRecord(node);
    }
}

void IRRemoveOpenObservation(IRTimelineEntry_t* entry)
{
    IROpenObservation_t* node = IRObservationHead;
    while (node != nullptr && node->entry != entry) {
        node = node->next;
    }
    // An entry without a node is normal, for example one that was already closed, and leaves the
    // list untouched.
    if (node == nullptr) {
        return;
    }
    // Without a predecessor the node is the head, so IRObservationHead itself has to move;
    // otherwise it would point to freed memory.
    if (node->previous != nullptr) {
        node->previous->next = node->next;
    } else {
        IRObservationHead = node->next;
    }
    if (node->next != nullptr) {
        node->next->previous = node->previous;
    }
    IRFreePlainRecord(node);
}
