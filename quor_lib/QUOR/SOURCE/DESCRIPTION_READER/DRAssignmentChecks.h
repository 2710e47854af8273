// The check of an assignment: a value that names a source parameter instead of giving a
// literal, for a target parameter. Types, units, limits and value definitions of the two
// must fit; the unit conversion factor from source to target is kept in the value.
#ifndef DR_ASSIGNMENT_CHECKS_H
#define DR_ASSIGNMENT_CHECKS_H

#include "DescriptionReader.h"

// Kinds of assignment.
typedef enum {
    DR_ASSIGN_STATE_UPDATE = 5,  // a state parameter into a value of an action
    DR_ASSIGN_RUN_ACTION = 6,    // a parameter of the calling action into one of the called action
    DR_ASSIGN_SP_UPDATE = 7      // the source of an SP update without value (a temporary value)
} DRAssignmentKind_t;

typedef enum {
    DR_ASSIGNMENT_REFUSED = 0,
    DR_ASSIGNMENT_ALLOWED = 1,
    // Refused only because a status text of the TEXT target names the source (a Warning):
    // the value reads as that text.
    DR_ASSIGNMENT_HIDES_STATUS_TEXT = 2
} DRAssignmentVerdict_t;

// Answers 1 when source may be assigned to target through value, 0 after the Error (or the
// Warning of a hidden status text) and its Info; the caller adds its context lines. exact is
// set when a SEQUENCE calls a COMMAND or OBCP. On success the factor that converts one unit
// of the source into the target's unit is stored in the value's conversionFactor (1.0
// otherwise).
int DRCheckParamAssignment(DRParamValue_t *value, DRParameter_s *target, DRParameter_s *source,
                           DRAction_t *callingAction, int kind, const char *experiment, int exact);

// As DRCheckParamAssignment, telling a hidden status text apart from the other refusals; the
// factor is stored also when only a hidden status text refuses the assignment.
DRAssignmentVerdict_t DRJudgeParamAssignment(DRParamValue_t *value, DRParameter_s *target,
                                             DRParameter_s *source, DRAction_t *callingAction,
                                             int kind, const char *experiment, int exact);

#endif
