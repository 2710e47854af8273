// The walk down the actions that a timeline action call runs, through the Run_actions of the
// described actions, at most 999 levels deep: the path must not repeat an action, the direct
// run actions must be as detailed as the top action, every parameter that an action of the
// tree needs must receive a value (from the call, a higher level, an assignment or a default)
// and FIXED values must not be overwritten. The walk reports its first finding and stops; it
// answers nothing. Beside it the repeat test of label lists and the search for commands run
// by a BLOCK.
#ifndef IR_ACTION_HIERARCHY_H
#define IR_ACTION_HIERARCHY_H

#include <cstdint>

#include "InputReader.h"

// The state of one described parameter of an action on the walk's path, built afresh at each
// level and handed to the level below.
typedef struct IRParamState_t {
    DRParameter_s* parameter;
    int32_t hasValue;      // the parameter has a value at this level
    int32_t isComputed;    // the result of one of the action's computed parameters
    int32_t isUsed;        // the action itself uses it
    int32_t isOperand;     // an operand of a computed parameter
    int32_t valueFromTop;  // the value comes from the top-level call or action
    int32_t isFixed;
    int32_t isTopLevel;    // of the top-level action, or reached from it
    int32_t isPassedDown;  // handed to a run action
    int32_t hasTopParam;
    char topParam[IR_LABEL_LENGTH];  // the top-level parameter that assigned the value
} IRParamState_t;

// Walks the hierarchy of call: callers start with level 0, no parent states, the call's
// action as topAction and no parent action. Findings are messages; errorFound tells the levels
// above to stop.
void IRCheckActionHierarchy(DRActionCall_t* call, int32_t level, int32_t nrOfParentStates,
                            IRParamState_t* parentStates, const char* experiment, const char* topAction,
                            DRAction_t* parentAction);
// labels: count labels of IR_LABEL_LENGTH bytes each. With sortFirst 1 the list is sorted and
// each label equal to the one before it is "Reoccurrance of parameter %s"; with 0 (a path of
// actions) each label is compared with those before it and only a repeat of action is
// reported, as "Recursive action call %s". Answers 1 when a repeat was found.
int32_t IRCheckLabelReoccurance(char* labels, int32_t count, int32_t sortFirst, const char* experiment,
                                const char* action);
// 1 when the action runs a COMMAND or OBCP directly or through nested BLOCK actions (at most
// 999 levels); a BLOCK met again on its path answers 0. Callers pass depth 0.
int32_t IRBlockCallsMTLCommands(DRAction_t* action, const char* experiment, int32_t depth);

#endif
