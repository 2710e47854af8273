/*
 * Holds the lists and header values that the input reader fills, and gives the rest of the program
 * access to them. The adders allocate an entry or record and append it to a global list, and the
 * getters hand out pointers to those same records, not copies. Each list is an array and a count
 * kept side by side, which appending and freeing change together. IRReleaseLists ends the life of
 * all list contents at once, so a pointer obtained from a getter or an adder must not be used
 * after it. The state is plain global data without locking.
 */
#include "InputReader.h"

#include <cstring>

#include "DRDataHandler.h"
#include "IRObservationEntries.h"
#include "IRCustomAttitude.h"
#include "IRRecordMemory.h"
#include "IRTimelineEntry.h"
#include "QUORStringUtils.h"

// An empty list is a null array with count 0. The getters test the count before they touch the
// array, so they can be called before anything has been read.
IRTimelineEntry_t** IRTimelineEntry = nullptr;
int32_t IRNrOfTimelineEntries = 0;
IRTimelineEntry_t** IRPointingRequest = nullptr;
int32_t IRNrOfPointingRequests = 0;
IRIncludeDef_t** IRTimelineInclude = nullptr;
int32_t IRNrOfTimelineIncludes = 0;
IRIncludeDef_t** IRPointingInclude = nullptr;
int32_t IRNrOfPointingIncludes = 0;
IRInitMode_t** IRInitMode = nullptr;
int32_t IRNrOfInitModes = 0;
IRInitMS_t** IRInitMS = nullptr;
int32_t IRNrOfInitMSs = 0;
IRInitSP_t** IRInitSP = nullptr;
int32_t IRNrOfInitSP = 0;
IRInitMemory_t** IRInitMemory = nullptr;
int32_t IRNrOfInitMemories = 0;
IRInitPowerModelParam_t** IRInitPowerModelParams = nullptr;
int32_t IRNrOfInitPowerModelParams = 0;
IRInitDataStore_t** IRInitDataStore = nullptr;
int32_t IRNrOfInitDataStores = 0;
IRInitDSPriority_t** IRInitDSPriorities = nullptr;
int32_t IRNrOfInitDSpriorities = 0;
IRInitFTSDataVolume_t** IRInitFTSdatavolumes = nullptr;
int32_t IRNrOfInitFTSdatavolumes = 0;
// Unlike the other initial states this is one static structure holding four lists, so a release
// empties its lists but never frees the structure itself.
IRInitPIDDataflows_t IRinitPIDdataflows = {};
// These pointers lead into pointing entries that IRPointingRequest owns. Freeing the elements
// through this list as well would free them twice.
IRPTRRequest_t** IRPTRRequest = nullptr;
int32_t IRNrOfPTRRequests = 0;
// One block of slew structures rather than an array of pointers, which is why it has its own index
// getter and is released as a single array.
IRPTRSlew_t* IRPTRSlews = nullptr;
int32_t IRNrOfPTRSlews = 0;
IRCustomBlock_t** IRCustomBlock = nullptr;
int32_t IRNrOfCustomBlocks = 0;
IRGSEPFile_t** IRGSEPFile = nullptr;
int32_t IRNrOfGSEPFiles = 0;
char** IRSourceFile = nullptr;
int32_t IRNrOfSourceFiles = 0;
IRPluginParameter_t** IRPluginParameters = nullptr;
int32_t IRNrOfPluginParameters = 0;

// IRReleaseLists touches none of the header values and flags from here on. Code that starts a
// fresh read has to reset them separately.
int32_t IRTimelineVersion = 0;
int32_t IRTimelineVersionFound = 0;
double IRTimelineRefDate = 0.0;
int32_t IRTimelineRefDateDefined = 0;
int32_t IRTimelineRefDateFound = 0;
double IRTimelineStartTime = 0.0;
int32_t IRTimelineStartTimeFound = 0;
double IRTimelineEndTime = 0.0;
int32_t IRTimelineEndTimeFound = 0;
double IRPointingRefDate = 0.0;
int32_t IRPointingRefDateDefined = 0;
int32_t IRPointingRefDateFound = 0;
double IRPointingStartTime = 0.0;
int32_t IRPointingStartTimeFound = 0;
double IRPointingEndTime = 0.0;
int32_t IRPointingEndTimeFound = 0;
int32_t IRPTRMTLCommands = 0;
int32_t IRNoTimelineHeader = 0;
int32_t IRNoPointingHeader = 0;

char IRStartEventLabel[IR_LABEL_LENGTH] = "";
char IREndEventLabel[IR_LABEL_LENGTH] = "";
int32_t IRStartEventCount = 0;
int32_t IREndEventCount = 0;
double IRStartEventDeltaTime = 0.0;
double IREndEventDeltaTime = 0.0;
int32_t IRStartEventTimeRef = 0;
int32_t IREndEventTimeRef = 0;
int32_t IRHasRelativeTimeRange = 0;
int32_t IRUseRelativeTimeRange = 0;

int32_t IRZEMBLAFDStartDefined = 0;
int32_t IRZEMBLAFDStartHasEvent = 0;
char IRZEMBLAFDStartEvent[IR_LABEL_LENGTH] = "";
int32_t IRZEMBLAFDStartCount = 0;
double IRZEMBLAFDStartDeltaTime = 0.0;
int32_t IRZEMBLAFDStartIsResolved = 0;
double IRZEMBLAFDStartTime = 0.0;
int32_t IRZEMBLAFDEndDefined = 0;
int32_t IRZEMBLAFDEndHasEvent = 0;
char IRZEMBLAFDEndEvent[IR_LABEL_LENGTH] = "";
int32_t IRZEMBLAFDEndCount = 0;
double IRZEMBLAFDEndDeltaTime = 0.0;
int32_t IRZEMBLAFDEndIsResolved = 0;
double IRZEMBLAFDEndTime = 0.0;

int32_t IRCustomFileLoaded = 0;
int32_t IRCustomBlockFound = 0;
char IRCustomFileName[IR_TEXT_LENGTH] = "";
int32_t IRCoolingEndTimeDefined = 0;
double IRCoolingEndDate = 0.0;

int32_t IRAccumulateFiles = 0;
int32_t IRDoNotExpandExps = 0;

int32_t IRCompareWithObservation = 0;
int32_t IRCompareWithActivity = 0;

namespace {

// Bounds check shared by the index getters of all pointer lists. With a count of 3, index 2
// answers list[2], while 3 and -1 answer null. With a count of 0 no index passes, so a null array
// is never read.
template <typename Record>
Record* IRListElement(Record** list, int32_t count, int32_t index)
{
    return index >= 0 && index < count ? list[index] : nullptr;
}

// Scans until the first event-based entry, so an empty list answers 0. Only timeType decides: an
// entry whose event part already has an execution time still counts while its timeType is
// IR_TIME_EVENT, and a tagged entry does not count.
int32_t IRHasEventBasedEntry(IRTimelineEntry_t** list, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        if (list[i] != nullptr && list[i]->timeType == IR_TIME_EVENT) {
            return 1;
        }
    }
    return 0;
}

// A new entry with the time part and kind part that its kinds select, all cleared.
IRTimelineEntry_t* IRNewTimelineEntry(int32_t timeType, int32_t requestType)
{
    // The kinds are stored together with the parts they select because the part getters and
    // IRCleanupEntry later choose by kind. Changing a kind afterwards means exchanging the part
    // too.
    IRTimelineEntry_t* entry = IRNewRecord<IRTimelineEntry_t>();
    entry->timeType = timeType;
    entry->requestType = requestType;
    // A tagged entry matches neither branch and leaves here without a time part, so whoever asks
    // for IR_TIME_TAGGED must attach the timeEntry that holds its delta.
    if (timeType == IR_TIME_PLAIN) {
        entry->timeEntry = IRNewRecord<IRTimeEntry_t>();
    } else if (timeType == IR_TIME_EVENT) {
        entry->eventEntry = IRNewRecord<IREventEntry_t>();
    }
    switch (requestType) {
    case IR_REQUEST_ACTION:
        entry->actionDef = IRNewRecord<IRActionDef_t>();
        break;
    case IR_REQUEST_POINTING:
        entry->pointingDef = IRNewRecord<IRPointingDef_t>();
        break;
    case IR_REQUEST_INCLUDE:
        entry->includeDef = IRNewRecord<IRIncludeDef_t>();
        break;
    case IR_REQUEST_COMMENT:
        entry->commentDef = IRNewRecord<IRCommentDef_t>();
        break;
    case IR_REQUEST_OBSERVATION:
        entry->observationDef = IRNewRecord<IRObservationDef_t>();
        break;
    case IR_REQUEST_ACTIVITY:
        entry->activityDef = IRNewRecord<IRActivityDef_t>();
        break;
    // An unknown request type gives an entry with no kind part, and every kind getter then answers
    // null for it.
    default:
        break;
    }
    return entry;
}

// The parameter call is a nested record of the description reader, so that reader's own release
// function takes it. It has to go first, since the only pointer to it is inside the record.
void IRFreeInitSP(IRInitSP_t* record)
{
    if (record->value != nullptr) {
        DRFreeParameterCall(record->value);
    }
    IRFreePlainRecord(record);
}

// Frees the time part that timeType selects, then the record. A plain time part is a flat block,
// but an event part can own its experiment and item texts and therefore needs IRFreeEventEntry.
void IRFreeCustomRecord(IRCustomRecord_t* record)
{
    if (record->timeType == IR_TIME_PLAIN) {
        IRFreeBlock(&record->timeEntry);
    } else if (record->timeType == IR_TIME_EVENT && record->eventEntry != nullptr) {
        IRFreeEventEntry(record->eventEntry);
    }
    IRFreePlainRecord(record);
}

// The records go before the block because their array and count are fields of the block.
void IRFreeCustomBlock(IRCustomBlock_t* block)
{
    IRFreeList(&block->record, &block->nrOfRecords, IRFreeCustomRecord);
    IRFreePlainRecord(block);
}

// Completes a three-level release: the file frees its blocks, each block its records, and each
// record its time part. The same block function serves the blocks in IRCustomBlock.
void IRFreeGSEPFile(IRGSEPFile_t* file)
{
    IRFreeList(&file->block, &file->nrOfBlocks, IRFreeCustomBlock);
    IRFreePlainRecord(file);
}

// Frees the array of a list whose elements live elsewhere.
template <typename Element>
void IRForgetList(Element** list, int32_t* count)
{
    // Only the array is freed and no element is followed. Element is a pointer type for
    // IRPTRRequest and the structure itself for IRPTRSlews, so one template fits both.
    IRFreeSafeMemory(list);
    *count = 0;
}

// Most of these records are flat structures that a plain free covers. IRInitSP is the exception,
// as its records own a parameter call; a record type that gains an owned pointer needs a releaser
// of its own in the same way.
void IRReleaseInitialStates(void)
{
    IRFreeList(&IRInitMode, &IRNrOfInitModes, IRFreePlainRecord<IRInitMode_t>);
    IRFreeList(&IRInitMS, &IRNrOfInitMSs, IRFreePlainRecord<IRInitMS_t>);
    IRFreeList(&IRInitSP, &IRNrOfInitSP, IRFreeInitSP);
    IRFreeList(&IRInitMemory, &IRNrOfInitMemories, IRFreePlainRecord<IRInitMemory_t>);
    IRFreeList(&IRInitPowerModelParams, &IRNrOfInitPowerModelParams, IRFreePlainRecord<IRInitPowerModelParam_t>);
    IRFreeList(&IRInitDataStore, &IRNrOfInitDataStores, IRFreePlainRecord<IRInitDataStore_t>);
    IRFreeList(&IRInitDSPriorities, &IRNrOfInitDSpriorities, IRFreePlainRecord<IRInitDSPriority_t>);
    IRFreeList(&IRInitFTSdatavolumes, &IRNrOfInitFTSdatavolumes, IRFreePlainRecord<IRInitFTSDataVolume_t>);
    IRInitPIDDataflows_t* dataflows = &IRinitPIDdataflows;
    IRFreeList(&dataflows->expPID, &dataflows->nrOfExpPIDs, IRFreePlainRecord<IRInitPID_t>);
    IRFreeList(&dataflows->modulePID, &dataflows->nrOfModulePIDs, IRFreePlainRecord<IRInitPID_t>);
    IRFreeList(&dataflows->actionPID, &dataflows->nrOfActionPIDs, IRFreePlainRecord<IRInitPID_t>);
    IRFreeList(&dataflows->pidRouting, &dataflows->nrOfPIDRoutings, IRFreePlainRecord<IRInitPIDRouting_t>);
}

}  // namespace

int32_t IRGetNrOfTimelineEntries(void)
{
    return IRNrOfTimelineEntries;
}

IRTimelineEntry_t* IRGetTimelineEntry(int32_t index)
{
    return IRListElement(IRTimelineEntry, IRNrOfTimelineEntries, index);
}

int32_t IRGetNrOfPointingRequests(void)
{
    return IRNrOfPointingRequests;
}

IRTimelineEntry_t* IRGetPointingRequest(int32_t index)
{
    return IRListElement(IRPointingRequest, IRNrOfPointingRequests, index);
}

int32_t IRGetNrOfTimelineIncludes(void)
{
    return IRNrOfTimelineIncludes;
}

IRIncludeDef_t* IRGetTimelineInclude(int32_t index)
{
    return IRListElement(IRTimelineInclude, IRNrOfTimelineIncludes, index);
}

int32_t IRGetNrOfPointingIncludes(void)
{
    return IRNrOfPointingIncludes;
}

IRIncludeDef_t* IRGetPointingInclude(int32_t index)
{
    return IRListElement(IRPointingInclude, IRNrOfPointingIncludes, index);
}

int32_t IRGetNrOfInitModes(void)
{
    return IRNrOfInitModes;
}

IRInitMode_t* IRGetInitMode(int32_t index)
{
    return IRListElement(IRInitMode, IRNrOfInitModes, index);
}

int32_t IRGetNrOfInitMSs(void)
{
    return IRNrOfInitMSs;
}

IRInitMS_t* IRGetInitMS(int32_t index)
{
    return IRListElement(IRInitMS, IRNrOfInitMSs, index);
}

int32_t IRGetNrOfInitSP(void)
{
    return IRNrOfInitSP;
}

// The record keeps ownership of its value, so a caller may read the parameter call but must not
// free it.
IRInitSP_t* IRGetInitSP(int32_t index)
{
    return IRListElement(IRInitSP, IRNrOfInitSP, index);
}

int32_t IRGetNrOfInitMemories(void)
{
    return IRNrOfInitMemories;
}

IRInitMemory_t* IRGetInitMemory(int32_t index)
{
    return IRListElement(IRInitMemory, IRNrOfInitMemories, index);
}

int32_t IRGetNrOfInitPowerModelParams(void)
{
    return IRNrOfInitPowerModelParams;
}

IRInitPowerModelParam_t* IRGetInitPowerModelParam(int32_t index)
{
    return IRListElement(IRInitPowerModelParams, IRNrOfInitPowerModelParams, index);
}

IRInitPowerModelParam_t* IRGetInitPowerModelParamByParamId(int32_t paramId)
{
    // A linear search over all records, reading each slot without a null test, so the list must
    // hold no null elements. When two records carry the same paramId, the one added first hides
    // the other.
    for (int32_t i = 0; i < IRNrOfInitPowerModelParams; i++) {
        if (IRInitPowerModelParams[i]->paramId == paramId) {
            return IRInitPowerModelParams[i];
        }
    }
    return nullptr;
}

int32_t IRGetNrOfInitDataStores(void)
{
    return IRNrOfInitDataStores;
}

IRInitDataStore_t* IRGetInitDataStore(int32_t index)
{
    return IRListElement(IRInitDataStore, IRNrOfInitDataStores, index);
}

int32_t IRGetNrOfInitDSpriorities(void)
{
    return IRNrOfInitDSpriorities;
}

IRInitDSPriority_t* IRGetInitDSpriority(int32_t index)
{
    return IRListElement(IRInitDSPriorities, IRNrOfInitDSpriorities, index);
}

int32_t IRGetNrOfInitFTSdatavolumes(void)
{
    return IRNrOfInitFTSdatavolumes;
}

IRInitFTSDataVolume_t* IRGetInitFTSdatavolume(int32_t index)
{
    return IRListElement(IRInitFTSdatavolumes, IRNrOfInitFTSdatavolumes, index);
}

int32_t IRGetNrOfInitExpPID(void)
{
    return IRinitPIDdataflows.nrOfExpPIDs;
}

IRInitPID_t* IRGetInitExpPID(int32_t index)
{
    // Experiment, module and action PIDs share one record type but live in separate lists, so an
    // index is meaningful only with the getter and count of the same list.
    return IRListElement(IRinitPIDdataflows.expPID, IRinitPIDdataflows.nrOfExpPIDs, index);
}

int32_t IRGetNrOfInitModulePID(void)
{
    return IRinitPIDdataflows.nrOfModulePIDs;
}

IRInitPID_t* IRGetInitModulePID(int32_t index)
{
    return IRListElement(IRinitPIDdataflows.modulePID, IRinitPIDdataflows.nrOfModulePIDs, index);
}

int32_t IRGetNrOfInitActionPID(void)
{
    return IRinitPIDdataflows.nrOfActionPIDs;
}

IRInitPID_t* IRGetInitActionPID(int32_t index)
{
    return IRListElement(IRinitPIDdataflows.actionPID, IRinitPIDdataflows.nrOfActionPIDs, index);
}

int32_t IRGetNrOfInitPIDrouting(void)
{
    return IRinitPIDdataflows.nrOfPIDRoutings;
}

IRInitPIDRouting_t* IRGetInitPIDrouting(int32_t index)
{
    return IRListElement(IRinitPIDdataflows.pidRouting, IRinitPIDdataflows.nrOfPIDRoutings, index);
}

int32_t IRGetNrOfPTRRequests(void)
{
    return IRNrOfPTRRequests;
}

IRPTRRequest_t* IRGetPTRRequest(int32_t index)
{
    return IRListElement(IRPTRRequest, IRNrOfPTRRequests, index);
}

int32_t IRGetNrOfPTRSlews(void)
{
    return IRNrOfPTRSlews;
}

IRPTRSlew_t* IRGetPTRSlew(int32_t index)
{
    // The elements are stored by value, so IRListElement does not fit and the address inside the
    // array is returned. It is valid only as long as the array itself, which a release frees.
    return index >= 0 && index < IRNrOfPTRSlews ? &IRPTRSlews[index] : nullptr;
}

int32_t IRGetNrOfSourceFiles(void)
{
    return IRNrOfSourceFiles;
}

const char* IRGetSourceFile(int32_t index)
{
    // The answer is the list's own text, not a copy, and it ends with the release of the lists.
    return IRListElement(IRSourceFile, IRNrOfSourceFiles, index);
}

int32_t IRGetNrOfPluginParameters(void)
{
    return IRNrOfPluginParameters;
}

IRPluginParameter_t* IRGetPluginParameter(int32_t index)
{
    return IRListElement(IRPluginParameters, IRNrOfPluginParameters, index);
}

int32_t IRGetTimelineVersion(void)
{
    return IRTimelineVersion;
}

double IRGetTimelineRefDate(void)
{
    return IRTimelineRefDate;
}

double IRGetTimelineStartTime(void)
{
    return IRTimelineStartTime;
}

double IRGetTimelineEndTime(void)
{
    return IRTimelineEndTime;
}

double IRGetPointingRefDate(void)
{
    return IRPointingRefDate;
}

double IRGetPointingStartTime(void)
{
    return IRPointingStartTime;
}

double IRGetPointingEndTime(void)
{
    return IRPointingEndTime;
}

int32_t IRGetDoNotExpandExps(void)
{
    return IRDoNotExpandExps;
}

void IRSetDoNotExpandExps(int32_t flag)
{
    IRDoNotExpandExps = flag;
}

int32_t IRGetPTRMTLCommands(void)
{
    return IRPTRMTLCommands;
}

IRTimeEntry_t* IRGetTimeEntry(IRTimelineEntry_t* entry)
{
    // The entry is read without a null test. The index getters answer null outside their range, so
    // check their result before passing it to this or the following part getters.
    return entry->timeType == IR_TIME_PLAIN ? entry->timeEntry : nullptr;
}

IREventEntry_t* IRGetEventEntry(IRTimelineEntry_t* entry)
{
    return entry->timeType == IR_TIME_EVENT ? entry->eventEntry : nullptr;
}

IRActionDef_t* IRGetActionDef(IRTimelineEntry_t* entry)
{
    return entry->requestType == IR_REQUEST_ACTION ? entry->actionDef : nullptr;
}

IRPointingDef_t* IRGetPointingDef(IRTimelineEntry_t* entry)
{
    return entry->requestType == IR_REQUEST_POINTING ? entry->pointingDef : nullptr;
}

IRIncludeDef_t* IRGetIncludeFile(IRTimelineEntry_t* entry)
{
    return entry->requestType == IR_REQUEST_INCLUDE ? entry->includeDef : nullptr;
}

IRCommentDef_t* IRGetCommentDef(IRTimelineEntry_t* entry)
{
    return entry->requestType == IR_REQUEST_COMMENT ? entry->commentDef : nullptr;
}

int32_t IRHasUnresolvedTimelineRequest(void)
{
    // The answer covers the timeline list only; event-based pointing requests are asked for
    // separately below.
    return IRHasEventBasedEntry(IRTimelineEntry, IRNrOfTimelineEntries);
}

int32_t IRHasUnresolvedPointingRequest(void)
{
    return IRHasEventBasedEntry(IRPointingRequest, IRNrOfPointingRequests);
}

int32_t IRHasUnresolvedInertialisePointingEvents(void)
{
    for (int32_t i = 0; i < IRNrOfPointingRequests; i++) {
        const IRTimelineEntry_t* entry = IRPointingRequest[i];
        // The list can also hold entries of other kinds, because IRAddPointingRequest accepts any
        // request type. Only a pointing part has the request body read below, so the others are
        // skipped.
        if (entry == nullptr || entry->requestType != IR_REQUEST_POINTING || entry->pointingDef == nullptr) {
            continue;
        }
        const IRPTRRequest_t* request = &entry->pointingDef->body.ptrRequest;
        // An offset counts as open only when it is defined and not resolved. A request without an
        // offset is passed over whatever its resolved flag says.
        if (request->inertialiseOffsetDefined && !request->inertialiseResolved) {
            return 1;
        }
    }
    return 0;
}

IRTimelineEntry_t* IRAddTimelineEntry(int32_t timeType, int32_t requestType)
{
    // The entry is listed before the caller has filled it. The list owns it from here on, and the
    // returned pointer survives growth of the array because entries are allocated separately.
    IRTimelineEntry_t* entry = IRNewTimelineEntry(timeType, requestType);
    IRAppendToList(&IRTimelineEntry, &IRNrOfTimelineEntries, entry);
    return entry;
}

IRTimelineEntry_t* IRAddPointingRequest(int32_t timeType, int32_t requestType)
{
    IRTimelineEntry_t* entry = IRNewTimelineEntry(timeType, requestType);
    IRAppendToList(&IRPointingRequest, &IRNrOfPointingRequests, entry);
    return entry;
}

void IRAddExistingTimelineEntry(IRTimelineEntry_t* entry)
{
    // The pointer itself is stored, not a copy. The entry must come from the reader's allocation
    // and be listed only once, since IRReleaseLists frees every listed entry.
    IRAppendToList(&IRTimelineEntry, &IRNrOfTimelineEntries, entry);
}

int32_t IRAddPluginParameter(const char* name, const char* value)
{
    // Both texts are tested before anything is allocated, so a refused pair leaves the list
    // unchanged.
    if (name == nullptr || value == nullptr) {
        return 0;
    }
    IRPluginParameter_t* parameter = IRNewRecord<IRPluginParameter_t>();
    QUORStringCopy(parameter->name, sizeof(parameter->name), name);
    QUORStringCopy(parameter->value, sizeof(parameter->value), value);
    // No search for an equal name is made, so a repeated name gives a second record behind the
    // first, in order of adding.
    IRAppendToList(&IRPluginParameters, &IRNrOfPluginParameters, parameter);
    return 1;
}

void IRAddSourceFile(const char* name)
{
    char listed[IR_TEXT_LENGTH];
    // The name is cut before the comparison because the list holds cut names. Two 120-character
    // names that agree in their first 99 characters therefore count as one; comparing the uncut
    // name would never match its stored form and would list it again on every call.
    QUORStringCopy(listed, sizeof(listed), name);
    for (int32_t i = 0; i < IRNrOfSourceFiles; i++) {
        if (strcmp(IRSourceFile[i], listed) == 0) {
            return;
        }
    }
    IRAppendToList(&IRSourceFile, &IRNrOfSourceFiles, IRNewText(listed, IR_TEXT_LENGTH));
}

void IRReleaseLists(void)
{
    // The open observations point at entries released below.
    IRResetObservations();
    IRReleaseInitialStates();
    IRFreeList(&IRTimelineInclude, &IRNrOfTimelineIncludes, IRFreeIncludeDef);
    // IRCleanupEntry frees just the parts that the entry's kinds select, so timeType and
    // requestType must still agree with the parts that are set when this runs.
    IRFreeList(&IRTimelineEntry, &IRNrOfTimelineEntries, IRCleanupEntry);
    IRFreeList(&IRPointingInclude, &IRNrOfPointingIncludes, IRFreeIncludeDef);
    IRFreeList(&IRPointingRequest, &IRNrOfPointingRequests, IRCleanupEntry);
    // The requests these pointers led to went with the pointing entries just above. That order
    // does no harm, because only the pointer array is freed here and the pointers are not
    // followed.
    IRForgetList(&IRPTRRequest, &IRNrOfPTRRequests);
    IRForgetList(&IRPTRSlews, &IRNrOfPTRSlews);
    IRResetAttitudeCaches();
    IRFreeList(&IRCustomBlock, &IRNrOfCustomBlocks, IRFreeCustomBlock);
    IRFreeList(&IRGSEPFile, &IRNrOfGSEPFiles, IRFreeGSEPFile);
    // Source file names are bare texts, not records, hence the text releaser.
    IRFreeList(&IRSourceFile, &IRNrOfSourceFiles, IRFreeText);
    IRFreeList(&IRPluginParameters, &IRNrOfPluginParameters, IRFreePlainRecord<IRPluginParameter_t>);
}
