// The include lines of an engine event file (Include_file and Include): the named file is read
// at once, shifted by a delta time, or by the time of an input event read before it plus the
// delta when an event state and a count name that event.
#include "EHErrorHandler.h"
#include "EHFileReader.h"
#include "EHKeywordEffects.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "QUORStringUtils.h"

namespace {

// Where the optional items of an include line stand (-1 when absent): an event state label
// with its parameters, an integer count, a delta time.
struct EHIncludeItems_t {
    int state;
    int count;
    int delta;
};

int EHIsIntegerItem(const EHLineItem_t *item)
{
    int32_t value = 0;
    return item->isLabel && QUORCheckIfInt(item->text, &value);
}

EHIncludeItems_t EHLocateIncludeItems(const EHKeywordLine_t *line)
{
    EHIncludeItems_t positions = {-1, -1, -1};
    int i = 1;
    if (i < line->nrOfItems && line->item[i]->isLabel && QUORCheckIfID(line->item[i]->text) &&
        !EHIsIntegerItem(line->item[i])) {
        positions.state = i;
        i += 1 + line->item[i]->nrOfParameters;
    }
    if (i < line->nrOfItems && EHIsIntegerItem(line->item[i])) {
        positions.count = i++;
    }
    if (i < line->nrOfItems) {
        positions.delta = i;
    }
    return positions;
}

void EHRefuseInclude(const char *format, const char *text, const char *info)
{
    EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text);
    EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, info);
}

// The first timed input event read so far of the state record with the count and state.
const EHEventItem_t *EHFindReadEvent(const EHStateItem_s *stateItem, int count, int state)
{
    for (int i = 0; i < EHNrOfInputEvents; i++) {
        const EHEventItem_t *event = EHInputEventList[i];
        if (event->stateItem == stateItem && event->isTimed && event->hasCount && event->count == count &&
            event->state == state) {
            return event;
        }
    }
    return nullptr;
}

// The time of the event that the state and count name, against the file's time origin; 0
// after the Error that refuses them.
double EHResolveIncludeEvent(const EHFileLevel_t *level, const EHKeywordLine_t *line,
                             const EHIncludeItems_t *positions)
{
    const EHLineItem_t *state = line->item[positions->state];
    if (state->nrOfParameters > 0) {
        EHRefuseInclude("Include file event %s parameters not allowed", state->text,
                        "QUOR events can not be used on include files");
        return 0.0;
    }
    int32_t count = 0;
    if (positions->count < 0) {
        EHRefuseInclude("No event count found for event state %s", state->text,
                        "Event count is mandatory when state defined");
        return 0.0;
    }
    QUORCheckIfInt(line->item[positions->count]->text, &count);
    if (count < 1) {
        EHReportErrorInt(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Include file event invalid count number %d", count);
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "Event count shall not be negative or zero");
        return 0.0;
    }
    int isActive = 0;
    const EHStateItem_s *stateItem = EHGetEventState(state->text, nullptr, nullptr, nullptr, &isActive);
    if (stateItem == nullptr) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid event state label %s", state->text);
        return 0.0;
    }
    const EHEventItem_t *event = EHFindReadEvent(stateItem, count, isActive);
    if (event == nullptr) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Include file event %s could not be resolved",
                            state->text);
        EHReportErrorInt(0, QUOR_INFO, QUOR_TRACE_NONE, "No input event with count %d was found", count);
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "Input event should be found at this point");
        return 0.0;
    }
    return event->time - level->totalOffset;
}

// The shift of the included file without its delta: the time of a named event, else 0.
double EHGetIncludeBase(const EHFileLevel_t *level, const EHKeywordLine_t *line, const EHIncludeItems_t *positions)
{
    if (positions->state >= 0) {
        return EHResolveIncludeEvent(level, line, positions);
    }
    if (positions->count >= 0) {
        int32_t count = 0;
        QUORCheckIfInt(line->item[positions->count]->text, &count);
        EHReportErrorInt(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "No event state found for event count %d", count);
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "Event state is mandatory when count defined");
    }
    return 0.0;
}

}  // namespace

void EHProcessInclude(const EHKeywordLine_t *line)
{
    EHFileLevel_t *level = EHGetCurrentFileLevel();
    if (!level->startTimeDefined || !level->endTimeDefined) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Include file not allowed in event file header");
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "Start and end times need to be defined first");
        return;
    }
    const EHIncludeItems_t positions = EHLocateIncludeItems(line);
    const double base = EHGetIncludeBase(level, line, &positions);
    int isRelative = 0;
    const double delta = positions.delta >= 0 ? EHGetTimeValue(line->item[positions.delta], &isRelative) : 0.0;
    level->includeFound = 1;
    EHFileReaderProcessFile(line->item[0]->text, base + delta);
}
