// The list checks after every sort: an input without header (a payload operation request, or a
// request file whose time range was given by events) takes its time range from its entries and
// is rebased on its first entry; observations still open are reported.
#include "EventHandler.h"
#include "IRDataChecker.h"
#include "IRErrorHandler.h"
#include "IRObservationEntries.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

namespace {

// The header values and lists of one input.
struct IRInput {
    double* refDate;
    double* startTime;
    double* endTime;
    IRTimelineEntry_t** entries;
    int32_t nrOfEntries;
    IRIncludeDef_t** includes;
    int32_t nrOfIncludes;
};

// The time of an entry for the range: its plain time, its resolved time or the time the event
// handler answers for it. Entries tagged to an observation and unresolved event entries have none.
int32_t IRGetRangeTime(const IRTimelineEntry_t* entry, double refDate, double* time)
{
    if (entry->timeType == IR_TIME_PLAIN) {
        *time = entry->timeEntry->time;
        return 1;
    }
    if (entry->timeType != IR_TIME_EVENT) {
        return 0;
    }
    if (entry->eventEntry->hasExecutionTime) {
        *time = entry->eventEntry->executionTime;
        return 1;
    }
    double absolute = 0.0;
    if (!EHGetExecutionTime(entry->eventEntry, &absolute)) {
        return 0;
    }
    *time = absolute - refDate;
    return 1;
}

// Answers 0 when no entry has a time (the range is then left as it is).
int32_t IRDeriveRange(const IRInput* input)
{
    int32_t found = 0;
    for (int32_t i = 0; i < input->nrOfEntries; i++) {
        double time = 0.0;
        if (!IRGetRangeTime(input->entries[i], *input->refDate, &time)) {
            continue;
        }
        if (!found || time < *input->startTime) {
            *input->startTime = time;
        }
        if (!found || time > *input->endTime) {
            *input->endTime = time;
        }
        found = 1;
    }
    return found;
}

void IRShiftEventPart(IREventEntry_t* event, double shift)
{
    if (event->resolveType == IR_RESOLVE_WINDOW) {
        event->earliest += shift;
        event->latest += shift;
    }
    if (event->hasExecutionTime) {
        event->executionTime += shift;
    }
}

void IRShiftEntry(IRTimelineEntry_t* entry, double shift)
{
    if (entry->timeType == IR_TIME_PLAIN) {
        entry->timeEntry->time += shift;
    } else if (entry->timeType == IR_TIME_EVENT) {
        IRShiftEventPart(entry->eventEntry, shift);
    }
}

void IRShiftInclude(IRIncludeDef_t* include, double shift)
{
    include->timeOffset = (include->hasTimeOffset ? include->timeOffset : 0.0) + shift;
    include->hasTimeOffset = include->timeOffset != 0.0;
}

// The input's reference date moves to its first entry: every time relative to it moves back.
void IRRebaseInput(const IRInput* input, double start)
{
    *input->refDate += start;
    *input->endTime -= start;
    *input->startTime = 0.0;
    for (int32_t i = 0; i < input->nrOfIncludes; i++) {
        IRShiftInclude(input->includes[i], -start);
    }
    for (int32_t i = 0; i < input->nrOfEntries; i++) {
        IRShiftEntry(input->entries[i], -start);
    }
}

void IRShiftFDTime(int32_t defined, int32_t hasEvent, int32_t isResolved, double* time, double shift)
{
    if (defined && (!hasEvent || isResolved)) {
        *time += shift;
    }
}

void IRShiftAttitudeBlock(IRCustomBlock_t* block, double shift)
{
    if (block->isValid) {
        block->startTime += shift;
        block->endTime += shift;
    }
    for (int32_t i = 0; i < block->nrOfRecords; i++) {
        IRCustomRecord_t* record = block->record[i];
        if (record->timeType == IR_TIME_PLAIN) {
            record->timeEntry->time += shift;
        } else if (record->eventEntry != nullptr) {
            IRShiftEventPart(record->eventEntry, shift);
        }
    }
}

// The pointing input's rebase also moves the flight-dynamics times and the attitude blocks.
void IRRebasePointingExtras(double start)
{
    IRShiftFDTime(IRZEMBLAFDStartDefined, IRZEMBLAFDStartHasEvent, IRZEMBLAFDStartIsResolved, &IRZEMBLAFDStartTime,
                  -start);
    IRShiftFDTime(IRZEMBLAFDEndDefined, IRZEMBLAFDEndHasEvent, IRZEMBLAFDEndIsResolved, &IRZEMBLAFDEndTime, -start);
    for (int32_t i = 0; i < IRNrOfCustomBlocks; i++) {
        IRShiftAttitudeBlock(IRCustomBlock[i], -start);
    }
    for (int32_t i = 0; i < IRNrOfGSEPFiles; i++) {
        for (int32_t j = 0; j < IRGSEPFile[i]->nrOfBlocks; j++) {
            IRShiftAttitudeBlock(IRGSEPFile[i]->block[j], -start);
        }
    }
}

// Answers the start of the derived range, 0 when the input needs no rebase.
double IRDeriveAndRebase(const IRInput* input)
{
    if (!IRDeriveRange(input) || *input->startTime == 0.0) {
        return 0.0;
    }
    const double start = *input->startTime;
    IRRebaseInput(input, start);
    return start;
}

void IRReportOpenObservations(void)
{
    for (const IROpenObservation_t* node = IRObservationHead; node != nullptr; node = node->next) {
        const IRTimelineEntry_t* entry = node->entry;
        const IRObservationDef_t* observation = entry->observationDef;
        if (observation == nullptr) {
            continue;
        }
        char started[QUOR_TIME_TEXT_SIZE] = "n/a";
        if (entry->timeType == IR_TIME_PLAIN) {
            QUORFormatDateValue(QUOR_ITL_FORMAT, 0, 0, started, IRTimelineRefDate + entry->timeEntry->time);
        } else if (entry->timeType == IR_TIME_EVENT) {
            QUORStringCopy(started, sizeof(started), entry->eventEntry->eventLabel);
        }
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "OBS started at %s has no OBS_END marker", started);
        IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In observation %s of experiment %s", observation->obsId,
                             observation->experiment);
    }
}

}  // namespace

void IRCheckLists(void)
{
    if (IRNoTimelineHeader) {
        const IRInput timeline = {&IRTimelineRefDate, &IRTimelineStartTime, &IRTimelineEndTime, IRTimelineEntry,
                                  IRNrOfTimelineEntries, IRTimelineInclude, IRNrOfTimelineIncludes};
        IRDeriveAndRebase(&timeline);
    }
    if (IRNoPointingHeader) {
        const IRInput pointing = {&IRPointingRefDate, &IRPointingStartTime, &IRPointingEndTime, IRPointingRequest,
                                  IRNrOfPointingRequests, IRPointingInclude, IRNrOfPointingIncludes};
        const double start = IRDeriveAndRebase(&pointing);
        if (start != 0.0) {
            IRRebasePointingExtras(start);
        }
    }
    IRReportOpenObservations();
}
