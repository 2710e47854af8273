// What every keyword group shares: the current records, values in the internal units, PID
// numbers, owned labels and label lists, the count keywords, and the dispatch of a line to
// its keyword group.
#include "DRKeywordProcessing.h"

#include <cstdio>

#include "DRErrorHandler.h"
#include "DRRecordMemory.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"

// Carries out a description line once its items have passed the keyword check.
// DRProcessKeywordItems picks the group function for the keyword, and the groups share the state
// below: openers and Link_section set a current record, and later member lines write into it, so
// the order of the lines matters. The helpers in between convert values to internal units and
// build the owned labels that records keep after the line is gone. They mostly ignore the results
// of parsing, because they rely on the earlier check.
DRDataBus_t *DRCurrentDataBus = nullptr;
DRExperiment_t *DRCurrentExperiment = nullptr;
DRVirtualChannel_t *DRCurrentVirtualChannel = nullptr;
DRDataStore_t *DRCurrentDataStore = nullptr;
DRFlowDefinition_t *DRCurrentFlowDefinition = nullptr;
DRPID_t *DRCurrentPID = nullptr;
DRFTS_t *DRCurrentFTS = nullptr;
DRFOV_t *DRCurrentFOV = nullptr;
DRArea_t *DRCurrentArea = nullptr;
DRModule_t *DRCurrentModule = nullptr;
DRModuleState_t *DRCurrentModuleState = nullptr;
DRMode_t *DRCurrentMode = nullptr;
DRParameter_s *DRCurrentParameter = nullptr;
DRParamValueDef_t *DRCurrentParameterValue = nullptr;
DRAction_t *DRCurrentAction = nullptr;
DRConstraint_t *DRCurrentConstraint = nullptr;
DRFlowValue_t *DRCurrentMSDataRate = nullptr;
DRFlowValue_t *DRCurrentModeDataRate = nullptr;
DRFlowValue_t *DRCurrentActionDataRate = nullptr;
const CRExcludeActionDef_t *DRCurrentExcludeAction = nullptr;

namespace {

// The keyword group that handles a keyword: the section it opens (openers) or stands in.
int DRGroupSection(int keyword)
{
    const DRKeyword_t *definition = &DRDataKeyword[keyword];
    return definition->kind == DR_KIND_OPENER ? definition->openedSection : definition->section;
}

} // namespace

// Only forgets the pointers and frees nothing, as they do not own their records. A new current
// pointer must be cleared here too, or it could outlive its record.
void DRResetCurrentRecords(void)
{
    DRCurrentDataBus = nullptr;
    DRCurrentExperiment = nullptr;
    DRCurrentVirtualChannel = nullptr;
    DRCurrentDataStore = nullptr;
    DRCurrentFlowDefinition = nullptr;
    DRCurrentPID = nullptr;
    DRCurrentFTS = nullptr;
    DRCurrentFOV = nullptr;
    DRCurrentArea = nullptr;
    DRCurrentModule = nullptr;
    DRCurrentModuleState = nullptr;
    DRCurrentMode = nullptr;
    DRCurrentParameter = nullptr;
    DRCurrentParameterValue = nullptr;
    DRCurrentAction = nullptr;
    DRCurrentConstraint = nullptr;
    DRCurrentMSDataRate = nullptr;
    DRCurrentModeDataRate = nullptr;
    DRCurrentActionDataRate = nullptr;
    DRCurrentExcludeAction = nullptr;
}

double DRConvertValue(const DRLineItem_t *item, const char *unit)
{
    double value = 0.0;
    QUORCheckIfReal(item->text, &value);
    // Starts as the number as written, so that is the answer whenever the conversion leaves it
    // untouched.
    double converted = value;
    QUORConvertValue(item->hasUnit ? item->unit : "", unit, &converted, value);
    return converted;
}

// Walks backwards so that one pass is enough, and writes into the items themselves. For "10, 20
// deg, 5" the 10 gets deg, while the 5 stays without unit because nothing after it has one.
void DRCompleteUnits(int nrOfItems, DRLineItem_t **items)
{
    const DRLineItem_t *withUnit = nullptr;
    for (int i = nrOfItems - 1; i >= 0; i--) {
        DRLineItem_t *item = items[i];
        if (item->hasUnit) {
            withUnit = item;
        } else if (withUnit != nullptr) {
            item->hasUnit = 1;
            QUORStringCopy(item->unit, sizeof(item->unit), withUnit->unit);
        }
    }
}

// Neither index is tested: keyword must be a table row and spec one of its item definitions,
// counted from 0.
double DRKeywordValue(int keyword, int spec, const DRLineItem_t *item)
{
    return DRConvertValue(item, DRDataKeyword[keyword].item[spec].unit);
}

int DRReadPIDNumber(const DRLineItem_t *item, const char *format, int *pid)
{
    int32_t value = 0;
    QUORCheckIfInt(item->text, &value);
    *pid = value;
    // The number is already stored at this point, so the caller sees it even after a failure.
    // 65535 still passes, 65536 gets the range Info, and -1 gets its own Info because it means no
    // PID.
    if (value >= 0 && value <= DR_MAX_PID_NUMBER) {
        return 1;
    }
    DRReportItemError(item, format, item->text);
    if (value == -1) {
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "PID number -1 (no PID) not allowed here");
    } else {
        DRReportErrorInt(QUOR_INFO, QUOR_TRACE_NONE, "PID number must be from 0 to %d", DR_MAX_PID_NUMBER);
    }
    return 0;
}

// The block always has DR_LABEL_LENGTH bytes, however short the text, and belongs to the caller;
// longer text is cut.
char *DRNewLabel(const char *text)
{
    char *label = static_cast<char *>(DRAllocateMemory(DR_LABEL_LENGTH, __FILE__, __LINE__));
    QUORStringCopy(label, DR_LABEL_LENGTH, text);
    return label;
}

void DRReplaceLabel(char **label, const char *text)
{
    // The old block is released before the text is copied, so text must not point into the label
    // being replaced.
    DRFreeText(label);
    *label = DRNewLabel(text);
}

void DRSetOptionalLabel(char **label, int *hasLabel, const DRLineItem_t *item)
{
    DRReplaceLabel(label, item->text);
    *hasLabel = 1;
}

// Each label is copied into its own block, so the list stays valid when the items are reused. The
// items must not take their text from the old list, which is freed first.
void DRSetLabelList(char ***list, int *count, int nrOfItems, DRLineItem_t **items)
{
    DRFreeLabelList(list, count);
    *list = static_cast<char **>(
        DRAllocateMemory(nrOfItems * static_cast<int32_t>(sizeof(char *)), __FILE__, __LINE__));
    for (int i = 0; i < nrOfItems; i++) {
        (*list)[i] = DRNewLabel(items[i]->text);
    }
    *count = nrOfItems;
}

void DRProcessCountKeyword(const DRLineItem_t *item)
{
    int32_t count = 0;
    QUORCheckIfInt(item->text, &count);
    // A negative count gives only the Error: -3 becomes 0 without the warning for a written 0.
    if (count < 0) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid counter value, set to 0");
        count = 0;
    } else if (count == 0) {
        DRReportError(QUOR_WARNING, QUOR_TRACE_HIERARCHY, "Counter value set to 0, no instances");
    }
    // The count goes to the innermost open section, so the counted section must already be on the
    // stack. Only expected is set; the instances found so far are kept.
    DRSection_t *section = DRGetCurrentSection();
    if (section != nullptr) {
        section->expected = count;
    }
}

void DRProcessKeywordItems(int keyword, int nrOfItems, DRLineItem_t **items)
{
    if (keyword < 0 || keyword >= DR_NR_OF_KEYWORDS) {
        return;
    }
    // Count keywords are settled before any group is chosen, so the group functions do not receive
    // them from here. At least one item must be present.
    if (DRDataKeyword[keyword].kind == DR_KIND_COUNT) {
        DRProcessCountKeyword(items[0]);
        return;
    }
    // These keywords are routed by number, ahead of the section lookup, so their table section has
    // no influence on which function gets them.
    switch (keyword) {
    case DR_KW_MDB_VERSION:
    case DR_KW_EXPERIMENT:
        DRProcessTopLevelKeyword(keyword, nrOfItems, items);
        return;
    case DR_KW_LINK_SECTION:
        DRProcessLinkSection(nrOfItems, items);
        return;
    case DR_KW_EXP_POWER_FACTOR:
    case DR_KW_EXP_POWER_FACTOR_PARAM:
    case DR_KW_EXP_DATARATE_FACTOR:
    case DR_KW_EXP_DATARATE_FACTOR_PARAM:
        DRProcessExperimentKeyword(keyword, nrOfItems, items);
        return;
    default:
        break;
    }
    // Sections whose records are handled together share one function. A new section needs a case
    // here, or its keywords are dropped silently.
    switch (DRGroupSection(keyword)) {
    case DR_SECTION_DATA_BUS:
        DRProcessTopLevelKeyword(keyword, nrOfItems, items);
        break;
    case DR_SECTION_EXPERIMENT:
        DRProcessExperimentKeyword(keyword, nrOfItems, items);
        break;
    case DR_SECTION_VIRTUAL_CHANNEL:
    case DR_SECTION_VC_DATA_STORE:
    case DR_SECTION_VC_FILE_STORE:
    case DR_SECTION_DATA_STORE:
    case DR_SECTION_FLOW_DEFINITION:
    case DR_SECTION_PID:
    case DR_SECTION_FTS:
        DRProcessStoreKeyword(keyword, nrOfItems, items);
        break;
    case DR_SECTION_FOV:
    case DR_SECTION_AREA:
        DRProcessFOVKeyword(keyword, nrOfItems, items);
        break;
    case DR_SECTION_MODULE:
    case DR_SECTION_MODULE_STATE:
    case DR_SECTION_MS_DATA_RATE:
    case DR_SECTION_MS_DR_PARAMETER:
        DRProcessModuleKeyword(keyword, nrOfItems, items);
        break;
    case DR_SECTION_MODE:
    case DR_SECTION_NOMINAL_DATA_RATE:
    case DR_SECTION_NOMINAL_DR_PARAM:
    case DR_SECTION_EQUIVALENT_DR:
        DRProcessModeKeyword(keyword, nrOfItems, items);
        break;
    case DR_SECTION_PARAMETER:
    case DR_SECTION_PARAMETER_VALUE:
        DRProcessParameterKeyword(keyword, nrOfItems, items);
        break;
    case DR_SECTION_ACTION:
    case DR_SECTION_ACTION_DATA_RATE:
    case DR_SECTION_ACTION_DV:
        DRProcessActionKeyword(keyword, nrOfItems, items);
        break;
    case DR_SECTION_CONSTRAINT:
        DRProcessConstraintKeyword(keyword, nrOfItems, items);
        break;
    // Keywords of DR_SECTION_ANY and DR_SECTION_TOPLEVEL that were not caught above end here
    // without effect.
    default:
        break;
    }
}
