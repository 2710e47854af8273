// Timeline entries built in memory for the tests of the input timeline reader and of the
// pointing request handler: every owned text, list and parameter call of the chosen parts is
// filled, so that a release or a copy that misses one shows under the sanitizers.
#ifndef IR_TEST_ENTRIES_H
#define IR_TEST_ENTRIES_H

#include <cstring>

#include "IRRecordMemory.h"
#include "InputReader.h"
#include "QUORStringUtils.h"

// Builds timeline entries bottom up: small helpers make parameter calls, points, flow profiles and
// messages, the definition builders hang these on one kind part, and the fill functions attach
// that part and a time part to an entry. Ownership runs strictly downwards: a helper returns a new
// record, and the caller stores it in a field or appends it to a list, so releasing the entry has
// to reach it. No state is shared between calls, and two entries built with the same arguments
// have separate memory with equal contents.
inline DRParameterCall_t* IRTestParameterCall(const char* name, const char* longText)
{
    DRParameterCall_t* call = IRNewRecord<DRParameterCall_t>();
    QUORStringCopy(call->name, sizeof(call->name), name);
    call->hasValue = 1;
    call->value = IRNewRecord<DRParamValue_t>();
    QUORStringCopy(call->value->text, sizeof(call->value->text), "VALUE");
    // The flag goes with the owned pointer below it; the short text above lies inside the value
    // record and needs no release of its own.
    call->value->hasLongText = 1;
    call->value->longText = IRDuplicateText(longText);
    call->hasProfile = 1;
    call->profile = IRAllocateMemory(DR_CALL_PROFILE_SIZE, __FILE__, __LINE__);
    // Filling the block with the byte 7 gives it known contents over its full size, so a copy that
    // is too short can be found by comparison.
    memset(call->profile, 7, DR_CALL_PROFILE_SIZE);
    return call;
}

// Appends points at 10 unit steps, with values rising by one from 5: three points give (0, 5),
// (10, 6) and (20, 7). The list and its count are passed by address because appending changes both
// in the caller's record. With zero points the list stays as it was.
inline void IRTestAddPoints(DRProfileValue_t*** list, int32_t* count, int32_t points)
{
    for (int32_t i = 0; i < points; i++) {
        IRAppendToList(list, count, IRCreateDataVolumeProfileValue(10.0 * i, 5.0 + i));
    }
}

// Gives a labelled profile with the points (0, 5) and (10, 6). A new one is made on each call, so
// profiles with the same label in different lists never share memory.
inline IRFlowProfile_t* IRTestFlowProfile(const char* label)
{
    IRFlowProfile_t* profile = IRCreateDataFlowProfile(label);
    IRTestAddPoints(&profile->values, &profile->nrOfValues, 2);
    return profile;
}

// The message text is held in the record, while the step numbers are a separate block that a
// release must free and a copy must duplicate.
inline IRInfoMessage_t* IRTestInfoMessage(int32_t type, const char* text)
{
    IRInfoMessage_t* message = IRNewRecord<IRInfoMessage_t>();
    message->type = type;
    QUORStringCopy(message->text, sizeof(message->text), text);
    // The count must match the two elements allocated and set below, since the array carries no
    // length of its own.
    message->nrOfStepNumbers = 2;
    message->stepNumber = static_cast<int32_t*>(IRAllocateMemory(2 * sizeof(int32_t), __FILE__, __LINE__));
    message->stepNumber[0] = 1;
    message->stepNumber[1] = 2;
    return message;
}

// Fills the deepest of the kind parts: the action call has its own parameter list, and the module,
// flow and PID lists hold records that own point lists in turn. A release must therefore work from
// the innermost lists outwards.
inline IRActionDef_t* IRTestActionDef(void)
{
    IRActionDef_t* action = IRNewRecord<IRActionDef_t>();
    QUORStringCopy(action->experiment, sizeof(action->experiment), "EXP");
    action->hasMode = 1;
    action->mode = IRNewText("MODE_A", IR_LABEL_LENGTH);
    action->hasActionCall = 1;
    action->actionCall = IRNewRecord<IRActionCall_t>();
    QUORStringCopy(action->actionCall->action, sizeof(action->actionCall->action), "ACT");
    IRAppendToList(&action->actionCall->parameter, &action->actionCall->nrOfParameters,
                   IRTestParameterCall("P1", "first long text"));
    IRAppendToList(&action->actionCall->parameter, &action->actionCall->nrOfParameters,
                   IRTestParameterCall("P2", "second long text"));
    IRTestAddPoints(&action->powerValues, &action->nrOfPowerValues, 2);
    // Three points here against two for the power values, so code that mixes up the two counts
    // gives a visible difference.
    IRTestAddPoints(&action->dataRateValues, &action->nrOfDataRateValues, 3);
    IRAppendToList(&action->modulePower, &action->nrOfModulePowers, IRTestFlowProfile("MOD"));
    IRAppendToList(&action->moduleDataRate, &action->nrOfModuleDataRates, IRTestFlowProfile("MOD"));
    IRAppendToList(&action->flowDataRate, &action->nrOfFlowDataRates, IRTestFlowProfile("FLOW"));
    // Built by hand because this profile is keyed by a number, not by a label as the flow profiles
    // are.
    IRPIDProfile_t* pid = IRNewRecord<IRPIDProfile_t>();
    pid->pid = 42;
    IRTestAddPoints(&pid->values, &pid->nrOfValues, 2);
    IRAppendToList(&action->pidDataRate, &action->nrOfPIDDataRates, pid);
    IRAppendToList(&action->obsId, &action->nrOfObsIds, IRNewText("OBS_1", IR_LABEL_LENGTH));
    action->hasPORText = 1;
    action->porText = IRNewText("request text", IR_POR_TEXT_LENGTH);
    action->hasPORLabel = 1;
    action->porLabel = IRNewText("LABEL", IR_LABEL_LENGTH);
    action->hasUserName = 1;
    action->userName = IRNewText("user", IR_TEXT_LENGTH);
    action->source = IR_SOURCE_POR;
    return action;
}

// Fills both the request's extra records and the body's text list in one pointing, so a release
// has to handle the two together.
inline IRPointingDef_t* IRTestPointingDef(void)
{
    IRPointingDef_t* pointing = IRNewRecord<IRPointingDef_t>();
    pointing->hasExperiment = 1;
    pointing->experiment = IRNewText("EXP", IR_LABEL_LENGTH);
    pointing->hasDuration = 1;
    pointing->duration = 300.0;
    // This points into the pointing record itself; only the list hanging from the request is
    // separate memory.
    IRPTRRequest_t* request = &pointing->body.ptrRequest;
    request->pointingMode = 1;
    IRAppendToList(&request->extraRecords, &request->nrOfExtraRecords, IRNewRecord<PHRadioScienceBlock_t>());
    IRAppendToList(&pointing->body.text, &pointing->body.nrOfTexts, IRDuplicateText("a pointing text"));
    return pointing;
}

// Starts from the reader's own constructor for observations, then adds points, one profile per
// flow list and a parameter call.
inline IRObservationDef_t* IRTestObservationDef(void)
{
    IRObservationDef_t* observation = IRCreateNewObsDefinition();
    IRTestAddPoints(&observation->powerValues, &observation->nrOfPowerValues, 2);
    IRTestAddPoints(&observation->dataRateValues, &observation->nrOfDataRateValues, 2);
    IRTestAddPoints(&observation->dataVolumeValues, &observation->nrOfDataVolumes, 2);
    IRAppendToList(&observation->flowDataRate, &observation->nrOfFlowDataRates, IRTestFlowProfile("FLOW"));
    IRAppendToList(&observation->flowDataVolume, &observation->nrOfFlowDataVolumes, IRTestFlowProfile("FLOW"));
    IRAppendToList(&observation->parameter, &observation->nrOfParameters, IRTestParameterCall("OP", "obs text"));
    return observation;
}

// The time or event part of a time kind; an event part has EXP and ITEM.
inline void IRTestFillTime(IRTimelineEntry_t* entry, int32_t timeType)
{
    entry->timeType = timeType;
    // Any kind other than the event kind gets a time part.
    if (timeType == IR_TIME_EVENT) {
        entry->eventEntry = IRNewRecord<IREventEntry_t>();
        QUORStringCopy(entry->eventEntry->eventLabel, IR_LABEL_LENGTH, "AOS");
        // One flag covers two owned texts, the experiment and the item.
        entry->eventEntry->hasExpItem = 1;
        entry->eventEntry->experiment = IRNewText("EXP", IR_LABEL_LENGTH);
        entry->eventEntry->item = IRNewText("ITEM", IR_LABEL_LENGTH);
        entry->eventEntry->hasDelta = 1;
        entry->eventEntry->delta = 60.0;
    } else {
        entry->timeEntry = IRNewRecord<IRTimeEntry_t>();
        entry->timeEntry->time = 100.0;
    }
}

// The kind part of a request type with everything it can own.
inline void IRTestFillKind(IRTimelineEntry_t* entry, int32_t requestType)
{
    // Set before the switch, so a type without a case below still gets recorded, but with no kind
    // part.
    entry->requestType = requestType;
    switch (requestType) {
    case IR_REQUEST_ACTION:
        entry->actionDef = IRTestActionDef();
        break;
    case IR_REQUEST_POINTING:
        entry->pointingDef = IRTestPointingDef();
        break;
    case IR_REQUEST_INCLUDE:
        entry->includeDef = IRNewRecord<IRIncludeDef_t>();
        entry->includeDef->hasExperiment = 1;
        entry->includeDef->experiment = IRNewText("EXP", IR_LABEL_LENGTH);
        QUORStringCopy(entry->includeDef->fileName, IR_TEXT_LENGTH, "sub.itl");
        break;
    case IR_REQUEST_COMMENT:
        entry->commentDef = IRNewRecord<IRCommentDef_t>();
        IRAppendToList(&entry->commentDef->comment, &entry->commentDef->nrOfComments,
                       IRNewText("a comment", IR_TEXT_LENGTH));
        break;
    case IR_REQUEST_OBSERVATION:
        entry->observationDef = IRTestObservationDef();
        break;
    case IR_REQUEST_ACTIVITY:
        entry->activityDef = IRNewRecord<IRActivityDef_t>();
        IRAppendToList(&entry->activityDef->parameter, &entry->activityDef->nrOfParameters,
                       IRTestParameterCall("AP", "activity text"));
        break;
    default:
        break;
    }
}

// A new entry with info messages, its time or event part and its kind part, all filled.
inline IRTimelineEntry_t* IRTestFullEntry(int32_t timeType, int32_t requestType)
{
    IRTimelineEntry_t* entry = IRNewRecord<IRTimelineEntry_t>();
    IRAppendToList(&entry->infoMessage, &entry->nrOfInfoMessages, IRTestInfoMessage(IR_INFO_COMMENT, "note"));
    IRTestFillTime(entry, timeType);
    IRTestFillKind(entry, requestType);
    entry->readOrder = 7;
    return entry;
}

// A full entry that also holds the parts of another time kind and request type, as the
// grammar may leave one when it gives up on a line.
inline IRTimelineEntry_t* IRTestEntryWithStrayParts(int32_t timeType, int32_t requestType, int32_t strayTimeType,
                                                    int32_t strayRequestType)
{
    // The stray kinds must use other parts than the main ones. Filling the same part twice would
    // overwrite its pointer and leak the first record; two different time kinds that are both not
    // events also share one part.
    IRTimelineEntry_t* entry = IRTestFullEntry(timeType, requestType);
    IRTestFillTime(entry, strayTimeType);
    IRTestFillKind(entry, strayRequestType);
    // The stray fills changed both types, so they are set back. With an event as main kind and a
    // plain time as stray, the entry says event but owns both an event part and a time part, and a
    // release that looks only at the type would miss the latter.
    entry->timeType = timeType;
    entry->requestType = requestType;
    return entry;
}

#endif
