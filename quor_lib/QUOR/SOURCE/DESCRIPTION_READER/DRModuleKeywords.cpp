// Keywords of modules and module states: level, dataflow, packet identifiers, sub-modules,
// power, data rates, constraints, the repeated action and the attitude offsets of a state.
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRKeywordProcessing.h"
#include "DRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {


// The description is the optional second item; with a label alone the empty string is returned, so
// callers can copy the result without testing for null.
const char *DRDescriptionOf(int nrOfItems, DRLineItem_t **items)
{
    return nrOfItems > 1 ? items[1]->text : "";
}

// Adds the state to DRCurrentModule and makes it DRCurrentModuleState, the record that the state
// keywords after it fill in. A module must therefore be current before the first state is opened,
// and items[0] must hold the state's label.
void DROpenModuleState(int nrOfItems, DRLineItem_t **items)
{
    DRModuleState_t *state =
        static_cast<DRModuleState_t *>(DRAddRecord(DR_RECORD_MODULE_STATE, DRCurrentModule, items[0]->text));
    QUORStringCopy(state->description, sizeof(state->description), DRDescriptionOf(nrOfItems, items));
    DRCurrentModuleState = state;
}

// A state holds one repeated action: when the keyword comes again, the new call replaces the old
// one, which is freed first because its only pointer here is about to be overwritten.
void DRProcessRepeatAction(DRModuleState_t *state, DRLineItem_t **items)
{
    if (state->repeatAction != nullptr) {
        DRFreeActionCall(state->repeatAction);
    }
    state->repeatAction = DRNewRecord<DRActionCall_t>();
    DRGetActionCall(items, 0, state->repeatAction);
    state->hasRepeatAction = 1;
}

void DRAppendStateDataRate(DRModuleState_t *state, DRFlowValue_t *flowValue)
{
    DRAppendToList(&state->dataRate, &state->nrOfDataRates, flowValue, DRFreeFlowValue);
}

// Applies one keyword to DRCurrentModuleState, so a state must have been opened by
// DROpenModuleState. A keyword without a case here is ignored.
void DRProcessModuleStateKeyword(int keyword, int nrOfItems, DRLineItem_t **items)
{
    DRModuleState_t *state = DRCurrentModuleState;
    const DRLineItem_t *item = items[0];
    switch (keyword) {
    case DR_KW_MS_PID:
        DRReadPIDNumber(item, "Invalid PID number %s", &state->pid);
        break;
    case DR_KW_MS_AUX_PID:
        DRReadPIDNumber(item, "Invalid PID number %s", &state->auxPid);
        break;
    case DR_KW_MS_POWER:
        DRCompleteUnits(nrOfItems, items);
        // At most three values are stored. With two items only power[0] and power[1] are set and
        // power[2] keeps its value; a fourth item would be left unread.
        for (int i = 0; i < nrOfItems && i < 3; i++) {
            state->power[i] = DRKeywordValue(keyword, 0, items[i]);
        }
        break;
    case DR_KW_MS_POWER_PARAMETER:
        QUORStringCopy(state->powerParameter, sizeof(state->powerParameter), item->text);
        break;
    case DR_KW_MS_DATA_RATE:
        // A main data rate, given as values or as a parameter, also becomes DRCurrentMSDataRate.
        // The auxiliary rate below is only appended, so that pointer stays on the last main rate.
        DRCurrentMSDataRate = DRNewValueFlow(nrOfItems, items, DR_DATA_RATE_UNIT, 3);
        DRAppendStateDataRate(state, DRCurrentMSDataRate);
        break;
    case DR_KW_MS_DATA_RATE_PARAMETER:
        DRCurrentMSDataRate = DRNewParameterFlow(nrOfItems, items);
        DRAppendStateDataRate(state, DRCurrentMSDataRate);
        break;
    case DR_KW_MS_AUX_DATA_RATE:
        DRAppendStateDataRate(state, DRNewAuxiliaryFlow(item, 1));
        break;
    case DR_KW_MS_CONSTRAINTS:
        DRSetLabelList(&state->constraint, &state->nrOfConstraints, nrOfItems, items);
        break;
    case DR_KW_REPEAT_ACTION:
        DRProcessRepeatAction(state, items);
        break;
    case DR_KW_MS_PITCH:
        state->pitch = DRKeywordValue(keyword, 0, item);
        break;
    case DR_KW_MS_YAW:
        state->yaw = DRKeywordValue(keyword, 0, item);
        break;
    case DR_KW_MS_ROLL:
        state->roll = DRKeywordValue(keyword, 0, item);
        break;
    default:
        break;
    }
}

} // namespace

// Entry point for the keywords of modules and their states. DR_KW_MODULE is handled before
// DRCurrentModule is read, since it is the keyword that sets it; the others write to the module
// that is current.
void DRProcessModuleKeyword(int keyword, int nrOfItems, DRLineItem_t **items)
{
    if (keyword == DR_KW_MODULE) {
        DRCurrentModule =
            DRAddModuleToExperiment(DRCurrentExperiment, items[0]->text, DRDescriptionOf(nrOfItems, items));
        return;
    }
    DRModule_t *module = DRCurrentModule;
    switch (keyword) {
    case DR_KW_MODULE_LEVEL:
        DRCheckEnumeration(items[0]->text, DR_ENUM_MODULE_LEVEL, &module->level);
        break;
    case DR_KW_MODULE_DATAFLOW:
        DRProcessDataflow(1, nrOfItems, items, &module->dataflowType, &module->dataflowTarget,
                          &module->dataflowStore, &module->dataflowFlow, &module->hasDataBus, &module->dataBus);
        break;
    case DR_KW_MODULE_PARAM_DATAFLOW:
        DRReplaceLabel(&module->dataflowParameter, items[0]->text);
        break;
    case DR_KW_MODULE_PID:
        DRReadPIDNumber(items[0], "Invalid PID number %s", &module->pid);
        break;
    case DR_KW_MODULE_AUX_PID:
        DRReadPIDNumber(items[0], "Invalid PID number %s", &module->auxPid);
        break;
    case DR_KW_SUB_MODULES:
        DRSetLabelList(&module->subModule, &module->nrOfSubModules, nrOfItems, items);
        break;
    case DR_KW_MODULE_STATE:
        DROpenModuleState(nrOfItems, items);
        break;
    default:
        // What is not a keyword of the module itself is tried as a keyword of its current state.
        DRProcessModuleStateKeyword(keyword, nrOfItems, items);
        break;
    }
}
