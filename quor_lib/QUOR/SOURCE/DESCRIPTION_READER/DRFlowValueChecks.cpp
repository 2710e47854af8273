/*
 * Checks one list of data rates or volumes and reports what is wrong with it. DRCheckFlowValueList
 * first merges entries that describe the same flow, then runs each remaining entry through the
 * flow, sign, memory and parameter checks, and closes with context lines if anything was reported.
 * The arguments travel in one DRFlowListCheck, whose list kind selects the PID routing, the
 * expected unit and the context texts. Check functions answer 1 for a fault and mostly carry on,
 * so one pass can report several. A separate group of functions searches actions, modules or whole
 * experiments for negative values and reports nothing.
 */
#include "DRFlowValueChecks.h"

#include <cstring>

#include "DRDataHandler.h"
#include "DRDataflowLookups.h"
#include "DRErrorHandler.h"
#include "DRPIDChecks.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"

namespace {

const char DR_DATA_VOLUME_UNIT[] = "bytes";

// One list check with its arguments.
struct DRFlowListCheck {
    int listKind;
    DRExperiment_t *experiment;
    // The module and its state are used for PID routing of module state lists only. The action is
    // used for routing of the action lists, but is also passed to the parameter lookup for every
    // kind.
    DRModule_t *module;
    DRModuleState_t *moduleState;
    DRAction_t *action;
    const char *experimentLabel;
    const char *ownerLabel;
    const char *stateLabel;
};

int DRIsNamedFlow(int type)
{
    return type == DR_DATAFLOW_LOCAL_TO_FLOW || type == DR_DATAFLOW_TO_FLOW;
}

int DRIsPIDFlow(int type)
{
    return type == DR_DATAFLOW_LOCAL_TO_PID || type == DR_DATAFLOW_TO_PID;
}

// Gives the label comparison and the messages an empty text where the entry has no flow name.
const char *DRFlowName(const DRFlowValue_t *entry)
{
    return entry->flow != nullptr ? entry->flow : "";
}

// The type must match first: PID 5 under DR_DATAFLOW_TO_PID and PID 5 under
// DR_DATAFLOW_LOCAL_TO_PID are different flows. Named flows then compare labels and PID flows
// compare numbers. For the other types the type alone decides, so two DR_DATAFLOW_DEFAULT entries
// always describe the same flow.
int DRDescribeSameFlow(const DRFlowValue_t *first, const DRFlowValue_t *second)
{
    if (first->flowType != second->flowType) {
        return 0;
    }
    if (DRIsNamedFlow(first->flowType)) {
        return QUORCompareLabels(DRFlowName(first), DRFlowName(second));
    }
    return !DRIsPIDFlow(first->flowType) || first->pid == second->pid;
}

// The Info that names the flow of a named or PID flow; nothing for the others.
void DRReportFlowIdentity(const DRFlowValue_t *entry)
{
    if (DRIsNamedFlow(entry->flowType)) {
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "For flow with flow name %s", DRFlowName(entry));
    } else if (DRIsPIDFlow(entry->flowType)) {
        DRReportErrorInt(QUOR_INFO, QUOR_TRACE_NONE, "For flow with PID number %d", entry->pid);
    }
}

// The format needs exactly one %s, which takes the label of the dataflow type.
void DRReportFlowFault(const char *format, const DRFlowValue_t *entry)
{
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, format, DRDataflowTypeLabel(entry->flowType));
    DRReportFlowIdentity(entry);
}

// Merges later into earlier; answers 0 after the Error when both define the same part.
int DRMergeFlowValue(DRFlowValue_t *earlier, const DRFlowValue_t *later)
{
    // Both refusals come before any copying, so a refused pair leaves the earlier entry as it was.
    // An entry with numbers and one with a parameter do not clash: they become one entry with both
    // flags set.
    if (earlier->isValue && later->isValue) {
        DRReportFlowFault("Redefinition of values for dataflow %s", later);
        return 0;
    }
    if (earlier->isParameter && later->isParameter) {
        DRReportFlowFault("Redefinition of parameters for dataflow %s", later);
        return 0;
    }
    if (later->isValue) {
        memcpy(earlier->value, later->value, sizeof(earlier->value));
        earlier->isValue = 1;
    }
    if (later->isParameter) {
        // The text is copied into the earlier entry's own buffer because the caller frees the
        // later entry after a successful merge.
        QUORStringCopy(earlier->parameter, sizeof(earlier->parameter), later->parameter);
        earlier->isParameter = 1;
    }
    return 1;
}

// Answers the lowest matching index, or -1. If a refused duplicate stays in the list, further
// entries of that flow are still merged into the first one.
int DRFindEarlierFlow(DRFlowValue_t **list, int position)
{
    for (int i = 0; i < position; i++) {
        if (DRDescribeSameFlow(list[i], list[position])) {
            return i;
        }
    }
    return -1;
}

// Frees the entry and closes the gap, keeping the order. With 4 entries and position 1, 4 - 1 - 1
// = 2 pointers move down and the count becomes 3. The old last slot keeps its pointer, so nothing
// may read past the new count. Removing the last entry moves nothing.
void DRRemoveFlowValue(int *count, DRFlowValue_t **list, int position)
{
    DRFreeFlowValue(list[position]);
    memmove(&list[position], &list[position + 1], static_cast<size_t>(*count - position - 1) * sizeof(list[0]));
    (*count)--;
}

// Answers 1 when a redefinition was reported.
int DRMergeFlowValues(int *count, DRFlowValue_t **list)
{
    int faulty = 0;
    int position = 1;
    while (position < *count) {
        const int earlier = DRFindEarlierFlow(list, position);
        if (earlier < 0) {
            position++;
        } else if (DRMergeFlowValue(list[earlier], list[position])) {
            // The position stays put here, because the removal has moved the next entry into this
            // slot and it still has to be compared.
            DRRemoveFlowValue(count, list, position);
        } else {
            faulty = 1;
            // A refused duplicate stays in the list and gets the entry checks too; stepping past
            // it is what lets the loop end.
            position++;
        }
    }
    return faulty;
}

void DRReportParameterFlowContext(const DRFlowValue_t *entry)
{
    const char *type = DRDataflowTypeLabel(entry->flowType);
    if (DRIsNamedFlow(entry->flowType)) {
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In dataflow %s with flow name %s", type, DRFlowName(entry));
    } else if (DRIsPIDFlow(entry->flowType)) {
        DRReportErrorStringInt(QUOR_INFO, QUOR_TRACE_NONE, "In dataflow %s with PID number %d", type, entry->pid);
    } else {
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In dataflow %s", type);
    }
}

// The format may name the parameter and a type label; callers whose format names only the
// parameter pass an empty type.
void DRReportParameterFault(const char *format, const char *parameter, const char *type, const DRFlowValue_t *entry)
{
    DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, format, parameter, type);
    DRReportParameterFlowContext(entry);
}

// Answers 1 when a fault was reported.
int DRCheckFlowValueParameter(const DRFlowListCheck *check, const DRFlowValue_t *entry)
{
    const char *label = entry->parameter;
    const DRParameter_s *parameter = DRGetParameterL(check->experimentLabel, label, check->action);
    // An unknown parameter ends the checks, since all that follow read its record. The later
    // checks do not stop at a fault, so a parameter can get several messages.
    if (parameter == nullptr) {
        DRReportParameterFault("Invalid flow value parameter %s", label, "", entry);
        return 1;
    }
    int faulty = 0;
    if (parameter->stateParameter != DR_STATE_PARAM_YES) {
        DRReportParameterFault("Flow value par %s shall be a state param", label, "", entry);
        faulty = 1;
    }
    if (parameter->rawType == DR_RAW_OCTET || parameter->rawType == DR_RAW_STRING) {
        DRReportParameterFault("Flow value par %s has invalid raw type %s", label,
                               DRGetEnumLabelPriv(DR_ENUM_RAW_TYPE, parameter->rawType), entry);
        faulty = 1;
    }
    if (parameter->engType == DR_ENG_TEXT) {
        DRReportParameterFault("Flow value par %s has invalid eng type %s", label,
                               DRGetEnumLabelPriv(DR_ENUM_ENG_TYPE, parameter->engType), entry);
        faulty = 1;
    }
    const char *unit = parameter->hasUnit ? parameter->unit : "";
    // Only action volumes are amounts; the other kinds, action increases included, expect the data
    // rate unit.
    const char *expected = check->listKind == DR_FLOW_LIST_ACTION_VOLUME ? DR_DATA_VOLUME_UNIT : DR_DATA_RATE_UNIT;
    double converted = 0.0;
    // The conversion is tried on 0.0 just to learn whether the units are compatible; the converted
    // number is not used.
    if (!QUORConvertValue(unit, expected, &converted, 0.0)) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Flow value par %s has an incompatible unit", label);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Found unit %s expected unit %s", unit, expected);
        DRReportParameterFlowContext(entry);
        faulty = 1;
    }
    return faulty;
}

// Answers 1 when a fault was reported; a missing flow definition ends the entry's checks.
int DRCheckNamedFlow(const DRFlowListCheck *check, const DRFlowValue_t *entry, int *entryDone)
{
    const char *type = DRDataflowTypeLabel(entry->flowType);
    const DRFlowDefinition_t *definition = DRFindFlowDefinition(check->experiment, entry->flow);
    if (definition == nullptr) {
        // The message already names the flow and its type, so no identity Info follows it.
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Dataflow definition %s for %s not found", DRFlowName(entry),
                             type);
        *entryDone = 1;
        return 1;
    }
    // A flow that takes data out of local memory cannot use a definition that leads into it.
    // Unlike a missing definition, this leaves entryDone at 0, so the sign, memory and parameter
    // checks still run.
    if (entry->flowType == DR_DATAFLOW_LOCAL_TO_FLOW && definition->type == DR_FLOWDEF_TO_LOCAL) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Inconsistent TO_LOCAL dataflow %s for %s", DRFlowName(entry),
                             type);
        return 1;
    }
    return 0;
}

// Answers 1 when a fault was reported.
int DRCheckFlowPID(const DRFlowListCheck *check, const DRFlowValue_t *entry)
{
    int routed = 0;
    // Each kind passes only the records of its own level and null for the rest. Both mode kinds
    // are routed at experiment level, with the mode as owner label only. The default branch serves
    // both action kinds.
    switch (check->listKind) {
    case DR_FLOW_LIST_MODULE_STATE:
        routed = DRCheckPIDRouting(check->experiment, nullptr, check->module, check->moduleState, nullptr,
                                   DR_PID_MODULE_STATE, check->experimentLabel, check->ownerLabel, check->stateLabel,
                                   1, entry->pid);
        break;
    case DR_FLOW_LIST_MODE_NOMINAL:
    case DR_FLOW_LIST_MODE_EQUIVALENT:
        routed = DRCheckPIDRouting(check->experiment, nullptr, nullptr, nullptr, nullptr, DR_PID_EXPERIMENT,
                                   check->experimentLabel, check->ownerLabel, "", 1, entry->pid);
        break;
    default:
        routed = DRCheckPIDRouting(check->experiment, check->action, nullptr, nullptr, nullptr, DR_PID_ACTION,
                                   check->experimentLabel, check->ownerLabel, "", 1, entry->pid);
        break;
    }
    // DRCheckPIDRouting answers nonzero for a routed PID, the opposite of the checks here, hence
    // the negation in the result.
    if (!routed) {
        DRReportErrorStringInt(QUOR_INFO, QUOR_TRACE_NONE, "In dataflow %s with PID number %d",
                               DRDataflowTypeLabel(entry->flowType), entry->pid);
    }
    return !routed;
}

int DRHasNegativeValue(const DRFlowValue_t *entry)
{
    return entry->value[0] < 0.0 || entry->value[1] < 0.0 || entry->value[2] < 0.0;
}

int DRNeedsLocalMemory(int type)
{
    return type == DR_DATAFLOW_TO_LOCAL || type == DR_DATAFLOW_LOCAL_TO_FLOW || type == DR_DATAFLOW_LOCAL_TO_PID;
}

// Answers 1 when a fault was reported.
int DRCheckFlowEntry(const DRFlowListCheck *check, const DRFlowValue_t *entry)
{
    int faulty = 0;
    if (DRIsNamedFlow(entry->flowType)) {
        // DRCheckNamedFlow sets this when the definition is missing; the entry then gets no
        // further messages.
        int entryDone = 0;
        faulty = DRCheckNamedFlow(check, entry, &entryDone);
        if (entryDone) {
            return 1;
        }
    } else if (DRIsPIDFlow(entry->flowType)) {
        faulty = DRCheckFlowPID(check, entry);
    }
    // The default and auxiliary types may carry negative numbers. A value of -5 passes as
    // DR_DATAFLOW_DEFAULT but is an Error as DR_DATAFLOW_TO_LOCAL.
    if (entry->flowType != DR_DATAFLOW_DEFAULT && entry->flowType != DR_DATAFLOW_AUXILIARY && DRHasNegativeValue(entry)) {
        DRReportFlowFault("Negative values not allowed on dataflow %s", entry);
        faulty = 1;
    }
    if (DRNeedsLocalMemory(entry->flowType) && !DRHasLocalMemory(check->experiment)) {
        DRReportFlowFault("Dataflow %s requires local memory", entry);
        faulty = 1;
    }
    // A merged entry can hold numbers and a parameter, so this check comes on top of the sign
    // check and does not replace it.
    if (entry->isParameter && DRCheckFlowValueParameter(check, entry)) {
        faulty = 1;
    }
    return faulty;
}

// The two Infos after a faulty list, by list kind: the list (naming the module state for kind 0),
// then its owner and experiment.
const struct {
    // Rows are indexed by list kind and must keep the order of DRFlowListKind_t. Only the first
    // row's list text has a place for the state label.
    const char *list;
    const char *owner;
} DR_LIST_CONTEXT[] = {
    {"In module state %s data rate values", "In module %s in exp %s"},
    {"In mode nominal data rate values", "In mode %s in exp %s"},
    {"In mode equivalent data rate values", "In mode %s in exp %s"},
    {"In action data rate increase values", "In action %s in exp %s"},
    {"In action data volume values", "In action %s in exp %s"},
};

void DRReportListContext(const DRFlowListCheck *check)
{
    // A kind outside 0 to 4 uses the action volume row, which keeps the index inside the table.
    const int kind = check->listKind >= DR_FLOW_LIST_MODULE_STATE && check->listKind <= DR_FLOW_LIST_ACTION_VOLUME
                         ? check->listKind
                         : DR_FLOW_LIST_ACTION_VOLUME;
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, DR_LIST_CONTEXT[kind].list, check->stateLabel);
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, DR_LIST_CONTEXT[kind].owner, check->ownerLabel,
                         check->experimentLabel);
}

int DRListHasNegativeValue(int count, DRFlowValue_t *const *list)
{
    for (int i = 0; i < count; i++) {
        if (DRHasNegativeValue(list[i])) {
            return 1;
        }
    }
    return 0;
}

int DRActionHasNegativeValue(const DRAction_t *action)
{
    return DRListHasNegativeValue(action->nrOfDataRateIncreases, action->dataRateIncrease) ||
           DRListHasNegativeValue(action->nrOfDataVolumes, action->dataVolume);
}

// Looks at the data rates of every state and ignores the module's own dataflowType; the experiment
// search applies that filter before calling.
int DRModuleHasNegativeValue(const DRModule_t *module)
{
    for (int i = 0; i < module->nrOfModuleStates; i++) {
        const DRModuleState_t *state = module->moduleState[i];
        if (DRListHasNegativeValue(state->nrOfDataRates, state->dataRate)) {
            return 1;
        }
    }
    return 0;
}

int DRExperimentHasNegativeValue(const DRExperiment_t *experiment)
{
    for (int i = 0; i < experiment->nrOfModules; i++) {
        const DRModule_t *module = experiment->module[i];
        // Modules and actions with a dataflow type of their own are left out of the experiment
        // search, while modes have no such filter. The same module or action is still searched
        // when it is asked for by label.
        if (module->dataflowType == DR_FLOW_NONE && DRModuleHasNegativeValue(module)) {
            return 1;
        }
    }
    for (int i = 0; i < experiment->nrOfModes; i++) {
        const DRMode_t *mode = experiment->mode[i];
        if (DRListHasNegativeValue(mode->nrOfNominalDataRates, mode->nominalDataRate) ||
            DRListHasNegativeValue(mode->nrOfEquivalentDataRates, mode->equivalentDataRate)) {
            return 1;
        }
    }
    for (int i = 0; i < experiment->nrOfActions; i++) {
        const DRAction_t *action = experiment->action[i];
        if (action->dataflowType == DR_FLOW_NONE && DRActionHasNegativeValue(action)) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

// An entry with only a parameter answers 0, whatever the parameter may later supply. Numbers 0, 0
// and 5 answer 1, because one nonzero slot is enough.
int DRFlowValueHasData(const DRFlowValue_t *entry)
{
    return entry->isValue && (entry->value[0] != 0.0 || entry->value[1] != 0.0 || entry->value[2] != 0.0);
}

int DRHasLocalMemory(const DRExperiment_t *experiment)
{
    return experiment->localMemory > 0.0;
}

void DRCheckFlowValueList(int *count, DRFlowValue_t **list, int listKind, DRExperiment_t *experiment,
                          DRModule_t *module, DRModuleState_t *moduleState, DRAction_t *action,
                          const char *experimentLabel, const char *ownerLabel, const char *stateLabel)
{
    const DRFlowListCheck check = {listKind, experiment, module, moduleState, action, experimentLabel, ownerLabel,
                                   stateLabel};
    // Merging must come first: it shrinks *count and frees entries, and the loop below relies on
    // the new count. It also lets numbers and parameter of one flow be checked as one entry.
    int faulty = DRMergeFlowValues(count, list);
    for (int i = 0; i < *count; i++) {
        if (DRCheckFlowEntry(&check, list[i])) {
            faulty = 1;
        }
    }
    // The context follows once, after all messages of the list, however many entries had faults.
    if (faulty) {
        DRReportListContext(&check);
    }
}

// A label that finds no action or module answers 0, the same as one without negative values. Any
// scope other than action or module searches the whole experiment and ignores the label.
int DRHasNegativeDatarate(DRExperiment_t *experiment, int scope, const char *label)
{
    if (scope == DR_NEGATIVE_IN_ACTION) {
        const DRAction_t *action = DRGetActionL(experiment->label, label);
        return action != nullptr && DRActionHasNegativeValue(action);
    }
    if (scope == DR_NEGATIVE_IN_MODULE) {
        const DRModule_t *module = DRGetModuleL(experiment->label, label);
        return module != nullptr && DRModuleHasNegativeValue(module);
    }
    return DRExperimentHasNegativeValue(experiment);
}
