/*
 * Checks one constraint in stages, each of which reports its own finding and ends the check: the
 * combination of parts, the experiment of the conditions, each condition, then either the
 * expression or the resource and parameter limits. A DRConstraintCheck carries the constraint and
 * the names for lookups and messages through the helpers. The combination test comes first because
 * the later stages rely on it to rule out parts that exclude each other. Besides reporting, the
 * check changes the constraint: a resource limit is rewritten in the unit of its resource type.
 */
#include "DRConstraintChecks.h"

#include <unordered_set>
#include <vector>

#include "DRDataHandler.h"
#include "DRDataflowLookups.h"
#include "DRErrorHandler.h"
#include "DRKeywordProcessing.h"
#include "DRValueChecks.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"

namespace {

// The unit of each constraint resource type.
const char *const DR_RESOURCE_UNIT[] = {"", "Watts", "Mbytes", "Mbytes", "bits/sec", "bits/sec", "Mbytes", "Mbytes"};
// Taken from the table itself, so the range test in DRConvertResourceLimit follows when a unit is
// added. The table is indexed by resource type and must keep the order of those numbers.
const int DR_NR_OF_RESOURCE_TYPES = sizeof(DR_RESOURCE_UNIT) / sizeof(DR_RESOURCE_UNIT[0]);

// Holds borrowed pointers for the duration of one check. conditionExperiment starts out equal to
// experiment and differs only when the constraint names an experiment for its conditions.
struct DRConstraintCheck {
    DRConstraint_t *constraint;
    const char *experiment;
    const char *label;
    const char *conditionExperiment;  // the experiment of the conditions
};

void DRReportContext(const DRConstraintCheck *check)
{
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In constraint %s in exp %s", check->label, check->experiment);
}

// Names the experiment that holds the constraint, not the one in which the conditions were looked
// up; DRCheckConditionEntry adds the latter in a line of its own.
void DRReportConditionContext(const DRConstraintCheck *check)
{
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In condition of constraint %s in exp %s", check->label,
                         check->experiment);
}

// The Error of a finding with the context line; answers 0.
int DRFail(const DRConstraintCheck *check, const char *format, const char *text)
{
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, format, text);
    DRReportContext(check);
    return 0;
}

const char *DRResourceTypeLabel(int type)
{
    return DRGetEnumerationLabel(DR_ENUM_RESOURCE_TYPE, type);
}

// The first combination of parts that may not stand together, or null.
const char *DRFindInvalidCombination(const DRConstraint_t *constraint)
{
    const int hasConditions = constraint->nrOfConditions > 0;
    const int hasResource = constraint->resourceType != DR_RESOURCE_TYPE_NONE;
    const int hasParameter = constraint->hasParameterConstraint;
    // Conditions exclude the three other parts. A separate condition experiment is accepted here,
    // since the conditions are looked up in it.
    if (hasConditions) {
        return constraint->hasExpression ? "Both condition and expression defined"
               : hasResource             ? "Both condition and resource defined"
               : hasParameter            ? "Both condition and parameter defined"
                                         : nullptr;
    }
    // The labels of an expression are looked up in the constraint's own experiment, so a condition
    // experiment has no use here and is refused.
    if (constraint->hasExpression) {
        return hasResource                           ? "Both expression and resource defined"
               : hasParameter                        ? "Both expression and parameter defined"
               : constraint->hasConditionExperiment ? "Illegal condition experiment on expression"
                                                     : nullptr;
    }
    if (hasResource && hasParameter) {
        return "Both resource and parameter defined";
    }
    // At this point there are no conditions and no expression, so exactly one of resource and
    // parameter has to be present.
    return !hasResource && !hasParameter ? "No condition or expression defined" : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Conditions

int DRIsSunInFOVCondition(int type)
{
    // Relies on the Sun in FOV types being numbered without a gap between these two ends; a type
    // inserted between them is treated as one that names a FOV.
    return type >= DR_CONDITION_SUN_GEO_ALWAYS && type <= DR_CONDITION_SUN_STRAY_IMAGING;
}

// The finding of a condition that names what does not exist, or null.
void DRFindConditionFault(const DRConstraintCheck *check, const DRCondition_t *condition, const char **format,
                          const char **text1, const char **text2)
{
    const char *experiment = check->conditionExperiment;
    *format = nullptr;
    // Types without a case that are also outside the Sun in FOV range, such as events, leave the
    // format null and so pass without a lookup.
    switch (condition->type) {
    case DR_CONDITION_MODE:
        *text1 = condition->mode;
        *format = DRGetModeL(experiment, condition->mode) == nullptr ? "Unknown mode %s" : nullptr;
        return;
    case DR_CONDITION_MS:
        *text1 = condition->module;
        *text2 = condition->moduleState;
        // The two texts change places between the messages: an unknown module M with state S reads
        // "module M for MS S", an unknown state reads "MS S in module M".
        if (DRGetModuleL(experiment, condition->module) == nullptr) {
            *format = "Unknown module %s for MS %s";
        } else if (DRGetModuleStateL(experiment, condition->module, condition->moduleState) == nullptr) {
            *text1 = condition->moduleState;
            *text2 = condition->module;
            *format = "Unknown MS %s in module %s";
        }
        return;
    case DR_CONDITION_ACTION:
        *text1 = condition->action;
        *format = DRGetActionL(experiment, condition->action) == nullptr ? "Unknown action %s" : nullptr;
        return;
    case DR_CONDITION_SUN_AREA:
        *text1 = condition->area;
        *format = DRGetAreaL(experiment, condition->area) == nullptr ? "Unknown area %s" : nullptr;
        return;
    default:
        break;
    }
    if (DRIsSunInFOVCondition(condition->type)) {
        // The null test has to lead the chain below, because the other two tests read the type of
        // the FOV.
        const DRFOV_t *fov = DRGetFOVL(experiment, condition->fov);
        *text1 = condition->fov;
        *format = fov == nullptr                   ? "Unknown FOV %s"
                  : fov->type == DR_FOV_WIDTH_ONLY ? "Invalid Sun in FOV %s with type WIDTH_ONLY"
                  : fov->type == DR_FOV_DYNAMIC    ? "Invalid Sun in FOV %s with type DYNAMIC"
                                                   : nullptr;
    }
}

int DRCheckConditionEntry(const DRConstraintCheck *check, const DRCondition_t *condition)
{
    const int specific = check->constraint->hasConditionExperiment;
    // Pointing and slew conditions are refused as soon as the constraint names a condition
    // experiment, before any lookup and even if that experiment is the constraint's own.
    if (specific && (condition->type == DR_CONDITION_POINTING || condition->type == DR_CONDITION_SLEW)) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE,
                      condition->type == DR_CONDITION_POINTING ? "Illegal experiment on POINTING condition"
                                                               : "Illegal experiment on SLEW condition");
        DRReportContext(check);
        return 0;
    }
    // The texts start empty because most formats have a single place and leave text2 unset.
    const char *format = nullptr;
    const char *text1 = "";
    const char *text2 = "";
    DRFindConditionFault(check, condition, &format, &text1, &text2);
    if (format == nullptr) {
        return 1;
    }
    DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, format, text1, text2);
    if (specific) {
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In specific experiment %s", check->conditionExperiment);
    }
    DRReportConditionContext(check);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Expression, resource and parameter limit

// Answers 0 after the finding of one label of the expression.
int DRCheckExpressionLabel(const DRConstraintCheck *check, const char *label)
{
    // Existence is tested before recursion. The recursion test asks whether this label leads back
    // to the constraint being checked: if A names B and the expression of B names A, the label B
    // is refused while A is checked.
    const char *format = DRGetConstraintL(check->experiment, label) == nullptr ? "Unknown constraint %s"
                         : DRIsRecursiveConstraint(check->experiment, check->label, label)
                             ? "Constraint %s referenced recursively"
                             : nullptr;
    if (format == nullptr) {
        return 1;
    }
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, format, label);
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In expression of constraint %s in exp %s", check->label,
                         check->experiment);
    return 0;
}

void DRCheckExpression(const DRConstraintCheck *check)
{
    const DRExpression_t *expression = check->constraint->expression;
    // Equal labels are refused before any lookup, so an unknown constraint named twice is reported
    // as a double reference.
    if (QUORCompareLabels(expression->first, expression->second)) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Constraint %s referenced twice", expression->first);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In expression of constraint %s in exp %s", check->label,
                             check->experiment);
        return;
    }
    // The second label is tested only when the first one passed, which keeps it to one finding.
    if (DRCheckExpressionLabel(check, expression->first)) {
        DRCheckExpressionLabel(check, expression->second);
    }
}

// The limit is converted into the unit of its resource type and kept in it.
int DRConvertResourceLimit(const DRConstraintCheck *check)
{
    DRConstraint_t *constraint = check->constraint;
    DRParamValue_t *limit = constraint->resourceLimit;
    const int type = constraint->resourceType;
    // A type outside the table gives an empty unit instead of reading past its end.
    const char *unit = type > 0 && type < DR_NR_OF_RESOURCE_TYPES ? DR_RESOURCE_UNIT[type] : "";
    double number = 0.0;
    // A missing limit is reported like an unreadable number, with an empty text in the message.
    if (limit == nullptr || !QUORCheckIfReal(limit->text, &number)) {
        return DRFail(check, "Invalid constraint resource value %s", limit != nullptr ? limit->text : "");
    }
    double converted = 0.0;
    if (!QUORConvertValue(limit->hasUnit ? limit->unit : "", unit, &converted, number)) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid constraint resource value unit %s", limit->unit);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Resource %s expected unit %s",
                             DRResourceTypeLabel(constraint->resourceType), unit);
        DRReportContext(check);
        return 0;
    }
    // From here on realValue and unit belong together, while text keeps the number as it was
    // written. With a conversion factor of 1000, a limit written as 1.5 is held as realValue 1500
    // and text 1.5.
    limit->type = DR_VALUE_REAL;
    limit->realValue = converted;
    limit->radix = DR_RADIX_DEFAULT;
    limit->hasUnit = 1;
    QUORStringCopy(limit->unit, sizeof(limit->unit), unit);
    return 1;
}

// Data-store resources name a store of a mass memory; no other resource names a mass memory.
// Answers 0 after the finding.
int DRCheckResourceMassMemory(const DRConstraintCheck *check)
{
    const DRConstraint_t *constraint = check->constraint;
    const char *typeLabel = DRResourceTypeLabel(constraint->resourceType);
    const int onDataStore = constraint->resourceType == DR_RESOURCE_TYPE_DS_MEMORY ||
                            constraint->resourceType == DR_RESOURCE_TYPE_DS_ACCUMULATED;
    // This also runs for constraints without a resource, where the type is DR_RESOURCE_TYPE_NONE;
    // a mass memory given there is refused too.
    if (!onDataStore) {
        return !constraint->hasMassMemory || DRFail(check, "Mass memory not allowed for resource %s", typeLabel);
    }
    if (!constraint->hasMassMemory) {
        return DRFail(check, "No mass memory defined for resource %s", typeLabel);
    }
    const DRExperiment_t *massMemory = DRGetExperimentL(constraint->massMemory);
    if (massMemory == nullptr) {
        return DRFail(check, "Invalid mass memory experiment %s", constraint->massMemory);
    }
    // Without a named data store, the one that carries the name of the constraint's experiment is
    // expected in the mass memory.
    const char *store = constraint->hasDataStore ? constraint->dataStore : check->experiment;
    if (DRFindDataStore(massMemory, store) != nullptr) {
        return 1;
    }
    DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "No data store %s found in mass memory %s", store,
                         constraint->massMemory);
    DRReportContext(check);
    return 0;
}

void DRCheckParameterLimit(const DRConstraintCheck *check)
{
    const DRConstraint_t *constraint = check->constraint;
    // The lookup uses the condition experiment and passes no action, as the limit has to be on a
    // state parameter.
    DRParameter_s *parameter = DRGetParameterL(check->conditionExperiment, constraint->constraintParameter, nullptr);
    if (parameter == nullptr || parameter->stateParameter != DR_STATE_PARAM_YES) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid constraint parameter %s",
                            constraint->constraintParameter);
        if (parameter != nullptr) {
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Parameter shall be a state parameter");
        }
        DRReportContext(check);
        return;
    }
    // A failing value gets only the context line here.
    if (!DRCheckParamValue(constraint->parameterLimit, parameter, DR_VALUE_CONDITION_LIMIT, 0,
                           constraint->constraintParameter, check->conditionExperiment, "", "", "")) {
        DRReportContext(check);
    }
}

}  // namespace

void DRCheckCondition(DRConstraint_t *constraint, const char *experiment, const char *label)
{
    DRConstraintCheck check = {constraint, experiment, label, experiment};
    const char *combination = DRFindInvalidCombination(constraint);
    if (combination != nullptr) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, combination);
        DRReportContext(&check);
        return;
    }
    // The experiment is confirmed before the loop, because the condition lookups below use its
    // name.
    if (constraint->hasConditionExperiment) {
        check.conditionExperiment = constraint->conditionExperiment;
        if (DRGetExperimentL(check.conditionExperiment) == nullptr) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Unknown experiment %s", check.conditionExperiment);
            DRReportConditionContext(&check);
            return;
        }
    }
    for (int i = 0; i < constraint->nrOfConditions; i++) {
        if (!DRCheckConditionEntry(&check, constraint->condition[i])) {
            return;
        }
    }
    // An expression excludes conditions, resource and parameter, so no limit is left to check
    // after it.
    if (constraint->hasExpression) {
        DRCheckExpression(&check);
        return;
    }
    if (constraint->resourceType != DR_RESOURCE_TYPE_NONE && !DRConvertResourceLimit(&check)) {
        return;
    }
    // Resource and parameter exclude each other. For a parameter constraint the mass memory test
    // therefore only makes sure that no mass memory is named, and the limit is checked after that.
    if (DRCheckResourceMassMemory(&check) && constraint->hasParameterConstraint) {
        DRCheckParameterLimit(&check);
    }
}

// Searches depth first with its own stack instead of calling itself. If C is "A OR D", the test of
// C against A takes C, stacks D and then A, takes A and answers 1. The stack holds pointers into
// the constraint records, which must stay in place during the search.
int DRIsRecursiveConstraint(const char *experiment, const char *constraint, const char *label)
{
    std::vector<const char *> pending = {label};
    std::unordered_set<const DRConstraint_t *> followed;
    while (!pending.empty()) {
        const char *next = pending.back();
        pending.pop_back();
        if (QUORCompareLabels(next, constraint)) {
            return 1;
        }
        const DRConstraint_t *named = DRGetConstraintL(experiment, next);
        // An unknown label or a constraint without expression is a dead end. The insertion fails
        // for a constraint already followed, so each one is expanded at most once and a loop such
        // as X to Y to X runs dry.
        if (named == nullptr || !named->hasExpression || !followed.insert(named).second) {
            continue;
        }
        // The second label is stacked before the first, so the first is followed first.
        pending.push_back(named->expression->second);
        pending.push_back(named->expression->first);
    }
    return 0;
}
