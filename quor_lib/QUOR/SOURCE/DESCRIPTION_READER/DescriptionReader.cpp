#include "DescriptionReader.h"

#include <cstddef>
#include <cstring>

#include "DRDataHandler.h"
#include "QUORStringUtils.h"

DRExperiment_t **DRExperiment = nullptr;
int DRNrOfExperiments = 0;
DRDataBus_t **DRDataBus = nullptr;
int DRNrOfDataBuses = 0;
DRAliasExp_t **DRAliasExp = nullptr;
int DRNrOfAliasExps = 0;
DRMDBVersion_t DRMDBVersion = {};
int DRDataSorted = 0;

namespace {

// Every record that is found by label holds it as its first field.
const int DR_LABEL_OFFSET = 0;
const int DR_ALIAS_OFFSET = offsetof(DRParameter_s, alias);

const char *DRLabelAt(const void *array, int position, int labelOffset)
{
    const char *record;
    memcpy(&record, static_cast<const char *>(array) + position * sizeof(void *),
           sizeof(record));
    return record + labelOffset;
}

int DRSearchInOrder(const void *array, int count, const char *label, int labelOffset)
{
    for (int i = 0; i < count; i++) {
        if (QUORStrCmpLabels(DRLabelAt(array, i, labelOffset), label) == 0) {
            return i;
        }
    }
    return -1;
}

// Binary search over a sorted list; answers the first of several equal records.
int DRSearchSorted(const void *array, int count, const char *label, int labelOffset)
{
    int low = 0;
    int high = count - 1;
    int middle = high / 2;
    while (low <= high) {
        int order = QUORStrCmpLabels(DRLabelAt(array, middle, labelOffset), label);
        if (order < 0) {
            low = middle + 1;
            middle = (low + high + 1) / 2;
        } else if (order > 0) {
            high = middle - 1;
            middle = (low + high) / 2;
        } else {
            while (middle > 0 &&
                   QUORCompareLabels(DRLabelAt(array, middle - 1, labelOffset), label)) {
                middle--;
            }
            return middle;
        }
    }
    return -1;
}

template <typename Record>
Record *DRFindByLabel(Record **list, int count, const char *label)
{
    return static_cast<Record *>(DRBinaryTreeSearch(list, count, label, DR_LABEL_OFFSET, nullptr));
}

template <typename Record>
Record *DRElementAt(Record **list, int count, int index)
{
    return index >= 0 && index < count ? list[index] : nullptr;
}

DRAliasExp_t *DRGetAliasRecord(const char *experiment)
{
    return DRFindByLabel(DRAliasExp, DRNrOfAliasExps, experiment);
}

// A parameter without binding matches every action; a bound one only the action named by
// its binding, through the action's label or alias.
int DRParameterMatchesAction(const DRParameter_s *parameter, const DRAction_t *action)
{
    if (!parameter->hasAction) {
        return 1;
    }
    if (action == nullptr) {
        return 0;
    }
    return QUORCompareLabels(parameter->action, action->label) ||
           (action->alias[0] != '\0' && QUORCompareLabels(parameter->action, action->alias));
}

// Walks the parameters from the first whose text at textOffset equals text. In a sorted
// list the equal ones follow each other; while reading, the whole rest is scanned in order.
DRParameter_s *DRFindParameterFor(DRParameter_s **list, int count, const char *text,
                                  int textOffset, const DRAction_t *action)
{
    int first = -1;
    if (DRBinaryTreeSearch(list, count, text, textOffset, &first) == nullptr) {
        return nullptr;
    }
    for (int i = first; i < count; i++) {
        const char *candidateText = reinterpret_cast<const char *>(list[i]) + textOffset;
        if (!QUORCompareLabels(candidateText, text)) {
            if (DRDataSorted) {
                break;
            }
            continue;
        }
        if (DRParameterMatchesAction(list[i], action)) {
            return list[i];
        }
    }
    return nullptr;
}

}  // namespace

void *DRBinaryTreeSearch(void *array, int count, const char *label, int labelOffset, int *index)
{
    if (array == nullptr || count <= 0 || label == nullptr) {
        return nullptr;
    }
    int position = DRDataSorted ? DRSearchSorted(array, count, label, labelOffset)
                                : DRSearchInOrder(array, count, label, labelOffset);
    if (position < 0) {
        return nullptr;
    }
    if (index != nullptr) {
        *index = position;
    }
    return const_cast<char *>(DRLabelAt(array, position, labelOffset) - labelOffset);
}

int DRGetNrOfExperiments(void)
{
    return DRNrOfExperiments;
}

DRExperiment_t *DRGetExperiment(int index)
{
    return DRElementAt(DRExperiment, DRNrOfExperiments, index);
}

DRExperiment_t *DRGetExperimentL(const char *experiment)
{
    return DRFindByLabel(DRExperiment, DRNrOfExperiments, experiment);
}

int DRGetNrOfDataBuses(void)
{
    return DRNrOfDataBuses;
}

DRDataBus_t *DRGetDataBus(int index)
{
    return DRElementAt(DRDataBus, DRNrOfDataBuses, index);
}

DRDataBus_t *DRGetDataBusL(const char *bus)
{
    return DRFindByLabel(DRDataBus, DRNrOfDataBuses, bus);
}

int DRGetNrOfFOVs(DRExperiment_t *experiment)
{
    return experiment != nullptr ? experiment->nrOfFOVs : 0;
}

int DRGetNrOfFOVsL(const char *experiment)
{
    return DRGetNrOfFOVs(DRGetExperimentL(experiment));
}

DRFOV_t *DRGetFOV(DRExperiment_t *experiment, int index)
{
    return experiment != nullptr ? DRElementAt(experiment->fov, experiment->nrOfFOVs, index)
                                 : nullptr;
}

DRFOV_t *DRGetFOVL(const char *experiment, const char *fov)
{
    DRExperiment_t *record = DRGetExperimentL(experiment);
    return record != nullptr ? DRFindByLabel(record->fov, record->nrOfFOVs, fov) : nullptr;
}

int DRGetNrOfAreas(DRExperiment_t *experiment)
{
    return experiment != nullptr ? experiment->nrOfAreas : 0;
}

int DRGetNrOfAreasL(const char *experiment)
{
    return DRGetNrOfAreas(DRGetExperimentL(experiment));
}

DRArea_t *DRGetArea(DRExperiment_t *experiment, int index)
{
    return experiment != nullptr ? DRElementAt(experiment->area, experiment->nrOfAreas, index)
                                 : nullptr;
}

DRArea_t *DRGetAreaL(const char *experiment, const char *area)
{
    DRExperiment_t *record = DRGetExperimentL(experiment);
    return record != nullptr ? DRFindByLabel(record->area, record->nrOfAreas, area) : nullptr;
}

int DRGetNrOfModules(DRExperiment_t *experiment)
{
    return experiment != nullptr ? experiment->nrOfModules : 0;
}

int DRGetNrOfModulesL(const char *experiment)
{
    return DRGetNrOfModules(DRGetExperimentL(experiment));
}

DRModule_t *DRGetModule(DRExperiment_t *experiment, int index)
{
    return experiment != nullptr
               ? DRElementAt(experiment->module, experiment->nrOfModules, index)
               : nullptr;
}

DRModule_t *DRGetModuleL(const char *experiment, const char *module)
{
    DRExperiment_t *record = DRGetExperimentL(experiment);
    return record != nullptr ? DRFindByLabel(record->module, record->nrOfModules, module)
                             : nullptr;
}

int DRGetNrOfModuleStates(DRModule_t *module)
{
    return module != nullptr ? module->nrOfModuleStates : 0;
}

int DRGetNrOfModuleStatesL(const char *experiment, const char *module)
{
    return DRGetNrOfModuleStates(DRGetModuleL(experiment, module));
}

DRModuleState_t *DRGetModuleState(DRModule_t *module, int index)
{
    return module != nullptr
               ? DRElementAt(module->moduleState, module->nrOfModuleStates, index)
               : nullptr;
}

DRModuleState_t *DRGetModuleStateL(const char *experiment, const char *module,
                                   const char *moduleState)
{
    DRModule_t *record = DRGetModuleL(experiment, module);
    return record != nullptr
               ? DRFindByLabel(record->moduleState, record->nrOfModuleStates, moduleState)
               : nullptr;
}

int DRGetNrOfModes(DRExperiment_t *experiment)
{
    return experiment != nullptr ? experiment->nrOfModes : 0;
}

int DRGetNrOfModesL(const char *experiment)
{
    return DRGetNrOfModes(DRGetExperimentL(experiment));
}

DRMode_t *DRGetMode(DRExperiment_t *experiment, int index)
{
    return experiment != nullptr ? DRElementAt(experiment->mode, experiment->nrOfModes, index)
                                 : nullptr;
}

DRMode_t *DRGetModeL(const char *experiment, const char *mode)
{
    DRExperiment_t *record = DRGetExperimentL(experiment);
    return record != nullptr ? DRFindByLabel(record->mode, record->nrOfModes, mode) : nullptr;
}

int DRGetNrOfParameters(DRExperiment_t *experiment)
{
    return experiment != nullptr ? experiment->nrOfParameters : 0;
}

int DRGetNrOfParametersL(const char *experiment)
{
    return DRGetNrOfParameters(DRGetExperimentL(experiment));
}

DRParameter_s *DRGetParameter(DRExperiment_t *experiment, int index)
{
    return experiment != nullptr
               ? DRElementAt(experiment->parameter, experiment->nrOfParameters, index)
               : nullptr;
}

DRParameter_s *DRGetParameterL(const char *experiment, const char *parameter,
                               DRAction_t *action)
{
    DRExperiment_t *record = DRGetExperimentL(experiment);
    if (record == nullptr || parameter == nullptr) {
        return nullptr;
    }
    DRParameter_s *found = DRFindParameterFor(record->parameter, record->nrOfParameters,
                                              parameter, DR_LABEL_OFFSET, action);
    if (found != nullptr) {
        return found;
    }
    DRAliasExp_t *alias = DRGetAliasRecord(record->label);
    if (alias == nullptr) {
        return nullptr;
    }
    return DRFindParameterFor(alias->parameter, alias->nrOfParameters, parameter,
                              DR_ALIAS_OFFSET, action);
}

int DRGetNrOfActions(DRExperiment_t *experiment)
{
    return experiment != nullptr ? experiment->nrOfActions : 0;
}

int DRGetNrOfActionsL(const char *experiment)
{
    return DRGetNrOfActions(DRGetExperimentL(experiment));
}

DRAction_t *DRGetAction(DRExperiment_t *experiment, int index)
{
    return experiment != nullptr
               ? DRElementAt(experiment->action, experiment->nrOfActions, index)
               : nullptr;
}

DRAction_t *DRGetActionL(const char *experiment, const char *action)
{
    DRExperiment_t *record = DRGetExperimentL(experiment);
    if (record == nullptr) {
        return nullptr;
    }
    DRAction_t *found = DRFindByLabel(record->action, record->nrOfActions, action);
    if (found != nullptr) {
        return found;
    }
    DRAliasExp_t *alias = DRGetAliasRecord(record->label);
    if (alias == nullptr) {
        return nullptr;
    }
    return static_cast<DRAction_t *>(
        DRBinaryTreeSearch(alias->action, alias->nrOfActions, action, DR_ALIAS_OFFSET, nullptr));
}

int DRGetNrOfConstraints(DRExperiment_t *experiment)
{
    return experiment != nullptr ? experiment->nrOfConstraints : 0;
}

int DRGetNrOfConstraintsL(const char *experiment)
{
    return DRGetNrOfConstraints(DRGetExperimentL(experiment));
}

DRConstraint_t *DRGetConstraint(DRExperiment_t *experiment, int index)
{
    return experiment != nullptr
               ? DRElementAt(experiment->constraint, experiment->nrOfConstraints, index)
               : nullptr;
}

DRConstraint_t *DRGetConstraintL(const char *experiment, const char *constraint)
{
    DRExperiment_t *record = DRGetExperimentL(experiment);
    return record != nullptr
               ? DRFindByLabel(record->constraint, record->nrOfConstraints, constraint)
               : nullptr;
}

DRParameter_s *DRGetParameterAC(const char *experiment, DRParameterCall_t *call,
                                DRAction_t *action)
{
    if (call == nullptr) {
        return nullptr;
    }
    if (call->cachedParameter == nullptr) {
        call->cachedParameter = DRGetParameterL(experiment, call->name, action);
    }
    return call->cachedParameter;
}

DRAction_t *DRGetActionAC(const char *experiment, DRActionCall_t *call)
{
    if (call == nullptr) {
        return nullptr;
    }
    if (call->cachedAction == nullptr) {
        call->cachedAction = DRGetActionL(experiment, call->action);
    }
    return call->cachedAction;
}

DRParameter_s *DRGetStateParameterL(const char *experiment, const char *parameter)
{
    DRParameter_s *found = DRGetParameterL(experiment, parameter, nullptr);
    return found != nullptr && found->stateParameter == 1 ? found : nullptr;
}

int DRGetDataFlowDefIndex(const char *experiment, const char *flowDefinition)
{
    DRExperiment_t *record = DRGetExperimentL(experiment);
    if (record == nullptr || flowDefinition == nullptr) {
        return -1;
    }
    for (int i = 0; i < record->nrOfFlowDefinitions; i++) {
        if (QUORCompareLabels(record->flowDefinition[i]->label, flowDefinition)) {
            return i;
        }
    }
    return -1;
}

const char *DRGetEnumerationLabel(int enumeration, int value)
{
    return DRGetEnumLabelPriv(enumeration, value);
}

DRMDBVersion_t *DRGetMDBVersion(void)
{
    return &DRMDBVersion;
}

DRExperiment_t *DRAddExperiment(const char *label)
{
    return static_cast<DRExperiment_t *>(DRAddRecord(DR_RECORD_EXPERIMENT, nullptr, label));
}

DRFOV_t *DRAddFOV(DRExperiment_t *experiment, const char *label)
{
    return static_cast<DRFOV_t *>(DRAddRecord(DR_RECORD_FOV, experiment, label));
}

DRArea_t *DRAddArea(DRExperiment_t *experiment, const char *label)
{
    return static_cast<DRArea_t *>(DRAddRecord(DR_RECORD_AREA, experiment, label));
}

DRModule_t *DRAddModule(DRExperiment_t *experiment, const char *label)
{
    return static_cast<DRModule_t *>(DRAddRecord(DR_RECORD_MODULE, experiment, label));
}

DRModuleState_t *DRAddModuleState(DRModule_t *module, const char *label)
{
    return static_cast<DRModuleState_t *>(DRAddRecord(DR_RECORD_MODULE_STATE, module, label));
}

DRMode_t *DRAddMode(DRExperiment_t *experiment, const char *label)
{
    return static_cast<DRMode_t *>(DRAddRecord(DR_RECORD_MODE, experiment, label));
}

DRParameter_s *DRAddParameter(DRExperiment_t *experiment, const char *label)
{
    return static_cast<DRParameter_s *>(DRAddRecord(DR_RECORD_PARAMETER, experiment, label));
}

DRAction_t *DRAddAction(DRExperiment_t *experiment, const char *label)
{
    return static_cast<DRAction_t *>(DRAddRecord(DR_RECORD_ACTION, experiment, label));
}

DRConstraint_t *DRAddConstraint(DRExperiment_t *experiment, const char *label)
{
    return static_cast<DRConstraint_t *>(DRAddRecord(DR_RECORD_CONSTRAINT, experiment, label));
}

void DRInitialiseRecords(void)
{
    DRInitialiseSyntaxData();
}

void DRResortRecords(void)
{
    DRCompleteSyntaxData();
}
