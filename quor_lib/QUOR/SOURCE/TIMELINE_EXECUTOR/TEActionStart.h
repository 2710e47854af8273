// Action start: turning a request to start an action into a running action (its parameter
// values, computed parameters, resource parameters, overlap counts, observations and change
// record), and the action-change records of the step.
#ifndef TE_ACTION_START_H
#define TE_ACTION_START_H

#include <cstdint>

#include "DescriptionReader.h"
#include "TEActionHandler.h"

struct IRActionDef_t;
struct IRTimeEntry_t;
struct IRFlowProfile_t;
struct IRPIDProfile_t;

// One value handed to a start, one per parameter of the started action, in parameter order.
typedef struct TECallValue_t {
    int32_t valueSet;
    DRParamValue_t value;
} TECallValue_t;

// One start, repetition or end of an action in the step. Its labels are those of the action's
// record and of the described mode that the experiment was in, which outlive the records of the
// step (a later change of mode in the step leaves the record's mode as it was).
typedef struct TEActionChange_t {
    const char* experiment;
    const char* action;
    const char* mode;            // empty when the mode is undefined
    int32_t nrOfValues;          // 0 for an end record
    TECallValue_t* values;       // the current value of each action parameter
    DRParameter_s** parameters;  // the described parameter of each value
    int32_t isNested;
    int32_t isRepeating;  // printed "REPEATING" when set, else "TIMELINE"
    int32_t state;        // after the change: printed "RUNNING" when non-zero, else "IDLE"
    int32_t callLevel;
    int32_t isBackground;  // the described action type is BACKGROUND
    int32_t eventResolved;  // the fields below are valid only when it is set
    char eventLabel[TE_LABEL_LENGTH];
    int32_t eventCountKind;
    int32_t eventCount;
    int32_t eventInstanceGiven;
    int32_t eventInstance;
    int32_t eventOffsetGiven;
    double eventOffset;  // seconds after the event
} TEActionChange_t;

// The action changes of the current step (emptied by TEResetActionChanges).
extern TEActionChange_t* TEActionChange;
extern int32_t TENrOfActionChanges;

// Empties the list of action changes (after the records' own values are freed); its array is kept
// for the changes of the next steps. TEFreeActionChangeArray frees the kept array (or, while
// changes still fill it, leaves it to be freed when they are emptied).
void TEEmptyActionChanges(void);
// 1 while the list of action changes is the kept array, whose records' value arrays are kept
// with it: emptying the list then frees only the texts of the values.
int32_t TEActionChangesKeepValues(void);
void TEFreeActionChangeArray(void);

// The deepest chain of starts from a call, one inside another (see TEStartAction), that the
// executor follows, the start from the timeline counting as one: a deeper start is refused with the
// Error "Maximum recursion level exceeded" and Infos that name it and this bound, which aborts the
// run, and no start from a call begins after it until TEResetNestedStarts.
#define TE_MAX_NESTED_STARTS 100

// Starts an action from a call: the call's parameters, the repeating flag, the starting
// timeline entry's action and time parts (or null) and the seven start-context pairs. Nothing
// starts once a chain of starts went too deep.
void TEStartAction(int32_t actionIndex, int32_t nrOfParameters, DRParameterCall_t** parameters,
                   int32_t isRepeating, IRActionDef_t* actionDef, IRTimeEntry_t* timeEntry,
                   int32_t nrOfPowerProfilePoints, DRProfileValue_t** powerProfile,
                   int32_t nrOfDataRateProfilePoints, DRProfileValue_t** dataRateProfile,
                   int32_t nrOfModulePowerProfiles, IRFlowProfile_t** modulePowerProfiles,
                   int32_t nrOfModuleDataRateProfiles, IRFlowProfile_t** moduleDataRateProfiles,
                   int32_t nrOfFlowDataRateProfiles, IRFlowProfile_t** flowDataRateProfiles,
                   int32_t nrOfPIDDataRateProfiles, IRPIDProfile_t** pidDataRateProfiles,
                   int32_t nrOfObservationIDs, char** observationIDs);
// Forgets the chain of starts under way and the stop after a chain that went too deep.
void TEResetNestedStarts(void);
// The start proper; 1 started, 0 refused.
int32_t TENewAction(int32_t actionIndex, TECallValue_t* values, int32_t isNested, int32_t parentIndex,
                    int32_t isRepeating, int32_t actionLevel, IRActionDef_t* actionDef, IRTimeEntry_t* timeEntry,
                    int32_t nrOfPowerProfilePoints, DRProfileValue_t** powerProfile,
                    int32_t nrOfDataRateProfilePoints, DRProfileValue_t** dataRateProfile,
                    int32_t nrOfModulePowerProfiles, IRFlowProfile_t** modulePowerProfiles,
                    int32_t nrOfModuleDataRateProfiles, IRFlowProfile_t** moduleDataRateProfiles,
                    int32_t nrOfFlowDataRateProfiles, IRFlowProfile_t** flowDataRateProfiles,
                    int32_t nrOfPIDDataRateProfiles, IRPIDProfile_t** pidDataRateProfiles,
                    int32_t nrOfObservationIDs, char** observationIDs);
// Starts a repeating module-state action again right after its end (TEDeleteAction) with the
// parameter values its run ended with: the same as TENewAction with those values, not nested and
// repeating, without handing the values out and back. 1 started, 0 refused.
int32_t TERestartAction(int32_t actionIndex);
// 1 when the running repeating action can end and start again in place (TERestartInPlace): an action
// that mayKeepModelling accepts, not nested, without repetitions or constraints.
inline int32_t TERestartsInPlace(const TEAction_t* action)
{
    return action->mayKeepModelling && !action->isNested && !action->repeatDefined &&
           action->nrOfConstraints == 0;
}
// Ends the run of such an action after its updates when ready and starts it again with the values
// its run ended with: the end of TEDeleteAction (TEEndRunningAction) and the start of
// TERestartAction, without what such an action never has (end and start triggers, profiles,
// observations, event reference, counted type, constraints) and without the refusal of a busy
// action, since the end left it idle.
void TERestartInPlace(int32_t actionIndex);
void TETerminateAnyActiveObservation(TEAction_t* action, int32_t onlyLast);
void TECreateActionChangeRecord(TEAction_t* action, TEActionChange_t** record);

// Helpers shared with the run of actions.
// A conflict of the action's experiment in group "ACTION", not recovered.
void TEReportActionConflict(const TEAction_t* action, const char* type, const char* text, int32_t severity);
// Marks a start or repetition: running, started in the step (listed once per step) and the
// experiment's data-rate flags when the action has a data-rate resource.
void TEMarkActionStarted(int32_t actionIndex);
// The per-type counts and overlap checks of a start; a repetition leaves out the count of the
// VSTP start actions and the modelling checks.
void TECountActionType(TEAction_t* action, const IRActionDef_t* actionDef, int32_t isRepetition);
// Opens the observations of a start: unless the parent already did, those of the start context,
// else the described ones.
void TEOpenStartObservations(TEAction_t* action);
// Marks the experiment's actions and state changed and appends the change record of a start or
// repetition, with the action's event reference when it has one; the record is answered.
TEActionChange_t* TERecordActionStart(TEAction_t* action);

#endif
