/*
 * Checks the list of updates that an action or a parameter declares against the modes, modules,
 * states, parameters and PIDs of its experiment, and reports what does not hold.
 * DRCheckUpdateChange walks the list in order with one DRUpdateWalk, which carries what earlier
 * updates have established. In an action's list a condition is checked first and opens a new
 * group; then the target of the update is checked by its type. A failed update gets a context
 * message and the walk goes on with the next one. The checks also write results into the
 * description: typed condition values, conversion factors and the dataflow switch mark.
 */
#include "DRUpdateChecks.h"

#include "DRActionCallHelpers.h"
#include "DRAssignmentChecks.h"
#include "DRDataHandler.h"
#include "DRDataflowLookups.h"
#include "DRErrorHandler.h"
#include "DRKeywordProcessing.h"
#include "DRLabelChecks.h"
#include "DRValueChecks.h"
#include "DRVariableChecks.h"
#include "QUORStringUtils.h"

namespace {

const char DR_NOT_ACTION_PAR[] = "Parameter %s not defined as action par";
// The arguments are the state first and then the module, the reverse of the other messages that
// take a module and a state.
const char DR_UNKNOWN_MS[] = "Unknown MS %s in module %s";

// The walk over one update list.
struct DRUpdateWalk {
    const char *experiment;
    const char *label;
    // Must be set for the two action kinds, whose source checks read its parameters directly.
    DRAction_t *action;
    // DR_UPDATES_AT_START and DR_UPDATES_WHEN_READY mark the list of an action; another kind is
    // treated as the list of a parameter.
    int kind;
    int conditionSeen;
    int emptyConditionSeen;
    // Set by the first accepted condition that has parameters; from then on an empty condition may
    // also stand on the last update.
    int conditionWithParameters;
    int commonModeChange;  // a MODE update before the first condition
    int groupModeChange;
    // One flat block of entries, each DR_LABEL_LENGTH characters wide, so entry i begins at i *
    // DR_LABEL_LENGTH.
    char *commonModules;  // module labels of the MS and MSP updates before the first condition
    int nrOfCommonModules;
    char *groupModules;  // those of the current group, the common ones included
    int nrOfGroupModules;
};

// Chooses between the two sets of rules: conditions, module groups and module names taken from
// parameter values apply to action lists only.
int DRIsActionList(const DRUpdateWalk *walk)
{
    return walk->kind == DR_UPDATES_AT_START || walk->kind == DR_UPDATES_WHEN_READY;
}

void DRReportUpdateContext(const DRUpdateWalk *walk)
{
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE,
                         DRIsActionList(walk) ? "In update field of action %s in exp %s"
                                              : "In update field of parameter %s in exp %s",
                         walk->label, walk->experiment);
}

// Answers 0 so that a check can report and fail in one expression: in "found != nullptr ||
// DRFail(...)" the report is made only when the lookup fails, and the whole then yields 0.
int DRFail(const char *format, const char *text)
{
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, format, text);
    return 0;
}

int DRFail2(const char *format, const char *text1, const char *text2)
{
    DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, format, text1, text2);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Groups

void DRCollectModule(DRUpdateWalk *walk, const char *module)
{
    if (!DRIsActionList(walk)) {
        return;
    }
    DRAppendLabelEntry(&walk->groupModules, &walk->nrOfGroupModules, module);
    if (!walk->conditionSeen) {
        DRAppendLabelEntry(&walk->commonModules, &walk->nrOfCommonModules, module);
    }
}

// Releases the group's labels straight after the check, so that the next group starts from an
// empty list.
void DRCheckGroupModules(DRUpdateWalk *walk)
{
    DRCheckLabelReoccurance(walk->groupModules, walk->nrOfGroupModules, DR_LABELS_UPDATE_MODULES, walk->label,
                            walk->experiment);
    DRFreeLabelEntries(&walk->groupModules, &walk->nrOfGroupModules);
}

// A condition opens a group, to which the updates before the first condition belong as well.
void DRStartGroup(DRUpdateWalk *walk)
{
    // The finished group has to be checked before its list is refilled. Take MS updates for module
    // A without condition, then B under a first condition, then A under a second: the lists
    // checked are A, then A and B, then A and A, and only the last has a repeat.
    DRCheckGroupModules(walk);
    for (int i = 0; i < walk->nrOfCommonModules; i++) {
        DRAppendLabelEntry(&walk->groupModules, &walk->nrOfGroupModules,
                           walk->commonModules + static_cast<size_t>(i) * DR_LABEL_LENGTH);
    }
    // A mode change made before the first condition uses up the single one allowed in each group;
    // without it, every group starts with its own still available.
    walk->groupModeChange = walk->commonModeChange;
    walk->conditionSeen = 1;
}

// Answers 0 after the Error of an empty condition that is not allowed.
int DRCheckConditionStart(DRUpdateWalk *walk, const DRUpdate_t *update, int isLast)
{
    const int empty = update->condition->nrOfParameters == 0;
    if (empty && walk->emptyConditionSeen) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Only one empty CONDITION allowed");
        return 0;
    }
    // An empty condition needs one with parameters beside it. On an earlier update it passes,
    // because such a condition may still follow; on the last update the answer is known.
    if (empty && isLast && !walk->conditionWithParameters) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Single empty CONDITION not allowed");
        return 0;
    }
    // Reached only by an accepted condition: a refused one neither sets these flags nor opens a
    // group. The |= keeps a flag set for the rest of the list.
    walk->emptyConditionSeen |= empty;
    walk->conditionWithParameters |= !empty;
    DRStartGroup(walk);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Condition parameters

// The number of the value definition whose text the value names, for an engineering TEXT
// parameter; answers -1 when no definition has the text, 0 after the Error of one without number.
int DRTypeFromTextValue(const DRParameter_s *parameter, DRParameterCall_t *call)
{
    DRParamValue_t *value = call->value;
    // The type test sits in the loop condition, so for a parameter that is not TEXT the body does
    // not run and the answer is -1.
    for (int i = 0; parameter->engType == DR_ENG_TEXT && i < parameter->nrOfValues; i++) {
        const DRParamValueDef_t *definition = parameter->value[i];
        if (!definition->hasText || !QUORCompareLabels(definition->text, value->text)) {
            continue;
        }
        // Answering 0 instead of -1 keeps the caller from going on to read the text as an integer
        // and reporting a second Error.
        if (!definition->hasNumber) {
            DRFail("Condition parameter %s has no raw value", call->name);
            DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "For parameter value with text value %s", value->text);
            return 0;
        }
        // The type chosen here matters later: DRRangeIsReversed takes INTEGER for a negative
        // number and UNSIGNED for the others.
        if (definition->isNegative) {
            value->type = DR_VALUE_INTEGER;
            value->intValue = static_cast<int>(definition->number);
        } else {
            value->type = DR_VALUE_UNSIGNED;
            value->unsignedValue = definition->number;
            value->radix = definition->radix;
        }
        return 1;
    }
    return -1;
}

// The value of a condition parameter is an integer, or the number of the named text value.
int DRTypeConditionValue(DRParameterCall_t *call, const DRParameter_s *parameter)
{
    if (!call->hasValue) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid parameter value %s", "");
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In condition parameter %s", call->name);
        return 0;
    }
    const int fromText = parameter != nullptr ? DRTypeFromTextValue(parameter, call) : -1;
    if (fromText >= 0) {
        return fromText;
    }
    if (DRTypeIntegerValue(call->value)) {
        return 1;
    }
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid parameter value %s", call->value->text);
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In condition parameter %s", call->name);
    return 0;
}

// The raw and the engineering type must both qualify: a parameter with an integer raw type is
// still refused when its engineering type is REAL.
int DRIsComparableType(const DRParameter_s *parameter)
{
    const int raw = parameter->rawType;
    return raw != DR_RAW_REAL && raw != DR_RAW_OCTET && raw != DR_RAW_STRING && raw != DR_RAW_DATE &&
           raw != DR_RAW_TIME && parameter->engType != DR_ENG_REAL;
}

// A state parameter, a parameter or an internal variable of the action, with a typed value.
int DRCheckConditionOperand(const DRUpdateWalk *walk, DRParameterCall_t *call)
{
    const DRParameter_s *parameter = DRGetParameterAC(walk->experiment, call, walk->action);
    if (parameter == nullptr) {
        // A name without a described parameter may still be an internal variable, but only an
        // action has those, so a null action makes it unknown.
        if (walk->action == nullptr || !DRIsInternalVariable(walk->action, call->name)) {
            return DRFail("Unknown condition parameter %s", call->name);
        }
        return DRTypeConditionValue(call, nullptr);
    }
    // A state parameter may be used in a condition as it is; another parameter must be among those
    // of the action.
    if (parameter->stateParameter != DR_STATE_PARAM_YES &&
        DRFindActionParameterCall(walk->experiment, walk->action, parameter) == nullptr) {
        DRFail("Invalid condition parameter %s", call->name);
        DRReportInfo("Parameter is not an action parameter");
        return 0;
    }
    if (!DRIsComparableType(parameter)) {
        DRFail("Condition parameter %s has invalid type", call->name);
        DRReportInfo("Type must be BOOL|ENUM|UINT|INT|TEXT");
        DRReportInfo("This applies both to the RAW and ENG types");
        return 0;
    }
    // The typed value stays in the call, where the range check reads it.
    return DRTypeConditionValue(call, parameter);
}

// The same parameter: the same described record, or the same name when neither is described.
int DRIsSameOperand(const DRUpdateWalk *walk, DRParameterCall_t *first, DRParameterCall_t *second)
{
    const DRParameter_s *firstParameter = DRGetParameterAC(walk->experiment, first, walk->action);
    const DRParameter_s *secondParameter = DRGetParameterAC(walk->experiment, second, walk->action);
    // When just one of the two is described, null is compared with a record and they count as
    // different, even if the names agree.
    if (firstParameter != nullptr || secondParameter != nullptr) {
        return firstParameter == secondParameter;
    }
    return QUORCompareLabels(first->name, second->name);
}

// Both values must be typed already. The mixed cases rest on INTEGER standing for negative
// numbers: 5 to -1 is reversed because the start is unsigned and the end is not, while -5 to 3 is
// in order. Within one type the numbers are compared, so -1 to -5 is reversed, and an equal start
// and end are accepted.
int DRRangeIsReversed(const DRParamValue_t *start, const DRParamValue_t *end)
{
    if (end->type == DR_VALUE_INTEGER) {
        return start->type != DR_VALUE_INTEGER || end->intValue < start->intValue;
    }
    return start->type == DR_VALUE_UNSIGNED && end->unsignedValue < start->unsignedValue;
}

int DRCheckRangeEnd(const DRUpdateWalk *walk, DRParameterCall_t *start, DRParameterCall_t *end)
{
    if (!DRIsSameOperand(walk, start, end)) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Incompatible range parameters");
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Range start parameter %s end parameter %s", start->name,
                             end->name);
        return 0;
    }
    if (DRRangeIsReversed(start->value, end->value)) {
        DRFail("Invalid range for parameter %s", end->name);
        DRReportTwoParamValues(QUOR_INFO, "Range start %s greater than end %s", start->value, end->value);
        return 0;
    }
    return 1;
}

// Looks only at earlier positions. As the caller does this for each position in turn, all pairs
// are covered, and the Error names the later parameter: in "X, NOT X" the second one is refused.
int DRCheckNotRelation(const DRUpdateWalk *walk, const DRActionCall_t *condition, int position)
{
    DRParameterCall_t *call = condition->parameter[position];
    for (int i = 0; i < position; i++) {
        DRParameterCall_t *earlier = condition->parameter[i];
        if (DRIsSameOperand(walk, earlier, call) &&
            earlier->callInfo[DR_CALL_INFO_NOT_FLAG] != call->callInfo[DR_CALL_INFO_NOT_FLAG]) {
            DRFail("Inconsistent NOT relation for parameter %s", call->name);
            DRReportInfo("Either all or no instances of the same");
            DRReportInfo("parameter may have a NOT relation defined");
            return 0;
        }
    }
    return 1;
}

int DRCheckConditionParameters(const DRUpdateWalk *walk, const DRActionCall_t *condition)
{
    // The preceding parameter if it was marked as a range start, otherwise null.
    DRParameterCall_t *rangeStart = nullptr;
    for (int i = 0; i < condition->nrOfParameters; i++) {
        DRParameterCall_t *call = condition->parameter[i];
        // Has to come first, since it gives the value the type that the range comparison depends
        // on.
        if (!DRCheckConditionOperand(walk, call)) {
            return 0;
        }
        if (call->callInfo[DR_CALL_INFO_RANGE_MARK] == DR_RANGE_END && rangeStart != nullptr &&
            !DRCheckRangeEnd(walk, rangeStart, call)) {
            return 0;
        }
        if (!DRCheckNotRelation(walk, condition, i)) {
            return 0;
        }
        // Replaced on every round, so a range end is compared only with a start directly before
        // it, and no start is carried past another parameter.
        rangeStart = call->callInfo[DR_CALL_INFO_RANGE_MARK] == DR_RANGE_START ? call : nullptr;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Updates by type

int DRCheckModeUpdate(DRUpdateWalk *walk, const DRUpdate_t *update)
{
    // The old flag is saved before it is set, so the first mode change passes and further ones in
    // the group are refused. A parameter's list opens no groups, so there the limit holds for the
    // whole list.
    const int second = walk->groupModeChange;
    walk->groupModeChange = 1;
    // Recorded only while no condition has been seen. A MODE before the first condition thus makes
    // a MODE under any condition the second, whereas two conditions may have one each.
    walk->commonModeChange |= !walk->conditionSeen;
    if (second) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Only one mode change allowed");
        return 0;
    }
    return DRGetModeL(walk->experiment, update->mode) != nullptr || DRFail("Unknown mode %s", update->mode);
}

int DRCheckModuleState(const char *experiment, const char *module, const char *state)
{
    // The state is looked up only in a module that exists, so an unknown module gives one Error
    // and not two.
    if (DRGetModuleL(experiment, module) == nullptr) {
        return DRFail2("Unknown module %s for MS %s", module, state);
    }
    return DRGetModuleStateL(experiment, module, state) != nullptr || DRFail2(DR_UNKNOWN_MS, state, module);
}

// The update of the same type that a value of the parameter makes in the list's moment.
const DRUpdate_t *DRValueUpdate(const DRUpdateWalk *walk, const DRParamValueDef_t *definition, int type)
{
    const DRUpdate_t *update = nullptr;
    if (walk->kind == DR_UPDATES_AT_START && definition->hasUAS) {
        update = definition->uas;
    } else if (walk->kind == DR_UPDATES_WHEN_READY && definition->hasUWR) {
        update = definition->uwr;
    }
    // An update of another type is ignored, so an MP update takes no module from a value that
    // carries an MSP update.
    return update != nullptr && update->type == type ? update : nullptr;
}

int DRCheckActionParameter(const DRUpdateWalk *walk, const DRParameter_s *parameter, const char *label)
{
    return DRFindActionParameterCall(walk->experiment, walk->action, parameter) != nullptr ||
           DRFail(DR_NOT_ACTION_PAR, label);
}

// The states that an MP or MSP update of an action and the values of its parameter name
// together must exist: an MP value names the module of the update's state, an MSP value the state
// in the update's module (a module that does not exist is left to its own check). Then the
// parameter must be one of the action's.
int DRCheckValueStates(const DRUpdateWalk *walk, const DRUpdate_t *update, const DRParameter_s *parameter)
{
    const int byModule = update->type == DR_UPDATE_MP;
    for (int i = 0; i < parameter->nrOfValues; i++) {
        const DRUpdate_t *valueUpdate = DRValueUpdate(walk, parameter->value[i], update->type);
        if (valueUpdate == nullptr) {
            continue;
        }
        // Both types end in the same kind of pair. An MP update with state ON and a value naming
        // module CAM looks for ON in CAM; an MSP update with module CAM and a value naming state
        // ON looks for ON in CAM too.
        const char *module = byModule ? valueUpdate->module : update->module;
        const char *state = byModule ? update->moduleState : valueUpdate->moduleState;
        if (DRGetModuleL(walk->experiment, module) == nullptr ||
            DRGetModuleStateL(walk->experiment, module, state) != nullptr) {
            continue;
        }
        DRFail2(DR_UNKNOWN_MS, state, module);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE,
                             byModule ? "Module %s defined in parameter %s" : "MS %s defined in parameter %s",
                             byModule ? module : state, parameter->label);
        return 0;
    }
    return DRCheckActionParameter(walk, parameter, update->parameter);
}

// MP of an action: a parameter whose values name modules, and a state.
int DRCheckModuleParameterUpdate(const DRUpdateWalk *walk, const DRUpdate_t *update)
{
    const DRParameter_s *parameter = DRGetParameterL(walk->experiment, update->parameter, walk->action);
    if (parameter == nullptr) {
        return DRFail2("Unknown parameter %s for module state %s", update->parameter, update->moduleState);
    }
    return DRCheckValueStates(walk, update, parameter);
}

// MSP of an action: a module, and a parameter whose values name its states.
int DRCheckModuleStateParameterUpdate(const DRUpdateWalk *walk, const DRUpdate_t *update)
{
    // The module is settled before the values are walked, so the skipping of unknown modules in
    // DRCheckValueStates matters for MP updates only.
    if (DRGetModuleL(walk->experiment, update->module) == nullptr) {
        return DRFail2("Unknown module %s for parameter %s", update->module, update->parameter);
    }
    const DRParameter_s *parameter = DRGetParameterL(walk->experiment, update->parameter, walk->action);
    if (parameter == nullptr) {
        return DRFail2("Unknown parameter %s for module %s", update->parameter, update->module);
    }
    return DRCheckValueStates(walk, update, parameter);
}

// The dataflow state parameter of the experiment or of one of its modules that has the
// parameter's label, or null.
const char *DRDataflowParameterLabel(const DRExperiment_t *experiment, const DRParameter_s *parameter)
{
    if (experiment->dataflowParameter != nullptr && QUORCompareLabels(experiment->dataflowParameter, parameter->label)) {
        return experiment->dataflowParameter;
    }
    for (int i = 0; i < experiment->nrOfModules; i++) {
        const char *label = experiment->module[i]->dataflowParameter;
        if (label != nullptr && QUORCompareLabels(label, parameter->label)) {
            return label;
        }
    }
    return nullptr;
}

// A value given to a dataflow state parameter switches the data flow to a flow definition.
int DRCheckDataflowSwitch(const DRUpdateWalk *walk, const DRParameter_s *parameter, const DRParamValue_t *value)
{
    const DRExperiment_t *experiment = DRGetExperimentL(walk->experiment);
    const char *label = experiment != nullptr ? DRDataflowParameterLabel(experiment, parameter) : nullptr;
    // Most state parameters do not steer the data flow and pass here, as does an experiment that
    // cannot be found.
    if (label == nullptr) {
        return 1;
    }
    // Looked up again by label and without an action, which gives a record that can be written;
    // the one passed in is const.
    DRParameter_s *switchParameter = DRGetParameterL(walk->experiment, label, nullptr);
    if (switchParameter == nullptr) {
        return DRFail("Cannot find dataflow state parameter %s", label);
    }
    if (switchParameter->engType != DR_ENG_TEXT) {
        return DRFail("Dataflow state parameter type for %s, shall be Eng_type: TEXT", label);
    }
    if (DRGetDataFlowDefIndex(walk->experiment, value->text) < 0) {
        return DRFail("Unknown Dataflow Id %s, for update condition", value->text);
    }
    // A lasting mark on the parameter's record, set only once the type and the flow definition
    // have both been accepted.
    switchParameter->isDataflowSwitch = 1;
    return 1;
}

// The source parameter of an SP update without value; the update keeps the factor from the
// source's unit into the state parameter's. An assignment refused only because it hides a
// status text of the state parameter (a Warning) is kept.
int DRCheckSourceAssignment(const DRUpdateWalk *walk, DRUpdate_t *update, DRParameter_s *target,
                            DRParameter_s *source)
{
    // The judgement delivers its factor in a value record. This update has no value of its own, so
    // a local record receives it and only the factor is kept.
    DRParamValue_t temporary = {};
    const DRAssignmentVerdict_t verdict = DRJudgeParamAssignment(&temporary, target, source, nullptr,
                                                                 DR_ASSIGN_SP_UPDATE, walk->experiment, 0);
    // Copied whatever the verdict, replacing the 1.0 that DRCheckStateParameterUpdate has put
    // there.
    update->conversionFactor = temporary.conversionFactor;
    if (verdict == DR_ASSIGNMENT_ALLOWED) {
        return 1;
    }
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In assignment of par %s to par %s", source->label,
                         target->label);
    if (verdict == DR_ASSIGNMENT_HIDES_STATUS_TEXT) {
        // Success is returned on this path, so DRCheckUpdateChange will not add the context; it
        // has to be reported here.
        DRReportUpdateContext(walk);
        return 1;
    }
    return 0;
}

// 1 when a parameter entry of the action takes the parameter as its value.
int DRIsUsedAsValue(const DRUpdateWalk *walk, const DRParameter_s *parameter)
{
    DRAction_t *action = walk->action;
    for (int i = 0; i < action->nrOfParameters; i++) {
        const DRParameterCall_t *entry = action->parameter[i];
        // A string is literal text and cannot name a parameter. For other entries the label is
        // compared first, and the lookup then finds a name that leads to the same record although
        // its text differs from the label.
        if (entry->hasValue && !entry->value->isString &&
            (QUORCompareLabels(entry->value->text, parameter->label) ||
             DRGetParameterL(walk->experiment, entry->value->text, action) == parameter)) {
            return 1;
        }
    }
    return 0;
}

// An internal variable brings no described parameter to judge, so the target's types alone decide.
// The raw type is tested first, and a target that fails on both counts gets one Error, about its
// raw type.
int DRCheckVariableSource(const DRParameter_s *target, const char *variable)
{
    const int raw = target->rawType;
    const char *fault = nullptr;
    const char *typeLabel = nullptr;
    if (raw == DR_RAW_OCTET || raw == DR_RAW_STRING || raw == DR_RAW_DATE || raw == DR_RAW_TIME) {
        fault = "Invalid raw type %s for state parameter";
        typeLabel = DRGetEnumerationLabel(DR_ENUM_RAW_TYPE, raw);
    } else if (target->engType == DR_ENG_TEXT) {
        fault = "Invalid eng type %s for state parameter";
        typeLabel = DRGetEnumerationLabel(DR_ENUM_ENG_TYPE, target->engType);
    } else {
        return 1;
    }
    DRFail(fault, typeLabel);
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In assignment of var %s to par %s", variable, target->label);
    return 0;
}

// An SP update of an action without value: from a parameter of the action or a state
// parameter, or from an internal variable.
int DRCheckActionSourceUpdate(const DRUpdateWalk *walk, DRUpdate_t *update, DRParameter_s *target)
{
    if (DRIsUsedAsValue(walk, target)) {
        return DRFail("Parameter %s is used as parameter value", update->parameter);
    }
    DRParameter_s *source = DRGetParameterL(walk->experiment, update->sourceParameter, walk->action);
    // A parameter takes precedence over an internal variable of the same name, which is considered
    // only when this lookup finds nothing.
    if (source != nullptr) {
        if (source->stateParameter != DR_STATE_PARAM_YES &&
            DRFindActionParameterCall(walk->experiment, walk->action, source) == nullptr) {
            return DRFail("Value parameter %s not defined in action", update->sourceParameter);
        }
        return DRCheckSourceAssignment(walk, update, target, source);
    }
    if (DRIsInternalVariable(walk->action, update->sourceParameter)) {
        return DRCheckVariableSource(target, update->sourceParameter);
    }
    return DRFail("Unknown value parameter %s", update->sourceParameter);
}

// The counterpart for a parameter's list: with no action to supply parameters or variables, the
// source is looked up without one and must be a state parameter.
int DRCheckValueSourceUpdate(const DRUpdateWalk *walk, DRUpdate_t *update, DRParameter_s *target)
{
    DRParameter_s *source = DRGetParameterL(walk->experiment, update->sourceParameter, nullptr);
    if (source == nullptr) {
        return DRFail("Unknown value parameter %s", update->sourceParameter);
    }
    if (source->stateParameter != DR_STATE_PARAM_YES) {
        return DRFail("Value parameter %s is not a state parameter", update->sourceParameter);
    }
    return DRCheckSourceAssignment(walk, update, target, source);
}

int DRCheckStateParameterUpdate(const DRUpdateWalk *walk, DRUpdate_t *update)
{
    // Stands for updates with a given value or a variable as source; only DRCheckSourceAssignment
    // replaces it.
    update->conversionFactor = 1.0;
    DRParameter_s *parameter = DRGetParameterL(walk->experiment, update->parameter, walk->action);
    if (parameter == nullptr) {
        return DRFail("Unknown state parameter %s", update->parameter);
    }
    if (parameter->stateParameter != DR_STATE_PARAM_YES) {
        return DRFail("Parameter %s is not a state parameter", update->parameter);
    }
    if (update->valueGiven) {
        // The && order matters: the dataflow check marks the parameter as a switch, so it must run
        // only for a value that has been accepted.
        return DRCheckParamValue(&update->value, parameter, DR_VALUE_STATE_UPDATE, 1, update->parameter,
                                 walk->experiment, "", "", "") &&
               DRCheckDataflowSwitch(walk, parameter, &update->value);
    }
    return DRIsActionList(walk) ? DRCheckActionSourceUpdate(walk, update, parameter)
                                : DRCheckValueSourceUpdate(walk, update, parameter);
}

int DRCheckPIDUpdate(const DRUpdateWalk *walk, const DRUpdate_t *update)
{
    const DRExperiment_t *experiment = DRGetExperimentL(walk->experiment);
    // The message doubles as the result, null meaning that the definition exists. Both texts take
    // the experiment label, so one report call below serves either case.
    const char *info = experiment == nullptr || experiment->nrOfPIDs == 0 ? "Experiment %s has no PID definitions"
                       : DRFindPIDDefinition(experiment, update->pid) == nullptr
                           ? "PID definition not found in experiment %s"
                           : nullptr;
    if (info == nullptr) {
        return 1;
    }
    DRReportErrorInt(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid PID number %d", update->pid);
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, info, walk->experiment);
    return 0;
}

int DRCheckUpdateTarget(DRUpdateWalk *walk, DRUpdate_t *update)
{
    const int ofAction = DRIsActionList(walk);
    switch (update->type) {
    case DR_UPDATE_MODE:
        return DRCheckModeUpdate(walk, update);
    case DR_UPDATE_MS:
        // Collected before it is checked, so an unknown module still counts when the group is
        // searched for repeats.
        DRCollectModule(walk, update->module);
        return DRCheckModuleState(walk->experiment, update->module, update->moduleState);
    case DR_UPDATE_MP:
        // In a parameter's list MP names a module directly; in an action's list it names a
        // parameter whose values name the modules. In the second case no module is collected for
        // the group, because which one is meant depends on the value.
        if (!ofAction) {
            return DRGetModuleL(walk->experiment, update->module) != nullptr ||
                   DRFail("Unknown module %s", update->module);
        }
        return DRCheckModuleParameterUpdate(walk, update);
    case DR_UPDATE_MSP:
        // In a parameter's list the state has no module beside it to be checked in. The pair is
        // tested from the action's side, when DRCheckValueStates walks the values.
        if (!ofAction) {
            return 1;
        }
        DRCollectModule(walk, update->module);
        return DRCheckModuleStateParameterUpdate(walk, update);
    case DR_UPDATE_SP:
        return DRCheckStateParameterUpdate(walk, update);
    case DR_UPDATE_PID:
        return DRCheckPIDUpdate(walk, update);
    default:
        return 1;
    }
}

int DRCheckUpdate(DRUpdateWalk *walk, DRUpdate_t *update, int isLast)
{
    // The group is opened before the condition's parameters are checked, so a bad parameter leaves
    // the new group in place. The target of that update is then skipped, and its module is not
    // collected.
    if (DRIsActionList(walk) && update->hasCondition &&
        (!DRCheckConditionStart(walk, update, isLast) || !DRCheckConditionParameters(walk, update->condition))) {
        return 0;
    }
    return DRCheckUpdateTarget(walk, update);
}

}  // namespace

void DRCheckUpdateChange(int nrOfUpdates, DRUpdate_t **updates, DRAction_t *action, int kind,
                         const char *experiment, const char *label)
{
    // The initialisers are positional and must follow the order of the fields in DRUpdateWalk.
    DRUpdateWalk walk = {experiment, label, action, kind, 0, 0, 0, 0, 0, nullptr, 0, nullptr, 0};
    for (int i = 0; i < nrOfUpdates; i++) {
        if (!DRCheckUpdate(&walk, updates[i], i == nrOfUpdates - 1)) {
            // The failure is not passed on: the remaining updates are still checked, so one call
            // can report several faults.
            DRReportUpdateContext(&walk);
        }
    }
    if (DRIsActionList(&walk)) {
        // The last group has no following condition to trigger its check. A list without
        // conditions is one single group and is checked only here.
        DRCheckGroupModules(&walk);
    }
    // Each new group copies from the common list, so it has to last until the walk is over.
    DRFreeLabelEntries(&walk.commonModules, &walk.nrOfCommonModules);
    DRFreeLabelEntries(&walk.groupModules, &walk.nrOfGroupModules);
}
