// The deep copy of a timeline entry: the copy owns its own parts, texts, lists and parameter
// calls, allocated by the input reader, so that it is freed like any entry of the reader. A copy
// that a Fatal message cuts short frees what it made of itself, and nothing of its source: each
// record is owned from the start, with its parts cleared until they are copied.
#include <cstring>

#include "DRDataHandler.h"
#include "IRRecordMemory.h"
#include "IRTimelineEntry.h"
#include "InputReader.h"
#include "PHEntryClone.h"
#include "PointingHandler.h"

namespace {

// Copies the fields only, so pointers in the copy still lead to the source's data. It suffices
// alone for records without parts of their own; otherwise the caller must clear or replace those
// pointers before the copy can be freed.
template <typename Record>
Record* PHCopyRecord(const Record* source)
{
    Record* copy = IRNewRecord<Record>();
    *copy = *source;
    return copy;
}

// A copy of the record's plain fields, owned with freeRecord: clearParts forgets the source's
// parts in it first, so that freeing it takes only what the copy made.
template <typename Record>
QUOROwned<Record> PHOwnedCopy(const Record* source, void (*clearParts)(Record*), void (*freeRecord)(Record*))
{
    // The copy is handed to its owner only after the clearing, because until then it carries the
    // source's pointers. An owned pointer added to a record type must also be added to its clear
    // function, or the source and the copy would both free it.
    Record* copy = PHCopyRecord(source);
    clearParts(copy);
    return QUOROwned<Record>(copy, freeRecord);
}

// Fills *target with copies of the source list's elements (freed with freeElement when the list
// has no room for them); null elements stay null.
template <typename Record>
void PHCopyList(Record* const* source, int32_t count, Record*** target, int32_t* targetCount,
                Record* (*copyElement)(const Record*), void (*freeElement)(Record*))
{
    *target = nullptr;
    *targetCount = 0;
    // The target starts as an empty list and its count grows with the elements, so a list cut
    // short half-way can still be freed by its owner. Positions are kept: a source of a, null, b
    // gives three elements with null in the middle. A count of 0 leaves a null list.
    for (int32_t i = 0; i < count; i++) {
        // The element is copied before the list takes it, which is why the append gets the
        // function to free it with.
        IRAppendToList(target, targetCount, source[i] != nullptr ? copyElement(source[i]) : nullptr, freeElement);
    }
}

// Null means that no label was given and stays null. The signature fits the element copier of
// PHCopyList, so label lists use it too.
char* PHCopyLabel(const char* label)
{
    return label != nullptr ? IRNewText(label, IR_LABEL_LENGTH) : nullptr;
}

// Has no null test of its own: it is used as an element copier, and PHCopyList does not call it
// for null elements.
char* PHCopyText(const char* text)
{
    return IRNewText(text, IR_TEXT_LENGTH);
}

// The caller passes the size because the optional texts differ in it, such as IR_POR_TEXT_LENGTH
// for the POR text and IR_TEXT_LENGTH for the user name.
char* PHCopyOptionalText(const char* text, size_t size)
{
    return text != nullptr ? IRNewText(text, size) : nullptr;
}

// Profile points are copied field by field and freed as plain records, which holds only while
// DRProfileValue_t owns nothing itself.
void PHCopyProfileValues(DRProfileValue_t* const* source, int32_t count, DRProfileValue_t*** target,
                         int32_t* targetCount)
{
    PHCopyList(source, count, target, targetCount, PHCopyRecord<DRProfileValue_t>, IRFreePlainRecord<DRProfileValue_t>);
}

// Pointer and count are cleared together, since a count left at the source's value would describe
// a list that the copy does not have.
template <typename Profile>
void PHClearProfileParts(Profile* profile)
{
    profile->values = nullptr;
    profile->nrOfValues = 0;
}

// A flow or PID profile with its points.
template <typename Profile>
Profile* PHCopyProfile(const Profile* source)
{
    // The owner frees the profile and the points copied so far if the copying of the points is cut
    // short; release hands the finished profile to the caller.
    QUOROwned<Profile> copy = PHOwnedCopy(source, PHClearProfileParts<Profile>, IRFreeProfile<Profile>);
    PHCopyProfileValues(source->values, source->nrOfValues, &copy->values, &copy->nrOfValues);
    return copy.release();
}

// Shared by action calls, observations and activities, so a change in how a parameter call is
// copied reaches all three.
void PHCopyParameterCalls(DRParameterCall_t* const* source, int32_t count, DRParameterCall_t*** target,
                          int32_t* targetCount)
{
    PHCopyList(source, count, target, targetCount, PHCopyParameterCall, DRFreeParameterCall);
}

// The fields left alone here keep the values of the plain copy.
void PHClearActionCallParts(IRActionCall_t* call)
{
    call->parameter = nullptr;
    call->nrOfParameters = 0;
}

// The result belongs to the caller, which for an action part stores it in the already owned copy
// at once.
IRActionCall_t* PHCopyActionCall(const IRActionCall_t* source)
{
    QUOROwned<IRActionCall_t> copy = PHOwnedCopy(source, PHClearActionCallParts, IRFreeActionCall);
    PHCopyParameterCalls(source->parameter, source->nrOfParameters, &copy->parameter, &copy->nrOfParameters);
    return copy.release();
}

// The members cleared here are the ones PHCopyActionDef fills again. One missing here would be
// shared with the source and freed twice; one missing there would come out empty in the copy.
void PHClearActionDefParts(IRActionDef_t* action)
{
    action->mode = nullptr;
    action->actionCall = nullptr;
    action->powerValues = nullptr;
    action->nrOfPowerValues = 0;
    action->dataRateValues = nullptr;
    action->nrOfDataRateValues = 0;
    action->modulePower = nullptr;
    action->nrOfModulePowers = 0;
    action->moduleDataRate = nullptr;
    action->nrOfModuleDataRates = 0;
    action->flowDataRate = nullptr;
    action->nrOfFlowDataRates = 0;
    action->pidDataRate = nullptr;
    action->nrOfPIDDataRates = 0;
    action->obsId = nullptr;
    action->nrOfObsIds = 0;
    action->porText = nullptr;
    action->porLabel = nullptr;
    action->userName = nullptr;
}

}  // namespace

// The plain fields come with the first step; after it each part is copied into the owned record as
// soon as it is made, so a stop at a later part still frees the earlier ones.
IRActionDef_t* PHCopyActionDef(const IRActionDef_t* source)
{
    QUOROwned<IRActionDef_t> copy = PHOwnedCopy(source, PHClearActionDefParts, IRFreeActionDef);
    copy->mode = PHCopyLabel(source->mode);
    copy->actionCall = source->actionCall != nullptr ? PHCopyActionCall(source->actionCall) : nullptr;
    PHCopyProfileValues(source->powerValues, source->nrOfPowerValues, &copy->powerValues, &copy->nrOfPowerValues);
    PHCopyProfileValues(source->dataRateValues, source->nrOfDataRateValues, &copy->dataRateValues,
                        &copy->nrOfDataRateValues);
    // Module power, module data rate and flow data rate share the flow profile type, while the PID
    // data rate has its own; the copy and free functions passed must be of the list's type.
    PHCopyList(source->modulePower, source->nrOfModulePowers, &copy->modulePower, &copy->nrOfModulePowers,
               PHCopyProfile<IRFlowProfile_t>, IRFreeProfile<IRFlowProfile_t>);
    PHCopyList(source->moduleDataRate, source->nrOfModuleDataRates, &copy->moduleDataRate,
               &copy->nrOfModuleDataRates, PHCopyProfile<IRFlowProfile_t>, IRFreeProfile<IRFlowProfile_t>);
    PHCopyList(source->flowDataRate, source->nrOfFlowDataRates, &copy->flowDataRate, &copy->nrOfFlowDataRates,
               PHCopyProfile<IRFlowProfile_t>, IRFreeProfile<IRFlowProfile_t>);
    PHCopyList(source->pidDataRate, source->nrOfPIDDataRates, &copy->pidDataRate, &copy->nrOfPIDDataRates,
               PHCopyProfile<IRPIDProfile_t>, IRFreeProfile<IRPIDProfile_t>);
    PHCopyList(source->obsId, source->nrOfObsIds, &copy->obsId, &copy->nrOfObsIds, PHCopyLabel, IRFreeText);
    copy->porText = PHCopyOptionalText(source->porText, IR_POR_TEXT_LENGTH);
    copy->porLabel = PHCopyLabel(source->porLabel);
    copy->userName = PHCopyOptionalText(source->userName, IR_TEXT_LENGTH);
    return copy.release();
}

namespace {

// The copy of a request is not paired with the START or END of the source.
void PHClearPointingDefParts(IRPointingDef_t* pointing)
{
    // The request sits inside the body by value, so its plain fields are already copied and only
    // its list of extra records needs clearing.
    pointing->experiment = nullptr;
    pointing->body.ptrRequest.extraRecords = nullptr;
    pointing->body.ptrRequest.nrOfExtraRecords = 0;
    pointing->body.text = nullptr;
    pointing->body.nrOfTexts = 0;
    pointing->body.pairedPointing = nullptr;
    pointing->body.pairedEvent = nullptr;
}

// The pairing pointers are deliberately not filled again, so a caller that needs a paired copy
// must pair it itself.
IRPointingDef_t* PHCopyPointingDef(const IRPointingDef_t* source)
{
    QUOROwned<IRPointingDef_t> copy = PHOwnedCopy(source, PHClearPointingDefParts, IRFreePointingDef);
    copy->experiment = PHCopyLabel(source->experiment);
    const IRPTRRequest_t* request = &source->body.ptrRequest;
    // Extra records are copied as plain records, which requires that PHRadioScienceBlock_t owns no
    // parts.
    PHCopyList(request->extraRecords, request->nrOfExtraRecords, &copy->body.ptrRequest.extraRecords,
               &copy->body.ptrRequest.nrOfExtraRecords, PHCopyRecord<PHRadioScienceBlock_t>, IRFreePlainRecord<PHRadioScienceBlock_t>);
    PHCopyList(source->body.text, source->body.nrOfTexts, &copy->body.text, &copy->body.nrOfTexts, IRDuplicateText,
               IRFreeText);
    return copy.release();
}

// The copy has no time offset, as an include entry when it is made.
void PHClearIncludeDefParts(IRIncludeDef_t* include)
{
    include->experiment = nullptr;
    include->hasTimeOffset = 0;
    include->timeOffset = 0.0;
}

// Only the experiment label is owned. The offset is not restored after the clearing, so the copy
// differs from a source that has one.
IRIncludeDef_t* PHCopyIncludeDef(const IRIncludeDef_t* source)
{
    QUOROwned<IRIncludeDef_t> copy = PHOwnedCopy(source, PHClearIncludeDefParts, IRFreeIncludeDef);
    copy->experiment = PHCopyLabel(source->experiment);
    return copy.release();
}

void PHClearCommentDefParts(IRCommentDef_t* comment)
{
    comment->comment = nullptr;
    comment->nrOfComments = 0;
}

// The comment lines keep their order and number, null lines included.
IRCommentDef_t* PHCopyCommentDef(const IRCommentDef_t* source)
{
    QUOROwned<IRCommentDef_t> copy = PHOwnedCopy(source, PHClearCommentDefParts, IRFreeCommentDef);
    PHCopyList(source->comment, source->nrOfComments, &copy->comment, &copy->nrOfComments, PHCopyText, IRFreeText);
    return copy.release();
}

// The copy of an OBS_START part is not closed by the source's OBS_END.
void PHClearObservationDefParts(IRObservationDef_t* observation)
{
    observation->powerValues = nullptr;
    observation->nrOfPowerValues = 0;
    observation->dataRateValues = nullptr;
    observation->nrOfDataRateValues = 0;
    observation->dataVolumeValues = nullptr;
    observation->nrOfDataVolumes = 0;
    observation->flowDataRate = nullptr;
    observation->nrOfFlowDataRates = 0;
    observation->flowDataVolume = nullptr;
    observation->nrOfFlowDataVolumes = 0;
    observation->parameter = nullptr;
    observation->nrOfParameters = 0;
    // PHCopyObservationDef does not set this again. Keeping the source's pointer would tie the
    // copy to an end part that belongs to another entry.
    observation->endDef = nullptr;
}

// Power, data rate and data volume are plain point lists, while the two flow lists hold whole
// profiles with points of their own and so need the deeper copier.
IRObservationDef_t* PHCopyObservationDef(const IRObservationDef_t* source)
{
    QUOROwned<IRObservationDef_t> copy = PHOwnedCopy(source, PHClearObservationDefParts, IRFreeObservationDef);
    PHCopyProfileValues(source->powerValues, source->nrOfPowerValues, &copy->powerValues, &copy->nrOfPowerValues);
    PHCopyProfileValues(source->dataRateValues, source->nrOfDataRateValues, &copy->dataRateValues,
                        &copy->nrOfDataRateValues);
    PHCopyProfileValues(source->dataVolumeValues, source->nrOfDataVolumes, &copy->dataVolumeValues,
                        &copy->nrOfDataVolumes);
    PHCopyList(source->flowDataRate, source->nrOfFlowDataRates, &copy->flowDataRate, &copy->nrOfFlowDataRates,
               PHCopyProfile<IRFlowProfile_t>, IRFreeProfile<IRFlowProfile_t>);
    PHCopyList(source->flowDataVolume, source->nrOfFlowDataVolumes, &copy->flowDataVolume,
               &copy->nrOfFlowDataVolumes, PHCopyProfile<IRFlowProfile_t>, IRFreeProfile<IRFlowProfile_t>);
    PHCopyParameterCalls(source->parameter, source->nrOfParameters, &copy->parameter, &copy->nrOfParameters);
    return copy.release();
}

void PHClearActivityDefParts(IRActivityDef_t* activity)
{
    activity->parameter = nullptr;
    activity->nrOfParameters = 0;
}

}  // namespace

// Only the parameter calls are owned parts; the other fields are taken over as they are.
IRActivityDef_t* PHCopyActivityDef(const IRActivityDef_t* source)
{
    QUOROwned<IRActivityDef_t> copy = PHOwnedCopy(source, PHClearActivityDefParts, IRFreeActivityDef);
    PHCopyParameterCalls(source->parameter, source->nrOfParameters, &copy->parameter, &copy->nrOfParameters);
    return copy.release();
}

namespace {

// Gives null when the part is absent and also when it is not selected, so a part that does not fit
// the entry's type is dropped. For example, a comment part on an entry of request type ACTION is
// not copied.
template <typename Part>
Part* PHCopyPart(const Part* source, bool selected, Part* (*copyPart)(const Part*))
{
    return source != nullptr && selected ? copyPart(source) : nullptr;
}

// The copy holds the kind part that its request type selects.
IRTimelineEntry_t* PHCopyEntry(const IRTimelineEntry_t* source)
{
    // The entry is not a plain copy of the source: it takes over only the fields set here and in
    // PHNewEntryAtTimeOf. A new entry field must be added in one of the two to survive cloning.
    QUOROwned<IRTimelineEntry_t> copy(PHNewEntryAtTimeOf(source), IRFreeTimelineEntry);
    const IRRequestType_t kind = source->requestType;
    copy->requestType = kind;
    // The kind is compared with a different request type on each of these lines, so at most one
    // part is set. A type that none of them names gives an entry without a kind part.
    copy->actionDef = PHCopyPart(source->actionDef, kind == IR_REQUEST_ACTION, PHCopyActionDef);
    copy->pointingDef = PHCopyPart(source->pointingDef, kind == IR_REQUEST_POINTING, PHCopyPointingDef);
    copy->includeDef = PHCopyPart(source->includeDef, kind == IR_REQUEST_INCLUDE, PHCopyIncludeDef);
    copy->commentDef = PHCopyPart(source->commentDef, kind == IR_REQUEST_COMMENT, PHCopyCommentDef);
    copy->observationDef = PHCopyPart(source->observationDef, kind == IR_REQUEST_OBSERVATION, PHCopyObservationDef);
    copy->activityDef = PHCopyPart(source->activityDef, kind == IR_REQUEST_ACTIVITY, PHCopyActivityDef);
    copy->readOrder = source->readOrder;
    return copy.release();
}

}  // namespace

namespace {

void PHClearEventEntryParts(IREventEntry_t* event)
{
    event->experiment = nullptr;
    event->item = nullptr;
}

// The clearing covers both pointers because each is copied only when the source has it.
void PHClearParameterCallParts(DRParameterCall_t* call)
{
    call->value = nullptr;
    call->profile = nullptr;
}

}  // namespace

// The labels are read only when hasExpItem is set; without the flag the copy has null labels,
// whatever the source's pointers hold.
IREventEntry_t* PHCopyEventEntry(const IREventEntry_t* source)
{
    QUOROwned<IREventEntry_t> copy = PHOwnedCopy(source, PHClearEventEntryParts, IRFreeEventEntry);
    copy->experiment = source->hasExpItem ? PHCopyLabel(source->experiment) : nullptr;
    copy->item = source->hasExpItem ? PHCopyLabel(source->item) : nullptr;
    return copy.release();
}

// The value is copied with its texts; a value without a unit keeps none.
DRParameterCall_t* PHCopyParameterCall(const DRParameterCall_t* call)
{
    QUOROwned<DRParameterCall_t> copy = PHOwnedCopy(call, PHClearParameterCallParts, DRFreeParameterCall);
    if (call->value != nullptr) {
        // The long text is cleared before the value is given to the owned copy. If duplicating the
        // text below is cut short, freeing the copy then does not take the source's text with it.
        DRParamValue_t* value = PHCopyRecord(call->value);
        value->longText = nullptr;
        copy->value = value;
        if (!value->hasUnit) {
            value->unit[0] = '\0';
        }
        if (call->value->longText != nullptr) {
            value->longText = IRDuplicateText(call->value->longText);
        }
    }
    if (call->profile != nullptr) {
        // The profile is read as an IRPOREventReference_t, so a parameter call passed in here must
        // point to one or to nothing.
        copy->profile = PHCopyRecord(static_cast<const IRPOREventReference_t*>(call->profile));
    }
    return copy.release();
}

// The copy holds the time or event part that its time kind selects, and no kind part.
IRTimelineEntry_t* PHNewEntryAtTimeOf(const IRTimelineEntry_t* source)
{
    // The time part is taken for all time kinds other than IR_TIME_EVENT and the event part for
    // that kind alone, so the new entry never has both.
    QUOROwned<IRTimelineEntry_t> copy(IRNewRecord<IRTimelineEntry_t>(), IRFreeTimelineEntry);
    copy->timeType = source->timeType;
    copy->timeEntry = PHCopyPart(source->timeEntry, source->timeType != IR_TIME_EVENT, PHCopyRecord<IRTimeEntry_t>);
    copy->eventEntry = PHCopyPart(source->eventEntry, source->timeType == IR_TIME_EVENT, PHCopyEventEntry);
    copy->tag = source->tag;
    return copy.release();
}

// Copies the entry, which must not be null, and optionally puts the copy into the reader's data.
// The result is 1 whenever the function returns, and *copy is written only at the end, so it is
// untouched when the copying is cut short.
int32_t PHCloneTimelineEntry(IRTimelineEntry_t* entry, IRTimelineEntry_t** copy, int32_t append)
{
    QUOROwned<IRTimelineEntry_t> owner(PHCopyEntry(entry), IRFreeTimelineEntry);
    if (append) {
        // Action and comment entries go in through IRAddExistingTimelineEntry; the other request
        // types are appended to the pointing request list. The owner keeps the copy during both
        // calls, so it is freed if they are cut short.
        if (entry->requestType == IR_REQUEST_ACTION || entry->requestType == IR_REQUEST_COMMENT) {
            IRAddExistingTimelineEntry(owner.get());
        } else {
            IRAppendToList(&IRPointingRequest, &IRNrOfPointingRequests, owner.get());
        }
    }
    *copy = owner.release();
    // With append set, *copy and the reader's data refer to the same entry, so the caller must not
    // free it separately. Without append the caller is its only owner.
    return 1;
}

int32_t PointingHandlerCloneEntry(IRTimelineEntry_t* entry, IRTimelineEntry_t** copy, int32_t append)
{
    return PHCloneTimelineEntry(entry, copy, append);
}
