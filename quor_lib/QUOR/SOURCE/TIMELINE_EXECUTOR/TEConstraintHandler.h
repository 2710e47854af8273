// Constraints of the executor: one run-time record per described constraint, the constraints
// that apply at a step, their evaluation (conditions on events, modes, module states, actions,
// pointing, slews and the sun in a field of view; expressions; resource and parameter limits),
// and the conflicts and plug-in triggers of their violation and recovery.
#ifndef TE_CONSTRAINT_HANDLER_H
#define TE_CONSTRAINT_HANDLER_H

#include <cstdint>

#include "DescriptionReader.h"
#include "TEStateHandler.h"

struct EHStateItem_s;

// One condition of a constraint.
typedef struct TEConstraintCondition_t {
    EHStateItem_s* stateItem;  // event conditions
    int32_t stateValue;        // the state (1 active, 0 inactive) the condition's label names
    int32_t timerActive;       // an EVENT_DT or MOMENTARY timer runs
    double remaining;          // seconds left on the timer
    int32_t moduleIndex;       // MS
    int32_t actionIndex;       // ACTION
    int32_t pointingNone;      // the POINTING label is "NONE"
    char pointingTag[TE_LABEL_LENGTH];
    int32_t negated;  // the relation is NOT, NOT_IN or NOT_ON
    int32_t fovKind;  // 1 rectangular (also square), 3 circular
    double halfAngle1;  // degrees
    double halfAngle2;
    int32_t hasDuration;  // the sun must stay in view this long first
    double duration;
    int32_t* activeFlag;   // the field-of-view state's active flag, or null
    int32_t* imagingFlag;  // its imaging flag, or null
    int32_t timerStarted;  // the dwell timer of a sun condition
    int32_t timerRunning;
    double axis[3];       // unit axis of a circular view
    double matrix[3][3];  // columns: the view's x, y and z axes (rectangular views)
} TEConstraintCondition_t;

// One described constraint, grouped by experiment in description order.
typedef struct TEConstraint_t {
    char experimentLabel[TE_LABEL_LENGTH];
    char constraintLabel[TE_LABEL_LENGTH];
    DRConstraint_t* description;
    int32_t previousViolated;
    int32_t violated;
    int32_t newViolated;  // result of TECheckIfViolated
    int32_t active;       // the constraint applies at this step
    int32_t conditionExperimentIndex;
    int32_t nrOfConditions;
    TEConstraintCondition_t** conditions;
    int32_t hasTimedConditions;
    int32_t operand1Index;  // the expression's two constraints
    int32_t operand2Index;
    double* resourceValue;  // the monitored resource figure
    int32_t stateParamIndex;
    int32_t limitIsListEntry;
    int32_t limitListIndex;
    int32_t evaluated;  // already evaluated in the current pass
    int32_t stateDriven;
    int32_t pointingDriven;
    int32_t eventDriven;
    int32_t geometryDriven;
    int32_t forcedValue;  // set and cleared by the extension layer
    int32_t forced;
} TEConstraint_t;

extern TEConstraint_t** TEConstraint;
extern int32_t TENrOfConstraints;
extern int32_t TEConstraintsComputed;   // the constraints were evaluated at least once
extern int32_t TETransientConstraints;  // the next evaluation must be a full one
// Sun inputs of the constraint checks; nothing in the system sets them.
extern double TESunDirection[3];
extern double TESunRadius;  // apparent radius, degrees
extern int32_t TESatInEclipse;

void TECreateConstraints(void);
void TEInitialiseConstraints(void);
void TECleanupConstraints(void);
int32_t TEGetConstraintID(const char* experiment, const char* constraint);
void TECheckIfViolated(TEConstraint_t* constraint, DRConstraint_t* description);
void TECheckConstraints(void);
// Reports the change from previousViolated to violated: the conflict on violation, the recovered
// conflict on recovery, with the plug-in triggers bound to the constraint.
void TEReportConstraintTransition(TEConstraint_t* constraint);
void TECheckEventConstraints(void);
void TECheckExpressionFlags(int32_t constraintIndex, int32_t* stateDriven, int32_t* pointingDriven,
                            int32_t* eventDriven, int32_t* geometryDriven);
// The rotation of a view: its columns are the view's x, y and z axes.
void DRSetupFOVMatrix(DRFOV_t* fov, double matrix[3][3]);

// Kinds of the view of a sun condition.
enum { TE_VIEW_RECTANGULAR = 1, TE_VIEW_CIRCULAR = 3 };

#endif
