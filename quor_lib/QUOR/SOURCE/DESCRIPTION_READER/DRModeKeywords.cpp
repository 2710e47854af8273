// Keywords of modes: class, module-state set, clock, packet-identifier flags, power and the
// nominal and equivalent data rates, transitions, actions and constraints.
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRKeywordProcessing.h"
#include "DRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {


// Shared by the three conflicts between conditional and unconditional sets; the incompatibility
// text is the first half of a sentence that the last Info line completes.
void DRReportSetKindConflict(const char *error, const char *incompatibility)
{
    DRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, error);
    DRReportError(QUOR_INFO, QUOR_TRACE_NONE, incompatibility);
    DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "module state sets within the experiment");
}

// Reads one pair of the set from items[*next], led by CONDITION and/or NOT; answers 0 to stop.
int DRReadModuleStatePair(int *setKind, int nrOfItems, DRLineItem_t **items, int *next, DRModuleStateRef_t *pair)
{
    // setKind belongs to the experiment, not the mode, so the kind chosen by one mode binds the
    // modes that follow. CONDITION is refused once the kind is unconditional, and otherwise makes
    // it conditional.
    if (QUORCompareLabels(items[*next]->text, DR_CONDITION_LABEL)) {
        if (*setKind == DR_SET_KIND_UNCONDITIONAL) {
            DRReportSetKindConflict("CONDITION module state set not allowed",
                                    "Incompatible with unconditional mode");
            return 0;
        }
        *setKind = DR_SET_KIND_CONDITIONAL;
        pair->isCondition = 1;
        if (++*next >= nrOfItems) {
            DRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "No module state set after CONDITION");
            return 0;
        }
    } else if (*next == 0) {
        // Only the first pair of a keyword can select the unconditional kind by lacking CONDITION.
        // A later pair without it passes here and keeps the kind already set, with isCondition
        // left at 0.
        if (*setKind == DR_SET_KIND_CONDITIONAL) {
            DRReportSetKindConflict("Regular module state set not allowed", "Incompatible with conditional mode");
            return 0;
        }
        *setKind = DR_SET_KIND_UNCONDITIONAL;
    }
    if (QUORCompareLabels(items[*next]->text, DR_NOT_LABEL)) {
        // The kind is settled by now. A keyword that starts with NOT has just been taken as
        // unconditional, or refused above, so NOT needs a CONDITION earlier in the same keyword.
        if (*setKind != DR_SET_KIND_CONDITIONAL) {
            DRReportSetKindConflict("NOT relation for module state not allowed",
                                    "Incompatible with unconditional mode");
            return 0;
        }
        pair->isNot = 1;
        if (++*next >= nrOfItems) {
            DRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "No module state set after NOT relation");
            return 0;
        }
    }
    // A pair takes two items, module then state. The checks after CONDITION and NOT ensure that
    // items[*next] itself exists, so it can be named in the message.
    if (*next + 1 >= nrOfItems) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Incomplete module state set");
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "No module state defined for module %s",
                            items[*next]->text);
        return 0;
    }
    QUORStringCopy(pair->module, sizeof(pair->module), items[*next]->text);
    QUORStringCopy(pair->moduleState, sizeof(pair->moduleState), items[*next + 1]->text);
    *next += 2;
    return 1;
}

// Replaces the mode's earlier set with the pairs read from the items. For CONDITION M1 S1 NOT M2
// S2, next goes from 0 to 3 after the first pair and to 6 after the second, which ends the loop.
// When a pair is refused, the pairs before it stay in the list and the rest are not read.
void DRProcessModuleStates(DRMode_t *mode, int nrOfItems, DRLineItem_t **items)
{
    DRFreeList(&mode->moduleState, &mode->nrOfModuleStates, DRFreePlainRecord<DRModuleStateRef_t>);
    int next = 0;
    while (next < nrOfItems) {
        DRModuleStateRef_t pair = {};
        if (!DRReadModuleStatePair(&DRCurrentExperiment->moduleStateSetKind, nrOfItems, items, &next, &pair)) {
            return;
        }
        // The record is created only after the pair was accepted, so a refused pair leaves nothing
        // to free.
        DRModuleStateRef_t *entry = DRNewRecord<DRModuleStateRef_t>();
        *entry = pair;
        DRAppendToList(&mode->moduleState, &mode->nrOfModuleStates, entry);
    }
}

void DRProcessPIDFlags(DRMode_t *mode, int nrOfItems, DRLineItem_t **items)
{
    DRFreeList(&mode->pidFlag, &mode->nrOfPIDFlags, DRFreePlainRecord<DRPIDFlag_t>);
    // Items are taken in twos, PID number then state. The test on i + 1 keeps the state in range:
    // five items give two flags and the fifth is not read.
    for (int i = 0; i + 1 < nrOfItems; i += 2) {
        DRPIDFlag_t *flag = DRNewRecord<DRPIDFlag_t>();
        int pid = 0;
        DRReadPIDNumber(items[i], "Invalid enable flag PID number %s", &pid);
        flag->pid = static_cast<unsigned int>(pid);
        DRCheckEnumeration(items[i + 1]->text, DR_ENUM_PID_STATE, &flag->state);
        DRAppendToList(&mode->pidFlag, &mode->nrOfPIDFlags, flag);
    }
}

// Value, parameter and auxiliary rates share this one list, in the order their keywords appear.
void DRAppendNominal(DRMode_t *mode, DRFlowValue_t *flowValue)
{
    DRAppendToList(&mode->nominalDataRate, &mode->nrOfNominalDataRates, flowValue, DRFreeFlowValue);
}

void DROpenMode(int nrOfItems, DRLineItem_t **items)
{
    DRMode_t *mode = static_cast<DRMode_t *>(DRAddRecord(DR_RECORD_MODE, DRCurrentExperiment, items[0]->text));
    QUORStringCopy(mode->description, sizeof(mode->description), nrOfItems > 1 ? items[1]->text : "");
    // Later mode keywords write to the record set here, until the next mode is opened.
    DRCurrentMode = mode;
}

} // namespace

void DRProcessModeKeyword(int keyword, int nrOfItems, DRLineItem_t **items)
{
    // Handled ahead of the switch because it creates the mode; the other keywords use
    // DRCurrentMode, so a mode must be open before they arrive. Every path reads items[0], so at
    // least one item is required.
    if (keyword == DR_KW_MODE) {
        DROpenMode(nrOfItems, items);
        return;
    }
    DRMode_t *mode = DRCurrentMode;
    const DRLineItem_t *item = items[0];
    switch (keyword) {
    case DR_KW_MODE_CLASS:
        DRCheckEnumeration(item->text, DR_ENUM_MODE_CLASS, &mode->modeClass);
        break;
    case DR_KW_MODULE_STATES:
        DRProcessModuleStates(mode, nrOfItems, items);
        break;
    case DR_KW_INTERNAL_CLOCK:
        DRCheckEnumeration(item->text, DR_ENUM_CLOCK_STATE, &mode->internalClock);
        break;
    case DR_KW_PID_ENABLE_FLAGS:
        DRProcessPIDFlags(mode, nrOfItems, items);
        break;
    case DR_KW_NOMINAL_POWER:
        mode->nominalPower = DRKeywordValue(keyword, 0, item);
        break;
    case DR_KW_POWER_PARAMETER:
        QUORStringCopy(mode->powerParameter, sizeof(mode->powerParameter), item->text);
        break;
    case DR_KW_NOMINAL_DATA_RATE:
        // The new flow is also kept as the current data rate, as it is for the parameter and
        // equivalent rates; the auxiliary rate below leaves that pointer unchanged.
        DRCurrentModeDataRate = DRNewValueFlow(nrOfItems, items, DR_DATA_RATE_UNIT, 1);
        DRAppendNominal(mode, DRCurrentModeDataRate);
        break;
    case DR_KW_DATA_RATE_PARAMETER:
        DRCurrentModeDataRate = DRNewParameterFlow(nrOfItems, items);
        DRAppendNominal(mode, DRCurrentModeDataRate);
        break;
    case DR_KW_MODE_AUX_DATA_RATE:
        DRAppendNominal(mode, DRNewAuxiliaryFlow(item, 0));
        break;
    case DR_KW_EQUIVALENT_POWER:
        // Runs before the loop because the values are then converted from these same items.
        DRCompleteUnits(nrOfItems, items);
        // At most three values are stored. With fewer items the remaining elements keep what they
        // held.
        for (int i = 0; i < nrOfItems && i < 3; i++) {
            mode->equivalentPower[i] = DRKeywordValue(keyword, 0, items[i]);
        }
        break;
    case DR_KW_EQUIVALENT_DATA_RATE:
        DRCurrentModeDataRate = DRNewValueFlow(nrOfItems, items, DR_DATA_RATE_UNIT, 3);
        DRAppendToList(&mode->equivalentDataRate, &mode->nrOfEquivalentDataRates, DRCurrentModeDataRate,
                       DRFreeFlowValue);
        break;
    case DR_KW_MODE_TRANSITIONS:
        DRSetLabelList(&mode->transition, &mode->nrOfTransitions, nrOfItems, items);
        break;
    case DR_KW_MODE_ACTIONS:
        DRSetLabelList(&mode->modeAction, &mode->nrOfModeActions, nrOfItems, items);
        break;
    case DR_KW_MODE_CONSTRAINTS:
        DRSetLabelList(&mode->modeConstraint, &mode->nrOfModeConstraints, nrOfItems, items);
        break;
    // A keyword without a case here leaves the mode unchanged and gives no message.
    default:
        break;
    }
}
