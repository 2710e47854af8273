/*
 * Builds, sorts, looks up and frees the tree of description records that hangs from the global
 * lists DRExperiment and DRDataBus. Creation functions fill in start values and append to the
 * owner's list, while the DRGet functions turn parsed line items into values and calls. After
 * reading, DRCompleteSyntaxData closes the sections, sorts the lists by label and rebuilds
 * DRAliasExp, whose entries only borrow parameters and actions from the experiments.
 * DRInitialiseSyntaxData has to come before reading and DRFreeDescriptionRecords after the last
 * use, since the free functions walk the tree downwards and release what each record owns. The
 * vocabulary table in the middle translates between labels and numbers.
 */
#include "DRDataHandler.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "ConfigReader.h"
#include "DRKeywordProcessing.h"
#include "DRKeywordTable.h"
#include "DRRecordMemory.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

// The sort by alias serves parameters and actions alike, so both keep the alias at one place.
static_assert(offsetof(DRParameter_s, alias) == offsetof(DRAction_t, alias),
              "parameters and actions keep their alias at the same offset");

namespace {

// Ends a cut value text of a long string.
const char DR_CUT_MARK[] = "...";

// Takes null for calls that were not given, because DRFreeActionCall reads the parameter list
// through its argument and would dereference a null pointer.
void DRFreeOptionalActionCall(DRActionCall_t *call)
{
    if (call != nullptr) {
        DRFreeActionCall(call);
    }
}

}  // namespace

// Null is accepted, so owners can pass optional values such as a parameter's limits without
// testing them first. The long text is a separate allocation and has to go before the record that
// points to it.
void DRFreeParamValue(DRParamValue_t *value)
{
    if (value == nullptr) {
        return;
    }
    DRFreeMemory(value->longText);
    DRFreeMemory(value);
}

// A call read without a value has a null value pointer, which DRFreeParamValue accepts.
void DRFreeParameterCall(DRParameterCall_t *call)
{
    DRFreeParamValue(call->value);
    DRFreeMemory(call->profile);
    DRFreeMemory(call);
}

// The flow text is an allocation of its own. Lists of flow values therefore need this function as
// their free function; freeing them as plain records would leak each text.
void DRFreeFlowValue(DRFlowValue_t *flowValue)
{
    DRFreeMemory(flowValue->flow);
    DRFreeMemory(flowValue);
}

// The factor starts at 1.0, which leaves a value unchanged when multiplied, so an update that
// gives no conversion keeps its value.
DRUpdate_t *DRNewUpdate(void)
{
    DRUpdate_t *update = DRNewRecord<DRUpdate_t>();
    update->conversionFactor = 1.0;
    return update;
}

// The value is embedded in the update rather than pointed to, so only its long text is released
// here. Passing its address to DRFreeParamValue would free memory that is not an allocation of its
// own.
void DRFreeUpdate(DRUpdate_t *update)
{
    DRFreeOptionalActionCall(update->condition);
    DRFreeMemory(update->value.longText);
    DRFreeMemory(update);
}

namespace {

// DRFreeUpdate reads members of its argument, so the optional updates of a value definition are
// tested for null here.
void DRFreeOptionalUpdate(DRUpdate_t *update)
{
    if (update != nullptr) {
        DRFreeUpdate(update);
    }
}

}  // namespace

// Frees a value definition with everything it owns: its text, up to two updates and an action
// call. The updates and the call may be null, hence the optional variants.
void DRFreeParamValueDef(DRParamValueDef_t *definition)
{
    DRFreeMemory(definition->text);
    DRFreeOptionalUpdate(definition->uas);
    DRFreeOptionalUpdate(definition->uwr);
    DRFreeOptionalActionCall(definition->run);
    DRFreeMemory(definition);
}

namespace {

// Data stores and file stores share the one label list, so its length is the sum of both counts:
// with 3 data stores and 2 file stores, 5 labels are freed. Using either count alone would leak
// the rest. The sum sits in a local variable because DRFreeLabelList takes the address of a count.
void DRFreeVirtualChannel(DRVirtualChannel_t *channel)
{
    int nrOfStores = channel->nrOfDataStores + channel->nrOfFileStores;
    DRFreeLabelList(&channel->store, &nrOfStores);
    DRFreeMemory(channel->dataStorePriority);
    DRFreeMemory(channel->fileStoreSize);
    DRFreeMemory(channel);
}

// The three members freed first are memory of the definition itself; its experiment member is not
// a link to the owning experiment record, which is freed separately.
void DRFreeFlowDefinition(DRFlowDefinition_t *definition)
{
    DRFreeMemory(definition->experiment);
    DRFreeMemory(definition->dataStore);
    DRFreeMemory(definition->identifier);
    DRFreeMemory(definition);
}

// The state references own nothing further, so they are freed as plain records; the FOV itself
// goes last because its lists are reached through it.
void DRFreeFOV(DRFOV_t *fov)
{
    DRFreeList(&fov->activeState, &fov->nrOfActiveStates, DRFreePlainRecord<DRStateRef_t>);
    DRFreeList(&fov->imagingState, &fov->nrOfImagingStates, DRFreePlainRecord<DRStateRef_t>);
    DRFreeMemory(fov);
}

// Data rates need DRFreeFlowValue for their flow texts, and the repeat action may be absent.
void DRFreeModuleState(DRModuleState_t *state)
{
    DRFreeList(&state->dataRate, &state->nrOfDataRates, DRFreeFlowValue);
    DRFreeLabelList(&state->constraint, &state->nrOfConstraints);
    DRFreeOptionalActionCall(state->repeatAction);
    DRFreeMemory(state);
}

// Submodules are held as labels, not as pointers to other modules, so freeing a module leaves the
// modules it names alone. Its module states, in contrast, belong to it and are freed in depth.
void DRFreeModule(DRModule_t *module)
{
    DRFreeText(&module->dataflowTarget);
    DRFreeText(&module->dataflowStore);
    DRFreeText(&module->dataflowFlow);
    DRFreeText(&module->dataflowParameter);
    DRFreeText(&module->dataBus);
    DRFreeLabelList(&module->subModule, &module->nrOfSubModules);
    DRFreeList(&module->moduleState, &module->nrOfModuleStates, DRFreeModuleState);
    DRFreeMemory(module);
}

// The module states of a mode are references and are freed as plain records; the states themselves
// belong to the modules. The two data rate lists hold flow values with their own texts, whereas
// the plugin flow rates are plain records.
void DRFreeMode(DRMode_t *mode)
{
    DRFreeList(&mode->moduleState, &mode->nrOfModuleStates,
               DRFreePlainRecord<DRModuleStateRef_t>);
    DRFreeList(&mode->pidFlag, &mode->nrOfPIDFlags, DRFreePlainRecord<DRPIDFlag_t>);
    DRFreeList(&mode->nominalDataRate, &mode->nrOfNominalDataRates, DRFreeFlowValue);
    DRFreeList(&mode->equivalentDataRate, &mode->nrOfEquivalentDataRates, DRFreeFlowValue);
    DRFreeLabelList(&mode->transition, &mode->nrOfTransitions);
    DRFreeLabelList(&mode->modeAction, &mode->nrOfModeActions);
    DRFreeLabelList(&mode->modeConstraint, &mode->nrOfModeConstraints);
    DRFreeList(&mode->pluginFlowRate, &mode->nrOfPluginFlowRates,
               DRFreePlainRecord<DRPluginFlowValue_t>);
    DRFreeMemory(mode);
}

// The default and the four limits are separate value records, any of which may be null. A new
// allocated member of DRParameter_s has to be added here, or it leaks with each freed parameter.
void DRFreeParameter(DRParameter_s *parameter)
{
    DRFreeParamValue(parameter->defaultValue);
    DRFreeMemory(parameter->unit);
    DRFreeParamValue(parameter->rawMin);
    DRFreeParamValue(parameter->rawMax);
    DRFreeParamValue(parameter->engMin);
    DRFreeParamValue(parameter->engMax);
    DRFreeList(&parameter->valueAlias, &parameter->nrOfValueAliases,
               DRFreePlainRecord<DRValueAlias_t>);
    DRFreeList(&parameter->value, &parameter->nrOfValues, DRFreeParamValueDef);
    DRFreeMemory(parameter);
}

// Parameters and variables are both lists of parameter calls and share one free function. Rates
// and volumes go through DRFreeFlowValue because of their flow texts, while the profile points and
// computed parameters own nothing and are plain records.
void DRFreeAction(DRAction_t *action)
{
    DRFreeText(&action->subsystem);
    DRFreeList(&action->parameter, &action->nrOfParameters, DRFreeParameterCall);
    DRFreeList(&action->variable, &action->nrOfVariables, DRFreeParameterCall);
    DRFreeList(&action->computedParam, &action->nrOfComputedParams,
               DRFreePlainRecord<DRComputedParam_t>);
    DRFreeText(&action->dataflowTarget);
    DRFreeText(&action->dataflowStore);
    DRFreeText(&action->dataflowFlow);
    DRFreeText(&action->dataBus);
    DRFreeList(&action->dataRateIncrease, &action->nrOfDataRateIncreases, DRFreeFlowValue);
    DRFreeList(&action->dataVolume, &action->nrOfDataVolumes, DRFreeFlowValue);
    DRFreeList(&action->powerProfile, &action->nrOfPowerProfile,
               DRFreePlainRecord<DRProfileValue_t>);
    DRFreeList(&action->dataRateProfile, &action->nrOfDataRateProfile,
               DRFreePlainRecord<DRProfileValue_t>);
    DRFreeLabelList(&action->obsId, &action->nrOfObsIds);
    DRFreeList(&action->updateAtStart, &action->nrOfUpdatesAtStart, DRFreeUpdate);
    DRFreeList(&action->updateWhenReady, &action->nrOfUpdatesWhenReady, DRFreeUpdate);
    DRFreeLabelList(&action->constraint, &action->nrOfConstraints);
    DRFreeText(&action->runStartTime);
    DRFreeList(&action->runAction, &action->nrOfRunActions, DRFreeActionCall);
    DRFreeMemory(action);
}

}  // namespace

// A constraint sets only the members its kind needs; the resource and parameter limits may be
// null, which DRFreeParamValue accepts. The conditions are plain records.
void DRFreeConstraint(DRConstraint_t *constraint)
{
    DRFreeText(&constraint->group);
    DRFreeList(&constraint->condition, &constraint->nrOfConditions,
               DRFreePlainRecord<DRCondition_t>);
    DRFreeText(&constraint->conditionExperiment);
    DRFreeMemory(constraint->expression);
    DRFreeParamValue(constraint->resourceLimit);
    DRFreeText(&constraint->massMemory);
    DRFreeText(&constraint->dataStore);
    DRFreeText(&constraint->constraintParameter);
    DRFreeParamValue(constraint->parameterLimit);
    DRFreeMemory(constraint);
}

namespace {

// Releases the whole tree below one experiment. Lists whose elements own memory get the matching
// free function, and only element types without allocations use DRFreePlainRecord. When such a
// type gains an allocated member, its entry here has to change with it. Alias records still
// pointing at these parameters and actions dangle afterwards.
void DRFreeExperiment(DRExperiment_t *experiment)
{
    DRFreeText(&experiment->dataflowTarget);
    DRFreeText(&experiment->dataflowStore);
    DRFreeText(&experiment->dataflowFlow);
    DRFreeText(&experiment->dataflowParameter);
    DRFreeText(&experiment->dataBus);
    DRFreeList(&experiment->virtualChannel, &experiment->nrOfVirtualChannels,
               DRFreeVirtualChannel);
    DRFreeLabelList(&experiment->exclusiveSubsystem, &experiment->nrOfExclusiveSubsystems);
    DRFreeList(&experiment->dataStore, &experiment->nrOfDataStores,
               DRFreePlainRecord<DRDataStore_t>);
    DRFreeList(&experiment->flowDefinition, &experiment->nrOfFlowDefinitions,
               DRFreeFlowDefinition);
    DRFreeList(&experiment->pidDefinition, &experiment->nrOfPIDs, DRFreePlainRecord<DRPID_t>);
    DRFreeList(&experiment->fts, &experiment->nrOfFTSs, DRFreePlainRecord<DRFTS_t>);
    DRFreeLabelList(&experiment->globalAction, &experiment->nrOfGlobalActions);
    DRFreeLabelList(&experiment->globalConstraint, &experiment->nrOfGlobalConstraints);
    DRFreeLabelList(&experiment->vstpStartAction, &experiment->nrOfVSTPStartActions);
    DRFreeLabelList(&experiment->vstpEndAction, &experiment->nrOfVSTPEndActions);
    DRFreeLabelList(&experiment->outputEvent, &experiment->nrOfOutputEvents);
    DRFreeList(&experiment->fov, &experiment->nrOfFOVs, DRFreeFOV);
    DRFreeList(&experiment->area, &experiment->nrOfAreas, DRFreePlainRecord<DRArea_t>);
    DRFreeList(&experiment->module, &experiment->nrOfModules, DRFreeModule);
    DRFreeList(&experiment->mode, &experiment->nrOfModes, DRFreeMode);
    DRFreeList(&experiment->parameter, &experiment->nrOfParameters, DRFreeParameter);
    DRFreeList(&experiment->action, &experiment->nrOfActions, DRFreeAction);
    DRFreeList(&experiment->constraint, &experiment->nrOfConstraints, DRFreeConstraint);
    DRFreeMemory(experiment);
}

// The alias record points into the experiment's records and owns only its two arrays.
void DRFreeAliasExp(DRAliasExp_t *alias)
{
    DRFreeMemory(alias->parameter);
    DRFreeMemory(alias->action);
    DRFreeMemory(alias);
}

// Safe to call after the experiments are gone only because DRFreeAliasExp releases the pointer
// arrays without following the pointers in them.
void DRFreeAliasRecords(void)
{
    DRFreeList(&DRAliasExp, &DRNrOfAliasExps, DRFreeAliasExp);
}

// Reads the element of an array of record pointers without assuming its pointer type.
const void *DRRecordOf(const void *element)
{
    const void *record;
    memcpy(&record, element, sizeof(record));
    return record;
}

// The element is a slot of a list, as qsort passes it, so one pointer is read first and the offset
// is then counted in bytes from the start of the record.
const char *DRTextAt(const void *element, size_t offset)
{
    return static_cast<const char *>(DRRecordOf(element)) + offset;
}

// Numbers the records in list order, then sorts them when there are two or more.
template <typename Record>
void DRNumberAndSort(Record **list, int count, int (*order)(const void *, const void *))
{
    // The index is the position before the sort, not after it. Labels C, A, B get 0, 1, 2, and the
    // sorted list A, B, C then carries 1, 2, 0. A second call numbers the records afresh in their
    // sorted order.
    for (int i = 0; i < count; i++) {
        list[i]->index = i;
    }
    // An empty list may be a null pointer, which qsort should not be given, and a single record is
    // in order already.
    if (count >= 2) {
        qsort(list, static_cast<size_t>(count), sizeof(Record *), order);
    }
}

// Leaves the index of the records alone, because these are the experiment's own parameters and
// actions and were numbered when its lists were sorted.
template <typename Record>
void DRSortByAlias(Record **list, int count)
{
    if (count >= 2) {
        qsort(list, static_cast<size_t>(count), sizeof(Record *), DRAliasCompareFunction);
    }
}

// Sorts the lists inside one experiment, including the module states within each module.
// Parameters use their own comparison, which keeps those with equal labels in list order; for the
// other lists qsort leaves the order of equal labels open.
void DRSortExperimentLists(DRExperiment_t *experiment)
{
    DRNumberAndSort(experiment->fov, experiment->nrOfFOVs, DRInstanceCompareFunction);
    DRNumberAndSort(experiment->area, experiment->nrOfAreas, DRInstanceCompareFunction);
    for (int i = 0; i < experiment->nrOfModules; i++) {
        DRModule_t *module = experiment->module[i];
        DRNumberAndSort(module->moduleState, module->nrOfModuleStates, DRInstanceCompareFunction);
    }
    DRNumberAndSort(experiment->module, experiment->nrOfModules, DRInstanceCompareFunction);
    DRNumberAndSort(experiment->mode, experiment->nrOfModes, DRInstanceCompareFunction);
    DRNumberAndSort(experiment->parameter, experiment->nrOfParameters,
                    DRParameterCompareFunction);
    DRNumberAndSort(experiment->action, experiment->nrOfActions, DRInstanceCompareFunction);
    DRNumberAndSort(experiment->constraint, experiment->nrOfConstraints,
                    DRInstanceCompareFunction);
}

// Collects the parameters and actions of one experiment that have an alias, each group sorted by
// it. An experiment without aliases still gets a record, with both lists empty.
DRAliasExp_t *DRBuildAliasRecord(DRExperiment_t *experiment)
{
    // The owner frees the half-built record if an append aborts; release at the end hands it to
    // the caller.
    QUOROwned<DRAliasExp_t> owner(DRNewRecord<DRAliasExp_t>(), DRFreeAliasExp);
    DRAliasExp_t *alias = owner.get();
    QUORStringCopy(alias->experiment, sizeof(alias->experiment), experiment->label);
    for (int i = 0; i < experiment->nrOfParameters; i++) {
        if (experiment->parameter[i]->alias[0] != '\0') {
            // No free function is passed here: the parameter belongs to the experiment and must
            // outlive a failed append.
            DRAppendToList(&alias->parameter, &alias->nrOfParameters, experiment->parameter[i]);
        }
    }
    for (int i = 0; i < experiment->nrOfActions; i++) {
        if (experiment->action[i]->alias[0] != '\0') {
            DRAppendToList(&alias->action, &alias->nrOfActions, experiment->action[i]);
        }
    }
    DRSortByAlias(alias->parameter, alias->nrOfParameters);
    DRSortByAlias(alias->action, alias->nrOfActions);
    return owner.release();
}

// The old records go first, so sorting again replaces them instead of adding a second set. Records
// are appended in the current order of the experiments, so position i here matches DRExperiment[i]
// only if the experiments are already sorted.
void DRRebuildAliasRecords(void)
{
    DRFreeAliasRecords();
    for (int i = 0; i < DRNrOfExperiments; i++) {
        DRAppendToList(&DRAliasExp, &DRNrOfAliasExps, DRBuildAliasRecord(DRExperiment[i]), DRFreeAliasExp);
    }
}

// The run type of a new action follows two settings: both on RELATIVE, the mission-database
// setting alone ABSOLUTE, the relative setting alone SEQUENTIAL, neither PARALLEL.
int DRInitialRunType(void)
{
    // Both values start zeroed, so a setting that is not filled in counts as off; with both off
    // the run type is PARALLEL.
    CRSettingValue_t mdb = {};
    CRSettingValue_t relative = {};
    CRGetSetting(ACTION_RUN_TYPE_MDB, &mdb);
    CRGetSetting(ACTION_RUN_TYPE_REL, &relative);
    if (mdb.boolValue && relative.boolValue) {
        return DR_RUN_RELATIVE;
    }
    if (mdb.boolValue) {
        return DR_RUN_ABSOLUTE;
    }
    if (relative.boolValue) {
        return DR_RUN_SEQUENTIAL;
    }
    return DR_RUN_PARALLEL;
}

// The field must be an array of DR_DESCRIPTION_LENGTH characters, since its size is not known from
// the pointer. A null description becomes an empty text.
void DRCopyDescription(char *field, const char *description)
{
    QUORStringCopy(field, DR_DESCRIPTION_LENGTH, description != nullptr ? description : "");
}

// Fills text with the first line of a long string, at most DR_VALUE_TEXT_KEPT characters,
// followed by the cut mark.
void DRCutLongText(const char *longText, char *text)
{
    // Without a line break strcspn gives the full length, so the limit below applies to long
    // single lines as well.
    size_t kept = strcspn(longText, "\n");
    if (kept > DR_VALUE_TEXT_KEPT) {
        kept = DR_VALUE_TEXT_KEPT;
    }
    memcpy(text, longText, kept);
    // The size of the mark includes its terminating zero, which also ends the text, so text needs
    // room for DR_VALUE_TEXT_KEPT + 4 characters. The mark is added even when the first line fits
    // whole: "abc", a line break and "def" give "abc...".
    memcpy(text + kept, DR_CUT_MARK, sizeof(DR_CUT_MARK));
}

// Type 1 is RECTANGULAR in the FOV type table, the type of an FOV that states none.
DRFOV_t *DRNewFOV(const char *label)
{
    DRFOV_t *fov = DRNewRecord<DRFOV_t>();
    QUORStringCopy(fov->label, sizeof(fov->label), label);
    fov->type = 1;
    return fov;
}

DRArea_t *DRNewArea(const char *label)
{
    DRArea_t *area = DRNewRecord<DRArea_t>();
    QUORStringCopy(area->label, sizeof(area->label), label);
    return area;
}

// Both PIDs start at -1, so a state without a PID differs from one that gives PID 0.
DRModuleState_t *DRNewModuleState(const char *label)
{
    DRModuleState_t *state = DRNewRecord<DRModuleState_t>();
    QUORStringCopy(state->label, sizeof(state->label), label);
    state->pid = -1;
    state->auxPid = -1;
    return state;
}

// Class 3 is MEASUREMENT in the mode class table.
DRMode_t *DRNewMode(const char *label)
{
    DRMode_t *mode = DRNewRecord<DRMode_t>();
    QUORStringCopy(mode->label, sizeof(mode->label), label);
    mode->modeClass = 3;
    return mode;
}

// Severity 1 is WARNING in the severity table, so a constraint that states none is neither an INFO
// nor an ERROR.
DRConstraint_t *DRNewConstraint(const char *label)
{
    DRConstraint_t *constraint = DRNewRecord<DRConstraint_t>();
    QUORStringCopy(constraint->label, sizeof(constraint->label), label);
    constraint->severity = 1;
    return constraint;
}

// Creates a record of the given kind and appends it to the matching list of the experiment. The
// experiment owns the result, so callers must not free it. The free function passed to the append
// is the plain one, which is enough while the new record has no lists or texts yet. A kind not
// handled here gives null and changes nothing.
void *DRAddExperimentMember(int kind, DRExperiment_t *experiment, const char *label)
{
    switch (kind) {
    case DR_RECORD_FOV: {
        DRFOV_t *fov = DRNewFOV(label);
        DRAppendToList(&experiment->fov, &experiment->nrOfFOVs, fov, DRFreePlainRecord<DRFOV_t>);
        return fov;
    }
    case DR_RECORD_AREA: {
        DRArea_t *area = DRNewArea(label);
        DRAppendToList(&experiment->area, &experiment->nrOfAreas, area, DRFreePlainRecord<DRArea_t>);
        return area;
    }
    case DR_RECORD_MODULE:
        return DRAddModuleToExperiment(experiment, label, "");
    case DR_RECORD_MODE: {
        DRMode_t *mode = DRNewMode(label);
        DRAppendToList(&experiment->mode, &experiment->nrOfModes, mode, DRFreePlainRecord<DRMode_t>);
        return mode;
    }
    case DR_RECORD_PARAMETER:
        return DRAddParameterToExperiment(experiment, label, "");
    // DRCreateAction returns a record that is in no list yet, unlike the module and parameter
    // functions, which append it themselves.
    case DR_RECORD_ACTION: {
        DRAction_t *action = DRCreateAction(label);
        DRAppendToList(&experiment->action, &experiment->nrOfActions, action, DRFreePlainRecord<DRAction_t>);
        return action;
    }
    case DR_RECORD_CONSTRAINT: {
        DRConstraint_t *constraint = DRNewConstraint(label);
        DRAppendToList(&experiment->constraint, &experiment->nrOfConstraints, constraint,
                       DRFreePlainRecord<DRConstraint_t>);
        return constraint;
    }
    default:
        return nullptr;
    }
}

}  // namespace

// The labels of the description vocabulary; an empty label is a placeholder.
const DREnumeration_t DRDataEnumeration[DR_NR_OF_ENUMERATIONS] = {
    {"flow type", 12,
     {{"", 0}, {"TO", 1}, {"FROM", 2}, {"TO_DS", 3}, {"FROM_DS", 4}, {"FROM_FTS", 5}, {"", 6},
      {"COMPRESS", 7}, {"RESET", 8}, {"COMPRESS_DS", 9}, {"RESET_DS", 10}, {"TO_FLOW", 11}}},
    {"flow definition", 10,
     {{"", 0}, {"TO_LOCAL", 1}, {"LOCAL_TO_DS", 2}, {"LOCAL_TO_EXP_DS", 3}, {"LOCAL_TO_PID", 4},
      {"LOCAL_TO_EXP_PID", 5}, {"TO_DS", 6}, {"TO_EXP_DS", 7}, {"TO_PID", 8}, {"TO_EXP_PID", 9}}},
    {"FOV type", 5,
     {{"WIDTH_ONLY", 0}, {"RECTANGULAR", 1}, {"SQUARE", 2}, {"CIRCULAR", 3}, {"DYNAMIC", 4}}},
    {"FOV edge type", 3, {{"", 0}, {"CONST", 1}, {"SP", 2}}},
    {"FOV state", 3, {{"MODE", 0}, {"MS", 1}, {"ACTION", 2}}},
    {"FOV timing", 3, {{"DURATION", 0}, {"BEGIN", 1}, {"END", 2}}},
    {"FOV angle type", 4, {{"", 0}, {"CONST", 1}, {"SP", 2}, {"MS", 3}}},
    {"dataflow type", 8,
     {{"", 0}, {"TO_LOCAL", 1}, {"LOCAL_TO_FLOW", 2}, {"LOCAL_TO_PID", 3}, {"TO_FLOW", 4},
      {"TO_PID", 5}, {"", 6}, {"", 7}}},
    {"dataflow type", 8,
     {{"", 0}, {"TO_LOCAL", 1}, {"LOCAL_TO_FLOW", 2}, {"LOCAL_TO_PID", 3}, {"TO_FLOW", 4},
      {"TO_PID", 5}, {"DEFAULT", 6}, {"AUXILIARY", 7}}},
    {"module level", 3, {{"LEVEL1", 0}, {"LEVEL2", 1}, {"LEVEL3", 2}}},
    {"mode class", 6,
     {{"OFF", 0}, {"INITIALISE", 1}, {"STANDBY", 2}, {"MEASUREMENT", 3}, {"CALIBRATION", 4},
      {"MAINTENANCE", 5}}},
    {"clock state", 3, {{"OFF", 0}, {"RESET", 1}, {"ON", 2}}},
    {"PID state", 2, {{"DISABLE", 0}, {"ENABLE", 1}}},
    {"FTS state", 2, {{"DISABLE", 0}, {"ENABLE", 1}}},
    {"state param", 2, {{"NO", 0}, {"YES", 1}}},
    {"raw type", 10,
     {{"", 0}, {"BOOL", 1}, {"ENUM", 2}, {"UINT", 3}, {"INT", 4}, {"REAL", 5}, {"OCTET", 6},
      {"STRING", 7}, {"DATE", 8}, {"TIME", 9}}},
    {"eng type", 5, {{"", 0}, {"UINT", 1}, {"INT", 2}, {"REAL", 3}, {"TEXT", 4}}},
    {"resource", 47,
     {{"", 0},
      {"DURATION", 1},
      {"MIN_DURATION", 2},
      {"COMPRESSION", 3},
      {"DATA_STORE_PACKET_SIZE", 4},
      {"REPEAT", 5},
      {"SEPARATION", 6},
      {"DATA_STORE", 7},
      {"PRIORITY", 8},
      {"AVG_POWER_INCREASE", 9},
      {"PEAK_POWER_INCREASE", 10},
      {"LOW_POWER_INCREASE", 11},
      {"ALL_POWER_INCREASE", 12},
      {"AVG_DATA_RATE_INCREASE", 13},
      {"PEAK_DATA_RATE_INCREASE", 14},
      {"LOW_DATA_RATE_INCREASE", 15},
      {"ALL_DATA_RATE_INCREASE", 16},
      {"AVG_DATA_VOLUME", 17},
      {"PEAK_DATA_VOLUME", 18},
      {"LOW_DATA_VOLUME", 19},
      {"ALL_DATA_VOLUME", 20},
      {"PID_NUMBER", 21},
      {"PID_MODULE", 22},
      {"PID_ACTION", 23},
      {"PID_DEF", 24},
      {"PID_ENABLE_FLAG", 25},
      {"PID_DATA_STORE", 26},
      {"FTS_DATA_STORE", 27},
      {"FTS_INDEX", 28},
      {"FTS_UPDATE_FLAG", 29},
      {"FTS_ENABLE_FLAG", 30},
      {"FTS_DATA_VOLUME", 31},
      {"SOURCE_STORE", 32},
      {"TARGET_STORE", 33},
      {"DELETE_DATA_STORE", 34},
      {"START_TIME", 35},
      {"END_TIME", 36},
      {"DELTA_TIME", 37},
      {"TRANSFER_VOLUME", 38},
      {"DELETE_VOLUME", 39},
      {"VIRTUAL_CHANNEL_ID", 40},
      {"VC_PRIORITY", 41},
      {"VC_ENABLE_FLAG", 42},
      {"VC_STORE_ID", 43},
      {"VC_STORE_PRIORITY", 44},
      {"VC_DATA_VOLUME", 45},
      {"VC_ENTRY_UPDATE_FLAG", 46}}},
    {"Power model initial param", 2, {{"BATTERY_DOD", 1}, {"", 0}}},
    {"action level", 3, {{"LEVEL1", 0}, {"LEVEL2", 1}, {"LEVEL3", 2}}},
    {"action type", 9,
     {{"", 0}, {"BLOCK", 1}, {"SEQUENCE", 2}, {"COMMAND", 3}, {"OBCP", 4}, {"INTERNAL", 5},
      {"BACKGROUND", 6}, {"MODELLING", 7}, {"MODELLING_BLOCKING", 8}}},
    {"operator", 5, {{"ADD", 0}, {"SUB", 1}, {"MUL", 2}, {"DIV", 3}, {"POW", 4}}},
    {"update type", 6, {{"MODE", 0}, {"MS", 1}, {"MP", 2}, {"MSP", 3}, {"SP", 4}, {"PID", 5}}},
    {"run type", 4, {{"SEQUENTIAL", 0}, {"PARALLEL", 1}, {"RELATIVE", 2}, {"ABSOLUTE", 3}}},
    {"constraint type", 4, {{"TIME", 0}, {"GEOMETRIC", 1}, {"PARAMETRIC", 2}, {"CAPACITY", 3}}},
    {"severity", 4, {{"INFO", 0}, {"WARNING", 1}, {"ERROR", 2}, {"FATAL", 3}}},
    {"condition type", 15,
     {{"EVENT", 0}, {"EVENT_DT", 1}, {"MOMENTARY", 2}, {"MODE", 3}, {"MS", 4}, {"ACTION", 5},
      {"POINTING", 6}, {"SLEW", 7}, {"SUN_GEO_ALWAYS", 8}, {"SUN_GEO_ACTIVE", 9},
      {"SUN_GEO_IMAGING", 10}, {"SUN_STRAY_ALWAYS", 11}, {"SUN_STRAY_ACTIVE", 12},
      {"SUN_STRAY_IMAGING", 13}, {"SUN_AREA", 14}}},
    {"relation", 6,
     {{"IS", 0}, {"NOT", 1}, {"IN", 2}, {"NOT_IN", 3}, {"ON", 4}, {"NOT_ON", 5}}},
    {"expression", 2, {{"AND", 0}, {"OR", 1}}},
    {"resource type", 8,
     {{"", 0}, {"POWER", 1}, {"MEMORY", 2}, {"ACCUMULATED", 3}, {"UPLOAD_DR", 4},
      {"DOWNLOAD_DR", 5}, {"DS_MEMORY", 6}, {"DS_ACCUMULATED", 7}}},
    {"math relation", 6, {{"EQ", 0}, {"NE", 1}, {"LT", 2}, {"LE", 3}, {"GT", 4}, {"GE", 5}}},
    {"section", 27,
     {{"", 0},  {"", 1},  {"", 2},  {"EXPERIMENT", 3},    {"", 4},
      {"", 5},  {"", 6},  {"", 7},  {"", 8},              {"", 9},
      {"", 10}, {"FOV", 11}, {"AREA", 12}, {"MODULE", 13}, {"MODULE_STATE", 14},
      {"", 15}, {"", 16}, {"MODE", 17}, {"", 18},          {"", 19},
      {"", 20}, {"PARAMETER", 21}, {"PARAM_VALUE", 22}, {"ACTION", 23}, {"", 24},
      {"", 25}, {"CONSTRAINT", 26}}},
    {"profile check", 4, {{"", 0}, {"MANDATORY", 1}, {"OPTIONAL", 2}, {"NEVER", 3}}},
};

// Looks a label up in one vocabulary table and returns 1 with its number in value, or 0 for null
// text, a table number out of range or an unknown label. In those cases value is left untouched,
// so callers must test the result before using it. The first matching entry decides.
int DRCheckEnumeration(const char *text, int enumeration, int *value)
{
    if (text == nullptr || enumeration < 0 || enumeration >= DR_NR_OF_ENUMERATIONS) {
        return 0;
    }
    const DREnumeration_t *table = &DRDataEnumeration[enumeration];
    for (int i = 0; i < table->nrOfLabels; i++) {
        if (QUORCompareLabels(text, table->label[i].label)) {
            *value = table->label[i].value;
            return 1;
        }
    }
    return 0;
}

// Uses the value as a position in the table instead of searching for it: 2 in the severity table
// gives ERROR. The result is never null and can go straight into a message: UNDEFINED stands for a
// bad table number, UNKNOWN for a value outside the table and NONE for a placeholder. The texts
// are constants and must not be freed.
const char *DRGetEnumLabelPriv(int enumeration, int value)
{
    if (enumeration < 0 || enumeration >= DR_NR_OF_ENUMERATIONS) {
        return "UNDEFINED";
    }
    const DREnumeration_t *table = &DRDataEnumeration[enumeration];
    if (value < 0 || value >= table->nrOfLabels) {
        return "UNKNOWN";
    }
    const char *label = table->label[value].label;
    return label[0] == '\0' ? "NONE" : label;
}

// The copy belongs to the caller and is released with DRFreeMemory. The text must not be null, as
// strlen reads it at once.
char *DRDuplicateText(const char *text)
{
    size_t length = strlen(text) + 1;
    char *copy = static_cast<char *>(
        DRAllocateMemory(static_cast<int32_t>(length), __FILE__, __LINE__));
    memcpy(copy, text, length);
    return copy;
}

// Appends the experiment to the global list, which owns it from then on. The factors start at 1.0,
// the neutral value for a multiplication. The PIDs start at -1 and the parameter indexes at -2;
// being negative, neither can be mistaken for a list position, which starts at 0.
DRExperiment_t *DRCreateExperiment(const char *label, const char *description)
{
    DRExperiment_t *experiment = DRNewRecord<DRExperiment_t>();
    QUORStringCopy(experiment->label, sizeof(experiment->label), label);
    DRCopyDescription(experiment->description, description);
    experiment->dataflowPID = -1;
    experiment->dataflowAuxPID = -1;
    experiment->powerFactor = 1.0;
    experiment->powerFactorParamIndex = -2;
    experiment->dataRateFactor = 1.0;
    experiment->dataRateFactorParamIndex = -2;
    DRAppendToList(&DRExperiment, &DRNrOfExperiments, experiment, DRFreePlainRecord<DRExperiment_t>);
    return experiment;
}

// The module counts as having no parent until noParent is cleared, and its PIDs start at -1 to
// differ from PID 0. The experiment owns the returned module.
DRModule_t *DRAddModuleToExperiment(DRExperiment_t *experiment, const char *label,
                                    const char *description)
{
    DRModule_t *module = DRNewRecord<DRModule_t>();
    QUORStringCopy(module->label, sizeof(module->label), label);
    DRCopyDescription(module->description, description);
    module->noParent = 1;
    module->pid = -1;
    module->auxPid = -1;
    DRAppendToList(&experiment->module, &experiment->nrOfModules, module, DRFreePlainRecord<DRModule_t>);
    return module;
}

// Adds at the end of the list without looking for an equal label, so duplicates can occur;
// DRParameterCompareFunction later keeps them in the order they were added.
DRParameter_s *DRAddParameterToExperiment(DRExperiment_t *experiment, const char *label,
                                          const char *description)
{
    DRParameter_s *parameter = DRNewRecord<DRParameter_s>();
    QUORStringCopy(parameter->label, sizeof(parameter->label), label);
    DRCopyDescription(parameter->description, description);
    DRAppendToList(&experiment->parameter, &experiment->nrOfParameters, parameter,
                   DRFreePlainRecord<DRParameter_s>);
    return parameter;
}

// The action is not in any list yet, so the caller owns it until it is appended. Its run type
// comes from the settings at this moment; changing them later does not affect existing actions.
DRAction_t *DRCreateAction(const char *label)
{
    DRAction_t *action = DRNewRecord<DRAction_t>();
    QUORStringCopy(action->label, sizeof(action->label), label);
    action->pid = -1;
    action->runType = DRInitialRunType();
    return action;
}

// Creates a record by kind, for callers that hold the parent only as an untyped pointer. That
// pointer must be a module for DR_RECORD_MODULE_STATE and an experiment for the other member
// kinds; the casts cannot detect a wrong one. A null label is taken as empty.
void *DRAddRecord(int kind, void *parent, const char *label)
{
    if (label == nullptr) {
        label = "";
    }
    // Experiments hang from the global list and need no parent, so this test has to come before
    // the one that rejects a null parent.
    if (kind == DR_RECORD_EXPERIMENT) {
        return DRCreateExperiment(label, "");
    }
    if (parent == nullptr) {
        return nullptr;
    }
    if (kind == DR_RECORD_MODULE_STATE) {
        DRModule_t *module = static_cast<DRModule_t *>(parent);
        DRModuleState_t *state = DRNewModuleState(label);
        DRAppendToList(&module->moduleState, &module->nrOfModuleStates, state, DRFreePlainRecord<DRModuleState_t>);
        return state;
    }
    return DRAddExperimentMember(kind, static_cast<DRExperiment_t *>(parent), label);
}

// Fills a value from a line item in one of three ways: a label keeps its text with isString at 0,
// a long string keeps a cut text plus a full copy, and a short string keeps its text with isString
// at 1. Earlier contents are overwritten without being freed, so value must not own a long text on
// entry. Afterwards it may own one, which its owner has to free.
void DRGetValueFromValue(const DRLineItem_t *item, DRParamValue_t *value)
{
    memset(value, 0, sizeof(*value));
    if (item->valueIsLabel) {
        QUORStringCopy(value->text, sizeof(value->text), item->value);
    } else if (item->hasLongValue) {
        DRCutLongText(item->longValue, value->text);
        value->longText = DRDuplicateText(item->longValue);
        value->hasLongText = 1;
        value->isString = 1;
    } else {
        QUORStringCopy(value->text, sizeof(value->text), item->value);
        value->isString = 1;
    }
    value->rawEng = item->rawEng;
    value->hasUnit = item->hasUnit;
    QUORStringCopy(value->unit, sizeof(value->unit), item->unit);
    value->fixed = item->fixed;
}

// With a value, the fixed flag travels in the value record and the flag of the call stays 0;
// without one, the call itself keeps it and its value pointer stays null. The call is cleared
// first, so it must not own anything on entry.
void DRGetParameterCall(const DRLineItem_t *item, DRParameterCall_t *call)
{
    memset(call, 0, sizeof(*call));
    QUORStringCopy(call->name, sizeof(call->name), item->text);
    if (item->hasValue) {
        call->hasValue = 1;
        call->value = DRNewRecord<DRParamValue_t>();
        DRGetValueFromValue(item, call->value);
    } else {
        call->fixed = item->fixed;
    }
}

// Reads an action call whose parameters follow it directly in the item list: with index 4 and 2
// parameters, items 4, 5 and 6 are used, and all of them must exist. Without parameters the list
// stays null and the count 0. The call is cleared on entry, so a call that already owns parameters
// has to be freed first.
void DRGetActionCall(DRLineItem_t **items, int index, DRActionCall_t *call)
{
    const DRLineItem_t *actionItem = items[index];
    memset(call, 0, sizeof(*call));
    QUORStringCopy(call->action, sizeof(call->action), actionItem->text);
    if (actionItem->nrOfParameters <= 0) {
        return;
    }
    call->parameter = static_cast<DRParameterCall_t **>(DRAllocateMemory(
        actionItem->nrOfParameters * static_cast<int32_t>(sizeof(DRParameterCall_t *)), __FILE__,
        __LINE__));
    for (int i = 0; i < actionItem->nrOfParameters; i++) {
        DRParameterCall_t *parameterCall = DRNewRecord<DRParameterCall_t>();
        DRGetParameterCall(items[index + 1 + i], parameterCall);
        call->parameter[i] = parameterCall;
        // The count rises only after its slot is filled, so it covers just the entries that
        // DRFreeActionCall may release.
        call->nrOfParameters++;
    }
}

// Frees the call record as well as its parameters, so it suits only calls allocated on their own,
// not ones embedded in another record.
void DRFreeActionCall(DRActionCall_t *call)
{
    DRFreeList(&call->parameter, &call->nrOfParameters, DRFreeParameterCall);
    DRFreeMemory(call);
}

// Offset 0 means that the label must stay the first member of every record type sorted with this
// function; moving it would compare other bytes without a compile error.
int DRInstanceCompareFunction(const void *first, const void *second)
{
    return QUORStrCmpLabels(DRTextAt(first, 0), DRTextAt(second, 0));
}

// Equal labels are ordered by index, since qsort does not keep the order of equal elements. For
// indexes 2 and 5 the expression gives 0 - 1 = -1, so the earlier parameter stays first. The index
// must therefore be set before the sort, as DRNumberAndSort does.
int DRParameterCompareFunction(const void *first, const void *second)
{
    int order = DRInstanceCompareFunction(first, second);
    if (order != 0) {
        return order;
    }
    const DRParameter_s *firstParameter = static_cast<const DRParameter_s *>(DRRecordOf(first));
    const DRParameter_s *secondParameter = static_cast<const DRParameter_s *>(DRRecordOf(second));
    return (firstParameter->index > secondParameter->index) -
           (firstParameter->index < secondParameter->index);
}

// Works on parameters and actions alike through the offset of the parameter's alias, which the
// static_assert at the top ties to that of the action.
int DRAliasCompareFunction(const void *first, const void *second)
{
    return QUORStrCmpLabels(DRTextAt(first, offsetof(DRParameter_s, alias)),
                            DRTextAt(second, offsetof(DRParameter_s, alias)));
}

// Resets the lists without freeing them, so records from an earlier read have to go through
// DRFreeDescriptionRecords first or their memory is lost.
void DRInitialiseSyntaxData(void)
{
    DRExperiment = nullptr;
    DRNrOfExperiments = 0;
    DRDataBus = nullptr;
    DRNrOfDataBuses = 0;
    DRAliasExp = nullptr;
    DRNrOfAliasExps = 0;
    DRMDBVersion.defined = 0;
    DRDataSorted = 0;
    DRResetCurrentRecords();
    DRInitialiseSections();
}

// Sections are closed before sorting, so none is still open while the lists are reordered and the
// records renumbered.
void DRCompleteSyntaxData(void)
{
    DRCloseAllSections();
    DRSortDescriptionRecords();
}

// The order matters: the alias records follow the order of the experiments, so they are rebuilt
// only once the experiments are sorted. DRDataSorted is set last, when all lists are in order.
void DRSortDescriptionRecords(void)
{
    for (int i = 0; i < DRNrOfExperiments; i++) {
        DRSortExperimentLists(DRExperiment[i]);
    }
    DRNumberAndSort(DRExperiment, DRNrOfExperiments, DRInstanceCompareFunction);
    DRRebuildAliasRecords();
    DRNumberAndSort(DRDataBus, DRNrOfDataBuses, DRInstanceCompareFunction);
    DRDataSorted = 1;
}

// Frees the records and puts the reader's state back, so that a new description can be read. Both
// the sorted flag and the version mark are cleared, as they describe records that no longer exist,
// and resetting the current records drops links into the freed tree.
void DRFreeDescriptionRecords(void)
{
    DRFreeList(&DRExperiment, &DRNrOfExperiments, DRFreeExperiment);
    DRFreeAliasRecords();
    DRFreeList(&DRDataBus, &DRNrOfDataBuses, DRFreePlainRecord<DRDataBus_t>);
    DRMDBVersion.defined = 0;
    DRDataSorted = 0;
    DRReleaseSections();
    DRResetKeywordStatuses();
    DRResetCurrentRecords();
}
