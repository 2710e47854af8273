// Evaluation of one constraint in a pass: its conditions with their timers, its expression over
// two other constraints, its resource limit and its parameter limit.
#include <cmath>
#include <cstdint>
#include <vector>

#include "DRDataHandler.h"
#include "EventHandler.h"
#include "InputReader.h"
#include "QUORStringUtils.h"
#include "TEActionHandler.h"
#include "TEActionRun.h"
#include "TEConstraintHandler.h"
#include "TETimelineHandler.h"
#include "TimelineExecutor.h"

namespace {

// "math relation" of limits.
enum { TE_MATH_EQ = 0, TE_MATH_NE = 1, TE_MATH_LT = 2, TE_MATH_LE = 3, TE_MATH_GT = 4, TE_MATH_GE = 5 };
// "expression" operators and the leading relation that inverts an expression.
enum { TE_EXPRESSION_AND = 0, TE_EXPRESSION_OR = 1, TE_EXPRESSION_NOT = 1 };

const double TE_DEGREES_PER_RADIAN = 180.0 / M_PI;

// 1 when an order (-1 less, 0 equal, 1 greater) of the figure against the limit satisfies the
// relation.
int32_t TERelationHolds(int32_t order, int relation)
{
    switch (relation) {
    case TE_MATH_EQ:
        return order == 0;
    case TE_MATH_NE:
        return order != 0;
    case TE_MATH_LT:
        return order < 0;
    case TE_MATH_LE:
        return order <= 0;
    case TE_MATH_GT:
        return order > 0;
    case TE_MATH_GE:
        return order >= 0;
    default:
        return 0;
    }
}

template <typename Number>
int32_t TEOrder(Number left, Number right)
{
    return left < right ? -1 : (right < left ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Conditions

// The event timer of an EVENT_DT (momentary 0) or MOMENTARY (momentary 1) condition; the test.
int32_t TEEventTimerTest(const DRCondition_t* described, TEConstraintCondition_t* condition, int32_t momentary)
{
    const EHStateItem_s* state = condition->stateItem;
    const double tolerance = TEStepTolerance();
    if (state != nullptr && state->state == condition->stateValue && state->changed) {
        condition->timerActive = 1;
        condition->remaining = described->time;
        if (!momentary) {
            return 1;
        }
    } else if (condition->timerActive) {
        condition->remaining -= TEDeltaTime;
    } else {
        return 0;
    }
    const int32_t elapsed = condition->remaining < tolerance;
    if (elapsed) {
        condition->timerActive = 0;
    }
    return momentary ? elapsed : !elapsed;
}

int32_t TEPointingTest(const TEConstraintCondition_t* condition)
{
    if (!TECurrentPTRDefined) {
        return 0;
    }
    const IRPTRRequest_t* request = IRGetPTRRequest(TECurrentPTRIndex);
    if (!request->groupTagDefined) {
        return condition->pointingNone;
    }
    return !condition->pointingNone && QUORCompareLabels(request->groupTag, condition->pointingTag);
}

int32_t TESunInView(const TEConstraintCondition_t* condition)
{
    const double* sun = TESunDirection;
    if (condition->fovKind == TE_VIEW_RECTANGULAR) {
        double view[3];
        for (int i = 0; i < 3; i++) {
            view[i] = condition->matrix[0][i] * sun[0] + condition->matrix[1][i] * sun[1] +
                      condition->matrix[2][i] * sun[2];
        }
        return std::fabs(std::atan2(view[0], view[2])) * TE_DEGREES_PER_RADIAN < condition->halfAngle1 + TESunRadius &&
               std::fabs(std::atan2(view[1], view[2])) * TE_DEGREES_PER_RADIAN < condition->halfAngle2 + TESunRadius;
    }
    const double cosine = sun[0] * condition->axis[0] + sun[1] * condition->axis[1] + sun[2] * condition->axis[2];
    return std::acos(std::fmax(-1.0, std::fmin(1.0, cosine))) * TE_DEGREES_PER_RADIAN <
           condition->halfAngle1 + TESunRadius;
}

void TEResetDwellTimer(TEConstraintCondition_t* condition)
{
    condition->timerStarted = 0;
    condition->timerRunning = 0;
}

int32_t TESunTest(TEConstraintCondition_t* condition)
{
    if (!TESunDirAvailable) {
        return 0;
    }
    if (TESatInEclipse) {
        TEResetDwellTimer(condition);
        return 0;
    }
    if ((condition->activeFlag != nullptr && !*condition->activeFlag) ||
        (condition->imagingFlag != nullptr && !*condition->imagingFlag)) {
        return 0;
    }
    if (!TESunInView(condition)) {
        TEResetDwellTimer(condition);
        return 0;
    }
    if (!condition->hasDuration) {
        return 1;
    }
    if (!condition->timerStarted) {
        condition->timerStarted = 1;
        condition->timerRunning = 1;
        condition->remaining = condition->duration;
        return 0;
    }
    if (condition->timerRunning) {
        condition->remaining -= TEDeltaTime;
        if (condition->remaining >= TEStepTolerance()) {
            return 0;
        }
        condition->timerRunning = 0;
    }
    return 1;
}

int32_t TEActionTest(const TEConstraintCondition_t* condition)
{
    const TEAction_t* action = TEAction[condition->actionIndex];
    if (TEStartedThisStep(action)) {
        TETransientConstraints = 1;
        return 1;
    }
    return action->state == TE_ACTION_RUNNING;
}

int32_t TEConditionTest(const TEConstraint_t* constraint, const DRCondition_t* described,
                        TEConstraintCondition_t* condition)
{
    const TEExperiment_t* experiment = TEExperiment[constraint->conditionExperimentIndex];
    switch (described->type) {
    case DR_CONDITION_EVENT:
        return condition->stateItem != nullptr && condition->stateItem->state == condition->stateValue;
    case DR_CONDITION_EVENT_DT:
        return TEEventTimerTest(described, condition, 0);
    case DR_CONDITION_MOMENTARY:
        return TEEventTimerTest(described, condition, 1);
    case DR_CONDITION_MODE:
        return !experiment->modeUndefined && QUORCompareLabels(experiment->modeLabel, described->mode);
    case DR_CONDITION_MS: {
        const TEModule_t* module = experiment->modules[condition->moduleIndex];
        return !module->stateUndefined && QUORCompareLabels(module->stateLabel, described->moduleState);
    }
    case DR_CONDITION_ACTION:
        return TEActionTest(condition);
    case DR_CONDITION_POINTING:
        return TEPointingTest(condition);
    case DR_CONDITION_SLEW:
        return TECurrentSlewDefined;
    default:
        return TESunTest(condition);
    }
}

// 1 when a condition holds; the first that holds ends the walk.
int32_t TEAnyConditionHolds(TEConstraint_t* constraint)
{
    const DRConstraint_t* described = constraint->description;
    for (int32_t i = 0; i < constraint->nrOfConditions; i++) {
        const DRCondition_t* item = described->condition[i];
        TEConstraintCondition_t* condition = constraint->conditions[i];
        int32_t holds = TEConditionTest(constraint, item, condition) != condition->negated;
        if (holds && item->type == DR_CONDITION_POINTING) {
            holds = IRGetNrOfPTRRequests() > 0;
        }
        if (holds) {
            return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Expression and limits

int32_t TEIsUnevaluatedOperand(int32_t index)
{
    return index >= 0 && !TEConstraint[index]->evaluated;
}

// The first operand of the constraint's expression that is still to evaluate, or -1 (also for a
// constraint without expression, or one evaluated already).
int32_t TEUnevaluatedOperandOf(const TEConstraint_t* constraint)
{
    const DRConstraint_t* described = constraint->description;
    if (constraint->evaluated || !described->hasExpression || described->expression == nullptr) {
        return -1;
    }
    if (TEIsUnevaluatedOperand(constraint->operand1Index)) {
        return constraint->operand1Index;
    }
    return TEIsUnevaluatedOperand(constraint->operand2Index) ? constraint->operand2Index : -1;
}

// Evaluates the constraint and, first, the operands of expressions that it leads to, innermost
// first: a loop over the constraints still to evaluate, so that a long chain of expressions costs
// no depth of calls. Each one is evaluated once its operands are, and its own evaluation then
// finds them evaluated. The operands lead to no cycle: the initialisation dropped those that did.
// A constraint whose operands are evaluated (the usual case at a step) needs no list.
void TEEvaluateOperandChain(int32_t index)
{
    TEConstraint_t* first = TEConstraint[index];
    if (TEUnevaluatedOperandOf(first) < 0) {
        TECheckIfViolated(first, first->description);
        return;
    }
    std::vector<int32_t> pending = {index};
    while (!pending.empty()) {
        TEConstraint_t* constraint = TEConstraint[pending.back()];
        const int32_t operand = TEUnevaluatedOperandOf(constraint);
        if (operand >= 0) {
            pending.push_back(operand);
            continue;
        }
        pending.pop_back();
        TECheckIfViolated(constraint, constraint->description);
    }
}

// The latest result of an operand, evaluated first when needed; an operand that was dropped at
// initialisation counts as not violated.
int32_t TEOperandResult(int32_t index)
{
    if (index < 0) {
        return 0;
    }
    TEConstraint_t* operand = TEConstraint[index];
    if (!operand->evaluated) {
        TEEvaluateOperandChain(index);
    }
    return operand->newViolated;
}

int32_t TEExpressionResult(const DRExpression_t* expression, int32_t operand1, int32_t operand2)
{
    const int32_t first = TEOperandResult(operand1);
    const int32_t second = TEOperandResult(operand2);
    const int32_t result = expression->operator_ == TE_EXPRESSION_AND ? first && second : first || second;
    return expression->hasRelation && expression->relation == TE_EXPRESSION_NOT ? !result : result;
}

// The position in the parameter's value list of the first entry with the text, or -1.
int32_t TEValueListPosition(const DRParameter_s* parameter, const char* text)
{
    for (int32_t i = 0; parameter != nullptr && i < parameter->nrOfValues; i++) {
        const DRParamValueDef_t* entry = parameter->value[i];
        if (entry->hasText && entry->text != nullptr && QUORCompareLabels(entry->text, text)) {
            return i;
        }
    }
    return TE_NOT_FOUND;
}

const char* TEFullText(const DRParamValue_t* value)
{
    return value->hasLongText && value->longText != nullptr ? value->longText : value->text;
}

// The limit's number as written: unsigned, signed or real.
double TELimitNumber(const DRParamValue_t* limit)
{
    switch (limit->type) {
    case DR_VALUE_BOOLEAN:
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        return limit->unsignedValue;
    case DR_VALUE_INTEGER:
        return limit->intValue;
    default:
        return limit->realValue;
    }
}

// The order of the state value against the limit by the state value's type, or 0 in *compared
// when the two cannot be compared.
int32_t TEParameterOrder(const TEConstraint_t* constraint, const DRParamValue_t* value, const DRParamValue_t* limit,
                         int32_t* compared)
{
    *compared = 1;
    switch (value->type) {
    case DR_VALUE_BOOLEAN:
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        return TEOrder<double>(value->unsignedValue, std::trunc(TELimitNumber(limit)));
    case DR_VALUE_INTEGER:
        return TEOrder<double>(value->intValue, std::trunc(TELimitNumber(limit)));
    case DR_VALUE_REAL:
    case DR_VALUE_DATE:
    case DR_VALUE_TIME:
        return TEOrder<double>(value->realValue, TELimitNumber(limit));
    case DR_VALUE_OCTET_STRING:
    case DR_VALUE_STRING:
        return QUORStrCmpLabels(TEFullText(value), TEFullText(limit));
    case DR_VALUE_TEXT: {
        const int32_t position =
            TEValueListPosition(TEStateParam[constraint->stateParamIndex]->description, value->text);
        *compared = position >= 0 && constraint->limitIsListEntry;
        return TEOrder(position, constraint->limitListIndex);
    }
    default:
        *compared = 0;
        return 0;
    }
}

int32_t TEParameterLimitReached(const TEConstraint_t* constraint)
{
    const DRConstraint_t* described = constraint->description;
    const TEStateParam_t* stateParam = TEStateParam[constraint->stateParamIndex];
    const DRParamValue_t* value = &stateParam->value;
    const DRParamValue_t* limit = described->parameterLimit;
    const DRParameter_s* parameter = stateParam->description;
    if (limit == nullptr) {
        return 0;
    }
    if (parameter != nullptr && parameter->rawType != DR_RAW_NOT_GIVEN && parameter->engType != DR_ENG_NOT_GIVEN &&
        value->rawEng != limit->rawEng) {
        return 0;
    }
    int32_t compared = 0;
    const int32_t order = TEParameterOrder(constraint, value, limit, &compared);
    return compared && TERelationHolds(order, described->parameterRelation);
}

}  // namespace

void TECheckIfViolated(TEConstraint_t* constraint, DRConstraint_t* description)
{
    if (constraint->evaluated) {
        return;
    }
    // Marked before the operands are followed, so that no evaluation re-enters the constraint.
    constraint->evaluated = 1;
    int32_t result = TEAnyConditionHolds(constraint);
    if (description->hasExpression && description->expression != nullptr) {
        result = TEExpressionResult(description->expression, constraint->operand1Index, constraint->operand2Index);
    }
    if (constraint->resourceValue != nullptr && description->resourceLimit != nullptr &&
        TERelationHolds(TEOrder(*constraint->resourceValue, description->resourceLimit->realValue),
                        description->resourceRelation)) {
        result = 1;
    }
    if (description->hasParameterConstraint && constraint->stateParamIndex >= 0 &&
        TEParameterLimitReached(constraint)) {
        result = 1;
    }
    constraint->newViolated = result;
}
