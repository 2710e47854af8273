// Keywords of the top level and of the experiment: the mission database version, data buses,
// experiments with their memory, dataflow, packet identifiers, label lists and factors, and
// the links back into sections defined before.
#include <cstddef>

#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRKeywordProcessing.h"
#include "DRRecordMemory.h"
#include "QUORGlobal.h"
#include "QUORStringUtils.h"

namespace {

// Serves the first version as well as a later one that replaces it, so each field is rewritten:
// without a second item the description is emptied instead of being left over from the version
// before.
void DRTakeMDBVersion(int nrOfItems, DRLineItem_t **items)
{
    DRMDBVersion.defined = 1;
    QUORStringCopy(DRMDBVersion.version, sizeof(DRMDBVersion.version), items[0]->text);
    DRMDBVersion.hasDescription = nrOfItems > 1;
    QUORStringCopy(DRMDBVersion.description, sizeof(DRMDBVersion.description),
                   nrOfItems > 1 ? items[1]->text : "");
}

// 1 when the new version (DDMMYYYY) is later than the current one; reports versions that
// cannot be compared and answers 0 for them.
int DRIsLaterMDBVersion(const char *current, const char *candidate)
{
    int32_t currentDay = 0, currentMonth = 0, currentYear = 0;
    int32_t newDay = 0, newMonth = 0, newYear = 0;
    int currentValid = QUORGetMDBVersion(current, &currentDay, &currentMonth, &currentYear);
    int newValid = QUORGetMDBVersion(candidate, &newDay, &newMonth, &newYear);
    // Both versions are examined before this test, so one call can report two bad formats. The
    // answer 0 makes the caller keep the current version.
    if (!currentValid || !newValid) {
        DRReportError(QUOR_WARNING, QUOR_TRACE_HIERARCHY, "MDB versions could not be compared");
        if (!currentValid) {
            DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Invalid current version name format %s", current);
        }
        if (!newValid) {
            DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Invalid new version name format %s", candidate);
        }
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Expected version name format DDMMYYYY");
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Current MDB version %s will be maintained", current);
        return 0;
    }
    // Year, month and day are compared in that order, because the text starts with the day and
    // cannot be compared as a whole. From 31012011 to 01022011 the years are equal and month 2
    // exceeds month 1, so the new version is later although its day is smaller. Equal dates answer
    // 0.
    if (newYear != currentYear) {
        return newYear > currentYear;
    }
    if (newMonth != currentMonth) {
        return newMonth > currentMonth;
    }
    return newDay > currentDay;
}

// The first version is taken without a test. After that, a version with the same label changes
// nothing, not even the description. A different one is refused with an Error unless
// VERSIONS_MAY_DIFFER is on, and then it replaces the current one only if it is later.
void DRProcessMDBVersion(int nrOfItems, DRLineItem_t **items)
{
    const char *candidate = items[0]->text;
    if (!DRMDBVersion.defined) {
        DRTakeMDBVersion(nrOfItems, items);
        return;
    }
    if (QUORCompareLabels(DRMDBVersion.version, candidate)) {
        return;
    }
    CRSettingValue_t mayDiffer = {};
    CRGetSetting(VERSIONS_MAY_DIFFER, &mayDiffer);
    if (!mayDiffer.boolValue) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Incompatible MDB version found");
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "New MDB version %s differs from current version %s",
                             candidate, DRMDBVersion.version);
        return;
    }
    if (DRIsLaterMDBVersion(DRMDBVersion.version, candidate)) {
        DRTakeMDBVersion(nrOfItems, items);
    }
}

const char *DRDescriptionItem(int nrOfItems, DRLineItem_t **items)
{
    return nrOfItems > 1 ? items[1]->text : "";
}

// The new bus becomes the current one, because the rate keywords that follow carry no bus label
// and write to DRCurrentDataBus.
void DROpenDataBus(int nrOfItems, DRLineItem_t **items)
{
    DRDataBus_t *bus = DRNewRecord<DRDataBus_t>();
    QUORStringCopy(bus->label, sizeof(bus->label), items[0]->text);
    QUORStringCopy(bus->description, sizeof(bus->description), DRDescriptionItem(nrOfItems, items));
    DRAppendToList(&DRDataBus, &DRNrOfDataBuses, bus);
    DRCurrentDataBus = bus;
}

void DROpenExperiment(int nrOfItems, DRLineItem_t **items)
{
    const char *label = items[0]->text;
    // The records of the previous experiment are no longer current.
    DRResetCurrentRecords();
    if (!CRCheckIfIncluded(label)) {
        // An excluded experiment gets no record; only its section is marked. The current records
        // were reset before this test, so those of the previous experiment are not current while
        // the excluded section is read.
        DRSection_t *section = DRGetCurrentSection();
        section->excluded = 1;
        section->counted = 0;
        return;
    }
    DRCurrentExperiment = DRCreateExperiment(label, DRDescriptionItem(nrOfItems, items));
    DRCurrentExcludeAction = CRGetExcludeAction(label);
}

void DRProcessFactor(const DRLineItem_t *item, double *factor)
{
    double value = 0.0;
    QUORCheckIfReal(item->text, &value);
    *factor = value;
    // The value is stored before this test, so a negative factor such as -0.5 is reported and also
    // stands in the record; 0.0 is accepted.
    if (value < 0.0) {
        DRReportItemError(item, "Invalid factor %s, values shall be at least 0.0", item->text);
    }
}

void DRProcessDataVolumeRate(DRExperiment_t *experiment, const DRLineItem_t *item)
{
    experiment->dataVolumeDataRate = DRKeywordValue(DR_KW_DATA_VOLUME_DATA_RATE, 0, item);
    if (experiment->dataVolumeDataRate < 0.0) {
        DRReportItemError(item, "Invalid data volume data rate %s", item->text);
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Data rate must be a non-negative value");
    }
}

// Needs at least two items, the volume and one event. The third item is the second event; without
// it the first event is used for both. Items 100 E1 store E1 twice, while 100 E1 E2 store E1 and
// E2. The later event check can thus look up both fields without knowing how many were given.
void DRProcessHKDataVolume(DRExperiment_t *experiment, int nrOfItems, DRLineItem_t **items)
{
    experiment->hkDataVolume = DRKeywordValue(DR_KW_HK_DATA_VOLUME, 0, items[0]);
    QUORStringCopy(experiment->hkDataVolumeId, sizeof(experiment->hkDataVolumeId), items[1]->text);
    QUORStringCopy(experiment->hkDataVolumeId2, sizeof(experiment->hkDataVolumeId2),
                   items[nrOfItems > 2 ? 2 : 1]->text);
}

// The label lists of the experiment, by keyword; null for other keywords.
int DRExperimentLabelList(DRExperiment_t *experiment, int keyword, char ****list, int **count)
{
    // Each case hands out the address of an array together with that of its own count, so that
    // DRSetLabelList works on the record itself. The two must belong together, or the count would
    // describe another list.
    switch (keyword) {
    case DR_KW_EXCLUSIVE_SUBSYSTEMS:
        *list = &experiment->exclusiveSubsystem;
        *count = &experiment->nrOfExclusiveSubsystems;
        return 1;
    case DR_KW_GLOBAL_ACTIONS:
        *list = &experiment->globalAction;
        *count = &experiment->nrOfGlobalActions;
        return 1;
    case DR_KW_GLOBAL_CONSTRAINTS:
        *list = &experiment->globalConstraint;
        *count = &experiment->nrOfGlobalConstraints;
        return 1;
    case DR_KW_VSTP_START_ACTIONS:
        *list = &experiment->vstpStartAction;
        *count = &experiment->nrOfVSTPStartActions;
        return 1;
    case DR_KW_VSTP_END_ACTIONS:
        *list = &experiment->vstpEndAction;
        *count = &experiment->nrOfVSTPEndActions;
        return 1;
    case DR_KW_OUTPUT_EVENTS:
        *list = &experiment->outputEvent;
        *count = &experiment->nrOfOutputEvents;
        return 1;
    default:
        // The outputs stay untouched here, so the caller has to test the result before using them.
        return 0;
    }
}

// The label of the current experiment; empty while a link stands before the first experiment.
const char *DRCurrentExperimentLabel(void)
{
    return DRCurrentExperiment != nullptr ? DRCurrentExperiment->label : "";
}

// The link's target in the current records, null when not found.
void *DRFindLinkTarget(int section, const char *label, DRAction_t *action)
{
    // The result is untyped: only the section tells which record type it points to, so it must go
    // to DRSetLinkTarget with the same section value.
    const char *experiment = DRCurrentExperimentLabel();
    switch (section) {
    case DR_SECTION_EXPERIMENT:
        return DRGetExperimentL(label);
    case DR_SECTION_FOV:
        return DRGetFOVL(experiment, label);
    case DR_SECTION_AREA:
        return DRGetAreaL(experiment, label);
    case DR_SECTION_MODULE:
        return DRGetModuleL(experiment, label);
    case DR_SECTION_MODULE_STATE:
        // States are searched in the current module only, so a link to a module state finds
        // nothing until a module is current.
        return DRCurrentModule != nullptr ? DRGetModuleStateL(experiment, DRCurrentModule->label, label) : nullptr;
    case DR_SECTION_MODE:
        return DRGetModeL(experiment, label);
    case DR_SECTION_PARAMETER:
        return DRGetParameterL(experiment, label, action);
    case DR_SECTION_ACTION:
        return DRGetActionL(experiment, label);
    case DR_SECTION_CONSTRAINT:
        return DRGetConstraintL(experiment, label);
    default:
        break;
    }
    // Sections without a case above are treated as parameter values, which are searched within the
    // current parameter only.
    if (DRCurrentParameter == nullptr) {
        return nullptr;
    }
    int32_t number = 0;
    int32_t negative = 0;
    int isNumber = QUORCheckIfUIntInt(label, &number, &negative);
    for (int i = 0; i < DRCurrentParameter->nrOfValues; i++) {
        DRParamValueDef_t *value = DRCurrentParameter->value[i];
        // The first match in list order wins. Label 5 matches a value with the number 5 and
        // equally one with the text 5; a label that is no number is compared with texts only.
        if ((isNumber && value->hasNumber && value->number == static_cast<unsigned int>(number)) ||
            (value->hasText && QUORCompareLabels(value->text, label))) {
            return value;
        }
    }
    return nullptr;
}

// Makes a found link target the current record of its section (null: none is valid).
void DRSetLinkTarget(int section, void *target)
{
    switch (section) {
    case DR_SECTION_EXPERIMENT:
        // Resetting comes first, so that no module or parameter of the old experiment stays
        // current under the new one. In the other order the reset would also undo the new
        // experiment.
        DRResetCurrentRecords();
        DRCurrentExperiment = static_cast<DRExperiment_t *>(target);
        // DRRefuseLink passes a null target, hence the test before the label is read.
        DRCurrentExcludeAction = target != nullptr ? CRGetExcludeAction(DRCurrentExperiment->label) : nullptr;
        break;
    case DR_SECTION_FOV:
        DRCurrentFOV = static_cast<DRFOV_t *>(target);
        break;
    case DR_SECTION_AREA:
        DRCurrentArea = static_cast<DRArea_t *>(target);
        break;
    case DR_SECTION_MODULE:
        DRCurrentModule = static_cast<DRModule_t *>(target);
        break;
    case DR_SECTION_MODULE_STATE:
        DRCurrentModuleState = static_cast<DRModuleState_t *>(target);
        break;
    case DR_SECTION_MODE:
        DRCurrentMode = static_cast<DRMode_t *>(target);
        break;
    case DR_SECTION_PARAMETER:
        DRCurrentParameter = static_cast<DRParameter_s *>(target);
        break;
    case DR_SECTION_ACTION:
        DRCurrentAction = static_cast<DRAction_t *>(target);
        break;
    case DR_SECTION_CONSTRAINT:
        DRCurrentConstraint = static_cast<DRConstraint_t *>(target);
        break;
    default:
        DRCurrentParameterValue = static_cast<DRParamValueDef_t *>(target);
        break;
    }
}

void DRReportLinkParent(int section)
{
    // The experiment is the parent of the sections not singled out below. A parent that is not
    // current gives an empty label, so the Info line is written in that case too.
    const char *parentSection = DRSectionLabel[DR_SECTION_EXPERIMENT];
    const char *parentLabel = DRCurrentExperimentLabel();
    if (section == DR_SECTION_EXPERIMENT) {
        parentSection = DRSectionLabel[DR_SECTION_TOPLEVEL];
        parentLabel = "";
    } else if (section == DR_SECTION_MODULE_STATE) {
        parentSection = DRSectionLabel[DR_SECTION_MODULE];
        parentLabel = DRCurrentModule != nullptr ? DRCurrentModule->label : "";
    } else if (section == DR_SECTION_PARAMETER_VALUE) {
        parentSection = DRSectionLabel[DR_SECTION_PARAMETER];
        parentLabel = DRCurrentParameter != nullptr ? DRCurrentParameter->label : "";
    }
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "From parent section %s %s", parentSection, parentLabel);
}

// The linked instance is ignored and no record of its section is current.
void DRRefuseLink(int section)
{
    // Clearing the current record matters as much as the mark: otherwise the record that was
    // current before the failed link would remain so. For an experiment, DRSetLinkTarget resets
    // the other current records too.
    DRGetCurrentSection()->skip = 1;
    DRSetLinkTarget(section, nullptr);
}

} // namespace

void DRProcessTopLevelKeyword(int keyword, int nrOfItems, DRLineItem_t **items)
{
    switch (keyword) {
    case DR_KW_MDB_VERSION:
        DRProcessMDBVersion(nrOfItems, items);
        break;
    case DR_KW_DATA_BUS:
        DROpenDataBus(nrOfItems, items);
        break;
    case DR_KW_DATA_BUS_RATE_WARNING:
        // Writes to the bus opened by the last DR_KW_DATA_BUS, so that keyword must have come
        // before; the same holds for the limit below.
        DRCurrentDataBus->rateWarning = DRKeywordValue(keyword, 0, items[0]);
        break;
    case DR_KW_DATA_BUS_RATE_LIMIT:
        DRCurrentDataBus->rateLimit = DRKeywordValue(keyword, 0, items[0]);
        break;
    case DR_KW_EXPERIMENT:
        DROpenExperiment(nrOfItems, items);
        break;
    default:
        break;
    }
}

void DRProcessExperimentKeyword(int keyword, int nrOfItems, DRLineItem_t **items)
{
    DRExperiment_t *experiment = DRCurrentExperiment;
    char ***list = nullptr;
    int *count = nullptr;
    // Label lists take one common path, which leaves the switch to keywords with a single value or
    // a layout of their own. The caller has to provide a current experiment, and at least one item
    // for the keywords of the switch, since items[0] is read for them.
    if (DRExperimentLabelList(experiment, keyword, &list, &count)) {
        DRSetLabelList(list, count, nrOfItems, items);
        return;
    }
    const DRLineItem_t *item = items[0];
    switch (keyword) {
    case DR_KW_LOADLIBRARY:
        // The library is stored only when QUORNG is in use; otherwise the record stays as it was
        // and the keyword is reported.
        if (usingQUORNG) {
            QUORStringCopy(experiment->library, sizeof(experiment->library), item->text);
            experiment->hasLibrary = 1;
        } else {
            DRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid LOADLIBRARY, not using QUORNG");
        }
        break;
    case DR_KW_LOCAL_MEMORY:
        experiment->localMemory = DRKeywordValue(keyword, 0, item);
        break;
    case DR_KW_DATAFLOW:
        // The leading 0 selects the experiment wording of the messages; the same routine handles
        // module dataflows, which is why it gets the fields through pointers.
        DRProcessDataflow(0, nrOfItems, items, &experiment->dataflowType, &experiment->dataflowTarget,
                          &experiment->dataflowStore, &experiment->dataflowFlow, &experiment->hasDataBus,
                          &experiment->dataBus);
        break;
    case DR_KW_DATAFLOW_PID:
        DRReadPIDNumber(item, "Invalid PID number %s", &experiment->dataflowPID);
        break;
    case DR_KW_DATAFLOW_AUX_PID:
        DRReadPIDNumber(item, "Invalid PID number %s", &experiment->dataflowAuxPID);
        break;
    case DR_KW_PARAM_DATAFLOW:
        DRReplaceLabel(&experiment->dataflowParameter, item->text);
        break;
    case DR_KW_DATA_VOLUME_DATA_RATE:
        DRProcessDataVolumeRate(experiment, item);
        break;
    case DR_KW_HK_DATA_VOLUME:
        DRProcessHKDataVolume(experiment, nrOfItems, items);
        break;
    case DR_KW_TM_FRAME_OVERHEAD:
        experiment->tmFrameOverhead = DRKeywordValue(keyword, 0, item);
        break;
    case DR_KW_POWER_PROFILE_CHECK:
        DRCheckEnumeration(item->text, DR_ENUM_PROFILE_CHECK, &experiment->powerProfileCheck);
        break;
    case DR_KW_DATA_RATE_PROFILE_CHECK:
        DRCheckEnumeration(item->text, DR_ENUM_PROFILE_CHECK, &experiment->dataRateProfileCheck);
        break;
    case DR_KW_EXP_POWER_FACTOR:
        DRProcessFactor(item, &experiment->powerFactor);
        break;
    case DR_KW_EXP_POWER_FACTOR_PARAM:
        QUORStringCopy(experiment->powerFactorParameter, sizeof(experiment->powerFactorParameter), item->text);
        break;
    case DR_KW_EXP_DATARATE_FACTOR:
        DRProcessFactor(item, &experiment->dataRateFactor);
        break;
    case DR_KW_EXP_DATARATE_FACTOR_PARAM:
        QUORStringCopy(experiment->dataRateFactorParameter, sizeof(experiment->dataRateFactorParameter),
                       item->text);
        break;
    default:
        break;
    }
}

// Reads a line made of the type, the identifier at the other end, a store for the two data store
// types, and an optional data bus. The old fields are released and cleared before anything is
// read, so a repeated keyword replaces the earlier dataflow as a whole. An accepted type needs at
// least two items, since items[1] is read without a count test.
void DRProcessDataflow(int isModule, int nrOfItems, DRLineItem_t **items, int *type, char **target, char **store,
                       char **flow, int *hasDataBus, char **dataBus)
{
    DRFreeText(target);
    DRFreeText(store);
    DRFreeText(flow);
    DRFreeText(dataBus);
    *hasDataBus = 0;
    *type = 0;
    int flowType = 0;
    DRCheckEnumeration(items[0]->text, DR_ENUM_FLOW_TYPE, &flowType);
    // The range test relies on the order of the enumeration: a type inserted between
    // DR_FLOW_COMPRESS and DR_FLOW_RESET_DS would be refused as well. The fields are already
    // cleared here, so no dataflow remains after the refusal.
    if (flowType >= DR_FLOW_COMPRESS && flowType <= DR_FLOW_RESET_DS) {
        DRReportItemError(items[0],
                          isModule ? "Module dataflow %s not allowed" : "Experiment dataflow %s not allowed",
                          items[0]->text);
        return;
    }
    *type = flowType;
    *(flowType == DR_FLOW_TO_FLOW ? flow : target) = DRNewLabel(items[1]->text);
    // For the two data store types the store takes index 2 and moves the bus to index 3; otherwise
    // the bus is at index 2. Type, target, store and bus make 4 items, so items[3] is the bus; a
    // fifth item exceeds busIndex + 1 = 4 and the line is refused.
    int withStore = flowType == DR_FLOW_TO_DS || flowType == DR_FLOW_FROM_DS;
    int busIndex = withStore ? 3 : 2;
    if (withStore && nrOfItems > 2) {
        *store = DRNewLabel(items[2]->text);
    }
    if (nrOfItems > busIndex) {
        *dataBus = DRNewLabel(items[busIndex]->text);
        *hasDataBus = 1;
    }
    if (nrOfItems > busIndex + 1) {
        // A refused dataflow keeps nothing of its line, its data bus included.
        DRReportItemError(items[busIndex + 1], "%s", "Too many identifiers for dataflow");
        // The labels were created before the surplus item was noticed, so they have to be released
        // again.
        DRFreeText(target);
        DRFreeText(store);
        DRFreeText(flow);
        DRFreeText(dataBus);
        *hasDataBus = 0;
        *type = 0;
        return;
    }
    // Only the bus is dropped here; the flow and its type stay. The message has to come before the
    // release, because it prints the bus label.
    if (*hasDataBus && flowType == DR_FLOW_TO_FLOW) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Data bus %s not allowed on flow %s", *dataBus,
                             *flow);
        DRFreeText(dataBus);
        *hasDataBus = 0;
    }
    // Two items are type and target without a store. A line cannot give a bus and leave out the
    // store, because the item at index 2 is read as the store. So only target and type are left to
    // undo here.
    if (withStore && nrOfItems == 2) {
        DRReportItemError(
            items[1], isModule ? "Module dataflow %s needs data store" : "Experiment dataflow %s needs data store",
            items[1]->text);
        DRFreeText(target);
        *type = 0;
    }
}

// Makes a record defined earlier current again. The items are the section, the label and, for
// parameters, an optional action. The search runs within the current experiment, module or
// parameter, so a parent has to be opened or linked before its children.
void DRProcessLinkSection(int nrOfItems, DRLineItem_t **items)
{
    int section = 0;
    DRCheckEnumeration(items[0]->text, DR_ENUM_SECTION, &section);
    const char *sectionLabel = DRGetEnumLabelPriv(DR_ENUM_SECTION, section);
    DRAction_t *action = nullptr;
    if (nrOfItems > 2) {
        if (section == DR_SECTION_PARAMETER) {
            // The action tells apart parameters with the same label. If it is unknown the link is
            // refused at once, since a search without the action could pick a different parameter.
            action = DRGetActionL(DRCurrentExperimentLabel(), items[2]->text);
            if (action == nullptr) {
                DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid action %s in link section %s",
                                     items[2]->text, sectionLabel);
                DRRefuseLink(section);
                return;
            }
        } else {
            // This is only a warning: action stays null and the link is still tried with section
            // and label.
            DRReportErrorString(QUOR_WARNING, QUOR_TRACE_HIERARCHY, "Action not allowed on link section %s",
                                sectionLabel);
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Action is being ignored here");
        }
    }
    void *target = DRFindLinkTarget(section, items[1]->text, action);
    if (target != nullptr) {
        DRSetLinkTarget(section, target);
        return;
    }
    DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Can not link to section %s %s", sectionLabel,
                         items[1]->text);
    if (action != nullptr) {
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Linking to parameter of action %s", action->label);
    }
    // The parent has to be reported before the refusal, because DRRefuseLink may reset the current
    // records from which its label is read.
    DRReportLinkParent(section);
    DRRefuseLink(section);
}
