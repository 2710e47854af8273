// The deep copy of a timeline entry: the copy owns its own parts, texts, lists and parameter
// calls, allocated by the input reader, so that it is freed like any entry of the reader.
#include <cstring>

#include "IRRecordMemory.h"
#include "InputReader.h"
#include "PHEntryClone.h"
#include "PointingHandler.h"

namespace {

template <typename Record>
Record* PHCopyRecord(const Record* source)
{
    Record* copy = IRNewRecord<Record>();
    *copy = *source;
    return copy;
}

// Fills *target with copies of the source list's elements; null elements stay null.
template <typename Record>
void PHCopyList(Record* const* source, int32_t count, Record*** target, int32_t* targetCount,
                Record* (*copyElement)(const Record*))
{
    *target = nullptr;
    *targetCount = 0;
    for (int32_t i = 0; i < count; i++) {
        IRAppendToList(target, targetCount, source[i] != nullptr ? copyElement(source[i]) : nullptr);
    }
}

char* PHCopyLabel(const char* label)
{
    return label != nullptr ? IRNewText(label, IR_LABEL_LENGTH) : nullptr;
}

char* PHCopyText(const char* text)
{
    return IRNewText(text, IR_TEXT_LENGTH);
}

char* PHCopyOptionalText(const char* text, size_t size)
{
    return text != nullptr ? IRNewText(text, size) : nullptr;
}

void PHCopyProfileValues(DRProfileValue_t* const* source, int32_t count, DRProfileValue_t*** target,
                         int32_t* targetCount)
{
    PHCopyList(source, count, target, targetCount, PHCopyRecord<DRProfileValue_t>);
}

// A flow or PID profile with its points.
template <typename Profile>
Profile* PHCopyProfile(const Profile* source)
{
    Profile* copy = PHCopyRecord(source);
    PHCopyProfileValues(source->values, source->nrOfValues, &copy->values, &copy->nrOfValues);
    return copy;
}

void PHCopyParameterCalls(DRParameterCall_t* const* source, int32_t count, DRParameterCall_t*** target,
                          int32_t* targetCount)
{
    PHCopyList(source, count, target, targetCount, PHCopyParameterCall);
}


IRActionCall_t* PHCopyActionCall(const IRActionCall_t* source)
{
    IRActionCall_t* copy = PHCopyRecord(source);
    PHCopyParameterCalls(source->parameter, source->nrOfParameters, &copy->parameter, &copy->nrOfParameters);
    return copy;
}

}  // namespace

IRActionDef_t* PHCopyActionDef(const IRActionDef_t* source)
{
    IRActionDef_t* copy = PHCopyRecord(source);
    copy->mode = PHCopyLabel(source->mode);
    copy->actionCall = source->actionCall != nullptr ? PHCopyActionCall(source->actionCall) : nullptr;
    PHCopyProfileValues(source->powerValues, source->nrOfPowerValues, &copy->powerValues, &copy->nrOfPowerValues);
    PHCopyProfileValues(source->dataRateValues, source->nrOfDataRateValues, &copy->dataRateValues,
                        &copy->nrOfDataRateValues);
    PHCopyList(source->modulePower, source->nrOfModulePowers, &copy->modulePower, &copy->nrOfModulePowers,
               PHCopyProfile<IRFlowProfile_t>);
    PHCopyList(source->moduleDataRate, source->nrOfModuleDataRates, &copy->moduleDataRate,
               &copy->nrOfModuleDataRates, PHCopyProfile<IRFlowProfile_t>);
    PHCopyList(source->flowDataRate, source->nrOfFlowDataRates, &copy->flowDataRate, &copy->nrOfFlowDataRates,
               PHCopyProfile<IRFlowProfile_t>);
    PHCopyList(source->pidDataRate, source->nrOfPIDDataRates, &copy->pidDataRate, &copy->nrOfPIDDataRates,
               PHCopyProfile<IRPIDProfile_t>);
    PHCopyList(source->obsId, source->nrOfObsIds, &copy->obsId, &copy->nrOfObsIds, PHCopyLabel);
    copy->porText = PHCopyOptionalText(source->porText, IR_POR_TEXT_LENGTH);
    copy->porLabel = PHCopyLabel(source->porLabel);
    copy->userName = PHCopyOptionalText(source->userName, IR_TEXT_LENGTH);
    return copy;
}

namespace {

// The copy of a request is not paired with the START or END of the source.
IRPointingDef_t* PHCopyPointingDef(const IRPointingDef_t* source)
{
    IRPointingDef_t* copy = PHCopyRecord(source);
    copy->experiment = PHCopyLabel(source->experiment);
    const IRPTRRequest_t* request = &source->body.ptrRequest;
    PHCopyList(request->extraRecords, request->nrOfExtraRecords, &copy->body.ptrRequest.extraRecords,
               &copy->body.ptrRequest.nrOfExtraRecords, PHCopyRecord<PHRadioScienceBlock_t>);
    PHCopyList(source->body.text, source->body.nrOfTexts, &copy->body.text, &copy->body.nrOfTexts,
               IRDuplicateText);
    copy->body.pairedPointing = nullptr;
    copy->body.pairedEvent = nullptr;
    return copy;
}

// The copy has no time offset, as an include entry when it is made.
IRIncludeDef_t* PHCopyIncludeDef(const IRIncludeDef_t* source)
{
    IRIncludeDef_t* copy = PHCopyRecord(source);
    copy->experiment = PHCopyLabel(source->experiment);
    copy->hasTimeOffset = 0;
    copy->timeOffset = 0.0;
    return copy;
}

IRCommentDef_t* PHCopyCommentDef(const IRCommentDef_t* source)
{
    IRCommentDef_t* copy = PHCopyRecord(source);
    PHCopyList(source->comment, source->nrOfComments, &copy->comment, &copy->nrOfComments, PHCopyText);
    return copy;
}

// The copy of an OBS_START part is not closed by the source's OBS_END.
IRObservationDef_t* PHCopyObservationDef(const IRObservationDef_t* source)
{
    IRObservationDef_t* copy = PHCopyRecord(source);
    PHCopyProfileValues(source->powerValues, source->nrOfPowerValues, &copy->powerValues, &copy->nrOfPowerValues);
    PHCopyProfileValues(source->dataRateValues, source->nrOfDataRateValues, &copy->dataRateValues,
                        &copy->nrOfDataRateValues);
    PHCopyProfileValues(source->dataVolumeValues, source->nrOfDataVolumes, &copy->dataVolumeValues,
                        &copy->nrOfDataVolumes);
    PHCopyList(source->flowDataRate, source->nrOfFlowDataRates, &copy->flowDataRate, &copy->nrOfFlowDataRates,
               PHCopyProfile<IRFlowProfile_t>);
    PHCopyList(source->flowDataVolume, source->nrOfFlowDataVolumes, &copy->flowDataVolume,
               &copy->nrOfFlowDataVolumes, PHCopyProfile<IRFlowProfile_t>);
    PHCopyParameterCalls(source->parameter, source->nrOfParameters, &copy->parameter, &copy->nrOfParameters);
    copy->endDef = nullptr;
    return copy;
}

}  // namespace

IRActivityDef_t* PHCopyActivityDef(const IRActivityDef_t* source)
{
    IRActivityDef_t* copy = PHCopyRecord(source);
    PHCopyParameterCalls(source->parameter, source->nrOfParameters, &copy->parameter, &copy->nrOfParameters);
    return copy;
}

namespace {

template <typename Part>
Part* PHCopyPart(const Part* source, bool selected, Part* (*copyPart)(const Part*))
{
    return source != nullptr && selected ? copyPart(source) : nullptr;
}

// The copy holds the kind part that its request type selects.
IRTimelineEntry_t* PHCopyEntry(const IRTimelineEntry_t* source)
{
    IRTimelineEntry_t* copy = PHNewEntryAtTimeOf(source);
    const IRRequestType_t kind = source->requestType;
    copy->requestType = kind;
    copy->actionDef = PHCopyPart(source->actionDef, kind == IR_REQUEST_ACTION, PHCopyActionDef);
    copy->pointingDef = PHCopyPart(source->pointingDef, kind == IR_REQUEST_POINTING, PHCopyPointingDef);
    copy->includeDef = PHCopyPart(source->includeDef, kind == IR_REQUEST_INCLUDE, PHCopyIncludeDef);
    copy->commentDef = PHCopyPart(source->commentDef, kind == IR_REQUEST_COMMENT, PHCopyCommentDef);
    copy->observationDef = PHCopyPart(source->observationDef, kind == IR_REQUEST_OBSERVATION, PHCopyObservationDef);
    copy->activityDef = PHCopyPart(source->activityDef, kind == IR_REQUEST_ACTIVITY, PHCopyActivityDef);
    copy->readOrder = source->readOrder;
    return copy;
}

}  // namespace

IREventEntry_t* PHCopyEventEntry(const IREventEntry_t* source)
{
    IREventEntry_t* copy = PHCopyRecord(source);
    copy->experiment = source->hasExpItem ? PHCopyLabel(source->experiment) : nullptr;
    copy->item = source->hasExpItem ? PHCopyLabel(source->item) : nullptr;
    return copy;
}

// The value is copied with its texts; a value without a unit keeps none.
DRParameterCall_t* PHCopyParameterCall(const DRParameterCall_t* call)
{
    DRParameterCall_t* copy = PHCopyRecord(call);
    if (call->value != nullptr) {
        copy->value = PHCopyRecord(call->value);
        if (!copy->value->hasUnit) {
            copy->value->unit[0] = '\0';
        }
        if (call->value->longText != nullptr) {
            copy->value->longText = IRDuplicateText(call->value->longText);
        }
    }
    if (call->profile != nullptr) {
        copy->profile = PHCopyRecord(static_cast<const IRPOREventReference_t*>(call->profile));
    }
    return copy;
}

// The copy holds the time or event part that its time kind selects, and no kind part.
IRTimelineEntry_t* PHNewEntryAtTimeOf(const IRTimelineEntry_t* source)
{
    IRTimelineEntry_t* copy = IRNewRecord<IRTimelineEntry_t>();
    copy->timeType = source->timeType;
    copy->timeEntry = PHCopyPart(source->timeEntry, source->timeType != IR_TIME_EVENT, PHCopyRecord<IRTimeEntry_t>);
    copy->eventEntry = PHCopyPart(source->eventEntry, source->timeType == IR_TIME_EVENT, PHCopyEventEntry);
    copy->tag = source->tag;
    return copy;
}

int32_t PHCloneTimelineEntry(IRTimelineEntry_t* entry, IRTimelineEntry_t** copy, int32_t append)
{
    *copy = PHCopyEntry(entry);
    if (append) {
        if (entry->requestType == IR_REQUEST_ACTION || entry->requestType == IR_REQUEST_COMMENT) {
            IRAddExistingTimelineEntry(*copy);
        } else {
            IRAppendToList(&IRPointingRequest, &IRNrOfPointingRequests, *copy);
        }
    }
    return 1;
}

int32_t PointingHandlerCloneEntry(IRTimelineEntry_t* entry, IRTimelineEntry_t** copy, int32_t append)
{
    return PHCloneTimelineEntry(entry, copy, append);
}
