// Small helpers of the checks of actions, action calls and action parameters: how a call's
// parameter is named, whether a parameter belongs to an action, repeated parameters of a
// list, whether an action certainly takes no time, and the context of an action reference.
#ifndef DR_ACTION_CALL_HELPERS_H
#define DR_ACTION_CALL_HELPERS_H

#include "DescriptionReader.h"

// Walks of nested actions stop at this depth.
enum { DR_MAX_CALL_DEPTH = 999 };

// Room for the place of a reference: up to three labels and the words around them.
enum { DR_PLACE_TEXT_SIZE = 4 * DR_LABEL_LENGTH };

// Where an action is referenced (the context of the action and call checks and the kind of
// DRReportActionInfo), with the texts that name the place.
enum {
    DR_REFERENCE_GLOBAL_ACTION = 0,    // Global_actions of the experiment
    DR_REFERENCE_REPEAT_ACTION = 1,    // text 1 the module, text 2 the module state
    DR_REFERENCE_MODE = 2,             // Mode_transitions or Mode_actions; text 1 the mode
    DR_REFERENCE_PARAM_VALUE_RUN = 3,  // Parameter_run of a value; text 1 the parameter
    DR_REFERENCE_RUN_ACTION = 4        // Run_actions; text 1 the calling action
};

// 1 when the parameter has a default value that is fixed.
int DRHasFixedDefault(const DRParameter_s *parameter);
// 1 for the action types that go to the spacecraft: SEQUENCE, COMMAND and OBCP.
int DRIsCommandingAction(int actionType);
// 1 for the commands among them: COMMAND and OBCP.
int DRIsCommandAction(int actionType);
// 1 when a SEQUENCE calls a COMMAND or OBCP (where exact units may be asked for).
int DRIsSequenceCallingCommand(const DRAction_t *calling, const DRAction_t *called);

// The label of the described parameter of the call (found with the action), else the
// call's own name.
const char *DRGetCallParameterLabel(const char *experiment, DRParameterCall_t *call, DRAction_t *action);
// The first parameter call of the action whose described parameter is parameter, or null.
DRParameterCall_t *DRFindActionParameterCall(const char *experiment, DRAction_t *action,
                                             const DRParameter_s *parameter);
// 1 when text names an internal variable of the action.
int DRIsInternalVariable(const DRAction_t *action, const char *text);

// 0 when the parameter of calls[index] occurs once among the count calls, else its
// occurrence number from 1.
int DRCheckMultiParam(const char *experiment, int index, int count, DRParameterCall_t **calls,
                      DRAction_t *action);

// 1 when the action certainly takes no time, else 0. Callers start with depth 0.
int DRCheckIfZeroDuration(const char *experiment, const char *action, int depth);

// The Info "In action %s in exp %s" that names an action and its experiment.
void DRReportActionContext(const char *action, const char *experiment);

// The two Infos that say where an action is referenced: kind DR_REFERENCE_REPEAT_ACTION (owner
// the module, state the module state), DR_REFERENCE_PARAM_VALUE_RUN (owner the parameter),
// any other kind a run action of the owner action.
void DRReportActionInfo(const char *action, int kind, const char *experiment, const char *owner,
                        const char *state);

#endif
