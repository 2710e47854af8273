/*
 * Follows the merged pointing requests as timeline time moves on and keeps the observation and
 * pointing-request records in step with them. TETrackPointingRequests moves the current request
 * and the slew and raises TECurrentPTRChanged; TEUpdatePointingRecords has to run before the next
 * tracking call, which clears that flag. Observation records share one list, with their positions
 * also noted per experiment. Requests are compared with TECurrentDateTime, while the records take
 * their start times and durations from TECurrentTime.
 */
#include "TEPointingTracking.h"

#include <vector>

#include "InputReader.h"
#include "QUORStringUtils.h"
#include "TERecordMemory.h"
#include "TETimelineHandler.h"
#include "TimelineExecutor.h"

// TEFindCurrentRequest only moves this forward. It names the current request only while
// TECurrentPTRDefined is 1; during a slew it is still the request being left.
int32_t TECurrentPTRIndex = 0;
int32_t TECurrentPTRDefined = 0;
int32_t TECurrentSlewDefined = 0;
int32_t TECurrentPTRChanged = 0;

TEObservationID_t** TEObservationID = nullptr;
int32_t TENrOfObservationIDs = 0;
TEPointingRequest_t** TEPointingRequest = nullptr;
int32_t TENrOfPointingRequests = 0;

namespace {

// Every observation record before this one is ended, so the walks stop here.
int32_t TEFirstOpenObservation = 0;

// Per experiment: the indices of its observation records, in order.
std::vector<std::vector<int32_t>> TEExperimentObservations;

double TEPointingStart(int32_t index)
{
    return IRGetPTRRequest(index)->absStart;
}

// Its own end when the request has a duration, else the start of the next request, else the end
// of the pointing input.
double TEPointingEnd(int32_t index)
{
    const IRPTRRequest_t* request = IRGetPTRRequest(index);
    if (request->hasDuration) {
        return request->absEnd;
    }
    // A request without a duration runs right up to the next one, so no slew follows it.
    if (index + 1 < IRGetNrOfPTRRequests()) {
        return TEPointingStart(index + 1);
    }
    return IRGetPointingRefDate() + IRGetPointingEndTime();
}

void TESetSlew(int32_t slew)
{
    if (TECurrentSlewDefined != slew) {
        TECurrentSlewDefined = slew;
        TECurrentPTRChanged = 1;
    }
}

// Finds the request current at the time, or the slew after one, from TECurrentPTRIndex on.
void TEFindCurrentRequest(double now)
{
    const int32_t count = IRGetNrOfPTRRequests();
    // With request 0 from 100 to 200 s and request 1 from 260 s, 150 makes request 0 current,
    // 199.9995 already counts as past its end and gives a slew, and 259.9995 moves on to request
    // 1. Before the first request and after the last one there is no slew.
    while (TECurrentPTRIndex < count) {
        if (now < TEPointingStart(TECurrentPTRIndex) - TE_POINTING_TOLERANCE) {
            TESetSlew(0);
            return;
        }
        if (now < TEPointingEnd(TECurrentPTRIndex) - TE_POINTING_TOLERANCE) {
            TECurrentPTRDefined = 1;
            TECurrentSlewDefined = 0;
            TECurrentPTRChanged = 1;
            return;
        }
        if (TECurrentPTRIndex + 1 >= count) {
            TESetSlew(0);
            return;
        }
        if (now < TEPointingStart(TECurrentPTRIndex + 1) - TE_POINTING_TOLERANCE) {
            TESetSlew(1);
            return;
        }
        TECurrentPTRIndex++;
    }
}

void TEEndObservation(TEObservationID_t* observation)
{
    observation->ended = 1;
    observation->duration = TECurrentTime - observation->startTime;
}

void TEEndLastPointingRecord(void)
{
    if (TENrOfPointingRequests > 0 && !TEPointingRequest[TENrOfPointingRequests - 1]->ended) {
        TEPointingRequest_t* record = TEPointingRequest[TENrOfPointingRequests - 1];
        record->ended = 1;
        record->duration = TECurrentTime - record->startTime;
    }
}

void TEAdvanceFirstOpenObservation(void)
{
    while (TEFirstOpenObservation < TENrOfObservationIDs && TEObservationID[TEFirstOpenObservation]->ended) {
        TEFirstOpenObservation++;
    }
}

// The open observations take the new current request; one that had a request is ended and
// continued by a new record.
void TEAssignPointingToObservations(void)
{
    TEAdvanceFirstOpenObservation();
    // Runs downwards because TEAppendObservation adds at the end: an upward walk to the live count
    // would meet the continuations just made and split them again without end. The append may move
    // the list, so each element is read afresh by index.
    for (int32_t i = TENrOfObservationIDs - 1; i >= TEFirstOpenObservation; i--) {
        TEObservationID_t* observation = TEObservationID[i];
        if (observation->ended) {
            continue;
        }
        if (observation->pointingDefined) {
            TEEndObservation(observation);
            TEObservationID_t* continued = TENewRecord<TEObservationID_t>();
            QUORStringCopy(continued->observationID, sizeof(continued->observationID), observation->observationID);
            continued->experimentIndex = observation->experimentIndex;
            continued->startTime = TECurrentTime;
            observation = continued;
            TEAppendObservation(continued);
        }
        observation->pointingDefined = 1;
        observation->pointingIndex = TECurrentPTRIndex;
    }
}

}  // namespace

void TEResetPointingTracking(void)
{
    // The record lists stay; they go with TEFreePointingRecords. Starting again at index 0 matters
    // because the search never steps back.
    TECurrentPTRIndex = 0;
    TECurrentPTRDefined = 0;
    TECurrentSlewDefined = 0;
    TECurrentPTRChanged = 0;
    TEFirstOpenObservation = 0;
}

void TETrackPointingRequests(void)
{
    const double now = TECurrentDateTime;
    TECurrentPTRChanged = 0;
    if (TECurrentPTRDefined && (now < TEPointingStart(TECurrentPTRIndex) - TE_POINTING_TOLERANCE ||
                                now >= TEPointingEnd(TECurrentPTRIndex) - TE_POINTING_TOLERANCE)) {
        TECurrentPTRDefined = 0;
        TECurrentPTRChanged = 1;
    }
    if (!TECurrentPTRDefined) {
        TEFindCurrentRequest(now);
    }
}

void TEUpdatePointingRecords(void)
{
    if (!TECurrentPTRChanged) {
        return;
    }
    // On a change into a slew the open observations keep the pointing they had; they are split
    // only when a request becomes current.
    if (TECurrentPTRDefined) {
        TEAssignPointingToObservations();
    }
    TEEndLastPointingRecord();
    if (TECurrentPTRDefined) {
        TEPointingRequest_t* record = TENewRecord<TEPointingRequest_t>();
        record->pointingIndex = TECurrentPTRIndex;
        record->startTime = TECurrentTime;
        TEAppendToList(&TEPointingRequest, &TENrOfPointingRequests, record);
    }
}

void TEEndPointingRecords(void)
{
    TEAdvanceFirstOpenObservation();
    for (int32_t i = TEFirstOpenObservation; i < TENrOfObservationIDs; i++) {
        if (!TEObservationID[i]->ended) {
            TEEndObservation(TEObservationID[i]);
        }
    }
    TEEndLastPointingRecord();
}

void TEAppendObservation(TEObservationID_t* observation)
{
    const size_t experiment = static_cast<size_t>(observation->experimentIndex);
    if (TEExperimentObservations.size() <= experiment) {
        TEExperimentObservations.resize(experiment + 1);
    }
    // Noted before TEAppendToList raises the count, so the number is the position the record is
    // about to take. The experiment index must not be negative.
    TEExperimentObservations[experiment].push_back(TENrOfObservationIDs);
    TEAppendToList(&TEObservationID, &TENrOfObservationIDs, observation);
}

void TEEndOpenObservations(int32_t experimentIndex, int32_t onlyLast)
{
    if (experimentIndex < 0 || static_cast<size_t>(experimentIndex) >= TEExperimentObservations.size()) {
        return;
    }
    const std::vector<int32_t>& records = TEExperimentObservations[static_cast<size_t>(experimentIndex)];
    // For an experiment with records at 2, 5 and 9, of which 2 is ended, this ends 9, then 5, and
    // stops at 2; with onlyLast it stops after 9.
    for (size_t i = records.size(); i > 0; i--) {
        TEObservationID_t* observation = TEObservationID[records[i - 1]];
        if (observation->ended) {
            return;
        }
        TEEndObservation(observation);
        if (onlyLast) {
            return;
        }
    }
}

void TEFreePointingRecords(void)
{
    // The positions kept per experiment mean nothing once the list is freed, so both go together.
    TEExperimentObservations.clear();
    TEFreeList(&TEObservationID, &TENrOfObservationIDs, TEFreePlainRecord<TEObservationID_t>);
    TEFreeList(&TEPointingRequest, &TENrOfPointingRequests, TEFreePlainRecord<TEPointingRequest_t>);
    TEFirstOpenObservation = 0;
}
