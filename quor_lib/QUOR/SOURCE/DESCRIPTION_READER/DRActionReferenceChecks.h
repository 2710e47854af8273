// The checks of actions where they are used: as global actions, mode transitions and mode
// actions, repeat actions of module states and run actions of parameter values and of other
// actions. The referenced action must exist and suit its use; run actions must have compatible
// types; a call's parameters must belong to the called action; REPEAT resources and factor
// parameters must be usable. An action used globally is marked global with its parameters, and
// every checked call ends in the walk of its call hierarchy.
#ifndef DR_ACTION_REFERENCE_CHECKS_H
#define DR_ACTION_REFERENCE_CHECKS_H

#include "DRActionCallHelpers.h"
#include "DescriptionReader.h"

// What a reference expects of the action.
typedef enum {
    DR_ROLE_MODE_ACTION = 0,      // must not change the mode
    DR_ROLE_MODE_TRANSITION = 1,  // must change the mode
    DR_ROLE_PLAIN = 2             // no mode test
} DRActionRole_t;

// The referenced action must exist. Used globally (referenced as a global action or by a mode)
// it must be of a type that may be, and is then marked global; in a mode it must change the
// mode or not as the role says.
void DRCheckAction(const char *label, int context, int role, const char *experiment, const char *text1,
                   const char *text2);

// The run actions must be of types that the action's type may run; a BLOCK must not run them
// SEQUENTIAL.
void DRCheckActionType(DRAction_t *action, const char *experiment, const char *label);

// 1 when the action runs a COMMAND or OBCP directly or through nested BLOCK actions within the
// depth of the walks (callers pass depth 0), else 0.
int DRBlockCallsMTLCommands(DRAction_t *action, const char *experiment, int depth);

// 1 when the action hands the parameter to one of its run actions.
int DRActionParamHasChildren(const char *experiment, DRAction_t *action, const DRParameter_s *parameter);

// REPEAT resources are refused on global actions and commands and need a separation.
void DRCheckRepeatResource(DRAction_t *action, const char *experiment, const char *label);

// The experiment's power or data-rate factor state parameter (kind "Power" or "Datarate") must
// exist with a REAL default of at least 0.
void DRCheckFactorParameter(DRExperiment_t *experiment, const char *label, const char *kind);

// Checks one call (a repeat action, a parameter value's run action or a run action): the action, the call's parameters and values, repeated
// and multi-parameters, a repeat action's duration, and then the call hierarchy.
void DRCheckActionCall(DRActionCall_t *call, int context, const char *experiment, const char *text1,
                       const char *text2);

// Marks the action global with each of its described parameters.
void DRMarkActionGlobal(const char *experiment, DRAction_t *action);

// The Info "Referenced by %s" that names the place of a reference.
void DRReportReferenceInfo(int context, const char *experiment, const char *text1, const char *text2);

#endif
