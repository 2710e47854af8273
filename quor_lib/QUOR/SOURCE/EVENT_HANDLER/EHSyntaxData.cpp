/*
 * Applies analysed lines to the file level being read. EHProcessSyntaxData sends a keyword line
 * through a lookup, a header check and an item check to its effect, and an event line through time
 * and state checks to the input event list. The file level carries what one line leaves for the
 * next: the previous time, whether an include was found and whether the header failed. Event times
 * are compared within their file and stored with the level's total offset added.
 */
#include "EHSyntaxData.h"

#include "EHErrorHandler.h"
#include "EHEventLists.h"
#include "EHEventStateCheck.h"
#include "EHFileReader.h"
#include "EHItemChecks.h"
#include "EHKeywordEffects.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "QUORUnitUtils.h"

namespace {

void EHExplainEventLine(void)
{
    EHReportErrorString(0, QUOR_INFO, QUOR_TRACE_NONE, "An event line must consist of: %s", "time | event state");
}

// Appends an occurrence of the checked event state; a timed one is indexed with its state record.
EHEventItem_t *EHAddOccurrence(const EHEventStateValue_t *value, int isTimed, double time)
{
    // Only a timed occurrence is handed over with its state record and sub-state index. An untimed
    // one is added without them, yet still gets its stateItem below.
    EHEventItem_t *event = isTimed ? EHAddInputEvent(value->stateItem, EHGetSubStateIndex(value->stateItem, value->count))
                                   : EHAddInputEvent(nullptr, 0);
    event->stateItem = value->stateItem;
    event->hasCount = value->hasCount;
    event->count = value->count;
    event->isTimed = isTimed;
    event->time = time;
    event->state = value->state;
    return event;
}

// The time of an event line relative to the file's reference date, in time order with the
// lines before it; 0 when the line is dropped.
int EHReadEventLineTime(EHFileLevel_t *level, const EHLineItem_t *item, double *time)
{
    // A time refused here leaves the previous time as it was, unlike one that is merely out of
    // order.
    if (!EHCheckFileTime(level, item, time)) {
        return 0;
    }
    // Equal times are in order, and so is a time earlier by no more than the tolerance. The first
    // event line has nothing to be compared with.
    const int outOfOrder = level->previousTimeDefined && *time < level->previousTime - EH_TIME_TOLERANCE;
    if (outOfOrder) {
        char previous[QUOR_TIME_TEXT_SIZE];
        QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 0, previous, level->previousTime);
        EHTraceLine(item->lineNumber);
        EHReportErrorString2(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Time value %s before previous time %s", item->text,
                             previous);
    }
    // A dropped line still becomes the previous time, which the next line is compared with.
    level->previousTime = *time;
    level->previousTimeDefined = 1;
    // With times 10, 5 and 7, each step beyond the tolerance, only the second line is dropped: 7
    // is compared with 5, not with 10.
    return !outOfOrder;
}

void EHProcessEventLine(EHFileLevel_t *level, const EHKeywordLine_t *line)
{
    EHLineItem_t *const *items = line->item;
    // Item 0 is there because EHProcessSyntaxData turns away lines without items.
    if (!EHCheckItem(items, EH_ITEM_TIME, 1)) {
        EHExplainEventLine();
        return;
    }
    double time = 0.0;
    // The time is taken before the item count is checked, so a line that holds only a time is
    // refused but still moves the previous time on.
    if (!EHReadEventLineTime(level, items[0], &time)) {
        return;
    }
    // The order check used the time without the offset. With a time of 100 and a total offset of
    // 3600 the occurrence is stored at 3700.
    const double occurrenceTime = time + level->totalOffset;
    if (line->nrOfItems < 2) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Not enough data items in event line");
        EHExplainEventLine();
        return;
    }
    if (!EHCheckItem(items + 1, EH_ITEM_EVENT_STATE, 1)) {
        EHExplainEventLine();
        return;
    }
    // Parameters lie in the same array as their owner, right after it. A state with 3 parameters
    // thus allows 5 items: the time, the state and the 3 parameters.
    if (line->nrOfItems > 2 + items[1]->nrOfParameters) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Too many data items in event line");
        EHExplainEventLine();
        return;
    }
    EHEventStateValue_t value;
    if (EHCheckEventState(items + 1, &value)) {
        EHAddOccurrence(&value, 1, occurrenceTime);
    }
}

void EHProcessPropagationDelay(const EHLineItem_t *item)
{
    // The first accepted delay stays in force, and a later one is an error. The flag is shared by
    // all file levels.
    if (EHPropDelayDefined) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Propagation delay already found in event file");
        return;
    }
    double delay = 0.0;
    QUORCheckIfReal(item->text, &delay);
    // The delay is kept in seconds, and a number without a unit is taken as seconds already.
    if (item->hasUnit && !QUORConvertValue(item->unit, "seconds", &delay, delay)) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Unknown or incompatible unit %s", item->unit);
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "In propagation delay value");
        return;
    }
    if (delay < 0.0) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid propagation delay value");
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "Propagation delay must be a positive value");
        return;
    }
    // Value and flag are set only after all checks, so a refused delay does not block a later
    // line.
    EHPropagationDelay = delay;
    EHPropDelayDefined = 1;
}

// An initial value: an untimed occurrence, which no state record indexes.
void EHProcessInitValue(EHLineItem_t *const *items)
{
    EHEventStateValue_t value;
    if (!EHCheckEventState(items, &value)) {
        return;
    }
    const EHStateItem_s *stateItem = value.stateItem;
    // A count passes without a warning only on a multi state and as a whole multiple of the
    // offset: with an offset of 10, 20 passes and 23 is warned about. The warning does not keep
    // the occurrence from being added.
    if (value.hasCount && (!stateItem->isMulti || value.count % stateItem->eventDef->subEventOffset != 0)) {
        EHTraceLine(items[0]->lineNumber);
        EHReportErrorString(0, QUOR_WARNING, QUOR_TRACE_HIERARCHY, "Event count ignored on initial event %s",
                            items[0]->text);
    }
    EHAddOccurrence(&value, 0, 0.0);
}

void EHProcessKeywordItems(EHFileLevel_t *level, int number, const EHKeywordLine_t *line)
{
    const EHLineItem_t *first = line->item[0];
    switch (number) {
    case EH_KEYWORD_REF_DATE:
        EHProcessRefDate(level, first);
        break;
    case EH_KEYWORD_START_TIME:
        EHProcessStartTime(level, first);
        break;
    case EH_KEYWORD_END_TIME:
        EHProcessEndTime(level, first);
        break;
    case EH_KEYWORD_PROPAGATION_DELAY:
        EHProcessPropagationDelay(first);
        break;
    case EH_KEYWORD_INIT_VALUE:
        EHProcessInitValue(line->item);
        break;
    // Every keyword number without a case of its own ends up here, so a new keyword needs its case
    // or it is handled as an include.
    default:
        EHProcessInclude(line);
        break;
    }
}

void EHProcessKeywordLine(EHFileLevel_t *level, const EHKeywordLine_t *line)
{
    const int number = EHFindKeyword(line->keyword);
    if (number < 0) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Unknown keyword %s found", line->keyword);
        return;
    }
    const EHKeyword_t *keyword = &EHKeywords[number];
    // This relies on the header keywords being numbered first, with the end time as the last of
    // them.
    const int isHeader = number <= EH_KEYWORD_END_TIME;
    // The header is closed by the first event line whose time passes its check, even if that line
    // is then dropped, or by an include.
    if (isHeader && (level->previousTimeDefined || level->includeFound)) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Keyword %s only allowed in event file header",
                            keyword->name);
        return;
    }
    if (!EHCheckKeywordItems(keyword, line)) {
        // A bad header line puts the whole level in error, and EHProcessSyntaxData then skips its
        // remaining lines. Any other bad keyword line is dropped alone.
        level->inError = isHeader ? 1 : level->inError;
        return;
    }
    EHProcessKeywordItems(level, number, line);
}

}  // namespace

double EHGetTimeValue(const EHLineItem_t *item, int *isRelative)
{
    QUORTimeType_t type = QUOR_ABSOLUTE_TIME;
    QUORTimeFormat_t format = QUOR_POR_FORMAT;
    double value = 0.0;
    QUORCheckIfDateTime(item->text, &type, &format, &value);
    *isRelative = type == QUOR_RELATIVE_TIME;
    return value;
}

int EHCheckFileTime(const EHFileLevel_t *level, const EHLineItem_t *item, double *value)
{
    int isRelative = 0;
    const double time = EHGetTimeValue(item, &isRelative);
    // Both branches give the result through value, and their return tells whether the time was
    // accepted.
    return isRelative ? EHCheckRelativeTime(level, item->text, time, item->lineNumber, value)
                      : EHCheckAbsoluteTime(level, item->text, time, item->lineNumber, value);
}

void EHProcessSyntaxData(const EHKeywordLine_t *line)
{
    EHFileLevel_t *level = EHGetCurrentFileLevel();
    // An empty line is dropped without a message. This test is also what allows the functions
    // above to read item 0 unchecked.
    if (level == nullptr || level->inError || line->nrOfItems == 0) {
        return;
    }
    if (line->isKeyword) {
        EHProcessKeywordLine(level, line);
    } else {
        EHProcessEventLine(level, line);
    }
}
