// Profiles that start before their action: the points of an action's power or data-rate profile
// that lie more than a millisecond before its start belong to the time before the action and go
// to the profiles of the actions of the same experiment before it, nearest first.
#include <cmath>
#include <cstring>

#include "DRDataHandler.h"
#include "IRDataChecker.h"
#include "IRErrorHandler.h"
#include "IRProfileGrammar.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {

// The power or the data-rate profile of an action.
struct IRProfileSlot {
    DRProfileValue_t*** values;
    int32_t* count;
};

// Points on their way to an earlier action, in time order.
struct IRMovedPoints {
    DRProfileValue_t** point;
    int32_t count;
};

IRProfileSlot IRProfileOf(IRActionDef_t* action, int32_t isPower)
{
    return isPower ? IRProfileSlot{&action->powerValues, &action->nrOfPowerValues}
                   : IRProfileSlot{&action->dataRateValues, &action->nrOfDataRateValues};
}

int32_t IRIsBeforeStart(const DRProfileValue_t* point)
{
    return point->deltaTime < -IR_PROFILE_TIME_TOLERANCE;
}

int32_t IRStartsEarly(const IRProfileSlot& slot)
{
    return *slot.count > 0 && IRIsBeforeStart((*slot.values)[0]);
}

int32_t IRIsActionCall(const IRTimelineEntry_t* entry)
{
    return entry->requestType == IR_REQUEST_ACTION && entry->actionDef->hasActionCall;
}

// The time at which an action starts: its plain time or its resolved time.
double IRActionTime(const IRTimelineEntry_t* entry)
{
    return entry->timeType == IR_TIME_PLAIN ? entry->timeEntry->time : entry->eventEntry->executionTime;
}

// Redistribution needs every action at a known time, and an action whose profile starts early.
int32_t IRNeedsRedistribution(void)
{
    int32_t needed = 0;
    for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
        IRTimelineEntry_t* entry = IRTimelineEntry[i];
        if (entry->requestType != IR_REQUEST_ACTION) {
            continue;
        }
        if (entry->timeType == IR_TIME_TAGGED ||
            (entry->timeType == IR_TIME_EVENT && !entry->eventEntry->hasExecutionTime)) {
            return 0;
        }
        needed |= IRStartsEarly(IRProfileOf(entry->actionDef, 1)) || IRStartsEarly(IRProfileOf(entry->actionDef, 0));
    }
    return needed;
}

// An internal, background or modelling action.
int32_t IRIsInternalAction(const IRActionDef_t* action)
{
    const DRAction_t* described = DRGetActionL(action->experiment, action->actionCall->action);
    return described != nullptr && described->type >= DR_ACTION_TYPE_INTERNAL &&
           described->type <= DR_ACTION_TYPE_MODELLING_BLOCKING;
}

// Actions of the source's experiment; an internal source feeds any of them, another source only
// those that are not internal.
int32_t IRIsReceiver(const IRTimelineEntry_t* receiver, const IRTimelineEntry_t* source, int32_t sourceInternal)
{
    return IRIsActionCall(receiver) &&
           QUORCompareLabels(receiver->actionDef->experiment, source->actionDef->experiment) &&
           (sourceInternal || !IRIsInternalAction(receiver->actionDef));
}

void IRAddStartPoint(const IRProfileSlot& slot, const IRMovedPoints* moved)
{
    IRAppendToList(slot.values, slot.count, IRCreateDataVolumeProfileValue(0.0, moved->point[moved->count - 1]->value));
}

// Takes the points before the start out of the profile, which keeps the value in force at its
// start.
void IRTakeEarlyPoints(const IRProfileSlot& slot, IRMovedPoints* moved)
{
    int32_t early = 0;
    while (early < *slot.count && IRIsBeforeStart((*slot.values)[early])) {
        IRAppendToList(&moved->point, &moved->count, (*slot.values)[early]);
        early++;
    }
    *slot.count -= early;
    memmove(*slot.values, *slot.values + early, static_cast<size_t>(*slot.count) * sizeof(DRProfileValue_t*));
    if (*slot.count == 0) {
        IRAddStartPoint(slot, moved);
    }
}

// Gives the receiver the moved points from its start on; shift makes them relative to it.
// Answers the failure text, or null.
const char* IRGiveToReceiver(IRMovedPoints* moved, const IRProfileSlot& slot, double shift)
{
    for (int32_t i = 0; i < moved->count; i++) {
        moved->point[i]->deltaTime += shift;
    }
    if (*slot.count > 0) {
        const DRProfileValue_t* last = (*slot.values)[*slot.count - 1];
        const DRProfileValue_t* first = moved->point[0];
        if (last->deltaTime > first->deltaTime + IR_PROFILE_TIME_TOLERANCE) {
            return "Time value before previous profile time value";
        }
        if (fabs(last->deltaTime - first->deltaTime) <= IR_PROFILE_TIME_TOLERANCE && last->value != first->value) {
            return "Incompatible value at previous profile value";
        }
    }
    int32_t kept = 0;
    while (kept < moved->count && IRIsBeforeStart(moved->point[kept])) {
        kept++;
    }
    for (int32_t i = kept; i < moved->count; i++) {
        IRAppendToList(slot.values, slot.count, moved->point[i]);
    }
    moved->count = kept;
    if (kept > 0 && *slot.count == 0) {
        IRAddStartPoint(slot, moved);
    }
    return nullptr;
}

void IRReportRedistribution(int32_t isPower, const char* failure, const IRTimelineEntry_t* source,
                            const IRTimelineEntry_t* receiver)
{
    IRReportError(QUOR_ERROR, QUOR_TRACE_NONE,
                  isPower ? "Error redistributing power profile" : "Error redistributing data rate profile");
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, failure);
    IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In action %s of experiment %s",
                         source->actionDef->actionCall->action, source->actionDef->experiment);
    if (receiver != nullptr) {
        IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Incompatible profile found at action %s",
                            receiver->actionDef->actionCall->action);
    }
}

void IRRedistributeProfile(int32_t sourceIndex, int32_t isPower, int32_t sourceInternal)
{
    const IRTimelineEntry_t* source = IRTimelineEntry[sourceIndex];
    const IRProfileSlot slot = IRProfileOf(source->actionDef, isPower);
    if (!IRStartsEarly(slot)) {
        return;
    }
    IRMovedPoints moved = {};
    IRTakeEarlyPoints(slot, &moved);
    double referenceTime = IRActionTime(source);
    const char* failure = nullptr;
    const IRTimelineEntry_t* failedAt = nullptr;
    for (int32_t i = sourceIndex - 1; i >= 0 && moved.count > 0 && failure == nullptr; i--) {
        const IRTimelineEntry_t* receiver = IRTimelineEntry[i];
        if (!IRIsReceiver(receiver, source, sourceInternal)) {
            continue;
        }
        const double receiverTime = IRActionTime(receiver);
        failure = IRGiveToReceiver(&moved, IRProfileOf(receiver->actionDef, isPower), referenceTime - receiverTime);
        failedAt = failure != nullptr ? receiver : nullptr;
        referenceTime = receiverTime;
    }
    if (failure == nullptr && moved.count > 0) {
        failure = "Profile value before first timeline entry";
    }
    if (failure != nullptr) {
        IRReportRedistribution(isPower, failure, source, failedAt);
    }
    IRFreeList(&moved.point, &moved.count, IRFreePlainRecord<DRProfileValue_t>);
}

}  // namespace

void IRRedistributeProfiles(void)
{
    if (!IRNeedsRedistribution()) {
        return;
    }
    for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
        const IRTimelineEntry_t* entry = IRTimelineEntry[i];
        if (!IRIsActionCall(entry)) {
            continue;
        }
        const int32_t internal = IRIsInternalAction(entry->actionDef);
        IRRedistributeProfile(i, 1, internal);
        IRRedistributeProfile(i, 0, internal);
    }
}
