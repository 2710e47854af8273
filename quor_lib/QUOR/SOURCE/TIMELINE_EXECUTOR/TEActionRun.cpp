#include "TEActionRun.h"

#include <cstdio>

#include "DRDataHandler.h"
#include "InputReader.h"
#include "TEActionHandler.h"
#include "TEActionProfiles.h"
#include "TEActionStart.h"
#include "TEActionValues.h"
#include "QUORStringUtils.h"
#include "TEErrorHandler.h"
#include "TEMemoryHandler.h"
#include "TENeutralChange.h"
#include "TERecordMemory.h"
#include "TEStateParameters.h"
#include "TimelineExecutor.h"

double TEStepTolerance(void)
{
    if (TEDeltaTime > -1e-10 && TEDeltaTime < 1e-10) {
        return 1e-6;
    }
    return 0.001 * TEDeltaTime;
}

namespace {

// The sub-actions that an update walks are held on the stack up to this number (TEHeldArray).
const int32_t TE_HELD_SUB_ACTIONS = 4;

// The passes of TEUpdateAllActions, counted from 1. A module-state action restarts at most once per
// pass, so that an action without duration does not restart without end inside one check: its
// restart marks it with the current pass (restartPass), and the next pass leaves every mark behind.
int64_t TEUpdatePass = 1;

void TEMarkRestarted(int32_t actionIndex)
{
    TEAction[actionIndex]->restartPass = TEUpdatePass;
}

void TEClearRestarted(void)
{
    TEUpdatePass++;
}

// The tolerance of the step (TEStepTolerance) for the check, update or update of all actions under
// way: taken once when it begins (TEBeginRunPass), since the step length stays the same within it.
double TEPassTolerance = 0.0;

void TEBeginRunPass(void)
{
    TEPassTolerance = TEStepTolerance();
}

// The check, update and repetition of a running action (TECheckAction, TEUpdateAction,
// TERepeatAction); the run of an action calls them within this file.
int32_t TECheckRunning(int32_t actionIndex, int32_t depth);
int32_t TEAdvanceRunning(int32_t actionIndex, int32_t depth);
int32_t TERepeatRun(int32_t actionIndex);

// One level deeper into a check or update of a running action: null after the recursion
// messages when the chain is too deep; an idle action is the internal error idleCode.
TEAction_t* TEEnterAction(int32_t actionIndex, int32_t* depth, int32_t idleCode)
{
    TEAction_t* action = TEAction[actionIndex];
    if (++*depth >= TE_MAX_RECURSION_LEVEL) {
        TEReportActionRecursion(action);
        return nullptr;
    }
    if (action->state == TE_ACTION_IDLE) {
        TEReportInternalError(idleCode);
    }
    return action;
}

// The check that follows a start, restart or repetition. The updates at start may have stopped the
// action already: a module-state change they make stops the module's state action, which may be this
// very action. It has then ended, and there is nothing left to check.
int32_t TECheckStarted(int32_t actionIndex, int32_t depth)
{
    if (TEAction[actionIndex]->state == TE_ACTION_IDLE) {
        return 1;
    }
    return TECheckRunning(actionIndex, depth);
}

// 1 while the action is still in the run numbered run: it has neither ended nor begun another.
int32_t TERunGoesOn(const TEAction_t* action, int64_t run)
{
    return action->state != TE_ACTION_IDLE && action->runSerial == run;
}

// 1 when the parent's run whose pending list holds the nested action has ended. The updates of a
// sub-action's start may stop its parent (a module-state change stops the module's state action)
// before the parent has marked it started, and the stop then leaves it running. The updates of its
// end may stop the parent with it, and those of either may start the parent again: a run that
// holds the sub-action only when its start began that run (TEStartedInAnotherRun).
int32_t TEParentRunHasEnded(const TEAction_t* action)
{
    const TEAction_t* parent = TEAction[action->parentIndex];
    return parent->state == TE_ACTION_IDLE || parent->runSerial != action->parentRunSerial;
}

int32_t TEWasRestartedThisStep(int32_t actionIndex)
{
    return TEAction[actionIndex]->restartPass == TEUpdatePass;
}

// A module-state action restarted in this step keeps running until the next step's update.
int32_t TEEndIsDeferred(int32_t actionIndex)
{
    const TEAction_t* action = TEAction[actionIndex];
    return action->isRepeating && !action->isNested && TEWasRestartedThisStep(actionIndex);
}

// 1 when the run of an action without sub-actions ends now: its time is up within the tolerance
// and its end does not wait for the next step's update.
int32_t TERunIsOver(int32_t actionIndex, double tolerance)
{
    return tolerance > TEAction[actionIndex]->remainingDuration && !TEEndIsDeferred(actionIndex);
}

void TEAppendSubAction(TEAction_t* action, int32_t actionIndex, int32_t timed, double delay, DRActionCall_t* call,
                       TERunAction_t* runAction)
{
    action->subActions = static_cast<TESubAction_t*>(
        TEReallocateMemory(action->subActions, action->nrOfSubActions, sizeof(TESubAction_t), __FILE__, __LINE__));
    TESubAction_t* entry = &action->subActions[action->nrOfSubActions++];
    entry->actionIndex = actionIndex;
    entry->timed = timed;
    entry->delay = delay;
    entry->started = 0;
    entry->call = call;
    entry->runAction = runAction;
}

void TERemoveSubAction(TEAction_t* action, int32_t position)
{
    for (int32_t i = position + 1; i < action->nrOfSubActions; i++) {
        action->subActions[i - 1] = action->subActions[i];
    }
    action->nrOfSubActions--;
}

// The timing of the sub-actions scheduled in one round.
struct TERoundTiming {
    int32_t relative;  // run type RELATIVE: delays accumulate
    int32_t hasStartDelay;
    double startDelay;
    double sum;
};

void TEScheduleOne(TEAction_t* action, TERoundTiming* timing, int32_t actionIndex, DRActionCall_t* call,
                   TERunAction_t* runAction)
{
    int32_t timed = 0;
    double delay = 0.0;
    if (call->hasDeltaTime) {
        timed = 1;
        if (timing->relative) {
            timing->sum += call->deltaTime;
            delay = timing->sum;
        } else {
            delay = call->deltaTime;
        }
    } else if (timing->relative) {
        timed = 1;
        delay = timing->sum;
    }
    if (timing->relative && runAction != nullptr && runAction->nestedDurationKnown) {
        timing->sum += runAction->nestedDuration;
    }
    if (timing->hasStartDelay) {
        delay = timed ? delay + timing->startDelay : timing->startDelay;
        timed = 1;
    }
    TEAppendSubAction(action, actionIndex, timed, delay, call, runAction);
}

void TEScheduleValueAction(TEAction_t* action, TERoundTiming* timing)
{
    const TEValueAction_t* valueAction = &action->valueActions[action->nrOfValueActionsStarted++];
    TEScheduleOne(action, timing, valueAction->actionIndex, valueAction->call, nullptr);
}

void TEScheduleRunAction(TEAction_t* action, TERoundTiming* timing)
{
    const int32_t i = action->nrOfRunActionsStarted++;
    TERunAction_t* runAction = action->runActions[i];
    TEScheduleOne(action, timing, runAction->actionIndex, action->description->runAction[i], runAction);
}

int32_t TEHasUnscheduledSubActions(const TEAction_t* action)
{
    return action->nrOfValueActionsStarted < action->nrOfValueActions ||
           action->nrOfRunActionsStarted < action->nrOfRunActions;
}

// Appends the next round: one sub-action for SEQUENTIAL, every remaining one otherwise. The
// first round of a run waits for the run start delay.
void TEScheduleSubActions(TEAction_t* action)
{
    TERoundTiming timing = {};
    timing.relative = action->description->runType == DR_RUN_RELATIVE;
    timing.hasStartDelay = action->runStartParamIndex >= 0 && action->nrOfValueActionsStarted == 0 &&
                           action->nrOfRunActionsStarted == 0;
    timing.startDelay = action->runStartDelay;
    if (action->description->runType == DR_RUN_SEQUENTIAL) {
        if (action->nrOfValueActionsStarted < action->nrOfValueActions) {
            TEScheduleValueAction(action, &timing);
        } else {
            TEScheduleRunAction(action, &timing);
        }
        return;
    }
    while (action->nrOfValueActionsStarted < action->nrOfValueActions) {
        TEScheduleValueAction(action, &timing);
    }
    timing.sum = 0.0;
    while (action->nrOfRunActionsStarted < action->nrOfRunActions) {
        TEScheduleRunAction(action, &timing);
    }
}

// A caller's value handed down, scaled by the call value's factor.
void TEScaleCallValue(DRParamValue_t* value, double factor, const DRParameter_s* called)
{
    if (factor == 1.0) {
        return;
    }
    if (value->type == DR_VALUE_INTEGER) {
        value->intValue = TERoundToSigned(value->intValue * factor);
    } else if (value->type >= DR_VALUE_BOOLEAN && value->type <= DR_VALUE_UNSIGNED) {
        value->unsignedValue = TERoundToUnsigned(value->unsignedValue * factor);
    } else {
        value->realValue *= factor;
    }
    if (value->hasUnit && called->hasUnit && called->unit != nullptr) {
        QUORStringCopy(value->unit, sizeof(value->unit), called->unit);
    }
}

// The slot of one called parameter from the first call parameter that names it.
void TEFillSlotFromCall(const TEAction_t* caller, const TESubAction_t* entry, const DRParameter_s* parameter,
                        DRAction_t* calledDescription, TECallValue_t* slot)
{
    DRActionCall_t* call = entry->call;
    for (int32_t j = 0; j < call->nrOfParameters; j++) {
        DRParameterCall_t* callParameter = call->parameter[j];
        const TEParamBinding_t* binding = entry->runAction != nullptr ? entry->runAction->bindings[j] : nullptr;
        const DRParameter_s* named = binding != nullptr
                                         ? binding->description
                                         : DRGetParameterAC(caller->experimentLabel, callParameter, calledDescription);
        if (named == nullptr) {
            TEReportInternalError(3053);
        }
        if (named != parameter) {
            continue;
        }
        if (!callParameter->hasValue || callParameter->value == nullptr) {
            return;
        }
        if (binding != nullptr && binding->boundToCaller) {
            const TEActionParam_t* bound = caller->params[binding->callerParamIndex];
            const DRParamValue_t* source = bound->valueSet ? &bound->value
                                           : bound->description->hasDefault ? bound->description->defaultValue
                                                                            : nullptr;
            if (source != nullptr) {
                slot->value = *source;
                slot->valueSet = 1;
                TEScaleCallValue(&slot->value, callParameter->value->conversionFactor, parameter);
            }
            return;
        }
        slot->value = *callParameter->value;
        slot->valueSet = 1;
        return;
    }
}

// The values handed to a sub-action: the call's, then those the caller shares with it. The
// slots share the texts of their sources; only the array is to be freed.
TECallValue_t* TEBuildSubActionValues(const TEAction_t* caller, const TESubAction_t* entry)
{
    const TEAction_t* called = TEAction[entry->actionIndex];
    TECallValue_t* values = TENewArray<TECallValue_t>(called->nrOfParams > 0 ? called->nrOfParams : 1);
    for (int32_t k = 0; k < called->nrOfParams; k++) {
        const DRParameter_s* parameter = called->params[k]->description;
        TEFillSlotFromCall(caller, entry, parameter, called->description, &values[k]);
        for (int32_t m = 0; m < caller->nrOfParams; m++) {
            if (caller->params[m]->description == parameter) {
                if (caller->params[m]->valueSet) {
                    values[k].value = caller->params[m]->value;
                    values[k].valueSet = 1;
                }
                break;
            }
        }
    }
    return values;
}

// Marks a started sub-action in the pending list of its parent's run: the entry of its call that
// waits there, else a new entry.
void TEHoldStartedSubAction(TEAction_t* parent, const TESubAction_t* entry)
{
    for (int32_t i = 0; i < parent->nrOfSubActions; i++) {
        TESubAction_t* pending = &parent->subActions[i];
        if (!pending->started && pending->actionIndex == entry->actionIndex && pending->call == entry->call) {
            pending->started = 1;
            return;
        }
    }
    TEAppendSubAction(parent, entry->actionIndex, 0, 0.0, entry->call, entry->runAction);
    parent->subActions[parent->nrOfSubActions - 1].started = 1;
}

// The sub-action of the entry has started, and the updates of its start ended the parent's run
// that started it, with its pending list (a module-state change stops the module's state action).
// When they began another run of the parent, as leaving the module's state and entering it again
// does, a nested sub-action that still runs belongs to that run: it is marked started in the
// pending list that the parent now holds, so that the parent's updates count it down and its end
// checks the parent. A background sub-action runs on its own. Each is checked as every start is:
// one that ends at once ends with its updates, loads, saves and data volume. A nested one that
// still runs after the check without a run of its parent that holds it is cancelled, as the stop
// of the parent's run cancels the sub-actions it had marked started: nothing else would count it
// down or end it.
int32_t TEStartedInAnotherRun(TEAction_t* parent, const TESubAction_t* entry, int32_t background, int32_t depth)
{
    if (background) {
        TECheckStarted(entry->actionIndex, 0);
        return 1;
    }
    TEAction_t* started = TEAction[entry->actionIndex];
    if (parent->state == TE_ACTION_RUNNING && started->state != TE_ACTION_IDLE) {
        TEHoldStartedSubAction(parent, entry);
        started->parentRunSerial = parent->runSerial;
    }
    if (!TECheckStarted(entry->actionIndex, depth)) {
        return 0;
    }
    if (started->state != TE_ACTION_IDLE && started->isNested && TEParentRunHasEnded(started)) {
        TECancelAction(entry->actionIndex, depth);
    }
    return 1;
}

int32_t TEStartSubAction(int32_t actionIndex, int32_t position, int32_t depth, int32_t* next)
{
    TEAction_t* action = TEAction[actionIndex];
    const int64_t run = action->runSerial;
    const TESubAction_t entry = action->subActions[position];
    const int32_t calledIndex = entry.actionIndex;
    const int32_t background = TEAction[calledIndex]->description->type == DR_ACTION_TYPE_BACKGROUND;
    int32_t started = 0;
    {
        const TEOwned<TECallValue_t> values(TEBuildSubActionValues(action, &entry));
        started = TENewAction(calledIndex, values.get(), !background, background ? TE_NONE_DEFINED : actionIndex,
                              action->isRepeating, action->actionLevel, nullptr, nullptr, 0, nullptr, 0, nullptr, 0,
                              nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
    }
    *next = position;
    if (started && !TERunGoesOn(action, run)) {
        return TEStartedInAnotherRun(action, &entry, background, depth);
    }
    if (background || !started) {
        TERemoveSubAction(action, position);
        if (background) {
            TECheckStarted(calledIndex, 0);
        }
        return 1;
    }
    action->subActions[position].started = 1;
    action->startingSubActions = 1;
    const int32_t pending = action->nrOfSubActions;
    const int32_t result = TECheckRunning(calledIndex, depth);
    action->startingSubActions = 0;
    if (action->nrOfSubActions == pending) {
        *next = position + 1;
    }
    return result;
}

int32_t TERepeatNow(int32_t actionIndex, int32_t depth);

// Starts the due pending sub-actions; when none is left, checks the action again.
int32_t TEWalkSubActions(int32_t actionIndex, int32_t depth, int32_t repetitionDue)
{
    TEAction_t* action = TEAction[actionIndex];
    const int64_t run = action->runSerial;
    const double tolerance = TEPassTolerance;
    int32_t i = 0;
    while (i < action->nrOfSubActions) {
        const TESubAction_t* entry = &action->subActions[i];
        if (entry->started || (entry->timed && !(tolerance > entry->delay))) {
            i++;
        } else if (!TEStartSubAction(actionIndex, i, depth, &i)) {
            return 0;
        } else if (!TERunGoesOn(action, run)) {
            return 1;  // stopped, perhaps started anew, by what the sub-action changed
        }
    }
    if (action->nrOfSubActions == 0) {
        const int32_t repeatsLeft = action->repeatsLeft;
        if (!TECheckRunning(actionIndex, depth)) {
            return 0;
        }
        if (action->repeatsLeft != repeatsLeft) {
            return 1;  // the check has dealt with the repetition
        }
    }
    if (repetitionDue && !action->updating && action->state == TE_ACTION_RUNNING) {
        return TERepeatNow(actionIndex, depth);
    }
    return 1;
}

// The route of the action's own data flow, or null.
const TEFlowData* TEActionFlowData(const TEAction_t* action)
{
    const TESourceFlow* flow = &action->sourceFlow;
    if (flow->kind == TE_SOURCE_FLOW_OWN) {
        return flow->flowData;
    }
    const TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    if (flow->dataFlowIndex >= 0 && flow->dataFlowIndex < experiment->nrOfDataFlows) {
        return &experiment->dataFlows[flow->dataFlowIndex]->flowData;
    }
    return nullptr;
}

int32_t TEIsPluginFlow(const TEAction_t* action, int32_t flowIndex)
{
    for (int32_t i = 0; i < action->nrOfPluginFlowVolumes; i++) {
        if (action->pluginFlowVolumes[i]->flowIndex == flowIndex) {
            return 1;
        }
    }
    return 0;
}

void TEQueueEntryVolumes(int32_t actionIndex)
{
    TEAction_t* action = TEAction[actionIndex];
    const int32_t flowType = action->description->dataflowType;
    const int32_t ownVolume = action->pluginDataVolumeSet || action->dataVolume.average != 0.0 ||
                              flowType == DR_FLOW_RESET || flowType == DR_FLOW_RESET_DS;
    for (int32_t i = 0; i < action->nrOfDataVolumeValues; i++) {
        TEFlowValue_t* value = action->dataVolumeValues[i];
        const DRFlowValue_t* item = value->item;
        if (item == nullptr || !item->isValue || item->value[0] == 0.0) {
            continue;
        }
        const int32_t explicitType = item->flowType != 0 && item->flowType != DR_DATAFLOW_DEFAULT;
        if (!explicitType && ownVolume) {
            continue;
        }
        if (item->flow == nullptr && action->sourceFlow.kind == TE_SOURCE_FLOW_DATA_FLOW &&
            TEIsPluginFlow(action, action->sourceFlow.dataFlowIndex)) {
            continue;
        }
        TEAddDataVolume(actionIndex, &value->sourceFlow, item->value[0] * value->factor);
    }
}

void TEQueueActionVolumes(int32_t actionIndex)
{
    TEAction_t* action = TEAction[actionIndex];
    if (action->nrOfDataVolumeValues > 0) {
        TEQueueEntryVolumes(actionIndex);
    }
    const double volume = action->pluginDataVolumeSet ? action->pluginDataVolume : action->dataVolume.average;
    if (volume != 0.0) {
        TEAddDataVolume(actionIndex, volume >= 0.0 ? &action->uploadValue.sourceFlow : &action->downloadValue.sourceFlow,
                        volume);
    }
    if (action->nrOfPluginFlowVolumes == 0) {
        return;
    }
    TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    const int32_t compressed = action->compression != 0.0 && action->compression != 1.0;
    for (int32_t i = 0; i < action->nrOfPluginFlowVolumes; i++) {
        const TEPluginFlowValue_t* flowVolume = action->pluginFlowVolumes[i];
        if (flowVolume->flowIndex < 0 || flowVolume->flowIndex >= experiment->nrOfDataFlows) {
            continue;
        }
        TEDataFlow_t* flow = experiment->dataFlows[flowVolume->flowIndex];
        TEAddFlowDataVolume(action->experimentIndex, &flow->flowData, flow, compressed, flowVolume->value,
                            compressed ? action->compression : 0.0);
    }
}

void TEEmptyDataStore(TEDataStore_t* store)
{
    store->fill = 0.0;
    TEFreeList(&store->dataBlocks, &store->nrOfDataBlocks, TEFreePlainRecord<TEDataBlock_t>);
    store->currentBlock = -1;
}

void TEResetActionStores(const TEAction_t* action)
{
    TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    const int32_t flowType = action->description->dataflowType;
    if (flowType == DR_FLOW_RESET) {
        for (int32_t i = 0; i < experiment->nrOfDataStores; i++) {
            TEEmptyDataStore(experiment->dataStores[i]);
        }
        if (experiment->nrOfDataStores == 0) {
            experiment->memory = 0.0;
        }
    } else if (flowType == DR_FLOW_RESET_DS) {
        const TEFlowData* route = TEActionFlowData(action);
        if (route != nullptr && route->targetExperiment >= 0 && route->targetExperiment < TENrOfExperiments) {
            const TEExperiment_t* target = TEExperiment[route->targetExperiment];
            if (route->targetStore >= 0 && route->targetStore < target->nrOfDataStores) {
                TEEmptyDataStore(target->dataStores[route->targetStore]);
            }
        }
    }
}

// A module-state action whose run ends is started again with the values of that run, which its
// parameters still hold: in place (TERestartInPlace, which also ends the run) when it can, else after
// TEDeleteAction ended it. A restart that leaves the modelling as it was keeps the experiment's
// state-changed flag of before the end (TEKeepNeutralChange), as a start, repetition or end does.
int32_t TERestartRepeatingAction(int32_t actionIndex, int32_t depth, const TENeutralChangeMark* mark, int32_t inPlace)
{
    TEMarkRestarted(actionIndex);
    if (inPlace) {
        TERestartInPlace(actionIndex);
    } else if (!TERestartAction(actionIndex)) {
        return 0;
    }
    const TEAction_t* action = TEAction[actionIndex];
    TEKeepNeutralChange(action, mark);
    // Restarted in place (which an action with repetitions never is) without sub-actions, the action
    // goes on running: its end waits for the next step's update (TEEndIsDeferred), so the check would
    // find nothing to do (unless the chain is too deep, which the check reports).
    if (inPlace && !action->hasSubActions && depth + 1 < TE_MAX_RECURSION_LEVEL) {
        return 1;
    }
    return TECheckStarted(actionIndex, depth);
}

int32_t TEEndAction(int32_t actionIndex, int32_t depth)
{
    TEAction_t* action = TEAction[actionIndex];
    const int64_t run = action->runSerial;
    const TENeutralChangeMark mark = TEMarkNeutralChange(action);
    TEQueueActionVolumes(actionIndex);
    TEResetActionStores(action);
    TEApplyActionUpdates(action, 1);
    if (action->saveLoadKind == TE_LOAD_STATE_WHEN_READY) {
        TELoadState(action);
    } else if (action->saveLoadKind == TE_SAVE_STATE_WHEN_READY) {
        TESaveState(action, TEExperiment[action->experimentIndex]);
    }
    if (action->runSerial != run) {
        // The updates stopped this run (with its parent, when nested) and began another, which the
        // start that began it looks after: what is left of this end, once the state is saved or
        // loaded when ready, belongs to a run that is over.
        return 1;
    }
    const int32_t previousState = action->state;
    if (action->isRepeating && previousState == TE_ACTION_RUNNING && TERestartsInPlace(action)) {
        return TERestartRepeatingAction(actionIndex, depth, &mark, 1);
    }
    TEDeleteAction(actionIndex);
    TEKeepNeutralChange(action, &mark);
    if (action->repeatDefined && action->repeatsLeft > 0 && previousState != TE_ACTION_IDLE) {
        TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
        action->state = TE_ACTION_WAITING;
        experiment->runningActions[experiment->nrOfRunningActions++] = actionIndex;
        TENrOfNonIdleActions++;
        return TECheckRunning(actionIndex, depth);
    }
    if (action->isNested) {
        if (TEParentRunHasEnded(action)) {
            return 1;
        }
        TEAction_t* parent = TEAction[action->parentIndex];
        int32_t position = -1;
        for (int32_t i = 0; i < parent->nrOfSubActions && position < 0; i++) {
            if (parent->subActions[i].started && parent->subActions[i].actionIndex == actionIndex) {
                position = i;
            }
        }
        if (position < 0) {
            TEReportInternalError(3044);
        }
        TERemoveSubAction(parent, position);
        if (!parent->startingSubActions && !TECheckRunning(action->parentIndex, depth)) {
            return 0;
        }
        return 1;
    }
    if (action->isRepeating && previousState != TE_ACTION_IDLE) {
        return TERestartRepeatingAction(actionIndex, depth, &mark, 0);
    }
    return 1;
}

// A repetition that falls due while the run still runs is refused ("ACTION_RUNNING") and uses up
// one repetition; the other actions of the step are still updated. This and the checks and updates
// of actions with sub-actions are kept out of line: the check and update of an action without
// them, which most steps make, then stays short.
__attribute__((noinline)) int32_t TERepeatNow(int32_t actionIndex, int32_t depth)
{
    TEAction_t* action = TEAction[actionIndex];
    action->repeatsLeft--;
    if (action->repeatsLeft > 0) {
        action->timeToNextRepeat = action->separation;
    }
    if (!TERepeatRun(actionIndex)) {
        return 1;
    }
    return TECheckRunning(actionIndex, depth);
}

__attribute__((noinline)) int32_t TECheckWithSubActions(int32_t actionIndex, int32_t depth, int32_t repetitionDue)
{
    TEAction_t* action = TEAction[actionIndex];
    if (action->nrOfSubActions == 0) {
        if (TEHasUnscheduledSubActions(action)) {
            TEScheduleSubActions(action);
        } else {
            const double elapsed = TECurrentDateTime - IRGetTimelineRefDate() - action->startTime + TEPassTolerance;
            if ((action->minDuration > 0.0 && !(action->minDuration < elapsed)) || TEEndIsDeferred(actionIndex)) {
                return repetitionDue && !action->updating ? TERepeatNow(actionIndex, depth) : 1;
            }
            return TEEndAction(actionIndex, depth);
        }
    }
    return TEWalkSubActions(actionIndex, depth, repetitionDue);
}

__attribute__((noinline)) int32_t TEUpdateSubActions(int32_t actionIndex, int32_t depth, int32_t advanced)
{
    TEAction_t* action = TEAction[actionIndex];
    const int64_t run = action->runSerial;
    const int32_t count = action->nrOfSubActions;
    if (count == 0) {
        if (action->minDuration > 0.0 || (action->isRepeating && !action->isNested)) {
            return TECheckRunning(actionIndex, depth);
        }
        TEReportInternalError(3051);
    }
    TEHeldArray<int32_t, TE_HELD_SUB_ACTIONS> started(count);
    TEHeldArray<DRActionCall_t*, TE_HELD_SUB_ACTIONS> waiting(count);
    int32_t nrOfStarted = 0;
    int32_t nrOfWaiting = 0;
    for (int32_t i = 0; i < count; i++) {
        if (action->subActions[i].started) {
            started[nrOfStarted++] = action->subActions[i].actionIndex;
        } else {
            waiting[nrOfWaiting++] = action->subActions[i].call;
        }
    }
    int32_t result = 1;
    action->updating = 1;
    // A sub-action that ends may stop this run, and start the action anew: the rest of the update
    // belongs to the run that is over.
    for (int32_t i = 0; i < nrOfStarted && result == 1 && TERunGoesOn(action, run); i++) {
        if (TEAction[started[i]]->state != TE_ACTION_IDLE) {
            result = TEAdvanceRunning(started[i], depth) != 0;
        }
    }
    action->updating = 0;
    if (result == 1 && TERunGoesOn(action, run)) {
        const double tolerance = TEPassTolerance;
        for (int32_t i = 0; i < nrOfWaiting; i++) {
            TESubAction_t* entry = nullptr;
            for (int32_t j = 0; j < action->nrOfSubActions && entry == nullptr; j++) {
                if (!action->subActions[j].started && action->subActions[j].call == waiting[i]) {
                    entry = &action->subActions[j];
                }
            }
            if (entry == nullptr) {
                TEReportInternalError(3048);
            }
            if (!entry->timed) {
                TEReportInternalError(3049);
            }
            if (entry->delay < tolerance) {
                TEReportInternalError(3050);
            }
            entry->delay -= TEDeltaTime;
        }
        if (action->state == TE_ACTION_RUNNING || advanced) {
            result = TECheckRunning(actionIndex, depth) != 0;
        }
    }
    return result;
}

int32_t TECheckRunning(int32_t actionIndex, int32_t depth)
{
    TEAction_t* action = TEEnterAction(actionIndex, &depth, 3037);
    if (action == nullptr) {
        return 0;
    }
    const double tolerance = TEPassTolerance;
    int32_t repetitionDue = 0;
    if (action->repeatDefined && action->repeatsLeft > 0 &&
        (action->description->runType != DR_RUN_SEQUENTIAL || action->state == TE_ACTION_WAITING) &&
        tolerance > action->timeToNextRepeat) {
        if (action->state == TE_ACTION_WAITING) {
            action->repeatsLeft--;
            if (action->repeatsLeft > 0) {
                action->timeToNextRepeat = action->separation;
            }
            if (!TERepeatRun(actionIndex)) {
                return 0;
            }
            return TECheckStarted(actionIndex, depth);
        }
        repetitionDue = 1;
    }
    if (action->state == TE_ACTION_WAITING) {
        return 1;
    }
    if (action->hasSubActions) {
        return TECheckWithSubActions(actionIndex, depth, repetitionDue);
    }
    if (TERunIsOver(actionIndex, tolerance)) {
        return TEEndAction(actionIndex, depth);
    }
    return repetitionDue && !action->updating ? TERepeatNow(actionIndex, depth) : 1;
}

int32_t TEAdvanceRunning(int32_t actionIndex, int32_t depth)
{
    TEAction_t* action = TEEnterAction(actionIndex, &depth, 3045);
    if (action == nullptr) {
        return 0;
    }
    const double tolerance = TEPassTolerance;
    int32_t advanced = 0;
    if (action->repeatDefined && action->repeatsLeft > 0 &&
        (action->description->runType != DR_RUN_SEQUENTIAL || action->state == TE_ACTION_WAITING)) {
        if (action->timeToNextRepeat < tolerance) {
            TEReportInternalError(3046);
        }
        action->timeToNextRepeat -= TEDeltaTime;
        advanced = 1;
        if (action->state == TE_ACTION_WAITING) {
            return TECheckRunning(actionIndex, depth) != 0;
        }
    }
    if (action->state == TE_ACTION_WAITING) {
        return 1;
    }
    if (action->hasSubActions) {
        return TEUpdateSubActions(actionIndex, depth, advanced);
    }
    if (action->remainingDuration < tolerance) {
        // Only a module-state action whose end waited for this update has no time left.
        if (!action->isRepeating || action->isNested) {
            TEReportInternalError(3047);
        }
    } else {
        action->remainingDuration -= TEDeltaTime;
    }
    // An action without repetitions ends when its time is up, unless its end waits for the next
    // step's update, and else goes on running: the check would decide the same (unless the chain is
    // too deep, which the check reports).
    if (!(action->repeatDefined && action->repeatsLeft > 0) && depth + 1 < TE_MAX_RECURSION_LEVEL) {
        if (TERunIsOver(actionIndex, tolerance)) {
            return TEEndAction(actionIndex, depth + 1) != 0;
        }
        return 1;
    }
    return TECheckRunning(actionIndex, depth) != 0;
}

int32_t TERepeatRun(int32_t actionIndex)
{
    TEAction_t* action = TEAction[actionIndex];
    if (action->state == TE_ACTION_RUNNING) {
        char text[QUOR_MAX_LINE_LENGTH];
        snprintf(text, sizeof(text), "Action %s already running", action->actionLabel);
        TEReportActionConflict(action, "ACTION_RUNNING", text, TE_CONFLICT_ERROR);
        return 0;
    }
    if (action->state == TE_ACTION_IDLE) {
        TEReportInternalError(3035);
    }
    const TENeutralChangeMark mark = TEMarkNeutralChange(action);
    TEMarkActionStarted(actionIndex);
    action->previousStartTime = action->startTime;
    action->startTime = TECurrentDateTime - IRGetTimelineRefDate();
    if (TEGetActionMayHaveProfiles(action, action->description)) {
        TETerminateAnyActiveObservation(action, 1);
    }
    TEOpenStartObservations(action);
    TECountActionType(action, nullptr, 1);
    TEActionChange_t* record = TERecordActionStart(action);
    if (action->eventResolved) {
        const double sinceFirstRun = action->startTime - action->startAtTag;
        record->eventOffset = action->eventOffsetGiven ? action->eventOffset + sinceFirstRun : sinceFirstRun;
        record->eventOffsetGiven = 1;
    }
    TEApplyActionUpdates(action, 0);
    if (action->hasSubActions) {
        action->nrOfValueActionsStarted = 0;
        action->nrOfRunActionsStarted = 0;
        action->startingSubActions = 0;
        action->updating = 0;
        TEFreeSafeMemory(&action->subActions);
        action->nrOfSubActions = 0;
        if (action->runStartParamIndex >= 0) {
            action->runStartDelay = 0.0;
        }
    } else {
        action->remainingDuration = action->duration > action->minDuration ? action->duration : action->minDuration;
    }
    TEKeepNeutralChange(action, &mark);
    return 1;
}

}  // namespace

int32_t TECheckAction(int32_t actionIndex, int32_t depth)
{
    TEBeginRunPass();
    return TECheckRunning(actionIndex, depth);
}

int32_t TEUpdateAction(int32_t actionIndex, int32_t depth)
{
    TEBeginRunPass();
    return TEAdvanceRunning(actionIndex, depth);
}

int32_t TERepeatAction(int32_t actionIndex)
{
    return TERepeatRun(actionIndex);
}

void TEUpdateAllActions(void)
{
    TEClearRestarted();
    if (TENrOfNonIdleActions == 0) {
        return;
    }
    int32_t count = 0;
    for (int32_t e = 0; e < TENrOfExperiments; e++) {
        const TEExperiment_t* experiment = TEExperiment[e];
        for (int32_t i = 0; i < experiment->nrOfRunningActions; i++) {
            const int32_t index = experiment->runningActions[i];
            if (!TEAction[index]->isNested) {
                TEActionUpdateList[count++] = index;
            }
        }
    }
    TENrOfUpdateActions = count;
    TEBeginRunPass();
    for (TEUpdateActionIndex = 0; TEUpdateActionIndex < TENrOfUpdateActions; TEUpdateActionIndex++) {
        const int32_t index = TEActionUpdateList[TEUpdateActionIndex];
        if (TEAction[index]->state != TE_ACTION_IDLE && !TEAdvanceRunning(index, 0)) {
            break;
        }
    }
    TENrOfUpdateActions = 0;
    TEUpdateActionIndex = 0;
}

void TEResetRestartedActions(void)
{
    TEClearRestarted();
}

