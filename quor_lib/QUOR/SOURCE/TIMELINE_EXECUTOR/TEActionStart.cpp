#include "TEActionStart.h"

#include <cstdio>
#include <cstring>

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "InputReader.h"
#include "QUORGlobal.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "TEActionChecks.h"
#include "TEActionProfiles.h"
#include "TEActionResources.h"
#include "TEActionRun.h"
#include "TEActionValues.h"
#include "TEConstraintHandler.h"
#include "TEErrorHandler.h"
#include "TEModeHandler.h"
#include "TENeutralChange.h"
#include "TEPointingTracking.h"
#include "TERecordMemory.h"
#include "TETimelineHandler.h"
#include "TimelineExecutor.h"

TEActionChange_t* TEActionChange = nullptr;
int32_t TENrOfActionChanges = 0;

namespace {

// The array of the action changes is kept from step to step: emptying the list after a step puts
// it aside and the first change of a later step takes it back, so that the array grows to the
// changes of the busiest step once rather than again in every step. It has room for
// TEActionChangeRoom records; its room grows as TEReallocateMemory grows an array (64 records,
// then twice as many whenever it is full).
TEActionChange_t* TEActionChangeArray = nullptr;
int32_t TEActionChangeRoom = 0;
const int32_t TE_FIRST_ACTION_CHANGE_ROOM = 64;

// The value arrays of a record of the kept array, kept with it from step to step: a record with
// values takes the arrays of its position, grown to the most parameters a record there has held.
// Emptying the list frees only the texts of the values.
typedef struct TEKeptChangeValues {
    TECallValue_t* values;
    DRParameter_s** parameters;
    int32_t room;
} TEKeptChangeValues;

// One entry for each record of the kept array (TEActionChangeRoom entries).
TEKeptChangeValues* TEKeptChangeValueArrays = nullptr;

// The slots of a start from a call are held on the stack up to this number of parameters.
const int32_t TE_START_HELD_SLOTS = 4;

// The starts from a call under way, one inside another. A start of a module state's repeat action
// runs inside the start or check whose updates changed the module's state, and a check does not
// carry its depth over into such a start: a chain of starts whose runs end at once and change a
// module state back would nest without end, one start inside the other, within one step.
int32_t TENestedStarts = 0;
// Set when such a chain went deeper than TE_MAX_NESTED_STARTS: the run is aborted, and no start
// from a call begins any more, so that the starts, checks and ends that the chain left undone
// unwind at once.
int32_t TEStartsStopped = 0;

// Room for one more action change, when the kept array has none left or is not the list. A list
// that another part has set up grows as any executor list. Kept out of line, so that the append
// of a record, which seldom needs it, stays short.
__attribute__((noinline)) void TEGrowActionChanges(void)
{
    if (TEActionChange == nullptr && TENrOfActionChanges == 0) {
        TEActionChange = TEActionChangeArray;
    }
    if (TEActionChange != TEActionChangeArray) {
        TEActionChange = static_cast<TEActionChange_t*>(
            TEReallocateMemory(TEActionChange, TENrOfActionChanges, sizeof(TEActionChange_t), __FILE__, __LINE__));
        return;
    }
    if (TENrOfActionChanges < TEActionChangeRoom) {
        return;
    }
    // The list follows the array at once: should the growth of the value arrays abort the call,
    // the release of the list must find the moved records, not the block they left.
    TEActionChangeArray = static_cast<TEActionChange_t*>(
        TEReallocateMemory(TEActionChangeArray, TEActionChangeRoom, sizeof(TEActionChange_t), __FILE__, __LINE__));
    TEActionChange = TEActionChangeArray;
    TEKeptChangeValueArrays = static_cast<TEKeptChangeValues*>(TEReallocateMemory(
        TEKeptChangeValueArrays, TEActionChangeRoom, sizeof(TEKeptChangeValues), __FILE__, __LINE__));
    const int32_t grownRoom = TEActionChangeRoom == 0 ? TE_FIRST_ACTION_CHANGE_ROOM : 2 * TEActionChangeRoom;
    memset(static_cast<void*>(&TEKeptChangeValueArrays[TEActionChangeRoom]), 0,
           static_cast<size_t>(grownRoom - TEActionChangeRoom) * sizeof(TEKeptChangeValues));
    TEActionChangeRoom = grownRoom;
}

// Room for one more action change: most often the kept array, which is the list, has it.
inline void TEMakeRoomForActionChange(void)
{
    // Without a kept array the room is 0, so a list that is not set up yet grows as well.
    if (TEActionChange != TEActionChangeArray || TENrOfActionChanges >= TEActionChangeRoom) {
        TEGrowActionChanges();
    }
}

// Gives the record its value arrays for count values: in the kept array those of its position,
// grown when too small, else new ones. Every value starts cleared, as in a new array.
void TEGiveChangeValueArrays(TEActionChange_t* change, int32_t count)
{
    if (TEActionChange != TEActionChangeArray) {
        change->values = TENewArray<TECallValue_t>(count);
        change->parameters = TENewArray<DRParameter_s*>(count);
        return;
    }
    TEKeptChangeValues* kept = &TEKeptChangeValueArrays[change - TEActionChangeArray];
    if (kept->room < count) {
        TEFreeSafeMemory(&kept->values);
        TEFreeSafeMemory(&kept->parameters);
        kept->values = TENewArray<TECallValue_t>(count);
        kept->parameters = TENewArray<DRParameter_s*>(count);
        kept->room = count;
    } else {
        memset(static_cast<void*>(kept->values), 0, static_cast<size_t>(count) * sizeof(TECallValue_t));
    }
    change->values = kept->values;
    change->parameters = kept->parameters;
}

int32_t TESettingIsOn(int32_t setting)
{
    CRSettingValue_t value = {};
    CRGetSetting(setting, &value);
    return value.boolValue;
}

// 1 when refused: the action runs or waits for its next repetition.
int32_t TERefuseBusyAction(const TEAction_t* action)
{
    if (action->state == TE_ACTION_IDLE) {
        return 0;
    }
    char text[QUOR_MAX_LINE_LENGTH];
    if (action->state == TE_ACTION_RUNNING) {
        snprintf(text, sizeof(text), "Action %s already running", action->actionLabel);
        TEReportActionConflict(action, "ACTION_RUNNING", text, TE_CONFLICT_ERROR);
    } else {
        snprintf(text, sizeof(text), "Action %s already being repeated", action->actionLabel);
        TEReportActionConflict(action, "ACTION_REPEATING", text, TE_CONFLICT_ERROR);
    }
    return 1;
}

// 1 when one of the labels names the action (by label or alias).
int32_t TEActionIsListed(const TEAction_t* action, int32_t count, char** labels)
{
    for (int32_t i = 0; i < count; i++) {
        const DRAction_t* listed = DRGetActionL(action->experimentLabel, labels[i]);
        if (QUORCompareLabels(listed != nullptr ? listed->label : labels[i], action->description->label)) {
            return 1;
        }
    }
    return 0;
}

void TECheckActionInMode(const TEAction_t* action, int32_t isNested)
{
    const int32_t type = action->description->type;
    const TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    if (isNested || action->isRepeating || type == DR_ACTION_TYPE_BACKGROUND || type == DR_ACTION_TYPE_MODELLING ||
        type == DR_ACTION_TYPE_MODELLING_BLOCKING || experiment->modeUndefined || experiment->drMode == nullptr ||
        !TESettingIsOn(CHECK_MODE_IN_SIM)) {
        return;
    }
    const DRMode_t* mode = experiment->drMode;
    const DRExperiment_t* described = experiment->drExperiment;
    if (TEActionIsListed(action, mode->nrOfModeActions, mode->modeAction) ||
        (described != nullptr && TEActionIsListed(action, described->nrOfGlobalActions, described->globalAction))) {
        return;
    }
    char text[QUOR_MAX_LINE_LENGTH];
    snprintf(text, sizeof(text), "Action %s invalid for mode %s", action->actionLabel, experiment->modeLabel);
    TEReportActionConflict(action, "INVALID_ACTION_IN_MODE", text, TE_CONFLICT_ERROR);
}

// The action's constraints evaluated at once, with the conflicts of their transitions.
void TECheckActionConstraints(const TEAction_t* action)
{
    for (int32_t i = 0; i < action->nrOfConstraints; i++) {
        TEConstraint_t* constraint = TEConstraint[action->constraints[i]];
        constraint->evaluated = 0;
        constraint->previousViolated = constraint->violated;
        TECheckIfViolated(constraint, constraint->description);
        constraint->violated = constraint->newViolated;
        constraint->evaluated = 1;
        TEReportConstraintTransition(constraint);
    }
}

void TEAppendRunningAction(TEAction_t* action, int32_t actionIndex)
{
    TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    experiment->runningActions[experiment->nrOfRunningActions++] = actionIndex;
    TENrOfNonIdleActions++;
}

void TEKeepEventReference(TEAction_t* action, int32_t fromTimeline, const IRTimeEntry_t* timeEntry)
{
    action->eventResolved = 0;
    if (!fromTimeline || timeEntry == nullptr || !timeEntry->hasEventRef) {
        return;
    }
    action->eventResolved = 1;
    QUORStringCopy(action->eventLabel, sizeof(action->eventLabel), timeEntry->eventLabel);
    action->eventCountKind = timeEntry->eventResolveType == 1;
    action->eventCount = action->eventCountKind ? timeEntry->eventCount : 0;
    action->eventInstanceGiven = timeEntry->hasEventNumber;
    action->eventInstance = timeEntry->eventNumber;
    action->eventOffsetGiven = timeEntry->hasEventDelta;
    action->eventOffset = timeEntry->eventDelta;
    action->startAtTag = action->startTime;
}

// 1 when the exact label is listed among the experiment's VSTP start actions.
int32_t TEIsVSTPStartAction(const TEAction_t* action)
{
    const DRExperiment_t* described = TEExperiment[action->experimentIndex]->drExperiment;
    for (int32_t i = 0; described != nullptr && i < described->nrOfVSTPStartActions; i++) {
        if (strcmp(described->vstpStartAction[i], action->actionLabel) == 0) {
            return 1;
        }
    }
    return 0;
}

void TEAddMTLCommands(const TEAction_t* action, uint32_t count)
{
    TENrOfExecutedMTLCmds += count;
    if (TEExpNrOfExecutedMTLCmds != nullptr) {
        TEExpNrOfExecutedMTLCmds[action->experimentIndex] += count;
    }
}

void TECountSequence(TEAction_t* action, const IRActionDef_t* actionDef, int32_t isRepetition)
{
    if (action->isNested && TEAction[action->parentIndex]->description->type == DR_ACTION_TYPE_SEQUENCE) {
        return;
    }
    if (!isRepetition && actionDef != nullptr && actionDef->nrOfMTLCommands > 0 && TEIsVSTPStartAction(action)) {
        TEAddMTLCommands(action, static_cast<uint32_t>(actionDef->nrOfMTLCommands));
    }
    TENrOfRunningSequences[action->subSystemIndex]++;
    if (!TESettingIsOn(SEQS_MAY_OVERLAP)) {
        TECheckOverlappingSequences(action);
    }
    TENrOfExecutedSequences[action->subSystemIndex]++;
    if (!TESettingIsOn(ALLOW_MULTIPLE_SEQS)) {
        TECheckMultipleSequences(action);
    }
}

void TECountCommand(TEAction_t* action)
{
    TENrOfRunningCommands[action->subSystemIndex]++;
    if (!TESettingIsOn(CMDS_MAY_OVERLAP)) {
        TECheckOverlappingCommands(action);
    }
    TENrOfExecutedCommands[action->subSystemIndex]++;
    if (!TESettingIsOn(ALLOW_MULTIPLE_CMDS)) {
        TECheckMultipleCommands(action);
    }
}

// 0 when not nested; else 1 at the chain's level, 2 one below it, 3 otherwise.
int32_t TECallLevel(const TEAction_t* action)
{
    if (!action->isNested) {
        return 0;
    }
    const int32_t level = action->description->level;
    if (level == action->actionLevel) {
        return 1;
    }
    return level == action->actionLevel + 1 ? 2 : 3;
}

void TESetResourceDefaults(TEAction_t* action, int32_t fromTimeline, const IRActionDef_t* actionDef)
{
    const DRAction_t* described = action->description;
    action->duration = described->duration;
    action->minDuration = described->minimumDuration;
    action->compression = described->compression;
    action->powerIncrease = TEValue3_t{described->powerIncrease[0], described->powerIncrease[1],
                                       described->powerIncrease[2]};
    action->separation = described->separation;
    action->dataRateIncrease = TEValue3_t{};
    action->dataVolume = TEValue3_t{};
    action->repeatDefined = 0;
    action->repeatCount = 0;
    if (fromTimeline && actionDef != nullptr && actionDef->hasRepeat) {
        action->repeatCount = actionDef->repeatCount;
        action->separation = actionDef->separation;
        action->repeatDefined = 1;
    }
}

// Applies the resource kind and matches the value entry of each parameter. The settings that the
// parameters collect are made when the first parameter with a resource kind and a value is
// applied; *made tells whether they were. Settings that no parameter touched apply nothing, so a
// start without such a parameter needs none.
void TEApplyResourceParameters(TEAction_t* action, TEResourceSettings_t* settings, int32_t* made)
{
    if (action->valueActions != nullptr) {
        TEFreeSafeMemory(&action->valueActions);
    }
    action->nrOfValueActions = 0;
    for (int32_t i = 0; i < action->nrOfParams; i++) {
        TEActionParam_t* param = action->params[i];
        param->valueEntry = nullptr;
        if (param->passedToRunAction) {
            continue;
        }
        if (param->description->resource != DR_RESOURCE_NONE && param->valueSet) {
            if (!*made) {
                TEInitResourceSettings(action, settings);
                *made = 1;
            }
            TEApplyResourceParameter(action, param, settings);
        }
        TEMatchValueEntry(action, param);
    }
}

void TECheckRepetition(TEAction_t* action)
{
    if (!action->repeatDefined) {
        return;
    }
    char text[QUOR_MAX_LINE_LENGTH];
    int32_t valid = 1;
    if (action->repeatCount < 1) {
        snprintf(text, sizeof(text), "Invalid repeat count %d for action %s", action->repeatCount, action->actionLabel);
        TEReportActionConflict(action, "REPEAT_COUNT", text, TE_CONFLICT_ERROR);
        valid = 0;
    }
    if (action->separation <= 0.0) {
        char separation[QUOR_TIME_TEXT_SIZE];
        QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 1, separation, action->separation);
        snprintf(text, sizeof(text), "Invalid separation time %s for action %s", separation, action->actionLabel);
        TEReportActionConflict(action, "REPEAT_SEPARATION", text, TE_CONFLICT_ERROR);
        valid = 0;
    }
    if (!valid) {
        action->repeatDefined = 0;
        return;
    }
    action->timeToNextRepeat = action->separation;
    action->repeatsLeft = action->repeatCount - 1;
}

// Resource defaults, resource parameters and value entries, repetition and the settings that
// the parameters collected, in this order.
void TEApplyRunResources(TEAction_t* action, int32_t fromTimeline, const IRActionDef_t* actionDef)
{
    TESetResourceDefaults(action, fromTimeline, actionDef);
    TEResourceSettings_t settings;
    int32_t made = 0;
    TEApplyResourceParameters(action, &settings, &made);
    TECheckRepetition(action);
    if (made) {
        TEApplyResourceSettings(action, &settings);
        TEFreeResourceSettings(&settings);
    }
}

void TEApplyStartState(TEAction_t* action)
{
    if (action->saveLoadKind == TE_SAVE_STATE_AT_START) {
        TESaveState(action, TEExperiment[action->experimentIndex]);
    } else if (action->saveLoadKind == TE_LOAD_STATE_AT_START) {
        TELoadState(action);
    }
    TEApplyActionUpdates(action, 0);
}

void TEPrepareRun(TEAction_t* action)
{
    action->hasSubActions = action->nrOfValueActions > 0 || action->description->nrOfRunActions > 0;
    if (!action->hasSubActions) {
        action->remainingDuration = action->pluginDurationSet ? action->pluginDuration : action->duration;
        if (action->remainingDuration < action->minDuration) {
            action->remainingDuration = action->minDuration;
        }
        return;
    }
    action->nrOfValueActionsStarted = 0;
    action->nrOfSubActions = 0;
    action->nrOfRunActionsStarted = 0;
    action->startingSubActions = 0;
    action->updating = 0;
    TEFreeSafeMemory(&action->subActions);
    if (action->runStartParamIndex >= 0) {
        TEComputeRunStartDelay(action);
        if (action->repeatDefined && action->description->runType != DR_RUN_SEQUENTIAL) {
            action->timeToNextRepeat += action->runStartDelay;
        }
    }
}

// Appends the record of a start, repetition or end, without values and without an event
// reference. Every field that a reader reads is written here, since the kept array holds the
// records of earlier steps; the event fields are read only when eventResolved is set.
TEActionChange_t* TEAppendChangeRecord(const TEAction_t* action)
{
    TEMakeRoomForActionChange();
    TEActionChange_t* record = &TEActionChange[TENrOfActionChanges++];
    const TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    record->experiment = action->experimentLabel;
    record->action = action->actionLabel;
    record->mode = experiment->modeUndefined || experiment->drMode == nullptr ? "" : experiment->drMode->label;
    record->nrOfValues = 0;
    record->values = nullptr;
    record->parameters = nullptr;
    record->isNested = action->isNested;
    record->isRepeating = action->isRepeating;
    record->state = action->state;
    record->callLevel = action->callLevel;
    record->isBackground = action->description->type == DR_ACTION_TYPE_BACKGROUND;
    record->eventResolved = 0;
    return record;
}

void TECopyEventReference(const TEAction_t* action, TEActionChange_t* record)
{
    record->eventResolved = action->eventResolved;
    QUORStringCopy(record->eventLabel, sizeof(record->eventLabel), action->eventLabel);
    record->eventCountKind = action->eventCountKind;
    record->eventCount = action->eventCount;
    record->eventInstanceGiven = action->eventInstanceGiven;
    record->eventInstance = action->eventInstance;
    record->eventOffsetGiven = action->eventOffsetGiven;
    record->eventOffset = action->eventOffset;
}

// Marks a start or repetition running and started in the step (listed once per step), with
// the experiment's data-rate flags when the action has a data-rate resource.
void TEStartMarkRunning(int32_t actionIndex)
{
    TEAction_t* action = TEAction[actionIndex];
    TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    action->state = TE_ACTION_RUNNING;
    action->runSerial = ++TERunSerial;
    if (!TEStartedThisStep(action)) {
        experiment->startedActions[experiment->nrOfStartedActions++] = actionIndex;
    }
    action->startedStep = TEActionStep;
    if (action->hasDataRateResource) {
        experiment->anyActionHasDataRateResource = 1;
        experiment->dataRateResourcesDefined = 1;
        experiment->resourcesChanged = 1;
    }
}

void TEStartCountType(TEAction_t* action, const IRActionDef_t* actionDef, int32_t isRepetition)
{
    switch (action->description->type) {
    case DR_ACTION_TYPE_MODELLING_BLOCKING:
        if (isRepetition) {
            // The end of every run counts the modelling down, so a repetition counts it again.
            TENrOfRunningModelling[action->subSystemIndex]++;
        } else {
            TECheckBlockingModelling(action);
        }
        break;
    case DR_ACTION_TYPE_SEQUENCE:
        TECountSequence(action, actionDef, isRepetition);
        break;
    case DR_ACTION_TYPE_COMMAND:
        TECountCommand(action);
        TEAddMTLCommands(action, 1);
        break;
    case DR_ACTION_TYPE_OBCP:
        TECheckAddOBCPRunningAction(action);
        TEAddMTLCommands(action, 1);
        break;
    default:
        break;
    }
}

void TEOpenObservationList(TEAction_t* action, int32_t count, char** labels)
{
    for (int32_t i = 0; i < count; i++) {
        TEObservationID_t* observation = TENewRecord<TEObservationID_t>();
        QUORStringCopy(observation->observationID, sizeof(observation->observationID), labels[i]);
        observation->startTime = TECurrentTime;
        observation->experimentIndex = action->experimentIndex;
        observation->pointingDefined = TECurrentPTRDefined;
        observation->pointingIndex = TECurrentPTRIndex;
        TEAppendObservation(observation);
    }
    action->observationsProcessed = 1;
}

void TEStartOpenObservations(TEAction_t* action)
{
    action->observationsProcessed = action->isNested ? TEAction[action->parentIndex]->observationsProcessed : 0;
    if (action->observationsProcessed) {
        return;
    }
    if (action->nrOfObservationIDs > 0) {
        TEOpenObservationList(action, action->nrOfObservationIDs, action->observationIDs);
    } else {
        TEOpenObservationList(action, action->description->nrOfObsIds, action->description->obsId);
    }
}

// The current value of each parameter of an action with parameters, in its change record. Kept out
// of line, so that the record of an action without parameters stays short.
__attribute__((noinline)) void TERecordParamValues(TEActionChange_t* change, const TEAction_t* action)
{
    change->nrOfValues = action->nrOfParams;
    TEGiveChangeValueArrays(change, action->nrOfParams);
    for (int32_t i = 0; i < action->nrOfParams; i++) {
        const TEActionParam_t* param = action->params[i];
        change->parameters[i] = param->description;
        change->values[i].valueSet = param->valueSet;
        if (param->valueSet) {
            TECopyParamValue(&change->values[i].value, &param->value);
        }
    }
}

// The change record with the current value of each parameter.
TEActionChange_t* TEAppendChangeWithValues(const TEAction_t* action)
{
    TEActionChange_t* change = TEAppendChangeRecord(action);
    if (action->nrOfParams > 0) {
        TERecordParamValues(change, action);
    }
    return change;
}

TEActionChange_t* TEStartRecordChange(TEAction_t* action)
{
    TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    experiment->actionsChanged = 1;
    experiment->stateChanged = 1;
    TEActionChange_t* record = TEAppendChangeWithValues(action);
    if (action->eventResolved) {
        TECopyEventReference(action, record);
    }
    return record;
}

// The run state, constraints, call chain and start context of a start (steps 3 to 6).
void TEBeginActionRun(TEAction_t* action, int32_t actionIndex, int32_t isNested, int32_t parentIndex,
                      int32_t isRepeating, int32_t actionLevel)
{
    TEStartMarkRunning(actionIndex);
    TECheckActionConstraints(action);
    action->isNested = isNested;
    if (isNested) {
        action->parentIndex = parentIndex;
        action->parentRunSerial = TEAction[parentIndex]->runSerial;
    }
    action->isRepeating = isRepeating;
    action->actionLevel = actionLevel;
    TEAppendRunningAction(action, actionIndex);
    action->previousStartTime = action->startTime;
}

// The values of a start: parameters (those the action holds when keepValues is set), internal
// variables, computed parameters.
void TESetStartValues(TEAction_t* action, const TECallValue_t* values, int32_t keepValues)
{
    if (action->nrOfParams > 0) {
        if (keepValues) {
            TEKeepActionParamValues(action);
        } else {
            TESetActionParamValues(action, values);
        }
    }
    if (action->nrOfVariables > 0) {
        TESetActionVariables(action);
    }
    if (action->nrOfComputedParams > 0) {
        TEComputeActionParams(action);
    }
}

// The start from its start time on, once the action runs in its call chain: profiles and
// observations, event reference, counts, values, change record, resources, start state, start
// trigger and the timing of the run.
void TEStartRun(TEAction_t* action, int32_t actionIndex, int32_t fromTimeline, IRActionDef_t* actionDef,
                IRTimeEntry_t* timeEntry, const TECallValue_t* values, int32_t keepValues)
{
    DRAction_t* described = action->description;
    action->startTime = TECurrentDateTime - IRGetTimelineRefDate();
    if (TEGetActionMayHaveProfiles(action, described)) {
        TECheckProfileAction(actionIndex, actionDef);
        TETerminateAnyActiveObservation(action, 0);
    }
    TEStartOpenObservations(action);
    TEKeepEventReference(action, fromTimeline, timeEntry);
    TEStartCountType(action, actionDef, 0);
    action->callLevel = TECallLevel(action);

    TESetStartValues(action, values, keepValues);
    TEStartRecordChange(action);
    TEApplyRunResources(action, fromTimeline, actionDef);

    TEApplyStartState(action);
    if (described->startTriggerId != 0 && QUORNG_PluginAPI != nullptr) {
        QUORNG_PluginAPI(described->startTriggerId, action);
    }
    TEPrepareRun(action);
}

// The start of a restart in place (TEStartRun from no timeline entry, with the values the action
// holds) of an action that TERestartsInPlace accepts. Such an action has no profiles (it repeats), no
// observation list, event reference, counted type, saved or loaded state, start trigger or resource
// parameter; without parameters it has no value entry either, so its resources are the defaults.
void TEStartPlainRestart(TEAction_t* action)
{
    action->startTime = TECurrentDateTime - IRGetTimelineRefDate();
    action->observationsProcessed = 1;
    action->eventResolved = 0;
    action->callLevel = 0;
    TESetStartValues(action, nullptr, 1);
    TEStartRecordChange(action);
    if (action->nrOfParams > 0) {
        TEApplyRunResources(action, 0, nullptr);
    } else {
        TESetResourceDefaults(action, 0, nullptr);
    }
    TEApplyActionUpdates(action, 0);
    TEPrepareRun(action);
}

// The start context handed over by a timeline entry (none for a restart), kept by the action for
// its run.
void TEKeepStartContext(TEAction_t* action, int32_t nrOfPowerProfilePoints, DRProfileValue_t** powerProfile,
                        int32_t nrOfDataRateProfilePoints, DRProfileValue_t** dataRateProfile,
                        int32_t nrOfModulePowerProfiles, IRFlowProfile_t** modulePowerProfiles,
                        int32_t nrOfModuleDataRateProfiles, IRFlowProfile_t** moduleDataRateProfiles,
                        int32_t nrOfFlowDataRateProfiles, IRFlowProfile_t** flowDataRateProfiles,
                        int32_t nrOfPIDDataRateProfiles, IRPIDProfile_t** pidDataRateProfiles,
                        int32_t nrOfObservationIDs, char** observationIDs)
{
    action->nrOfPowerProfilePoints = nrOfPowerProfilePoints;
    action->powerProfile = powerProfile;
    action->nrOfDataRateProfilePoints = nrOfDataRateProfilePoints;
    action->dataRateProfile = dataRateProfile;
    action->nrOfModulePowerProfiles = nrOfModulePowerProfiles;
    action->modulePowerProfiles = modulePowerProfiles;
    action->nrOfModuleDataRateProfiles = nrOfModuleDataRateProfiles;
    action->moduleDataRateProfiles = moduleDataRateProfiles;
    action->nrOfFlowDataRateProfiles = nrOfFlowDataRateProfiles;
    action->flowDataRateProfiles = flowDataRateProfiles;
    action->nrOfPIDDataRateProfiles = nrOfPIDDataRateProfiles;
    action->pidDataRateProfiles = pidDataRateProfiles;
    action->nrOfObservationIDs = nrOfObservationIDs;
    action->observationIDs = observationIDs;
    action->hasStartContext = nrOfPowerProfilePoints > 0 || nrOfDataRateProfilePoints > 0 ||
                              nrOfModulePowerProfiles > 0 || nrOfModuleDataRateProfiles > 0 ||
                              nrOfFlowDataRateProfiles > 0 || nrOfPIDDataRateProfiles > 0 || nrOfObservationIDs > 0;
}

// The Error of a start that would nest deeper than TE_MAX_NESTED_STARTS, with Infos that name the
// refused start and the bound.
void TEReportNestedStartsExceeded(const TEAction_t* action)
{
    TEReportError(QUOR_ERROR, "Maximum recursion level exceeded");
    TEReportErrorString2(QUOR_INFO, "While starting experiment %s action %s", action->experimentLabel,
                         action->actionLabel);
    TEReportErrorInt(QUOR_INFO, "More than %d action starts nested within one step", TE_MAX_NESTED_STARTS);
    TEReportError(QUOR_INFO, "TE_MAX_NESTED_STARTS might need updating");
}

}  // namespace

void TEResetNestedStarts(void)
{
    TENestedStarts = 0;
    TEStartsStopped = 0;
}

void TEEmptyActionChanges(void)
{
    if (TEActionChange != TEActionChangeArray) {
        TEFreeSafeMemory(&TEActionChange);
    }
    TEActionChange = nullptr;
    TENrOfActionChanges = 0;
}

int32_t TEActionChangesKeepValues(void)
{
    return TEActionChange != nullptr && TEActionChange == TEActionChangeArray;
}

void TEFreeActionChangeArray(void)
{
    const int32_t held = TEActionChangesKeepValues() ? TENrOfActionChanges : 0;
    for (int32_t i = 0; i < TEActionChangeRoom; i++) {
        TEKeptChangeValues* kept = &TEKeptChangeValueArrays[i];
        // Changes not emptied yet own the arrays they hold; they are freed with them.
        if (i >= held || TEActionChange[i].values != kept->values) {
            TEFreeSafeMemory(&kept->values);
        }
        if (i >= held || TEActionChange[i].parameters != kept->parameters) {
            TEFreeSafeMemory(&kept->parameters);
        }
    }
    TEFreeSafeMemory(&TEKeptChangeValueArrays);
    if (TEActionChange == TEActionChangeArray) {
        // Changes not emptied yet hold the array; it is freed with them.
        TEActionChangeArray = nullptr;
    }
    TEFreeSafeMemory(&TEActionChangeArray);
    TEActionChangeRoom = 0;
}

void TEReportActionConflict(const TEAction_t* action, const char* type, const char* text, int32_t severity)
{
    TEReportConflict(action->experimentLabel, type, text, "ACTION", severity, 0);
}

void TEMarkActionStarted(int32_t actionIndex)
{
    TEStartMarkRunning(actionIndex);
}

void TECountActionType(TEAction_t* action, const IRActionDef_t* actionDef, int32_t isRepetition)
{
    TEStartCountType(action, actionDef, isRepetition);
}

void TEOpenStartObservations(TEAction_t* action)
{
    TEStartOpenObservations(action);
}

TEActionChange_t* TERecordActionStart(TEAction_t* action)
{
    return TEStartRecordChange(action);
}

void TEStartAction(int32_t actionIndex, int32_t nrOfParameters, DRParameterCall_t** parameters, int32_t isRepeating,
                   IRActionDef_t* actionDef, IRTimeEntry_t* timeEntry, int32_t nrOfPowerProfilePoints,
                   DRProfileValue_t** powerProfile, int32_t nrOfDataRateProfilePoints,
                   DRProfileValue_t** dataRateProfile, int32_t nrOfModulePowerProfiles,
                   IRFlowProfile_t** modulePowerProfiles, int32_t nrOfModuleDataRateProfiles,
                   IRFlowProfile_t** moduleDataRateProfiles, int32_t nrOfFlowDataRateProfiles,
                   IRFlowProfile_t** flowDataRateProfiles, int32_t nrOfPIDDataRateProfiles,
                   IRPIDProfile_t** pidDataRateProfiles, int32_t nrOfObservationIDs, char** observationIDs)
{
    TEAction_t* action = TEAction[actionIndex];
    if (TEStartsStopped) {
        return;
    }
    if (TENestedStarts >= TE_MAX_NESTED_STARTS) {
        TEReportNestedStartsExceeded(action);
        TEStartsStopped = 1;
        return;
    }
    TENestedStarts++;
    const TENeutralChangeMark mark = TEMarkNeutralChange(action);
    DRAction_t* described = action->description;
    const int32_t count = action->nrOfParams;
    TEHeldArray<TECallValue_t, TE_START_HELD_SLOTS> values(count);
    TEHeldArray<int32_t, TE_START_HELD_SLOTS> decided(count);
    for (int32_t j = 0; j < nrOfParameters; j++) {
        const DRParameter_s* resolved = DRGetParameterAC(action->experimentLabel, parameters[j], described);
        if (resolved == nullptr) {
            TEReportInternalError(3020);
        }
        for (int32_t i = 0; i < action->nrOfParams; i++) {
            if (!decided[i] && action->params[i]->description == resolved) {
                decided[i] = 1;
                if (parameters[j]->hasValue && parameters[j]->value != nullptr) {
                    values[i].value = *parameters[j]->value;
                    values[i].valueSet = 1;
                }
            }
        }
    }
    const int32_t started =
        TENewAction(actionIndex, values.records(), 0, TE_NONE_DEFINED, isRepeating, described->level, actionDef,
                    timeEntry, nrOfPowerProfilePoints, powerProfile, nrOfDataRateProfilePoints, dataRateProfile,
                    nrOfModulePowerProfiles, modulePowerProfiles, nrOfModuleDataRateProfiles, moduleDataRateProfiles,
                    nrOfFlowDataRateProfiles, flowDataRateProfiles, nrOfPIDDataRateProfiles, pidDataRateProfiles,
                    nrOfObservationIDs, observationIDs);
    // The start's updates may have stopped the action already (a module-state change they make stops
    // the module's state action, which may be this one): it has ended, and there is nothing to check.
    if (started && action->state != TE_ACTION_IDLE) {
        TECheckAction(actionIndex, 0);
    }
    TEKeepNeutralChange(action, &mark);
    TENestedStarts--;
}

int32_t TENewAction(int32_t actionIndex, TECallValue_t* values, int32_t isNested, int32_t parentIndex,
                    int32_t isRepeating, int32_t actionLevel, IRActionDef_t* actionDef, IRTimeEntry_t* timeEntry,
                    int32_t nrOfPowerProfilePoints, DRProfileValue_t** powerProfile, int32_t nrOfDataRateProfilePoints,
                    DRProfileValue_t** dataRateProfile, int32_t nrOfModulePowerProfiles,
                    IRFlowProfile_t** modulePowerProfiles, int32_t nrOfModuleDataRateProfiles,
                    IRFlowProfile_t** moduleDataRateProfiles, int32_t nrOfFlowDataRateProfiles,
                    IRFlowProfile_t** flowDataRateProfiles, int32_t nrOfPIDDataRateProfiles,
                    IRPIDProfile_t** pidDataRateProfiles, int32_t nrOfObservationIDs, char** observationIDs)
{
    TEAction_t* action = TEAction[actionIndex];
    if (TERefuseBusyAction(action)) {
        return 0;
    }
    TECheckActionInMode(action, isNested);
    TEClearPluginFigures(action);
    TEBeginActionRun(action, actionIndex, isNested, parentIndex, isRepeating, actionLevel);
    TEKeepStartContext(action, nrOfPowerProfilePoints, powerProfile, nrOfDataRateProfilePoints, dataRateProfile,
                       nrOfModulePowerProfiles, modulePowerProfiles, nrOfModuleDataRateProfiles, moduleDataRateProfiles,
                       nrOfFlowDataRateProfiles, flowDataRateProfiles, nrOfPIDDataRateProfiles, pidDataRateProfiles,
                       nrOfObservationIDs, observationIDs);
    TEStartRun(action, actionIndex, !isNested && !isRepeating, actionDef, timeEntry, values, 0);
    return 1;
}

int32_t TERestartAction(int32_t actionIndex)
{
    TEAction_t* action = TEAction[actionIndex];
    if (TERefuseBusyAction(action)) {
        return 0;
    }
    // A repeating action is not checked against the mode, and the end cleared its plug-in figures.
    TEBeginActionRun(action, actionIndex, 0, TE_NONE_DEFINED, 1, action->description->level);
    TEKeepStartContext(action, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
    TEStartRun(action, actionIndex, 0, nullptr, nullptr, nullptr, 1);
    return 1;
}

void TERestartInPlace(int32_t actionIndex)
{
    TEAction_t* action = TEAction[actionIndex];
    // The end; the plug-in figures end with the run.
    TEEndRunningAction(actionIndex);
    TEClearPluginFigures(action);
    // The start, the action running again behind the others.
    TEStartMarkRunning(actionIndex);
    action->actionLevel = action->description->level;
    TEAppendRunningAction(action, actionIndex);
    action->previousStartTime = action->startTime;
    // Its start context stays empty: no start of a repeating action hands one over.
    TEStartPlainRestart(action);
}

void TETerminateAnyActiveObservation(TEAction_t* action, int32_t onlyLast)
{
    TEEndOpenObservations(action->experimentIndex, onlyLast);
}

void TECreateActionChangeRecord(TEAction_t* action, TEActionChange_t** record)
{
    *record = TEAppendChangeRecord(action);
}
