/*
 * Turns the conflicts of the current step into report text. OWReportConflicts writes a block per
 * conflict to conflicts.out and, when first is above 0, passes the same range to OWWriteConflicts,
 * which filters it and writes comment lines. The blocks take their times from OWTimeText and
 * OWOtherTimeText, so OWFormatStepTimes must have run for the step. OWBuildConflictEventReferences
 * fills the reference arrays that each block searches for the nearest event; while they are empty,
 * the blocks carry no event.
 */
#include "OWConflicts.h"

#include <cmath>
#include <cstring>

#include "ConfigReader.h"
#include "EventHandler.h"
#include "OWColumns.h"
#include "OWReportFiles.h"
#include "OutputWriter.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"
#include "TEErrorHandler.h"
#include "TimelineExecutor.h"

// Column of the conflict texts in conflicts.out, by time type.
#define OW_CONFLICT_COLUMN_RELATIVE 15
#define OW_CONFLICT_COLUMN_ABSOLUTE 23

// Entry i of both arrays describes the same occurrence. OWProcessEvent holds positions, not
// pointers, so EHInputEventList must keep its order while the references are in use.
int32_t* OWProcessEvent = nullptr;
int32_t* OWProcessEventState = nullptr;
int32_t OWNrOfProcessEvents = 0;

const char* OWConflictSeverityText(int32_t severity)
{
    // Indexed by severity, so the order must follow the severity numbers; the range test keeps
    // values such as -1 or 5 out of the table.
    static const char* const texts[] = {"NONE", "INFO", "WARNING", "ERROR", "FATAL"};
    return severity >= TE_CONFLICT_NONE && severity <= TE_CONFLICT_FATAL ? texts[severity] : "UNKNOWN";
}

// ---- conflicts.out ----

// The reference nearest to the step (the earliest listed on a tie) and the time since it.
static int32_t OWNearestReference(double* since)
{
    const double now = TECurrentTime + OWReferenceDate + OWReferenceTime;
    int32_t nearest = 0;
    for (int32_t i = 0; i < OWNrOfProcessEvents; i++) {
        // The difference is signed. With references at 100 and 200 and the step at 160, the
        // differences are 60 and -40, so the second is nearest and since is -40: the event is
        // still to come.
        const double difference = now - (EHEventRefDate + EHInputEventList[OWProcessEvent[i]]->time);
        // The first entry is taken unconditionally, because no distance could be smaller than the
        // 0.0 the caller starts with.
        if (i == 0 || fabs(difference) < fabs(*since)) {
            nearest = i;
            *since = difference;
        }
    }
    return nearest;
}

// The end of the "Time:" line: the nearest reference, then the line end.
static void OWWriteReferenceEnd(FILE* stream)
{
    if (OWNrOfProcessEvents == 0) {
        fputs(OWNewLine, stream);
        return;
    }
    double since = 0.0;
    const int32_t nearest = OWNearestReference(&since);
    const EHEventItem_t* occurrence = EHInputEventList[OWProcessEvent[nearest]];
    const EHEventDef_t* definition = occurrence->stateItem->eventDef;
    char sinceText[QUOR_TIME_TEXT_SIZE];
    QUORFormatTimeValue(static_cast<QUORTimeFormat_t>(OWTimeFormat), 0, 1, sinceText, since);
    fprintf(stream, " (%s_%d %s)%s",
            OWProcessEventState[nearest] == 1 ? definition->porActiveLabel : definition->porInactiveLabel,
            occurrence->count, sinceText, OWNewLine);
}

static void OWWriteConflictBlock(FILE* stream, const TEConflict_t* conflict)
{
    const int32_t column = OWTimeType == QUOR_RELATIVE_TIME ? OW_CONFLICT_COLUMN_RELATIVE : OW_CONFLICT_COLUMN_ABSOLUTE;
    // With column 15, a time text of 12 characters gets 3 blanks, so the first line's text starts
    // where the indented lines below do. A text of 15 or more still gets one blank.
    const int32_t gap = column - static_cast<int32_t>(strlen(OWTimeText));
    fprintf(stream, "%s%*c", OWTimeText, gap > 1 ? gap : 1, ' ');
    fprintf(stream, "Experiment %s conflict %s ", conflict->experiment, conflict->type);
    fprintf(stream, "group %s severity %s type %s%s", conflict->group, OWConflictSeverityText(conflict->severity),
            conflict->recovered ? "RECOVERED" : "VIOLATED", OWNewLine);
    if (conflict->text[0] != '\0') {
        fprintf(stream, "%*cDescription: %s%s", column, ' ', conflict->text, OWNewLine);
    }
    fprintf(stream, "%*cTime: %s", column, ' ', OWOtherTimeText);
    OWWriteReferenceEnd(stream);
}

void OWReportConflicts(int32_t first)
{
    if (OWConflictsFilePtr != nullptr) {
        for (int32_t i = first; i < TENrOfConflicts; i++) {
            OWWriteConflictBlock(OWConflictsFilePtr, &TEConflict[i]);
        }
    }
    // With 5 conflicts and first 3, entries 3 and 4 go on to the action files as well; with first
    // 0 the work ends at conflicts.out.
    if (first <= 0 || first >= TENrOfConflicts) {
        return;
    }
    if (OWActionsFilePtr != nullptr) {
        // As mtlOnly is 0, command-buffer conflicts are dropped here and the mode has no effect.
        // They still have their block in conflicts.out, as do recovered ones.
        OWWriteConflicts(OWActionsFilePtr, OWNrOfWrittenActions == 0, OWTimeText, 0, OW_MTL_ALL, first);
    }
    if (OWTimelineFilePtr != nullptr) {
        OWWriteConflicts(OWTimelineFilePtr, OWNrOfWrittenTLActions == 0, OWTimeText, 0, OW_MTL_ALL, first);
    }
}

// ---- Comment lines ----

static int32_t OWIsMTLConflict(const TEConflict_t* conflict)
{
    return QUORCompareLabels(conflict->type, "MAX_MTL_COMMANDS") ||
           QUORCompareLabels(conflict->type, "REDUNDANT_MTL_CMDS");
}

// Whether a conflict goes into a file of the kind mtlOnly selects; *mtlMet counts the
// command-buffer conflicts written or passed over so far.
static int32_t OWConflictSelected(const TEConflict_t* conflict, int32_t mtlOnly, int32_t mtlMode,
                                  int32_t* mtlMet)
{
    if (conflict->recovered) {
        return 0;
    }
    if (!OWIsMTLConflict(conflict)) {
        return !mtlOnly;
    }
    if (!mtlOnly) {
        return 0;
    }
    // The count rises even when the conflict is then passed over. Of three command-buffer
    // conflicts, OW_MTL_FIRST_ONLY takes the first and OW_MTL_ALL_BUT_FIRST the other two, so two
    // calls with the same first split them without loss or repeat. Recovered ones have returned
    // earlier and do not use up the first place.
    const int32_t isFirst = (*mtlMet)++ == 0;
    return mtlMode == OW_MTL_FIRST_ONLY ? isFirst : mtlMode == OW_MTL_ALL_BUT_FIRST ? !isFirst : 1;
}

void OWWriteConflicts(FILE* stream, int32_t standalone, const char* timeText, int32_t mtlOnly, int32_t mtlMode,
                      int32_t first)
{
    int32_t mtlMet = 0;
    for (int32_t i = first; i < TENrOfConflicts; i++) {
        const TEConflict_t* conflict = &TEConflict[i];
        if (!OWConflictSelected(conflict, mtlOnly, mtlMode, &mtlMet)) {
            continue;
        }
        const char* text = conflict->text[0] != '\0' ? conflict->text : conflict->type;
        const char* severity = OWConflictSeverityText(conflict->severity);
        if (standalone) {
            fprintf(stream, "# %s *** Conflict [%s]: %s ***%s", timeText, severity, text, OWNewLine);
        } else {
            fprintf(stream, "# ^-- *** Conflict [%s]: %s *** --^%s", severity, text, OWNewLine);
        }
    }
}

// ---- Event references ----

void OWFreeConflictEventReferences(void)
{
    TEFreeSafeMemory(&OWProcessEvent);
    TEFreeSafeMemory(&OWProcessEventState);
    OWNrOfProcessEvents = 0;
}

static void OWAppendReference(int32_t index, int32_t state)
{
    OWProcessEvent = static_cast<int32_t*>(
        TEReallocateMemory(OWProcessEvent, OWNrOfProcessEvents, sizeof(int32_t), __FILE__, __LINE__));
    OWProcessEventState = static_cast<int32_t*>(
        TEReallocateMemory(OWProcessEventState, OWNrOfProcessEvents, sizeof(int32_t), __FILE__, __LINE__));
    // The count is raised last because it is the index of the new entry in both arrays.
    OWProcessEvent[OWNrOfProcessEvents] = index;
    OWProcessEventState[OWNrOfProcessEvents] = state;
    OWNrOfProcessEvents++;
}

// The state that the configured label names: as a state label (*anyState 0, *isActive the
// state it names), else as an event name through its request labels (*anyState 1); null when
// neither finds one.
static EHStateItem_s* OWResolveToEventState(int32_t* isActive, int32_t* anyState)
{
    int active = 0;
    EHStateItem_s* state = EventHandlerGetEventState(CRResolveToEventLabel, "", "", &active);
    *isActive = active;
    *anyState = 0;
    if (state != nullptr) {
        return state;
    }
    const EHEventDef_t* definition = EventHandlerGetEventLabel(CRResolveToEventLabel);
    if (definition == nullptr) {
        return nullptr;
    }
    *anyState = 1;
    const char* labels[] = {definition->porActiveLabel, definition->porInactiveLabel};
    // The loop does not stop at a hit, so when both labels find a state, the one found by the
    // inactive label is kept.
    for (const char* label : labels) {
        EHStateItem_s* named = label[0] != '\0' ? EventHandlerGetEventState(label, "", "", &active) : nullptr;
        if (named != nullptr) {
            state = named;
        }
    }
    return state;
}

// Whether an occurrence's state record is the resolved one or, for an event with sub-events,
// another state sharing its active request label.
static int32_t OWReferenceStateMatches(const EHStateItem_s* occurrenceState, const EHStateItem_s* state)
{
    if (!state->eventDef->hasSubEvents) {
        return occurrenceState == state;
    }
    return occurrenceState != state &&
           QUORCompareLabels(occurrenceState->eventDef->porActiveLabel, state->eventDef->porActiveLabel);
}

void OWBuildConflictEventReferences(void)
{
    OWFreeConflictEventReferences();
    if (!CRResolveToEventDefined) {
        return;
    }
    int32_t isActive = 0;
    int32_t anyState = 0;
    const EHStateItem_s* state = OWResolveToEventState(&isActive, &anyState);
    if (state == nullptr) {
        return;
    }
    for (int32_t i = 0; i < EHNrOfInputEvents; i++) {
        const EHEventItem_t* occurrence = EHInputEventList[i];
        if (!occurrence->isTimed || !OWReferenceStateMatches(occurrence->stateItem, state) ||
            (!anyState && occurrence->state != isActive)) {
            continue;
        }
        // One matching occurrence without a count discards all references, since the blocks print
        // the count behind the label. If two counted matches are followed by an uncounted one, the
        // list ends empty.
        if (!occurrence->hasCount) {
            OWFreeConflictEventReferences();
            return;
        }
        OWAppendReference(i, occurrence->state);
    }
}
