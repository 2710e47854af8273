// Action records of the executor: one run-time record per action of every described
// experiment, with its parameters, internal variables, computed parameters, update lists with
// their conditions, run list, constraints, configured resources and run-time state; the
// state-parameter records; the subsystems with their per-subsystem action counters; and the
// ending, cancelling and stopping of running actions.
#ifndef TE_ACTION_HANDLER_H
#define TE_ACTION_HANDLER_H

#include <cstdint>

#include "DescriptionReader.h"
#include "TEStateHandler.h"
#include "TEStateParameters.h"

struct IRActionDef_t;
struct IRFlowProfile_t;
struct IRPIDProfile_t;

#define TE_MAX_RECURSION_LEVEL 1000

// Action states.
enum { TE_ACTION_IDLE = 0, TE_ACTION_RUNNING = 1, TE_ACTION_WAITING = 2 };

// Save and load kinds of an action.
enum {
    TE_SAVE_LOAD_NONE = 0,
    TE_SAVE_STATE_AT_START = 1,
    TE_SAVE_STATE_WHEN_READY = 2,
    TE_LOAD_STATE_AT_START = 3,
    TE_LOAD_STATE_WHEN_READY = 4
};

// A value that a plug-in output gives for a data flow of the experiment.
typedef struct TEPluginFlowValue_t {
    int32_t flowIndex;  // index of the named data-flow definition (DRGetDataFlowDefIndex)
    double value;
    int32_t invalid;    // 0 when appended; the modelling keeps its invalid mark here
} TEPluginFlowValue_t;

// An experiment's own entry, or one Action_subsystem of it.
typedef struct TESubSystem_t {
    char experimentLabel[TE_LABEL_LENGTH];
    int32_t isExperiment;  // 1 for the experiment's own entry
    char subSystemLabel[TE_LABEL_LENGTH];  // empty in an experiment's own entry
    int32_t exclusive;     // the label is listed in the experiment's Exclusive_subsystems
    int32_t nrOfExclusive;
    int32_t* exclusiveWith;  // subsystems of the same experiment exclusive with this one
} TESubSystem_t;

// One action parameter.
typedef struct TEActionParam_t {
    DRParameter_s* description;
    int32_t defaultGiven;  // the action definition gives the parameter a value
    DRParamValue_t defaultValue;
    int32_t valueSet;      // the run has a current value
    DRParamValue_t value;
    int32_t passedToRunAction;
    int32_t computed;      // a computed parameter writes this parameter
    DRParamValueDef_t* valueEntry;  // the described value entry matching the current value
    int32_t stateParamIndex;        // state parameter the described value refers to, -2 none
    double unitFactor;     // one unit of the parameter in the internal unit of its resource kind
} TEActionParam_t;

// One internal variable.
typedef struct TEVariable_t {
    int32_t valueSet;
    DRParamValue_t value;
} TEVariable_t;

// One computed parameter; each operand is reached through its value-set flag and its value.
typedef struct TEComputedParam_t {
    DRParameter_s* result;  // null for an internal variable or a result not found
    int32_t resultIsVariable;
    int32_t* resultSet;
    DRParamValue_t* resultValue;
    int32_t* operand1Set;
    int32_t constantOne1;  // holds 1; operand1Set points here for a state parameter
    DRParamValue_t* operand1Value;  // null for a number given in the description
    int32_t* operand2Set;
    int32_t constantOne2;
    DRParamValue_t* operand2Value;
} TEComputedParam_t;

// One item of an update condition.
typedef struct TEConditionItem_t {
    DRParameter_s* description;  // null for an internal variable
    int32_t* valueSet;
    int32_t constantOne;  // holds 1 for a state parameter
    DRParamValue_t* value;
    DRParameterCall_t* item;  // the compared value, the NOT flag and the range mark
    struct TEConditionItem_t* previous;  // nearest items of the same condition on the same parameter
    struct TEConditionItem_t* next;
} TEConditionItem_t;

// One update entry.
typedef struct TEUpdate_t {
    int32_t hasCondition;
    int32_t nrOfConditionItems;
    TEConditionItem_t** conditionItems;
    int32_t enabled;  // set by the condition check
    int32_t targetStateParam;  // the state parameter an SP update sets, found at initialisation; -1 none
} TEUpdate_t;

// One parameter of a run-action call.
typedef struct TEParamBinding_t {
    DRParameter_s* description;  // the called action's parameter
    int32_t boundToCaller;
    int32_t callerParamIndex;  // index in the calling action's params
} TEParamBinding_t;

// One Run_actions call.
typedef struct TERunAction_t {
    int32_t actionIndex;  // index in TEAction
    int32_t nrOfBindings;
    TEParamBinding_t** bindings;
    int32_t nestedDurationKnown;
    double nestedDuration;
} TERunAction_t;

// One pending sub-action.
typedef struct TESubAction_t {
    int32_t actionIndex;
    int32_t timed;    // the start waits for delay
    double delay;     // seconds still to wait
    int32_t started;  // started and not yet ended
    DRActionCall_t* call;
    TERunAction_t* runAction;  // null for a value action
} TESubAction_t;

// An action started by a parameter value, with the described call attached to the value.
typedef struct TEValueAction_t {
    int32_t actionIndex;
    DRActionCall_t* call;
} TEValueAction_t;

// The run-time record of one described action. The source flows of uploadValue and
// downloadValue receive the action's non-negative and negative data volumes. The fields that the
// update, end and start of a run read come first, so that a step touches few cache lines of each
// action; the flows, the start context, the sub-actions and the event reference follow.
typedef struct TEAction_t {
    // Identity: the labels, to which the change records point, and the indices and description
    // that every update, end and start reads.
    char experimentLabel[TE_LABEL_LENGTH];
    int32_t experimentIndex;
    int32_t subSystemIndex;
    char actionLabel[TE_LABEL_LENGTH];
    DRAction_t* description;
    // The run.
    int32_t state;  // TE_ACTION_IDLE, TE_ACTION_RUNNING or TE_ACTION_WAITING
    int32_t isNested;
    int32_t parentIndex;
    int32_t isRepeating;  // started as the repeating action of a module state
    int32_t hasSubActions;
    int32_t mayKeepModelling;  // as described, a start, end or restart may leave the modelling as it was
    int32_t hasStartContext;   // the run's start handed over profiles or observations
    int32_t observationsProcessed;
    int32_t hasDataRateResource;  // any of hasDownlinkRateResource, hasAcquisitionRateResource, hasDumpRateResource
    int32_t hasResourceFigures;
    int32_t actionLevel;  // 0 LEVEL1, 1 LEVEL2, 2 LEVEL3
    int32_t callLevel;    // 0 to 3
    int32_t saveLoadKind;  // TE_SAVE_LOAD_NONE to TE_LOAD_STATE_WHEN_READY
    int64_t restartPass;  // the update pass in which a module state last restarted it (0: none)
    int64_t startedStep;  // the step (TEActionStep) in which it last started (0: none)
    int64_t runSerial;    // the number (TERunSerial) of its current or last run (0: none)
    double startTime;     // seconds after the timeline reference date
    double previousStartTime;
    double remainingDuration;
    double duration;
    double minDuration;
    double compression;
    TEValue3_t powerIncrease;
    TEValue3_t dataRateIncrease;
    TEValue3_t dataVolume;
    int32_t repeatDefined;
    int32_t repeatCount;
    int32_t repeatsLeft;
    double separation;
    double timeToNextRepeat;
    // The values, updates and volumes of a run (two counts ahead of their two lists, which leaves
    // no padding).
    int32_t nrOfParams;
    int32_t nrOfVariables;
    TEActionParam_t** params;
    TEVariable_t** variables;
    int32_t nrOfComputedParams;
    int32_t nrOfUpdatesAtStart;
    TEComputedParam_t** computedParams;
    TEUpdate_t** updatesAtStart;
    int32_t nrOfUpdatesWhenReady;
    int32_t nrOfValueActions;
    TEUpdate_t** updatesWhenReady;
    TEValueAction_t* valueActions;
    int32_t nrOfDataVolumeValues;
    int32_t nrOfConstraints;
    TEFlowValue_t** dataVolumeValues;  // trace type 7
    int32_t* constraints;              // indices in TEConstraint
    int32_t eventResolved;  // the event reference below is valid
    // Written by the extension layer's plug-in outputs (flags and figures in pairs).
    int32_t pluginPowerSet;
    int32_t pluginDataRateSet;
    double pluginPower;
    double pluginDataRate;
    int32_t pluginDataVolumeSet;
    int32_t pluginDurationSet;
    double pluginDataVolume;
    double pluginDuration;
    int32_t nrOfPluginFlowRates;
    int32_t nrOfPluginFlowVolumes;
    TEPluginFlowValue_t** pluginFlowRates;
    TEPluginFlowValue_t** pluginFlowVolumes;
    // The flows.
    TESourceFlow sourceFlow;  // the described Action_dataflow
    int32_t actionPID;        // negative when none
    TESourceFlow nominalSourceFlow;
    DRFlowValue_t uploadItem;  // built-in item of value type DEFAULT
    TEFlowValue_t uploadValue; // trace type 13
    DRFlowValue_t downloadItem;
    TEFlowValue_t downloadValue;  // trace type 14
    int32_t hasDownlinkRateResource;
    int32_t hasAcquisitionRateResource;
    int32_t hasDumpRateResource;
    int32_t nrOfDataRateValues;
    TEFlowValue_t** dataRateValues;  // trace type 5
    TEStateValue downlinkRateValue;
    TEStateValue acquisitionRateValue;
    TEStateValue dumpRateValue;
    // The start context of the starting timeline entry.
    int32_t nrOfPowerProfilePoints;
    DRProfileValue_t** powerProfile;
    int32_t nrOfDataRateProfilePoints;
    DRProfileValue_t** dataRateProfile;
    int32_t nrOfModulePowerProfiles;
    IRFlowProfile_t** modulePowerProfiles;
    int32_t nrOfModuleDataRateProfiles;
    IRFlowProfile_t** moduleDataRateProfiles;
    int32_t nrOfFlowDataRateProfiles;
    IRFlowProfile_t** flowDataRateProfiles;
    int32_t nrOfPIDDataRateProfiles;
    IRPIDProfile_t** pidDataRateProfiles;
    int32_t nrOfObservationIDs;
    char** observationIDs;
    double startAtTag;
    IRActionDef_t* profileTarget;  // the entry that received written-back profile points
    // Sub-actions and run actions.
    int32_t nrOfValueActionsStarted;
    int32_t nrOfSubActions;
    TESubAction_t* subActions;
    int64_t parentRunSerial;  // nested: the run (runSerial) of the parent whose pending list holds it
    int32_t nrOfRunActionsStarted;
    int32_t startingSubActions;
    int32_t updating;
    int32_t runStartParamIndex;  // index in params of the Run_start_time parameter, -2 none
    double runStartDelay;
    int32_t nrOfRunActions;
    TERunAction_t** runActions;
    // Event reference of the starting timeline entry (valid when eventResolved is set).
    char eventLabel[TE_LABEL_LENGTH];
    int32_t eventCountKind;
    int32_t eventCount;
    int32_t eventInstanceGiven;
    int32_t eventInstance;
    int32_t eventOffsetGiven;
    double eventOffset;
    char saveLoadParam[TE_LABEL_LENGTH];
    char saveLoadModule[TE_LABEL_LENGTH];  // empty for the MODE form
} TEAction_t;

// Action records by experiment in experiment order; the actions of experiment e are the entries
// from TENrOfExpActions[e - 1] (0 for the first) to TENrOfExpActions[e] - 1.
extern TEAction_t** TEAction;
extern int32_t TENrOfActions;
extern int32_t* TENrOfExpActions;
extern TEStateParam_t** TEStateParam;
extern int32_t TENrOfStateParams;
extern TESubSystem_t** TESubSystemList;
extern int32_t TENrOfSubSystems;
// Per subsystem: running counts (kept across steps) and executed counts of the step.
extern int32_t* TENrOfRunningSequences;
extern int32_t* TENrOfExecutedSequences;
extern int32_t* TENrOfRunningCommands;
extern int32_t* TENrOfExecutedCommands;
extern int32_t* TENrOfRunningModelling;
extern int32_t* TENrOfExecutedModelling;
extern int32_t TENrOfNonIdleActions;
extern int32_t TENrOfRunningOBCPs;
// The actions that the running step updates, their number and the position being processed.
extern int32_t* TEActionUpdateList;
extern int32_t TENrOfUpdateActions;
extern int32_t TEUpdateActionIndex;
// The steps, counted from 1 by TEResetActionTimeStep. An action started in the current step holds
// it in startedStep, so that the next step leaves every start behind without visiting the actions.
extern int64_t TEActionStep;
// The runs of all actions (starts, restarts and repetitions), counted from 1 as they begin. A
// nested action keeps the number of its parent's run whose pending list holds it
// (parentRunSerial), so a parent with another number has begun another run since.
extern int64_t TERunSerial;

inline int32_t TEStartedThisStep(const TEAction_t* action)
{
    return action->startedStep == TEActionStep;
}

void TECreateActions(void);
void TEInitialiseActions(void);
void TECleanupActions(void);
void TEDeleteAction(int32_t actionIndex);
// Ends the run of a running action: idle, out of its experiment's running actions, its counters
// and data-rate flags, and the record of its end.
void TEEndRunningAction(int32_t actionIndex);
// Clears the action's plug-in figures and frees its plug-in flow lists.
void TEClearPluginFigures(TEAction_t* action);
void TECancelAction(int32_t actionIndex, int32_t depth);
// The Error and Infos of a call chain of the action deeper than TE_MAX_RECURSION_LEVEL - 1.
void TEReportActionRecursion(const TEAction_t* action);
void TEStopAction(int32_t actionIndex);
void TEResetActionTimeStep(void);
void TEUpdateProfiles(void);
void TEResetActionChanges(void);
void TEResetStateParamChanges(void);
int32_t TEGetActionID(const char* experiment, const char* action);
int32_t TEGetStateParamID(const char* experiment, const char* parameter);
double TEGetNestedSeqDuration(const char* experiment, DRAction_t* sequence, int32_t depth);

#endif
