/*
 * Holds the module-level description records, finds them by index, label or alias, and runs the
 * reader from file to checked data. Nearly all label lookups pass through DRBinaryTreeSearch,
 * which picks its search method from DRDataSorted; parameters and actions fall back to the alias
 * records of their experiment when no label fits. The adders hand new records to DRAddRecord,
 * after which the lists must be completed again. A reading chooses the base directory, processes
 * the file, completes the records, drops references to excluded experiments and then checks what
 * is left. Messages gather in one shared error buffer, whose highest severity steers the later
 * steps and is the answer.
 */
#include "DescriptionReader.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CRDataHandler.h"
#include "ConfigReader.h"
#include "DRDataChecker.h"
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DREventChecker.h"
#include "DRFileReader.h"
#include "DRKeywordProcessing.h"
#include "DRLabelChecks.h"
#include "DRRecordMemory.h"
#include "DRVirtualChannelCommands.h"
#include "QUORStringUtils.h"

DRExperiment_t **DRExperiment = nullptr;
int DRNrOfExperiments = 0;
DRDataBus_t **DRDataBus = nullptr;
int DRNrOfDataBuses = 0;
DRAliasExp_t **DRAliasExp = nullptr;
int DRNrOfAliasExps = 0;
DRMDBVersion_t DRMDBVersion = {};
// Nonzero promises that each searched list is in QUORStrCmpLabels order, the alias lists by alias.
// Binary search on a list that breaks this order can miss records that are present.
int DRDataSorted = 0;

namespace {

// Every record that is found by label holds it as its first field.
const int DR_LABEL_OFFSET = 0;
// With these offsets the same search runs over the alias lists, comparing the alias text inside
// each record in place of the label.
const int DR_PARAMETER_ALIAS_OFFSET = offsetof(DRParameter_s, alias);
const int DR_ACTION_ALIAS_OFFSET = offsetof(DRAction_t, alias);

// The array holds pointers to records of a type unknown here, so the pointer at the position is
// copied out bytewise instead of being read through a cast to some other pointer type.
const char *DRLabelAt(const void *array, int position, int labelOffset)
{
    const char *record;
    memcpy(&record, static_cast<const char *>(array) + position * sizeof(void *),
           sizeof(record));
    return record + labelOffset;
}

// Works on lists in any order and answers the earliest match, the same choice among equal records
// that the binary search makes.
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
    // For an empty list high is -1, so the loop is not entered and middle is not used.
    int middle = high / 2;
    while (low <= high) {
        int order = QUORStrCmpLabels(DRLabelAt(array, middle, labelOffset), label);
        if (order < 0) {
            low = middle + 1;
            // Rounds up when moving right and down when moving left; both stay within low to high
            // while the range is not empty. With four records and the match at position 2, middle
            // goes 1, then (2+3+1)/2 = 3, then (2+2)/2 = 2.
            middle = (low + high + 1) / 2;
        } else if (order > 0) {
            high = middle - 1;
            middle = (low + high) / 2;
        } else {
            // The hit may lie anywhere in a run of equal labels. DRFindParameterFor scans forward
            // from the answer, so without this walk back it would pass over equal records before
            // the hit. Note that QUORCompareLabels answers nonzero for equal labels, while
            // QUORStrCmpLabels answers 0.
            while (middle > 0 &&
                   QUORCompareLabels(DRLabelAt(array, middle - 1, labelOffset), label)) {
                middle--;
            }
            return middle;
        }
    }
    return -1;
}

// A null or empty list and a null label all answer null through the checks in DRBinaryTreeSearch,
// so callers pass them on unchecked.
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

// The alias record begins with the label of its experiment, which is why the plain label search
// fits it.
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
    // Without an action a bound parameter cannot match, so a lookup that passes null finds unbound
    // parameters only.
    if (action == nullptr) {
        return 0;
    }
    // An action without an alias has an empty text there; the test keeps that empty text from
    // being compared with the binding.
    return QUORCompareLabels(parameter->action, action->label) ||
           (action->alias[0] != '\0' && QUORCompareLabels(parameter->action, action->alias));
}

// Walks the parameters from the first whose text at textOffset equals text. In a sorted
// list the equal ones follow each other; while reading, the whole rest is scanned in order.
DRParameter_s *DRFindParameterFor(DRParameter_s **list, int count, const char *text,
                                  int textOffset, const DRAction_t *action)
{
    int first = -1;
    // Sets first to the earliest equal record, so nothing that matches can stand before the start
    // of the scan below.
    if (DRBinaryTreeSearch(list, count, text, textOffset, &first) == nullptr) {
        return nullptr;
    }
    // Several parameters may share a text and differ in their action. For B bound to Y in the
    // sorted list A, B(X), B(Y), C, first is 1, position 1 fails on its action and position 2 is
    // the answer. The first fitting record wins, so an unbound B ahead of B(Y) would be returned
    // for Y as well.
    for (int i = first; i < count; i++) {
        const char *candidateText = reinterpret_cast<const char *>(list[i]) + textOffset;
        if (!QUORCompareLabels(candidateText, text)) {
            // In sorted order a different text ends the run of equal ones; in reading order
            // another equal one may still follow, as in B(X), A, B(Y).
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

// Answers the start of the record, not the compared text. The position is written through index on
// success alone, so after a null answer the caller's variable keeps its old value.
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
    // DRLabelAt points at the compared text inside the record; taking the offset off again gives
    // the record itself, also for alias searches.
    return const_cast<char *>(DRLabelAt(array, position, labelOffset) - labelOffset);
}

int DRGetNrOfExperiments(void)
{
    return DRNrOfExperiments;
}

// The position refers to the present order of the list, so an index kept from before a sort may
// name another record afterwards.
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

// Accepts null so that the form taking a label can hand over a failed lookup directly; the other
// counters work the same way.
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
    // An unknown experiment and an unknown module both end here as a null module and give 0, so
    // the caller cannot tell them apart.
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
    // Three searches in a row: the experiment, its module, then the state within that module.
    // State labels therefore need to be distinct within one module only.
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

// Tries labels first and aliases second, so a label takes precedence over an equal alias. A label
// that exists but is bound to a different action counts as not found and also leads on to the
// aliases.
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
    // Uses the label of the record found. While no alias record exists for the experiment, aliases
    // cannot be resolved and the answer is null.
    DRAliasExp_t *alias = DRGetAliasRecord(record->label);
    if (alias == nullptr) {
        return nullptr;
    }
    // This list is ordered by alias, so the offset must be that of the alias; searching it by
    // label would break the binary search.
    return DRFindParameterFor(alias->parameter, alias->nrOfParameters, parameter,
                              DR_PARAMETER_ALIAS_OFFSET, action);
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
    // Action labels are looked up without any binding, so a plain search is enough; the alias list
    // is consulted when no label fits.
    DRAction_t *found = DRFindByLabel(record->action, record->nrOfActions, action);
    if (found != nullptr) {
        return found;
    }
    DRAliasExp_t *alias = DRGetAliasRecord(record->label);
    if (alias == nullptr) {
        return nullptr;
    }
    return static_cast<DRAction_t *>(
        DRBinaryTreeSearch(alias->action, alias->nrOfActions, action, DR_ACTION_ALIAS_OFFSET, nullptr));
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

// A failed lookup leaves the cache null and is repeated on the next call, so a parameter added
// later can still be found. A cached answer depends on the experiment and action of the first
// success, so one call record must not be shared between different ones.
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

// Caches by the same scheme as DRGetParameterAC; the name in the call may be the label or the
// alias of the action.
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

// Passes no action, so parameters bound to one are not found here. A record whose stateParameter
// holds a value other than 1 is answered as null.
DRParameter_s *DRGetStateParameterL(const char *experiment, const char *parameter)
{
    DRParameter_s *found = DRGetParameterL(experiment, parameter, nullptr);
    return found != nullptr && found->stateParameter == 1 ? found : nullptr;
}

// The answer is a position in the list and not a pointer, with -1 for an unknown experiment or
// definition. It scans in order and so does not depend on sorting. Rejected definitions keep their
// place and label, so positions stay the same and a rejected one is still found, with type 0.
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

// The answer points at module-level storage and is not null even when no version has been read.
DRMDBVersion_t *DRGetMDBVersion(void)
{
    return &DRMDBVersion;
}

// An experiment has no owner, hence the null. In each adder the record kind, the owner's type and
// the cast belong together: DRAddRecord answers an untyped pointer, so the compiler does not
// notice a mismatch.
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

// The owner of a module state is its module, not the experiment.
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

// Runs the same completion that a reading runs after its file, so records added in memory end up
// in the state the lookups expect.
void DRResortRecords(void)
{
    DRCompleteSyntaxData();
}

// ---------------------------------------------------------------------------------------------
// Reader lifecycle
// ---------------------------------------------------------------------------------------------

namespace {

// Texts refused by a setter are shown cut to these lengths followed by "...".
const int DR_TOO_LONG_NAME_KEPT = 636;
// Both lengths leave four characters below the limit of their setter for the three dots and the
// terminator: 636 + 4 = 640 for names and 476 + 4 = 480 for directories.
const int DR_TOO_LONG_DIRECTORY_KEPT = 476;

// The mission identifier followed by these gives the default file name and the name of the
// environment variable of the description folder.
const char DR_DEFAULT_NAME_SUFFIX[] = ".edf";
// For a mission identifier Abc the variable is ABC_EDF_DATA and the default file abc.edf.
const char DR_DATA_VARIABLE_SUFFIX[] = "_EDF_DATA";

// The set name and directory are kept apart from their flags and from the answer buffer, so asking
// for the default name does not overwrite a name that was set.
char DRFileName[QUOR_MAX_FILENAME_LENGTH] = "";
int DRFileNameSet = 0;
char DRSetBaseDirectoryText[QUOR_MAX_DIRECTORY_LENGTH] = "";
int DRBaseDirectorySet = 0;
char DRFileNameAnswer[QUOR_MAX_FILENAME_LENGTH] = "";

// Publishes a refused setter argument at once, without trace, and empties the buffer.
void DRRefuseSetterText(const char *format, const char *text, int kept)
{
    char shown[QUOR_MAX_FILENAME_LENGTH];
    snprintf(shown, sizeof(shown), "%.*s...", kept, text);
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, format, shown);
    // Publishing comes before the reset, which would otherwise discard the message unseen. The
    // reset also removes anything else the buffer held at that moment.
    DRPublishErrorBuffer(QUOR_ERROR, QUOR_TRACE_NONE);
    DRResetErrorBuffer();
}

// The mission identifier in the given letter case followed by suffix.
void DRFormatMissionText(char *buffer, size_t bufferSize, const char *suffix, int upperCase)
{
    // The letter case is changed in a local copy, so the shared mission identifier stays as
    // configured.
    char mission[QUOR_MAX_LABEL_LENGTH];
    QUORStringCopy(mission, sizeof(mission), CRMissionID);
    QUORChangeCharacterCase(mission, upperCase);
    snprintf(buffer, bufferSize, "%s%s", mission, suffix);
}

// Chooses the base directory: the set one, the configuration's description data path, the
// mission's environment variable, else "."; answers 0 after publishing a too long variable.
int DRChooseBaseDirectory(void)
{
    // A directory given through the setter wins over the configuration and the environment,
    // whatever they contain.
    if (DRBaseDirectorySet) {
        DRSetBaseDirectory(DRSetBaseDirectoryText);
        return 1;
    }
    const CRDataPathEntry_t *path = &CRDataPath[CR_DATA_PATH_EDF];
    if (path->defined) {
        DRSetBaseDirectory(path->directory);
        return 1;
    }
    // sizeof counts the terminator of the suffix, so the longest mission label and the suffix fit
    // together without being cut.
    char variable[QUOR_MAX_LABEL_LENGTH + sizeof(DR_DATA_VARIABLE_SUFFIX)];
    DRFormatMissionText(variable, sizeof(variable), DR_DATA_VARIABLE_SUFFIX, 1);
    const char *value = getenv(variable);
    // A value that is too long stops the reading instead of being shortened, since a shortened
    // path would name a different directory.
    if (value != nullptr && strlen(value) >= QUOR_MAX_DIRECTORY_LENGTH) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Too long environment variable %s",
                            variable);
        DRPublishErrorBuffer(QUOR_ERROR, QUOR_TRACE_NONE);
        // Unlike a refused setter text, this message stays in the buffer, because the caller reads
        // its answer from the buffer's severity.
        return 0;
    }
    DRSetBaseDirectory(value != nullptr ? value : ".");
    return 1;
}

// A null label means that nothing is named and counts as not excluded, so optional references can
// be passed unchecked.
int DRIsExcluded(const char *experiment)
{
    return experiment != nullptr && !CRCheckIfIncluded(experiment);
}

// A label that may name an experiment or something else (a data store): it names an
// excluded experiment when that experiment was described, or when an exclude selection lists
// it (an excluded experiment is not read, so it is never described).
int DRNamesExcludedExperiment(const char *label)
{
    return DRIsExcluded(label) &&
           (DRGetExperimentL(label) != nullptr || CRInclExclExps == CR_EXCLUDE_EXPERIMENTS);
}

// The fields of a data flow of an experiment, module or action.
typedef struct DRDataflowRef_t {
    // The members point into the owning record, so dropping a flow through them changes the
    // experiment, module or action itself.
    int *type;
    char **target;
    char **store;
    int *hasDataBus;
    char **dataBus;
} DRDataflowRef_t;

void DRDropDataflow(const DRDataflowRef_t *flow)
{
    DRFreeText(flow->target);
    // The type decides whether a store is released, so it has to be read before it is set to 0
    // below.
    if (*flow->type == DR_FLOW_TO_DS || *flow->type == DR_FLOW_FROM_DS) {
        DRFreeText(flow->store);
    }
    *flow->type = 0;
    DRFreeText(flow->dataBus);
    *flow->hasDataBus = 0;
}

// Drops the data flow when its target is excluded (for the flow types in targetTypes), or
// when the data store of a store flow names an excluded experiment.
void DRDropExcludedDataflow(const DRDataflowRef_t *flow, const int *targetTypes, int nrOfTypes)
{
    for (int i = 0; i < nrOfTypes; i++) {
        if (*flow->type == targetTypes[i] && DRIsExcluded(*flow->target)) {
            DRDropDataflow(flow);
            break;
        }
    }
    // When the loop above has dropped the flow its type is 0, so this test fails and the released
    // store text is not looked at again.
    if ((*flow->type == DR_FLOW_TO_DS || *flow->type == DR_FLOW_FROM_DS) &&
        DRNamesExcludedExperiment(*flow->store)) {
        DRDropDataflow(flow);
    }
}

// Data flows of experiments and modules: TO, FROM, TO_DS, FROM_DS and FROM_FTS; of actions:
// TO, FROM, TO_DS, FROM_DS, COMPRESS_DS and RESET_DS.
const int DR_OWNER_TARGET_TYPES[] = {1, 2, 3, 4, 5};
// A type in neither table, such as the 6 that marks a mass memory, has no target to test, and its
// flow stays.
const int DR_ACTION_TARGET_TYPES[] = {1, 2, 3, 4, 9, 10};

// Experiments, modules and actions are unrelated types that share these field names; the template
// collects the addresses so that one routine serves all three.
template <typename Owner>
void DRDropExcludedOwnerDataflow(Owner *owner, const int *targetTypes, int nrOfTypes)
{
    DRDataflowRef_t flow = {&owner->dataflowType, &owner->dataflowTarget, &owner->dataflowStore,
                            &owner->hasDataBus, &owner->dataBus};
    DRDropExcludedDataflow(&flow, targetTypes, nrOfTypes);
}

// Frees and removes the records that drop selects; the list closes up in order and an
// emptied list is released.
template <typename Record>
void DRRemoveRecords(Record ***list, int *count, int (*drop)(const Record *),
                     void (*freeRecord)(Record *))
{
    // kept is at most i, so a record is moved down only onto a place already dealt with. From A,
    // B, C with B dropped, B is freed, C moves from position 2 to 1 and the count becomes 2.
    // Because the order is kept, a sorted list can still be searched by halves.
    int kept = 0;
    for (int i = 0; i < *count; i++) {
        if (drop((*list)[i])) {
            freeRecord((*list)[i]);
        } else {
            (*list)[kept++] = (*list)[i];
        }
    }
    *count = kept;
    // A list that had no records on entry takes this path too.
    if (kept == 0) {
        DRFreeMemory(*list);
        *list = nullptr;
    }
}

const int DR_STORE_OWN = 0;
const int DR_STORE_OTHER_EXPERIMENT = 1;

// An own store is judged by its label, which may be the name of an experiment, and a store of
// another experiment by that experiment. Stores with owner 2 or 3, shared and housekeeping, are
// kept.
int DRIsExcludedStore(const DRDataStore_t *store)
{
    return (store->owner == DR_STORE_OWN && DRNamesExcludedExperiment(store->label)) ||
           (store->owner == DR_STORE_OTHER_EXPERIMENT && DRIsExcluded(store->ownerExperiment));
}

// The flag is tested first, so a constraint without a condition experiment is kept.
int DRIsExcludedConstraint(const DRConstraint_t *constraint)
{
    return constraint->hasConditionExperiment && DRIsExcluded(constraint->conditionExperiment);
}

int DRTypeIn(int type, const int *types, int nrOfTypes)
{
    for (int i = 0; i < nrOfTypes; i++) {
        if (types[i] == type) {
            return 1;
        }
    }
    return 0;
}

// Flow definitions that name an excluded experiment, or a data store of one, are rejected
// but stay in the list.
void DRRejectExcludedFlowDefinition(DRFlowDefinition_t *definition)
{
    static const int withExperiment[] = {3, 5, 7, 9};
    static const int withDataStore[] = {2, 3, 6, 7};
    // Types 3 and 7 are in both tables: they name an experiment and a data store, and either one
    // being excluded is enough to reject the definition.
    int rejected = (DRTypeIn(definition->type, withExperiment, 4) &&
                    DRIsExcluded(definition->experiment)) ||
                   (DRTypeIn(definition->type, withDataStore, 4) &&
                    DRNamesExcludedExperiment(definition->dataStore));
    if (!rejected) {
        return;
    }
    DRFreeText(&definition->experiment);
    DRFreeText(&definition->dataStore);
    DRFreeText(&definition->identifier);
    definition->hasIdentifier = 0;
    // Type 0 marks the definition as rejected and is in neither table, so a second pass would
    // leave it alone.
    definition->type = 0;
}

// Needs the completed records, since whether a data store label names an experiment is decided by
// a label lookup. The counts 5 and 6 repeat the lengths of the type tables and must change
// together with them.
void DRDropExcludedReferences(DRExperiment_t *experiment)
{
    DRDropExcludedOwnerDataflow(experiment, DR_OWNER_TARGET_TYPES, 5);
    // A data store holds no owned blocks, so the plain free is enough; constraints own texts and
    // lists and need their own routine below.
    DRRemoveRecords(&experiment->dataStore, &experiment->nrOfDataStores, DRIsExcludedStore,
                    DRFreePlainRecord<DRDataStore_t>);
    for (int i = 0; i < experiment->nrOfFlowDefinitions; i++) {
        DRRejectExcludedFlowDefinition(experiment->flowDefinition[i]);
    }
    for (int i = 0; i < experiment->nrOfModules; i++) {
        DRDropExcludedOwnerDataflow(experiment->module[i], DR_OWNER_TARGET_TYPES, 5);
    }
    for (int i = 0; i < experiment->nrOfActions; i++) {
        DRDropExcludedOwnerDataflow(experiment->action[i], DR_ACTION_TARGET_TYPES, 6);
    }
    DRRemoveRecords(&experiment->constraint, &experiment->nrOfConstraints,
                    DRIsExcludedConstraint, DRFreeConstraint);
}

// Publishes the buffer from Info upwards when it holds anything of that severity, and
// answers the highest severity: the end of a reading or checking pass.
QUORErrorSeverity_t DRPublishFromInfo(void)
{
    if (DRGetErrorSeverity() >= QUOR_INFO) {
        DRPublishErrorBuffer(QUOR_INFO, QUOR_TRACE_HIERARCHY);
    }
    // The buffer is not emptied here, so its severity can still be asked for afterwards; the next
    // reading or check clears it when it starts.
    return DRGetErrorSeverity();
}

}  // namespace

// The name must not be null, as its length is taken at once. It is only stored here and is used by
// the next DescriptionReaderInitialise.
void DescriptionReaderSetFileName(const char *name)
{
    if (strlen(name) >= QUOR_MAX_FILENAME_LENGTH) {
        DRRefuseSetterText("Too long description filename %s", name, DR_TOO_LONG_NAME_KEPT);
        return;
    }
    QUORStringCopy(DRFileName, sizeof(DRFileName), name);
    DRFileNameSet = 1;
}

// Stores the directory without applying it: DRChooseBaseDirectory does that at the next reading,
// and until then DescriptionReaderGetBaseDir does not reflect it.
void DescriptionReaderSetBaseDir(const char *directory)
{
    if (strlen(directory) >= QUOR_MAX_DIRECTORY_LENGTH) {
        DRRefuseSetterText("Too long base directory pathname %s", directory,
                           DR_TOO_LONG_DIRECTORY_KEPT);
        return;
    }
    QUORStringCopy(DRSetBaseDirectoryText, sizeof(DRSetBaseDirectoryText), directory);
    DRBaseDirectorySet = 1;
}

// Both branches write into the same buffer, so a caller that needs the default and the set name
// together has to copy the first answer.
const char *DescriptionReaderGetFileName(int useDefault)
{
    if (!DRFileNameSet || useDefault) {
        DRFormatMissionText(DRFileNameAnswer, sizeof(DRFileNameAnswer), DR_DEFAULT_NAME_SUFFIX, 0);
    } else {
        QUORStringCopy(DRFileNameAnswer, sizeof(DRFileNameAnswer), DRFileName);
    }
    return DRFileNameAnswer;
}

const char *DescriptionReaderGetBaseDir(void)
{
    return DRGetBaseDirectory();
}

QUORErrorSeverity_t DescriptionReaderInitialise(void)
{
    // Cleared first so that the severity tested below and answered at the end belongs to this
    // reading alone.
    DRResetErrorBuffer();
    DRInitialiseSyntaxData();
    DRResetLoadedFiles();
    // The failure has been published already, so the function answers directly without publishing
    // the buffer a second time.
    if (!DRChooseBaseDirectory()) {
        return DRGetErrorSeverity();
    }
    DRFileReaderProcessFile(DescriptionReaderGetFileName(0));
    // Must come before the exclusion pass, which looks up labels and shortens lists, and before
    // the checks, which then see only the references that remain.
    DRCompleteSyntaxData();
    for (int i = 0; i < DRNrOfExperiments; i++) {
        DRDropExcludedReferences(DRExperiment[i]);
    }
    // Skipped once an Error has been reported, so that the check does not run on a description
    // that failed to read properly.
    if (DRGetErrorSeverity() < QUOR_ERROR) {
        DRCheckParamValueAliases();
    }
    // The severity is asked for again because the alias check may have raised it. DRDoDataCheck
    // can switch this check off separately.
    if (DRGetErrorSeverity() <= QUOR_WARNING && DRDoDataCheck) {
        DRCheckDataConsistency();
    }
    return DRPublishFromInfo();
}

QUORErrorSeverity_t DescriptionReaderCheckEvents(void)
{
    // Drops the messages of the preceding reading, so the answer covers the event check alone.
    DRResetErrorBuffer();
    DRCheckEvents();
    return DRPublishFromInfo();
}

// Pointers obtained from the lookups, including those cached in calls, are invalid from here on.
// The set file name and base directory are left in place, so a later initialise reads the same
// description again.
void DescriptionReaderCleanup(void)
{
    DRFreeDescriptionRecords();
    DRFreeVirtualChannelCommands();
    DRListContainsTwoLabels = 0;
    DRResetErrorBuffer();
    DRResetLoadedFiles();
}
