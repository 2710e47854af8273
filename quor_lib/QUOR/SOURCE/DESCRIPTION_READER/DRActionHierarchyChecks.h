// The walk of the call hierarchy that an action call starts: the called action runs its own run
// actions, and so on, at most DR_MAX_CALL_DEPTH levels deep. The walk checks that the tree is
// finite and not recursive, that direct run actions have at least the detail of their caller,
// that every parameter of the tree gets a value (from its call, from a higher level, by
// assignment of a higher-level parameter, or as its default), that FIXED values are not
// overwritten, that multi-parameters are not passed between levels, and the rules on command
// parameters of a SEQUENCE. It reports its first finding and stops.
//
// On the way it keeps its analysis of each parameter entry of an action in the entry's
// callInfo words and the resolution of each call value that names a parameter in the value,
// for later walks and for the timeline readers.
#ifndef DR_ACTION_HIERARCHY_CHECKS_H
#define DR_ACTION_HIERARCHY_CHECKS_H

#include "DescriptionReader.h"

// The state of one described parameter of the action of one level; a level hands its states
// to the next as the parent states. Flags are 0 or 1.
typedef struct DRParamState_t {
    DRParameter_s *parameter;
    int hasValue;        // it has a value at this level
    int isComputed;      // the result of one of the action's computed parameters
    int isUsed;          // used by the action itself (operand, run start time, update condition)
    int isOperand;       // an operand of a computed parameter
    int valueFromTop;    // the value (or FIXED mark) comes from the top-level call or action
    int isFixed;         // FIXED here or from a higher level
    int isTopLevel;      // it belongs to the top-level action or reached this level from there
    int fromCallerList;  // a parameter of the action that owns the run action walked from
    int isPassedDown;    // the action hands it to one of its run actions
    int hasTopParam;
    int isMultiParam;    // listed more than once by the action
    char topParam[DR_LABEL_LENGTH];  // the top-level parameter the value was assigned from
} DRParamState_t;

// Walks call at the level; callers start with (call, call, context, 0, 0, null, experiment,
// text 1, text 2, null), the context and texts of DRCheckActionCall. topCall names the walk in
// the messages.
void DRCheckActionHierarchy(DRActionCall_t *call, DRActionCall_t *topCall, int context, int level,
                            int nrOfParentStates, DRParamState_t *parentStates, const char *experiment,
                            const char *text1, const char *text2, DRAction_t *parentAction);

// Between these two, walks take over what earlier walks found of subtrees without a finding, so
// that the walks of all the calls of a description take time that grows with its size; the
// description must not gain or change actions, parameters or calls in between.
void DRBeginHierarchyWalks(void);
void DREndHierarchyWalks(void);

// Marks the state used when one of the condition's parameters is the parameter with the label.
void DRCheckParamUsedInUpdateCondition(DRActionCall_t *condition, const char *experiment, DRAction_t *action,
                                       const char *parameterLabel, DRParamState_t *state);

// Analyses an entry of the action's parameter list once, for this walk and the timeline reader's:
// its callInfo words (DR_CALL_INFO_*) keep whether the parameter is computed by the action, used
// by it (as an operand, its run start time or in an update condition), an operand, and passed
// down to a run action.
void DRAnalyseActionParameter(const char *experiment, DRAction_t *action, DRParameterCall_t *entry,
                              const DRParameter_s *parameter);

#endif
