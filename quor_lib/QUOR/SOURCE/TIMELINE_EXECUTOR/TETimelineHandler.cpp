/*
 * Walks the parsed timeline with one forward cursor, TECurrentTimelineEntry, and starts the
 * actions and mode updates of its entries as they fall due. TETimelineInitialise applies the
 * initial state and moves the cursor past the entries before the start. In a step,
 * TETimelineTimeUpdate must come before TETimelineTimeStep, since the second takes its tolerance
 * from the elapsed time that the first computes. The step executes the due entries, then follows
 * the pointing and tests for the end of the timeline. TETimelineTimeFinish closes the open periods
 * and has to run before TETimelineCleanup, which clears the event hooks it tests.
 */
#include "TETimelineHandler.h"

#include <cstdio>
#include <vector>

#include "CRResources.h"
#include "DRDataHandler.h"
#include "EventHandler.h"
#include "InputReader.h"
#include "QUORMessageOutput.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "TEActionHandler.h"
#include "TEActionStart.h"
#include "TEDataFlowHandler.h"
#include "TEErrorHandler.h"
#include "TELabelIndex.h"
#include "TEMTLCommands.h"
#include "TEMemoryHandler.h"
#include "TEModeHandler.h"
#include "TEPointingTracking.h"
#include "TimelineExecutor.h"

// Index of the first entry not yet consumed. The walks stop at the first entry that is not due, so
// they rely on the entries being in time order.
int32_t TECurrentTimelineEntry = 0;

// Event hooks for latency periods and passes. A null pointer means that the hook is not in use,
// and the state value beside it has a meaning only while its pointer is set.
EHStateItem_s* TEEoPStateItemPtr = nullptr;
int32_t TEEoPEventState = 0;
EHStateItem_s* TEPassSoPStateItemPtr = nullptr;
int32_t TEPassSoPEventState = 0;
EHStateItem_s* TEPassEoPStateItemPtr = nullptr;
int32_t TEPassEoPEventState = 0;

// Set when the end of the timeline is first seen, so that the overrun conflicts and the plugin
// call of that moment are not repeated in later steps.
int32_t TEStopCriteraMet = 0;

namespace {

// Tolerance of the entry times in the first step, seconds; later steps use a part of the step.
const double TE_FIRST_STEP_TOLERANCE = 1e-6;
// With a step of 60 s an entry up to 0.06 s ahead of the current time still counts as due.
const double TE_STEP_TOLERANCE_FACTOR = 0.001;

// Where the walk meets an entry that should not be in an executed timeline.
enum { TE_WALK_BEFORE_START = 0, TE_WALK_AT_EXECUTION = 1, TE_WALK_AFTER_END = 2 };

// Indexed by the TE_WALK_ values, as is the table below, so the order of the texts must follow
// that enum.
const char* const TE_EVENT_WHERE[] = {"Event defined before start time %s", "Event defined at execution time %s",
                                      "Event defined after end time %s"};
const char* const TE_INCLUDE_WHERE[] = {"Include file defined before start time %s",
                                        "Include file defined at execution time %s",
                                        "Include file defined after end time %s"};

// The actions that the timeline's calls named so far, per experiment by the label called. A call
// is resolved through the descriptions (DRGetActionAC) and the experiment's action range
// (TEGetActionID), which answer the same for the same label while the action records stay; the
// answers are kept for the action list they index (TECalledActionList).
std::vector<TELabelIndex_t*> TECalledActions;
// Only compared with TEAction, to notice a replaced list. An address cannot show that the records
// behind it changed, so initialisation and cleanup also drop the answers explicitly.
const void* TECalledActionList = nullptr;

void TEForgetCalledActions(void)
{
    for (TELabelIndex_t*& index : TECalledActions) {
        TEFreeLabelIndex(&index);
    }
    TECalledActions.clear();
    TECalledActionList = nullptr;
}

// The answers kept for the experiment, or null when none are kept for the current action list.
TELabelIndex_t* TECalledActionsOf(int32_t experimentIndex)
{
    // A different action list or number of experiments makes the kept indices meaningless, so all
    // are dropped and one empty slot per experiment is set up.
    if (TECalledActionList != TEAction || TECalledActions.size() != static_cast<size_t>(TENrOfExperiments)) {
        TEForgetCalledActions();
        TECalledActions.assign(static_cast<size_t>(TENrOfExperiments), nullptr);
        TECalledActionList = TEAction;
    }
    // A reference into the vector, so that an index created here on first use stays in its slot
    // for later calls. The experiment index must be a valid one, as it is not checked here.
    TELabelIndex_t*& index = TECalledActions[static_cast<size_t>(experimentIndex)];
    if (index == nullptr) {
        index = TENewLabelIndex(nullptr, 0);
    }
    return index;
}

// The action that an entry's call names, -1 when none. A call whose described action is not yet
// cached gets it cached, as DRGetActionAC caches it.
int32_t TEFindEntryAction(int32_t experimentIndex, const IRActionDef_t* actionDef, IRActionCall_t* call)
{
    TELabelIndex_t* known = TECalledActionsOf(experimentIndex);
    // Noted before the lookup below, which may fill the cache of the call. The test before storing
    // needs to know how the call arrived.
    const int32_t uncached = call->cachedAction == nullptr;
    if (uncached) {
        const int32_t found = TEFindInLabelIndex(known, call->action);
        if (found != TE_NOT_FOUND) {
            // A hit skips both lookups, so the call gets its description here and ends up cached
            // as the full route would leave it.
            call->cachedAction = TEAction[found]->description;
            return found;
        }
    }
    const DRAction_t* described = DRGetActionAC(actionDef->experiment, call);
    // The label of the description found is preferred, and the label as called serves only when no
    // description was found.
    const int32_t actionIndex = TEGetActionID(actionDef->experiment, described != nullptr ? described->label : call->action);
    // Kept only when the action's own description is the one looked up, because a later hit takes
    // the description from the action record. Calls that arrived cached are resolved anew and add
    // nothing.
    if (uncached && actionIndex >= 0 && described == TEAction[actionIndex]->description) {
        TEAddToLabelIndex(known, call->action, actionIndex);
    }
    return actionIndex;
}

// The callers provide QUOR_TIME_TEXT_SIZE characters, as no size is passed on from here.
void TEFormatCurrentDateTime(char* buffer)
{
    QUORFormatDateValue(QUOR_ITL_FORMAT, 0, 0, buffer, TECurrentDateTime);
}

// 1 when the entry is event based or an include: reported as an Error that aborts the run.
int32_t TEReportUnresolvedEntry(IRTimelineEntry_t* entry, int32_t where)
{
    char date[QUOR_TIME_TEXT_SIZE];
    if (entry->timeType == IR_TIME_EVENT) {
        TEReportErrorString(QUOR_ERROR, "Event entry %s found in executed timeline", entry->eventEntry->eventLabel);
        TEReportError(QUOR_INFO, "Events should have been resolved here");
        TEFormatCurrentDateTime(date);
        TEReportErrorString(QUOR_INFO, TE_EVENT_WHERE[where], date);
        return 1;
    }
    if (entry->requestType == IR_REQUEST_INCLUDE) {
        TEReportErrorString(QUOR_ERROR, "Include request %s found in executed timeline", entry->includeDef->fileName);
        TEReportError(QUOR_INFO, "Include files should have been parsed here");
        TEFormatCurrentDateTime(date);
        TEReportErrorString(QUOR_INFO, TE_INCLUDE_WHERE[where], date);
        return 1;
    }
    return 0;
}

// The entry's plain time; an entry without one is the internal error of the code.
double TEGetEntryTime(IRTimelineEntry_t* entry, int32_t errorCode)
{
    // The error code tells which walk met the entry: 1001 before the start, 1003 at execution,
    // 1004 after the end.
    const IRTimeEntry_t* time = IRGetTimeEntry(entry);
    if (entry->timeType != IR_TIME_PLAIN || time == nullptr) {
        TEReportInternalError(errorCode);
    }
    return time->time;
}

// Applies each initial mode once over two passes, with the initial module states between them, so
// that these are set before the modes of conditional experiments.
void TEApplyInitialModesAndStates(void)
{
    for (int32_t pass = 0; pass < 2; pass++) {
        // First the experiments whose modes are set directly, then those selected by conditions.
        for (int32_t i = 0; i < IRGetNrOfInitModes(); i++) {
            const IRInitMode_t* record = IRGetInitMode(i);
            const DRExperiment_t* experiment = DRGetExperimentL(record->experiment);
            // An experiment without a description counts as not conditional and is therefore
            // handled in the first pass.
            const int32_t conditional =
                experiment != nullptr && experiment->moduleStateSetKind == DR_SET_KIND_CONDITIONAL;
            if (conditional == pass) {
                TEInitialiseMode(record->experiment, record->mode);
            }
        }
        // Module states are applied only when the detail level is not zero.
        if (pass == 0 && CRDetailLevel != 0) {
            for (int32_t i = 0; i < IRGetNrOfInitMSs(); i++) {
                const IRInitMS_t* record = IRGetInitMS(i);
                TEInitialiseModuleState(record->experiment, record->module, record->moduleState);
            }
        }
    }
    // Checked after both passes, as until then the modes and module states are only partly set.
    TECheckModeMSConsistency();
}

// Sets the initial memory, data store and FTS volumes and the data store priorities. The argument
// order differs between the calls: TEUpdateDataStore takes the value first, TEUpdateMemory the
// experiment.
void TEApplyInitialVolumes(void)
{
    for (int32_t i = 0; i < IRGetNrOfInitMemories(); i++) {
        const IRInitMemory_t* record = IRGetInitMemory(i);
        TEUpdateMemory(record->experiment, record->memoryValue, record->accumulatedValue);
    }
    for (int32_t i = 0; i < IRGetNrOfInitDataStores(); i++) {
        const IRInitDataStore_t* record = IRGetInitDataStore(i);
        TEUpdateDataStore(record->memoryValue, record->experiment, record->dataStore, record->accumulatedValue);
    }
    for (int32_t i = 0; i < IRGetNrOfInitFTSdatavolumes(); i++) {
        const IRInitFTSDataVolume_t* record = IRGetInitFTSdatavolume(i);
        TEInitFTSdataVolume(record->fts, record->volume);
    }
    for (int32_t i = 0; i < IRGetNrOfInitDSpriorities(); i++) {
        const IRInitDSPriority_t* record = IRGetInitDSpriority(i);
        TEUpdateDataStorePriority(record->experiment, record->dataStore, record->priority);
    }
}

// Common form of the three PID conflicts below, which differ only in the conflict type and the
// text.
void TEReportInvalidRouting(const char* experiment, const char* type, const char* text)
{
    TEReportConflict(experiment, type, text, "ACTION", TE_CONFLICT_ERROR, 0);
}

// Applies the PIDs of experiments, modules and actions, then the PID routings. A record whose
// experiment, module or action is not found is passed over without a message, while a PID refused
// by its update is reported as a conflict and the loop goes on.
void TEApplyInitialRoutings(void)
{
    char text[QUOR_MAX_LINE_LENGTH];
    for (int32_t i = 0; i < IRGetNrOfInitExpPID(); i++) {
        const IRInitPID_t* record = IRGetInitExpPID(i);
        const int32_t experiment = TEGetExperimentID(record->experiment);
        if (experiment >= 0 && !TEUpdateExpPID(experiment, record->pid)) {
            snprintf(text, sizeof(text), "Experiment PID %d causes invalid routing", record->pid);
            TEReportInvalidRouting(record->experiment, "EXPERIMENT_PID", text);
        }
    }
    for (int32_t i = 0; i < IRGetNrOfInitModulePID(); i++) {
        const IRInitPID_t* record = IRGetInitModulePID(i);
        const int32_t experiment = TEGetExperimentID(record->experiment);
        const int32_t module = TEGetModuleID(record->experiment, record->module);
        if (experiment >= 0 && module >= 0 && !TEUpdateModulePID(experiment, module, record->pid)) {
            snprintf(text, sizeof(text), "Module %.39s PID %d causes invalid routing", record->module, record->pid);
            TEReportInvalidRouting(record->experiment, "MODULE_PID", text);
        }
    }
    for (int32_t i = 0; i < IRGetNrOfInitActionPID(); i++) {
        const IRInitPID_t* record = IRGetInitActionPID(i);
        // In the action PID records the module field holds the action label.
        const int32_t action = TEGetActionID(record->experiment, record->module);
        if (action >= 0 && !TEUpdateActionPID(action, record->pid)) {
            snprintf(text, sizeof(text), "Action %.39s PID %d causes invalid routing", record->module, record->pid);
            TEReportInvalidRouting(record->experiment, "ACTION_PID", text);
        }
    }
    for (int32_t i = 0; i < IRGetNrOfInitPIDrouting(); i++) {
        const IRInitPIDRouting_t* record = IRGetInitPIDrouting(i);
        const int32_t experiment = TEGetExperimentID(record->experiment);
        if (experiment >= 0) {
            TEUpdatePIDrouting(experiment, record->pid, record->state, record->dataStore);
        }
    }
}

// Passes over the comments and the entries before the start; 0 when an unresolved entry aborts.
int32_t TESkipEntriesBeforeStart(void)
{
    int32_t skipped = 0;
    for (; TECurrentTimelineEntry < IRGetNrOfTimelineEntries(); TECurrentTimelineEntry++) {
        IRTimelineEntry_t* entry = IRGetTimelineEntry(TECurrentTimelineEntry);
        if (entry->requestType == IR_REQUEST_COMMENT) {
            continue;
        }
        // Must come before the time is read, because TEGetEntryTime treats an entry without a
        // plain time as an internal error.
        if (TEReportUnresolvedEntry(entry, TE_WALK_BEFORE_START)) {
            return 0;
        }
        // With a start at 100 s, an entry at 99.9 s is skipped, but one at 99.9999995 s lies
        // within the tolerance and is left for the first step.
        if (TEGetEntryTime(entry, 1001) > TECurrentTime - TE_FIRST_STEP_TOLERANCE) {
            break;
        }
        // Comments do not reach this line, so the warning counts real entries only.
        skipped++;
    }
    if (skipped > 0) {
        char date[QUOR_TIME_TEXT_SIZE];
        TEFormatCurrentDateTime(date);
        TEReportErrorInt(QUOR_WARNING, "%d timeline entries skipped at initialisation", skipped);
        TEReportErrorString(QUOR_INFO, "Entries defined before start time %s", date);
    }
    return 1;
}

// The event state that the configured label names, with whether the label is its active state;
// a label that names no state while the event handler runs is the internal error of the code.
EHStateItem_s* TEFindEventHook(const char* label, int32_t* isActive, int32_t errorCode)
{
    int active = 0;
    EHStateItem_s* state = EventHandlerGetEventState(label, nullptr, nullptr, &active);
    // While the event handler is not initialised a missing state is accepted, and the hook simply
    // stays null.
    if (state == nullptr && EHExecutionState == EH_STATE_INITIALISED) {
        TEReportInternalError(errorCode);
    }
    *isActive = active;
    return state;
}

// Clears the pointers first, so that a setting that is now off leaves no hook of an earlier run.
// The state values need no reset, as they are not read without a pointer.
void TEFindEventHooks(void)
{
    TEEoPStateItemPtr = nullptr;
    TEPassSoPStateItemPtr = nullptr;
    TEPassEoPStateItemPtr = nullptr;
    if (CRGetQUORBooleanSetting(COMPUTE_DS_LATENCY) && CRLatencyEoPEventDefined) {
        TEEoPStateItemPtr = TEFindEventHook(CRLatencyEoPEventLabel, &TEEoPEventState, 1010);
    }
    if (CRGetQUORBooleanSetting(COMPUTE_PASSES)) {
        if (CRPassSoPEventDefined) {
            TEPassSoPStateItemPtr = TEFindEventHook(CRPassSoPEventLabel, &TEPassSoPEventState, 1011);
        }
        if (CRPassEoPEventDefined) {
            TEPassEoPStateItemPtr = TEFindEventHook(CRPassEoPEventLabel, &TEPassEoPEventState, 1012);
        }
    }
}

// 1 when the hook's event changed in this step to the state that its label names.
int32_t TEEventHookFired(const EHStateItem_s* state, int32_t isActive)
{
    // The label may name either side of the event: for an active state the hook fires on a change
    // to 1, for an inactive one on a change to 0.
    return state != nullptr && state->changed && state->state == isActive;
}

// Depends on TEDeltaTime of the current step, so it must follow its computation. Clocks that are
// off keep their value.
void TEAdvanceInternalClocks(void)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        if (TEExperiment[i]->clockState != TE_CLOCK_OFF) {
            TEExperiment[i]->internalClock += TEDeltaTime;
        }
    }
}

// Starts the action an entry calls. A mode given with the call is only compared with the current
// mode: a mismatch gives a warning, unless invalid modes are ignored, and the action is started
// all the same.
void TEStartActionEntry(IRTimelineEntry_t* entry, IRActionDef_t* actionDef, int32_t experimentIndex)
{
    const TEExperiment_t* experiment = TEExperiment[experimentIndex];
    // An undefined mode is compared and shown as "*".
    const char* currentMode = experiment->modeUndefined ? "*" : experiment->modeLabel;
    IRActionCall_t* call = actionDef->actionCall;
    if (actionDef->hasMode && !QUORCompareLabels(actionDef->mode, currentMode) && !CRIngoreInvalidModes) {
        char text[QUOR_MAX_LINE_LENGTH];
        snprintf(text, sizeof(text), "Invalid mode %.39s (current %.39s) for action %.39s", actionDef->mode,
                 currentMode, call->action);
        TEReportConflict(experiment->label, "EXPERIMENT_MODE", text, "TIMELINE", TE_CONFLICT_WARNING, 0);
    }
    const int32_t actionIndex = TEFindEntryAction(experimentIndex, actionDef, call);
    if (actionIndex < 0) {
        TEReportInternalError(1008);
    }
    TEStartAction(actionIndex, call->nrOfParameters, call->parameter, 0, actionDef, IRGetTimeEntry(entry),
                  actionDef->nrOfPowerValues, actionDef->powerValues, actionDef->nrOfDataRateValues,
                  actionDef->dataRateValues, actionDef->nrOfModulePowers, actionDef->modulePower,
                  actionDef->nrOfModuleDataRates, actionDef->moduleDataRate, actionDef->nrOfFlowDataRates,
                  actionDef->flowDataRate, actionDef->nrOfPIDDataRates, actionDef->pidDataRate, actionDef->nrOfObsIds,
                  actionDef->obsId);
}

// Runs one action entry: an action call, or a mode update of the timeline.
void TEExecuteActionEntry(IRTimelineEntry_t* entry)
{
    IRActionDef_t* actionDef = IRGetActionDef(entry);
    if (actionDef == nullptr) {
        TEReportInternalError(1002);
    }
    const int32_t experimentIndex = TEGetExperimentID(actionDef->experiment);
    if (experimentIndex < 0) {
        TEReportInternalError(1006);
    }
    // The call takes precedence: a mode next to a call is just checked, and only a mode on its own
    // updates the experiment. An entry with neither is an internal error.
    if (actionDef->hasActionCall) {
        TEStartActionEntry(entry, actionDef, experimentIndex);
    } else if (actionDef->hasMode) {
        // Any detail level other than zero makes the mode update a warning without effect.
        if (CRDetailLevel != 0) {
            TEReportErrorString2(QUOR_WARNING, "Update of experiment %s to mode %s ignored", actionDef->experiment,
                                 actionDef->mode);
            TEReportError(QUOR_INFO, "Mode updates only allowed in mode detail level");
        } else {
            TEUpdateMode(actionDef->experiment, actionDef->mode, "Direct MODE", TE_SET_BY_ACTION);
        }
    } else {
        TEReportInternalError(1007);
    }
}

// An observation entry starts nothing. It flags the actions and the state of its experiment as
// changed.
void TEMarkObservationEntry(IRTimelineEntry_t* entry)
{
    const int32_t experimentIndex = TEGetExperimentID(entry->observationDef->experiment);
    if (experimentIndex < 0) {
        // The label is written out first, since the internal error carries only a number.
        char line[QUOR_MAX_LINE_LENGTH];
        snprintf(line, sizeof(line), "Observation Label %s\n", entry->observationDef->experiment);
        QUORWriteMessageLine(stdout, line);
        TEReportInternalError(1006);
    }
    TEExperiment[experimentIndex]->actionsChanged = 1;
    TEExperiment[experimentIndex]->stateChanged = 1;
}

// Consumes the entries due within the tolerance; 0 when an unresolved entry aborts the run.
int32_t TEExecuteDueEntries(double tolerance, int32_t firstStep)
{
    for (; TECurrentTimelineEntry < IRGetNrOfTimelineEntries(); TECurrentTimelineEntry++) {
        IRTimelineEntry_t* entry = IRGetTimelineEntry(TECurrentTimelineEntry);
        // Tested before the time, so an unresolved entry stops the walk as soon as the cursor
        // reaches it, even when it would be due much later.
        if (TEReportUnresolvedEntry(entry, TE_WALK_AT_EXECUTION)) {
            return 0;
        }
        if (entry->requestType == IR_REQUEST_COMMENT) {
            continue;
        }
        const double time = TEGetEntryTime(entry, 1003);
        // The break leaves the cursor on this entry, so the next step begins with it.
        if (time > TECurrentTime + tolerance) {
            break;
        }
        // Observation entries are marked even on an advance that skips execution, and activity
        // entries are consumed without effect.
        if (entry->requestType == IR_REQUEST_OBSERVATION) {
            TEMarkObservationEntry(entry);
        } else if (entry->requestType != IR_REQUEST_ACTIVITY) {
            // Entries due before the previous step were passed by it; the first step has none.
            const int32_t passedOver =
                TESkipExecOnAdvance && !firstStep && time <= TECurrentTime - TEDeltaTime + tolerance;
            // At time 120 with a step of 10 and a tolerance of 0.01, an entry at 110 is within
            // 110.01 and is consumed without running, while one at 110.5 is executed.
            if (!passedOver) {
                TEExecuteActionEntry(entry);
            }
        }
    }
    return 1;
}

// A defined stop time alone decides, whether or not entries remain. Without one, the end is
// reached when the cursor has passed the last entry, so the due entries must be consumed first.
int32_t TEEndOfTimelineReached(double tolerance)
{
    if (TEStopTimeDefined) {
        return TECurrentDateTime > TEStopAtDateTime - tolerance;
    }
    return TECurrentTimelineEntry >= IRGetNrOfTimelineEntries();
}

// Can run in several steps: the first reports every overrunning action, and later ones only wait
// for these actions to finish. Repeating actions do not hold up completion.
void TECheckEndOfTimeline(void)
{
    int32_t stillRunning = 0;
    for (int32_t i = 0; i < TENrOfActions; i++) {
        const TEAction_t* action = TEAction[i];
        if (action->state == TE_ACTION_IDLE || action->isRepeating) {
            continue;
        }
        stillRunning = 1;
        // After the first report one running action is enough to know that the run is not
        // complete.
        if (TEStopCriteraMet) {
            break;
        }
        char text[QUOR_MAX_LINE_LENGTH];
        snprintf(text, sizeof(text), "Action %.39s still running after Timeline End", action->actionLabel);
        TEReportConflict(TE_SPACECRAFT, "OVERRUN_TIMELINE", text, "TIMELINE", TE_CONFLICT_ERROR, 0);
    }
    if (!stillRunning) {
        TEExecutionState = TE_STATE_COMPLETE;
    }
    if (!TEStopCriteraMet) {
        TEStopCriteraMet = 1;
        // A plugin id of -1 means that there is no plugin to call.
        if (TEEndOfTimelinePluginId != -1) {
            QUORNG_PluginAPI(static_cast<unsigned int>(TEEndOfTimelinePluginId), nullptr);
        }
    }
}

// Counts the entries that were never executed; 0 when an unresolved one ends the count.
int32_t TECountRemainingEntries(void)
{
    // Counts with an index of its own, so the cursor stays where execution ended.
    int32_t remaining = 0;
    for (int32_t i = TECurrentTimelineEntry; i < IRGetNrOfTimelineEntries(); i++) {
        IRTimelineEntry_t* entry = IRGetTimelineEntry(i);
        if (entry->requestType == IR_REQUEST_COMMENT) {
            continue;
        }
        if (TEReportUnresolvedEntry(entry, TE_WALK_AFTER_END)) {
            break;
        }
        // Called only for its check that the entry has a plain time; the value is not needed.
        TEGetEntryTime(entry, 1004);
        remaining++;
    }
    return remaining;
}

// Stops the actions that are not idle, except nested ones, which are not stopped directly here.
// Repeating actions are stopped without a warning, as they do not count as overrunning.
void TEStopRemainingActions(void)
{
    for (int32_t i = 0; i < TENrOfActions; i++) {
        const TEAction_t* action = TEAction[i];
        if (action->state == TE_ACTION_IDLE || action->isNested) {
            continue;
        }
        if (!action->isRepeating) {
            TEReportError(QUOR_WARNING, "Action still running at timeline completion");
            TEReportErrorString2(QUOR_INFO, "Experiment %s action %s forced to stop", action->experimentLabel,
                                 action->actionLabel);
        }
        TEStopAction(i);
        // The pointer still refers to the action's record, so this reads the state that
        // TEStopAction left behind.
        if (action->state != TE_ACTION_IDLE) {
            TEReportInternalError(1005);
        }
    }
}

}  // namespace

// TECurrentDateTime must hold the start time on entry. The cursor and the current time are set
// before the entries are skipped, because that walk uses both.
void TETimelineInitialise(void)
{
    TEForgetCalledActions();
    TEApplyInitialModesAndStates();
    TEApplyInitialVolumes();
    TEApplyInitialRoutings();
    TECurrentTimelineEntry = 0;
    TECurrentTime = TECurrentDateTime - IRGetTimelineRefDate();
    TEInitialiseMTLCommands();
    TEResetPointingTracking();
    TEStopCriteraMet = 0;
    // An unresolved entry ends the initialisation here, before the policy check and the search for
    // the event hooks.
    if (!TESkipEntriesBeforeStart()) {
        return;
    }
    TECheckMTLPolicy();
    TEFindEventHooks();
}

// Moves the times, in seconds from the timeline's reference date, to TECurrentDateTime. The
// elapsed time comes first, as the internal clocks are advanced by it.
void TETimelineTimeUpdate(void)
{
    TEPreviousTime = TECurrentTime;
    TECurrentTime = TECurrentDateTime - IRGetTimelineRefDate();
    TEDeltaTime = TECurrentTime - TEPreviousTime;
    // An advance sets its own step length. Going from 100 to 130 with an advance step of 10 gives
    // a step of 10 and a previous time of 120, instead of 30 and 100.
    if (TEHandleAdvanceTime) {
        TEDeltaTime = TEAdvanceDeltaTime;
        TEPreviousTime = TECurrentTime - TEAdvanceDeltaTime;
    }
    TEAdvanceInternalClocks();
    TEUpdateMTLPeriods();
    if (TEEventHookFired(TEEoPStateItemPtr, TEEoPEventState)) {
        TENewLatencyPeriod();
    }
    // When a pass starts and ends in the same step, the start is handled before the end.
    if (TEEventHookFired(TEPassSoPStateItemPtr, TEPassSoPEventState)) {
        TEStartOfPass();
    }
    if (TEEventHookFired(TEPassEoPStateItemPtr, TEPassEoPEventState)) {
        TEEndOfPass();
    }
}

void TETimelineTimeStep(void)
{
    if (TEExecutionState == TE_STATE_NONE || TEExecutionState == TE_STATE_ABORTED) {
        return;
    }
    // Read before the state changes to running, since both the tolerance and the skipping of
    // passed entries depend on it.
    const int32_t firstStep = TEExecutionState == TE_STATE_INITIALISED;
    if (firstStep) {
        TEExecutionState = TE_STATE_RUNNING;
    }
    // The first step uses a fixed tolerance, because a part of the step would be zero if no time
    // has elapsed yet.
    const double tolerance = firstStep ? TE_FIRST_STEP_TOLERANCE : TE_STEP_TOLERANCE_FACTOR * TEDeltaTime;
    if (!TEExecuteDueEntries(tolerance, firstStep)) {
        return;
    }
    TETrackPointingRequests();
    TEUpdatePointingRecords();
    // Comes after the entries are executed, so actions started in this very step count as still
    // running.
    if (TEEndOfTimelineReached(tolerance)) {
        TECheckEndOfTimeline();
    }
    // The pointing request is handed over only in the step in which it becomes current; otherwise
    // the count gets null.
    const int32_t requestBecameCurrent = TECurrentPTRChanged && TECurrentPTRDefined;
    TECountMTLCommands(requestBecameCurrent, requestBecameCurrent ? IRGetPTRRequest(TECurrentPTRIndex) : nullptr);
}

// Latency periods are completed only when their hook was found, and passes only when both the
// start and the end hook were.
void TETimelineTimeFinish(void)
{
    TEFinishMTLPeriods();
    TEEndPointingRecords();
    if (TEEoPStateItemPtr != nullptr) {
        TECompleteLatencyPeriods();
    }
    if (TEPassSoPStateItemPtr != nullptr && TEPassEoPStateItemPtr != nullptr) {
        TECompletePasses();
    }
    TECompleteOverflows();
}

// With checkRemaining zero, only the release and the resets are done, without a count of remaining
// entries or a stop of running actions.
void TETimelineCleanup(int32_t checkRemaining)
{
    if (checkRemaining) {
        // Has to precede the reset of the cursor below, from which the count starts.
        const int32_t remaining = TECountRemainingEntries();
        if (remaining > 0) {
            char date[QUOR_TIME_TEXT_SIZE];
            TEFormatCurrentDateTime(date);
            TEReportErrorInt(QUOR_WARNING, "%d timeline entries not executed at completion", remaining);
            TEReportErrorString(QUOR_INFO, "Entries defined after end time %s", date);
        }
        TEStopRemainingActions();
    }
    TEFreeMTLCommands();
    TEFreePointingRecords();
    TEResetPointingTracking();
    TEForgetCalledActions();
    TECurrentTimelineEntry = 0;
    TEStopCriteraMet = 0;
    TEEoPStateItemPtr = nullptr;
    TEPassSoPStateItemPtr = nullptr;
    TEPassEoPStateItemPtr = nullptr;
}
