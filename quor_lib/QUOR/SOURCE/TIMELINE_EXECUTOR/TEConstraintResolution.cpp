// Resolution of the constraints at initialisation: the experiment of the conditions, the records
// each condition reads (event states, modules, actions, pointing labels, the views and areas of
// sun conditions), the operands of expressions, the figure a resource limit watches, the state
// parameter of a parameter limit, and the evaluation classes.
#include <cmath>
#include <vector>

#include "DRDataHandler.h"
#include "EventHandler.h"
#include "QUORMathUtils.h"
#include "QUORStringUtils.h"
#include "TEActionHandler.h"
#include "TEConstraintHandler.h"
#include "TEErrorHandler.h"
#include "TEFOVHandler.h"

namespace {

// "relation" of conditions and expressions.
enum { TE_RELATION_NOT = 1, TE_RELATION_NOT_IN = 3, TE_RELATION_NOT_ON = 5 };

// Internal error codes of a sun condition on a field of view: unknown view, view of a type without
// geometry, view without field-of-view state.
struct TEViewErrorCodes {
    int32_t unknown;
    int32_t badType;
    int32_t noState;
};

const TEViewErrorCodes TE_GEOMETRIC_VIEW_CODES = {4020, 4021, 4022};
const TEViewErrorCodes TE_STRAYLIGHT_VIEW_CODES = {4023, 4024, 4025};

int32_t TEIsSunInViewCondition(int type)
{
    // A range test, so it holds only while the sun-in-view types stay contiguous in the
    // enumeration; TEResolveSunInView depends on their order as well.
    return type >= DR_CONDITION_SUN_GEO_ALWAYS && type <= DR_CONDITION_SUN_STRAY_IMAGING;
}

int32_t TEIsSunCondition(int type)
{
    return TEIsSunInViewCondition(type) || type == DR_CONDITION_SUN_AREA;
}

int32_t TEIsEventCondition(int type)
{
    return type == DR_CONDITION_EVENT || type == DR_CONDITION_EVENT_DT || type == DR_CONDITION_MOMENTARY;
}

// The normalised vector, or the z axis when it is zero.
void TEUnitOrZAxis(const double vector[3], double unit[3])
{
    // Works on a copy, so the described vector stays as it was. The exact comparison with 0.0
    // below relies on normalisation leaving a zero vector at zero: (0, 0, 0) then becomes (0, 0,
    // 1).
    for (int i = 0; i < 3; i++) {
        unit[i] = vector[i];
    }
    QUORNormaliseVector(unit);
    if (unit[0] == 0.0 && unit[1] == 0.0 && unit[2] == 0.0) {
        unit[2] = 1.0;
    }
}

void TEResolveEventCondition(const char* experiment, const DRCondition_t* described,
                             TEConstraintCondition_t* condition)
{
    int isActive = 0;
    condition->stateItem = EventHandlerGetEventState(described->event, experiment, described->event2, &isActive);
    condition->stateValue = isActive;
    // A missing event state is an error only once the event handler is initialised; in its other
    // states the condition simply keeps a null stateItem.
    if (condition->stateItem == nullptr && EHExecutionState == EH_STATE_INITIALISED) {
        TEReportInternalError(4002);
    }
}

// The field-of-view state of the view in the experiment, or null.
TEFOV_t* TEFindFOVState(const TEExperiment_t* experiment, const DRFOV_t* view)
{
    for (int32_t i = 0; i < experiment->nrOfFOVs; i++) {
        // Compares addresses, not labels, so the view must be the very record that the
        // experiment's field-of-view states refer to.
        if (experiment->fovs[i]->drFOV == view) {
            return experiment->fovs[i];
        }
    }
    return nullptr;
}

void TESetViewAngles(const DRFOV_t* view, const TEViewErrorCodes* codes, int32_t straylight,
                     TEConstraintCondition_t* condition)
{
    // Described angles span the full view, while the condition stores half angles. A straylight
    // angle replaces the geometric one only where it is positive, each angle on its own: geometric
    // 10 and 20 with straylight 30 and 0 give 30 and 20, hence half angles 15 and 10 for a
    // rectangular view.
    double angles[2] = {view->geometricAngle[0], view->geometricAngle[1]};
    for (int i = 0; straylight && i < 2; i++) {
        if (view->straylightAngle[i] > 0.0) {
            angles[i] = view->straylightAngle[i];
        }
    }
    switch (view->type) {
    case DR_FOV_RECTANGULAR:
        condition->fovKind = TE_VIEW_RECTANGULAR;
        condition->halfAngle1 = angles[0] / 2.0;
        condition->halfAngle2 = angles[1] / 2.0;
        break;
    case DR_FOV_SQUARE:
        condition->fovKind = TE_VIEW_RECTANGULAR;
        // A square has one angle, the first; 8 degrees gives 4 in both directions, and the second
        // described angle is ignored.
        condition->halfAngle1 = condition->halfAngle2 = angles[0] / 2.0;
        break;
    case DR_FOV_CIRCULAR:
        condition->fovKind = TE_VIEW_CIRCULAR;
        // halfAngle2 is left alone, as a cone around the axis needs one angle only.
        condition->halfAngle1 = angles[0] / 2.0;
        break;
    default:
        TEReportInternalError(codes->badType);
    }
}

void TEResolveSunInView(TEConstraint_t* constraint, const DRCondition_t* described, TEConstraintCondition_t* condition)
{
    const TEExperiment_t* experiment = TEExperiment[constraint->conditionExperimentIndex];
    const int type = described->type;
    // The types run in two groups of three, geometric and then straylight, each in the order
    // ALWAYS, ACTIVE, IMAGING. The type at offset 4 is therefore straylight, and 4 % 3 = 1 below
    // makes it the ACTIVE variant. A type inserted between them would break both calculations.
    const int32_t straylight = type >= DR_CONDITION_SUN_GEO_ALWAYS + 3;
    const TEViewErrorCodes* codes = straylight ? &TE_STRAYLIGHT_VIEW_CODES : &TE_GEOMETRIC_VIEW_CODES;
    DRFOV_t* view = DRGetFOVL(experiment->label, described->fov);
    if (view == nullptr) {
        // The view is dereferenced right after this check, so the code depends on
        // TEReportInternalError not returning. The same holds for the other lookups here whose
        // result is used without a further test.
        TEReportInternalError(codes->unknown);
    }
    TESetViewAngles(view, codes, straylight, condition);
    // Only straylight conditions have a dwell time. The timed flag makes TEUpdateConstraint
    // evaluate the constraint even when it does not apply, so the timer is kept up to date between
    // its active phases.
    if (straylight && view->straylightDuration > 0.0) {
        condition->hasDuration = 1;
        condition->duration = view->straylightDuration;
        constraint->hasTimedConditions = 1;
    }
    TEFOV_t* state = TEFindFOVState(experiment, view);
    if (state == nullptr) {
        TEReportInternalError(codes->noState);
    }
    const int32_t variant = (type - DR_CONDITION_SUN_GEO_ALWAYS) % 3;  // 0 ALWAYS, 1 ACTIVE, 2 IMAGING
    // These point into the live field-of-view state, so a pass sees changes without a new lookup,
    // and that state must stay in place as long as the constraint is used. ALWAYS leaves both
    // null, which TESunMayBeSeen takes as no demand on the view.
    condition->activeFlag = variant == 1 ? &state->active : nullptr;
    condition->imagingFlag = variant == 2 ? &state->imaging : nullptr;
    // A rectangular view has different limits in its two directions and needs all three axes; a
    // circular one needs only the angle to its axis.
    if (condition->fovKind == TE_VIEW_RECTANGULAR) {
        DRSetupFOVMatrix(view, condition->matrix);
    } else {
        TEUnitOrZAxis(view->lookAt, condition->axis);
    }
}

void TEResolveSunOnArea(TEConstraint_t* constraint, const DRCondition_t* described, TEConstraintCondition_t* condition)
{
    const DRArea_t* area = DRGetAreaL(TEExperiment[constraint->conditionExperimentIndex]->label, described->area);
    if (area == nullptr) {
        TEReportInternalError(4026);
    }
    condition->fovKind = TE_VIEW_CIRCULAR;
    // An area is handled as a circular view around its orientation, but its lighting angle is
    // already taken as the half angle: 30 stays 30 here, where a circular view of 30 would give
    // 15.
    condition->halfAngle1 = area->lightingAngle;
    if (area->lightingDuration > 0.0) {
        condition->hasDuration = 1;
        condition->duration = area->lightingDuration;
        constraint->hasTimedConditions = 1;
    }
    TEUnitOrZAxis(area->orientation, condition->axis);
}

void TEResolveCondition(TEConstraint_t* constraint, const DRCondition_t* described, TEConstraintCondition_t* condition)
{
    const char* experiment = TEExperiment[constraint->conditionExperimentIndex]->label;
    const int relation = described->relation;
    // Reduces the relation to one flag; a relation other than these three leaves the condition
    // positive.
    condition->negated = relation == TE_RELATION_NOT || relation == TE_RELATION_NOT_IN || relation == TE_RELATION_NOT_ON;
    const int type = described->type;
    if (TEIsEventCondition(type)) {
        TEResolveEventCondition(experiment, described, condition);
    } else if (type == DR_CONDITION_MS) {
        condition->moduleIndex = TEGetModuleID(experiment, described->module);
        if (condition->moduleIndex < 0) {
            TEReportInternalError(4003);
        }
    } else if (type == DR_CONDITION_ACTION) {
        const DRAction_t* action = DRGetActionL(experiment, described->action);
        // The label of the described action is preferred when the lookup finds one, since the
        // run-time action is searched by label; otherwise the text of the condition is tried as it
        // stands.
        condition->actionIndex = TEGetActionID(experiment, action != nullptr ? action->label : described->action);
        if (condition->actionIndex < 0) {
            TEReportInternalError(4004);
        }
    } else if (type == DR_CONDITION_POINTING) {
        // "NONE" becomes a flag instead of a tag, so it cannot be mistaken for a pointing of that
        // name.
        condition->pointingNone = QUORCompareLabels(described->pointing, "NONE");
        if (!condition->pointingNone) {
            QUORStringCopy(condition->pointingTag, sizeof(condition->pointingTag), described->pointing);
        }
    } else if (TEIsSunInViewCondition(type)) {
        TEResolveSunInView(constraint, described, condition);
    } else if (type == DR_CONDITION_SUN_AREA) {
        TEResolveSunOnArea(constraint, described, condition);
    } else if (type > DR_CONDITION_SUN_AREA) {
        // Types not named above and not beyond DR_CONDITION_SUN_AREA pass through with nothing to
        // look up; higher values are rejected.
        TEReportInternalError(4007);
    }
}

double* TEDataStoreFigure(const TEConstraint_t* constraint)
{
    const DRConstraint_t* described = constraint->description;
    if (!described->hasMassMemory || described->massMemory == nullptr) {
        TEReportInternalError(4010);
    }
    const int32_t memoryIndex = TEGetExperimentID(described->massMemory);
    if (memoryIndex < 0) {
        TEReportInternalError(4011);
    }
    // Without a named data store, the store labelled like the condition experiment is used. It is
    // searched in the mass memory's experiment, not in the condition experiment.
    const char* label = described->hasDataStore && described->dataStore != nullptr
                            ? described->dataStore
                            : TEExperiment[constraint->conditionExperimentIndex]->label;
    const int32_t storeIndex = TEGetDataStoreByName(memoryIndex, label);
    if (storeIndex < 0) {
        TEReportInternalError(4012);
    }
    TEDataStore_t* store = TEExperiment[memoryIndex]->dataStores[storeIndex];
    // Returns an address inside the store, so the limit follows the current figure; the store
    // record must not move or be freed while the constraint refers to it.
    return described->resourceType == DR_RESOURCE_TYPE_DS_MEMORY ? &store->fill : &store->accumulated;
}

// The figure that the resource limit watches.
double* TEResourceFigure(const TEConstraint_t* constraint)
{
    // The address is handed out rather than the value, so that each evaluation reads the figure of
    // that moment. For that reason the experiment record has to outlive the constraint's use of
    // it.
    TEExperiment_t* experiment = TEExperiment[constraint->conditionExperimentIndex];
    switch (constraint->description->resourceType) {
    case DR_RESOURCE_TYPE_POWER:
        return &experiment->power.average;
    case DR_RESOURCE_TYPE_MEMORY:
        return &experiment->memory;
    case DR_RESOURCE_TYPE_ACCUMULATED:
        return &experiment->accumulatedMemory;
    case DR_RESOURCE_TYPE_UPLOAD_DR:
        return &experiment->dataRate.average;
    case DR_RESOURCE_TYPE_DOWNLOAD_DR:
        return &experiment->downloadRate.average;
    case DR_RESOURCE_TYPE_DS_MEMORY:
    case DR_RESOURCE_TYPE_DS_ACCUMULATED:
        return TEDataStoreFigure(constraint);
    default:
        TEReportInternalError(4013);
    }
}

void TEResolveParameterLimit(TEConstraint_t* constraint)
{
    const DRConstraint_t* described = constraint->description;
    constraint->stateParamIndex =
        TEGetStateParamID(TEExperiment[constraint->conditionExperimentIndex]->label, described->constraintParameter);
    if (constraint->stateParamIndex < 0) {
        TEReportInternalError(4014);
    }
    const DRParamValue_t* limit = described->parameterLimit;
    const DRParameter_s* parameter = TEStateParam[constraint->stateParamIndex]->description;
    // Only a text limit on a described parameter can name a list entry; other limits keep
    // limitIsListEntry at 0 and limitListIndex at TE_NOT_FOUND.
    if (limit == nullptr || limit->type != DR_VALUE_TEXT || parameter == nullptr) {
        return;
    }
    // The position in the value list is stored, the first match winning: with the values OFF, LOW,
    // HIGH and the limit HIGH, limitListIndex becomes 2. A text that matches no entry is not
    // reported here.
    for (int32_t i = 0; i < parameter->nrOfValues; i++) {
        const DRParamValueDef_t* entry = parameter->value[i];
        if (entry->hasText && entry->text != nullptr && QUORCompareLabels(entry->text, limit->text)) {
            constraint->limitIsListEntry = 1;
            constraint->limitListIndex = i;
            return;
        }
    }
}

void TESetClasses(TEConstraint_t* constraint)
{
    const DRConstraint_t* described = constraint->description;
    const int32_t hasResource = described->resourceType != DR_RESOURCE_TYPE_NONE;
    // The "only" classes start at 1 and one foreign condition clears them, while pointingDriven
    // and eventDriven need just one matching condition. MODE with POINTING is state-driven and
    // pointing-driven; MODE with EVENT is event-driven and not state-driven.
    int32_t onlyState = 1;
    int32_t onlySun = 1;
    for (int32_t i = 0; i < described->nrOfConditions; i++) {
        const int type = described->condition[i]->type;
        const int32_t pointing = type == DR_CONDITION_POINTING || type == DR_CONDITION_SLEW;
        const int32_t state = pointing || type == DR_CONDITION_MODE || type == DR_CONDITION_MS || type == DR_CONDITION_ACTION;
        onlyState = onlyState && state;
        onlySun = onlySun && TEIsSunCondition(type);
        constraint->pointingDriven = constraint->pointingDriven || pointing;
        constraint->eventDriven = constraint->eventDriven || TEIsEventCondition(type);
    }
    constraint->stateDriven = !hasResource && onlyState;
    // A resource or parameter limit can change without the sun, so such a constraint must not be
    // switched off when TESunMayBeSeen finds no view.
    constraint->geometryDriven = onlySun && !hasResource && !described->hasParameterConstraint;
}

void TEResolveConstraint(TEConstraint_t* constraint)
{
    const DRConstraint_t* described = constraint->description;
    const char* experiment = described->hasConditionExperiment && described->conditionExperiment != nullptr
                                 ? described->conditionExperiment
                                 : constraint->experimentLabel;
    // Has to come first, as the steps below index TEExperiment with it unchecked. The constraint's
    // own experiment is the default when no condition experiment is described.
    constraint->conditionExperimentIndex = TEGetExperimentID(experiment);
    if (constraint->conditionExperimentIndex < 0) {
        TEReportInternalError(4001);
    }
    for (int32_t i = 0; i < constraint->nrOfConditions; i++) {
        // Described and run-time conditions are paired by position, which holds because
        // TENewConstraint appends them in the described order.
        TEResolveCondition(constraint, described->condition[i], constraint->conditions[i]);
    }
    if (described->hasExpression && described->expression != nullptr) {
        // Operands are searched in the condition experiment, which may differ from the
        // constraint's own. A failed lookup is only stored here; TECheckExpressionOperands reports
        // it.
        const char* conditionExperiment = TEExperiment[constraint->conditionExperimentIndex]->label;
        constraint->operand1Index = TEGetConstraintID(conditionExperiment, described->expression->first);
        constraint->operand2Index = TEGetConstraintID(conditionExperiment, described->expression->second);
    }
    if (described->resourceType != DR_RESOURCE_TYPE_NONE) {
        constraint->resourceValue = TEResourceFigure(constraint);
    }
    if (described->hasParameterConstraint) {
        TEResolveParameterLimit(constraint);
    }
    TESetClasses(constraint);
}

// 1 when the operands of expressions lead from the constraint at start to the one at target.
int32_t TEOperandsLeadTo(int32_t start, int32_t target)
{
    // A stack of constraints still to visit replaces recursion. If A uses B and C, and B uses A,
    // the walk from B pops B, pushes its operands and soon meets A, so B leads back to A.
    std::vector<int32_t> pending = {start};
    std::vector<char> followed(static_cast<size_t>(TENrOfConstraints), 0);
    while (!pending.empty()) {
        const int32_t next = pending.back();
        pending.pop_back();
        // Tested before the followed mark, so an expression that names itself is found at the
        // first step.
        if (next == target) {
            return 1;
        }
        // Skips missing operands and stops the walk from circling in a loop that does not contain
        // the target.
        if (next < 0 || followed[static_cast<size_t>(next)]) {
            continue;
        }
        followed[static_cast<size_t>(next)] = 1;
        pending.push_back(TEConstraint[next]->operand1Index);
        pending.push_back(TEConstraint[next]->operand2Index);
    }
    return 0;
}

// An operand that names no constraint, or leads back to its expression, is reported and dropped,
// so that no evaluation follows it; the run aborts on the Error.
void TECheckOperand(int32_t constraintIndex, int32_t* operand, const char* label)
{
    // The sign is tested first, so the search for a loop starts only from a valid index.
    const char* format = *operand < 0                                  ? "Unknown constraint %s"
                         : TEOperandsLeadTo(*operand, constraintIndex) ? "Constraint %s referenced recursively"
                                                                       : nullptr;
    if (format == nullptr) {
        return;
    }
    const TEConstraint_t* constraint = TEConstraint[constraintIndex];
    // The label comes from the description, because an unknown operand has no record to take it
    // from.
    TEReportErrorString(QUOR_ERROR, format, label);
    TEReportErrorString2(QUOR_INFO, "In expression of constraint %s in exp %s", constraint->constraintLabel,
                         constraint->experimentLabel);
    *operand = TE_NOT_FOUND;
}

void TECheckExpressionOperands(void)
{
    // A dropped operand counts for the checks that follow. If constraint 0 names 1 and 1 names 0,
    // the operand of 0 is reported and cut; 0 then no longer leads to 1, so the operand of 1 stays
    // and the loop is reported once.
    for (int32_t i = 0; i < TENrOfConstraints; i++) {
        TEConstraint_t* constraint = TEConstraint[i];
        const DRConstraint_t* described = constraint->description;
        if (!described->hasExpression || described->expression == nullptr) {
            continue;
        }
        TECheckOperand(i, &constraint->operand1Index, described->expression->first);
        TECheckOperand(i, &constraint->operand2Index, described->expression->second);
    }
}

void TEFoldExpressionClasses(void)
{
    for (int32_t i = 0; i < TENrOfConstraints; i++) {
        TEConstraint_t* constraint = TEConstraint[i];
        if (!constraint->description->hasExpression || constraint->description->expression == nullptr) {
            continue;
        }
        // Replaces what TESetClasses derived from the expression's own conditions. The starting
        // values are neutral for the folding: 1 where flags are combined with AND, 0 where they
        // are combined with OR. A state-driven operand and an event-driven one end as stateDriven
        // 0 and eventDriven 1.
        constraint->stateDriven = 1;
        constraint->pointingDriven = 0;
        constraint->eventDriven = 0;
        constraint->geometryDriven = 1;
        for (int32_t operand : {constraint->operand1Index, constraint->operand2Index}) {
            TECheckExpressionFlags(operand, &constraint->stateDriven, &constraint->pointingDriven,
                                   &constraint->eventDriven, &constraint->geometryDriven);
        }
    }
}

}  // namespace

void TEInitialiseConstraints(void)
{
    for (int32_t i = 0; i < TENrOfConstraints; i++) {
        TEResolveConstraint(TEConstraint[i]);
    }
    // Must wait until the loop above has resolved every constraint, since the search for loops
    // follows the operands of other constraints. The folding comes after it and so sees only the
    // operands that were kept.
    TECheckExpressionOperands();
    TEFoldExpressionClasses();
    // Makes the first TECheckConstraints a full pass, which sets the active marks that selective
    // passes rely on.
    TEConstraintsComputed = 0;
    TETransientConstraints = 0;
}

// The plain constraints that the operands of expressions lead to are folded in, each once (the
// folding is the same however often one is met): a loop over the operands still to follow, so that
// a long chain of expressions costs no depth of calls, and shared operands no repeated walks.
void TECheckExpressionFlags(int32_t constraintIndex, int32_t* stateDriven, int32_t* pointingDriven,
                            int32_t* eventDriven, int32_t* geometryDriven)
{
    // The caller must have set the four flags beforehand, as they are only combined with the
    // operands' values here. A negative index changes nothing.
    std::vector<int32_t> pending = {constraintIndex};
    std::vector<char> followed(static_cast<size_t>(TENrOfConstraints), 0);
    while (!pending.empty()) {
        const int32_t next = pending.back();
        pending.pop_back();
        if (next < 0 || followed[static_cast<size_t>(next)]) {
            continue;
        }
        followed[static_cast<size_t>(next)] = 1;
        const TEConstraint_t* operand = TEConstraint[next];
        // An expression adds none of its own flags, only those of the plain constraints below it.
        // The result therefore does not depend on which expression is folded first.
        if (operand->description->hasExpression && operand->description->expression != nullptr) {
            pending.push_back(operand->operand2Index);
            pending.push_back(operand->operand1Index);
            continue;
        }
        *stateDriven = *stateDriven && operand->stateDriven;
        *geometryDriven = *geometryDriven && operand->geometryDriven;
        *pointingDriven = *pointingDriven || operand->pointingDriven;
        *eventDriven = *eventDriven || operand->eventDriven;
    }
}

void DRSetupFOVMatrix(DRFOV_t* fov, double matrix[3][3])
{
    double z[3];
    TEUnitOrZAxis(fov->lookAt, z);
    double up[3] = {fov->upVector[0], fov->upVector[1], fov->upVector[2]};
    QUORNormaliseVector(up);
    // Without an up vector, one is derived from the y axis and the look direction, so that the
    // view still gets a defined roll around z.
    if (up[0] == 0.0 && up[1] == 0.0 && up[2] == 0.0) {
        const double yAxis[3] = {0.0, 1.0, 0.0};
        QUORComputeCrossProduct(yAxis, z, up);
        QUORNormaliseVector(up);
    }
    double y[3];
    // The up vector need not be perpendicular to the look direction; y is built from both so that
    // the axes form a proper frame.
    QUORComputeOrthoVector(z, up, y);
    double x[3];
    // y cross z gives x, which keeps the frame right-handed; swapping the arguments would mirror
    // the view.
    QUORComputeCrossProduct(y, z, x);
    // With the axes as columns, the dot product of a direction with a column is its component
    // along that axis; for the look direction itself this is 1 in the third column.
    for (int i = 0; i < 3; i++) {
        matrix[i][0] = x[i];
        matrix[i][1] = y[i];
        matrix[i][2] = z[i];
    }
}
