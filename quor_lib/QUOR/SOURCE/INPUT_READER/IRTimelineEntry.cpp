// Builders of timeline entry parts and the release of an entry with everything it owns.
#include "IRTimelineEntry.h"

#include "DRDataHandler.h"
#include "IRObservationEntries.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"

// The step number is a block of its own and goes first, as its pointer is stored in the message.
void IRFreeInfoMessage(IRInfoMessage_t* message)
{
    IRFreeBlock(&message->stepNumber);
    IRFreePlainRecord(message);
}

namespace {

// Which parts of an entry a release takes.
enum IRPartSelection_t { IR_EVERY_SET_PART, IR_SELECTED_PARTS };

// Frees part (when set) with freePart, if the selection takes it.
template <typename Part>
void IRFreePart(Part* part, bool selected, void (*freePart)(Part*))
{
    if (part != nullptr && selected) {
        // The part's pointer in the entry is not cleared by this, which is harmless only because
        // the entry itself is freed at the end of the same release.
        freePart(part);
    }
}

// An OBS_START that is still open leaves the open list with its entry, so that the list never
// names a freed entry, whoever drops or replaces it (the command-generation layer rebuilds the
// whole timeline).
void IRFreeEntry(IRTimelineEntry_t* entry, IRPartSelection_t selection)
{
    // Done before the parts are freed, while the entry is still whole; with no open observation
    // there is nothing to leave.
    if (entry->observationDef != nullptr && IRObservationHead != nullptr) {
        IRRemoveOpenObservation(entry);
    }
    // With IR_SELECTED_PARTS the time type and the request type decide. A pointing request at a
    // plain time loses its timeEntry and pointingDef, but an actionDef that is also set stays
    // allocated after the entry is gone, so something else must still hold it.
    const bool every = selection == IR_EVERY_SET_PART;
    const bool hasTimePart = entry->timeType == IR_TIME_PLAIN || entry->timeType == IR_TIME_TAGGED;
    const IRRequestType_t kind = entry->requestType;
    // Info messages go under both selections, since they depend on neither type.
    IRFreeInfoMessages(&entry->infoMessage, &entry->nrOfInfoMessages);
    IRFreePart(entry->timeEntry, every || hasTimePart, IRFreePlainRecord<IRTimeEntry_t>);
    IRFreePart(entry->eventEntry, every || entry->timeType == IR_TIME_EVENT, IRFreeEventEntry);
    IRFreePart(entry->actionDef, every || kind == IR_REQUEST_ACTION, IRFreeActionDef);
    IRFreePart(entry->pointingDef, every || kind == IR_REQUEST_POINTING, IRFreePointingDef);
    IRFreePart(entry->includeDef, every || kind == IR_REQUEST_INCLUDE, IRFreeIncludeDef);
    IRFreePart(entry->commentDef, every || kind == IR_REQUEST_COMMENT, IRFreeCommentDef);
    IRFreePart(entry->observationDef, every || kind == IR_REQUEST_OBSERVATION, IRFreeObservationDef);
    IRFreePart(entry->activityDef, every || kind == IR_REQUEST_ACTIVITY, IRFreeActivityDef);
    // Last, because the types and part pointers above are read from the entry.
    IRFreePlainRecord(entry);
}

}  // namespace

// Points own nothing further, so a plain free of each is enough. The list pointer is cleared and
// the count set to 0, which leaves the owner ready for new points.
void IRFreeProfileValues(DRProfileValue_t*** values, int32_t* count)
{
    IRFreeList(values, count, IRFreePlainRecord<DRProfileValue_t>);
}

namespace {

void IRFreeParameterCalls(DRParameterCall_t*** calls, int32_t* count)
{
    IRFreeList(calls, count, DRFreeParameterCall);
}

}  // namespace

// The action call's cachedAction is a reference into the descriptions and stays.
void IRFreeActionCall(IRActionCall_t* call)
{
    IRFreeParameterCalls(&call->parameter, &call->nrOfParameters);
    IRFreePlainRecord(call);
}

void IRFreeActionDef(IRActionDef_t* action)
{
    IRFreeBlock(&action->mode);
    // IRFreeActionCall reads the call's fields, so an action that has no call must skip it.
    if (action->actionCall != nullptr) {
        IRFreeActionCall(action->actionCall);
    }
    IRFreeProfileValues(&action->powerValues, &action->nrOfPowerValues);
    IRFreeProfileValues(&action->dataRateValues, &action->nrOfDataRateValues);
    // Each of these profiles owns a list of points, so IRFreeProfile is passed instead of a plain
    // free, which would lose the points. Module and flow profiles share one type; PID profiles
    // have their own.
    IRFreeList(&action->modulePower, &action->nrOfModulePowers, IRFreeProfile<IRFlowProfile_t>);
    IRFreeList(&action->moduleDataRate, &action->nrOfModuleDataRates, IRFreeProfile<IRFlowProfile_t>);
    IRFreeList(&action->flowDataRate, &action->nrOfFlowDataRates, IRFreeProfile<IRFlowProfile_t>);
    IRFreeList(&action->pidDataRate, &action->nrOfPIDDataRates, IRFreeProfile<IRPIDProfile_t>);
    IRFreeList(&action->obsId, &action->nrOfObsIds, IRFreeText);
    IRFreeBlock(&action->porText);
    IRFreeBlock(&action->porLabel);
    IRFreeBlock(&action->userName);
    IRFreePlainRecord(action);
}

void IRFreePointingDef(IRPointingDef_t* pointing)
{
    IRFreeBlock(&pointing->experiment);
    IRPTRRequest_t* request = &pointing->body.ptrRequest;
    // Both lists of the body are released without asking which kind of request it is, so the one
    // not in use must be an empty list.
    IRFreeList(&request->extraRecords, &request->nrOfExtraRecords, IRFreePlainRecord<PHRadioScienceBlock_t>);
    IRFreeList(&pointing->body.text, &pointing->body.nrOfTexts, IRFreeText);
    IRFreePlainRecord(pointing);
}

void IRFreeCommentDef(IRCommentDef_t* comment)
{
    IRFreeList(&comment->comment, &comment->nrOfComments, IRFreeText);
    IRFreePlainRecord(comment);
}

// The observation's endDef belongs to the OBS_END entry and stays.
void IRFreeObservationDef(IRObservationDef_t* observation)
{
    IRFreeProfileValues(&observation->powerValues, &observation->nrOfPowerValues);
    IRFreeProfileValues(&observation->dataRateValues, &observation->nrOfDataRateValues);
    IRFreeProfileValues(&observation->dataVolumeValues, &observation->nrOfDataVolumes);
    IRFreeList(&observation->flowDataRate, &observation->nrOfFlowDataRates, IRFreeProfile<IRFlowProfile_t>);
    IRFreeList(&observation->flowDataVolume, &observation->nrOfFlowDataVolumes, IRFreeProfile<IRFlowProfile_t>);
    IRFreeParameterCalls(&observation->parameter, &observation->nrOfParameters);
    IRFreePlainRecord(observation);
}

void IRFreeActivityDef(IRActivityDef_t* activity)
{
    IRFreeParameterCalls(&activity->parameter, &activity->nrOfParameters);
    IRFreePlainRecord(activity);
}

// The record starts zeroed, so its lists are empty and IRFreeObservationDef can take it at once.
// The placeholder labels stand until real ones are stored; the caller owns the record.
IRObservationDef_t* IRCreateNewObsDefinition(void)
{
    IRObservationDef_t* observation = IRNewRecord<IRObservationDef_t>();
    QUORStringCopy(observation->experiment, sizeof(observation->experiment), "UNDEFINED");
    QUORStringCopy(observation->obsId, sizeof(observation->obsId), "UNDEFINED");
    QUORStringCopy(observation->module, sizeof(observation->module), "UNDEFINED");
    QUORStringCopy(observation->ptrSnippetId, sizeof(observation->ptrSnippetId), "DEFAULT");
    return observation;
}

// Starts without points; they are added through values and nrOfValues, and IRFreeProfile releases
// them with the profile. The label is copied, so the caller keeps its own text.
IRFlowProfile_t* IRCreateDataFlowProfile(const char* label)
{
    IRFlowProfile_t* profile = IRNewRecord<IRFlowProfile_t>();
    QUORStringCopy(profile->label, sizeof(profile->label), label);
    return profile;
}

// Serves power and data-rate profiles as well: the redistribution of early points adds its start
// point with it, at delta 0.0. The value is stored as given, without a unit conversion.
DRProfileValue_t* IRCreateDataVolumeProfileValue(double delta, double value)
{
    DRProfileValue_t* point = IRNewRecord<DRProfileValue_t>();
    point->deltaTime = delta;
    point->value = value;
    return point;
}

void IRFreeEventEntry(IREventEntry_t* event)
{
    // The flag decides whether the labels are released, so code that stores an experiment or item
    // here must also set hasExpItem, or they stay allocated.
    if (event->hasExpItem) {
        IRFreeBlock(&event->experiment);
        IRFreeBlock(&event->item);
    }
    IRFreePlainRecord(event);
}

void IRFreeIncludeDef(IRIncludeDef_t* include)
{
    IRFreeBlock(&include->experiment);
    IRFreePlainRecord(include);
}

// Gives text lists an element release of the type that IRFreeList expects.
void IRFreeText(char* text)
{
    IRFreePlainRecord(text);
}

// Takes whatever parts are set, even those that do not match the entry's types. The entry itself
// is freed too, so the caller's pointer is dead afterwards.
void IRFreeTimelineEntry(IRTimelineEntry_t* entry)
{
    IRFreeEntry(entry, IR_EVERY_SET_PART);
}

// Frees the entry as well, in spite of its name, but only the parts that its time type and request
// type select.
void IRCleanupEntry(IRTimelineEntry_t* entry)
{
    IRFreeEntry(entry, IR_SELECTED_PARTS);
}

// Goes through IRFreeInfoMessage so that each message's step number is released with it.
void IRFreeInfoMessages(IRInfoMessage_t*** list, int32_t* count)
{
    IRFreeList(list, count, IRFreeInfoMessage);
}
