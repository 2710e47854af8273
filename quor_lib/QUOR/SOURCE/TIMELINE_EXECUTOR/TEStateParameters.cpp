#include "TEStateParameters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "DRDataHandler.h"
#include "DRKeywordProcessing.h"
#include "QUORStringUtils.h"
#include "TEActionHandler.h"
#include "TEDataFlowHandler.h"
#include "TEErrorHandler.h"
#include "TEModeHandler.h"
#include "TERecordMemory.h"

TEStateParamChange_t* TEStateParamChange = nullptr;
int32_t TENrOfStateParamChanges = 0;

namespace {

// The number of a condition item's current value, signed or unsigned.
struct TEConditionNumber {
    int32_t isSigned;
    int64_t value;
};

// The number that a text value stands for, from the described parameter's value list.
TEConditionNumber TETextNumber(const TEConditionItem_t* item)
{
    if (item->description == nullptr) {
        TEReportInternalError(3087);
    }
    const DRParameter_s* parameter = item->description;
    for (int32_t i = 0; i < parameter->nrOfValues; i++) {
        const DRParamValueDef_t* entry = parameter->value[i];
        if (entry->hasText && entry->text != nullptr && QUORCompareLabels(entry->text, item->value->text)) {
            if (!entry->hasNumber) {
                TEReportInternalError(3097);
            }
            const int64_t number = entry->number;
            return entry->isNegative ? TEConditionNumber{1, -number} : TEConditionNumber{0, number};
        }
    }
    TEReportInternalError(3098);
}

TEConditionNumber TECurrentNumber(const TEConditionItem_t* item)
{
    const DRParamValue_t* value = item->value;
    switch (value->type) {
    case DR_VALUE_BOOLEAN:
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        return {0, value->unsignedValue};
    case DR_VALUE_INTEGER:
        return {1, value->intValue};
    case DR_VALUE_REAL:
        if (item->description != nullptr) {
            TEReportInternalError(3086);
        }
        return {1, static_cast<int64_t>(std::llround(value->realValue))};
    case DR_VALUE_TEXT:
        return TETextNumber(item);
    default:
        TEReportInternalError(3099);
    }
}

int32_t TECompareBound(int64_t number, int64_t compared, int32_t rangeMark)
{
    switch (rangeMark) {
    case DR_RANGE_START:
        return number >= compared;
    case DR_RANGE_END:
        return number <= compared;
    default:
        return number == compared;
    }
}

// Whether the number meets the item's compared value as a plain value or a range bound. The
// description holds a negative compared value as signed and any other as unsigned.
int32_t TEBoundSatisfied(TEConditionNumber number, const DRParamValue_t* compared, int32_t rangeMark)
{
    const int32_t comparedSigned = compared->type == DR_VALUE_INTEGER;
    if (number.isSigned && number.value < 0) {
        if (!comparedSigned) {
            return rangeMark == DR_RANGE_END;
        }
        return TECompareBound(number.value, compared->intValue, rangeMark);
    }
    if (comparedSigned) {
        return rangeMark == DR_RANGE_START;
    }
    return TECompareBound(static_cast<int64_t>(static_cast<uint32_t>(number.value)), compared->unsignedValue,
                          rangeMark);
}

// Whether the item itself holds (1), fails for good (0), or leaves the answer to its neighbours
// on the same parameter (-1).
int32_t TECheckItemItself(TEConditionItem_t* item, int32_t lookBack, int32_t lookAhead)
{
    const DRParameterCall_t* call = item->item;
    const int32_t isNot = call->callInfo[DR_CALL_INFO_NOT_FLAG] != 0;
    const int32_t rangeMark = call->callInfo[DR_CALL_INFO_RANGE_MARK];
    // An unset value matches no value and no range.
    int32_t matched = *item->valueSet && TEBoundSatisfied(TECurrentNumber(item), call->value, rangeMark);
    if (matched && rangeMark != DR_RANGE_NONE && (lookBack || lookAhead)) {
        TEConditionItem_t* partner = rangeMark == DR_RANGE_START ? item->next : item->previous;
        if (partner == nullptr) {
            TEReportInternalError(rangeMark == DR_RANGE_START ? 3082 : 3083);
        }
        matched = TECheckParCondition(partner, 0, 0);
    }
    if (matched) {
        return !isNot;
    }
    return isNot ? 1 : -1;
}

// Walks the items on the same parameter from the item on, backwards or forwards, to the first that
// decides by itself, and answers what it decides (0 when none does). A condition may hold any
// number of items on one parameter: the walk is a loop, not a call per item.
int32_t TEFirstDecidingItem(TEConditionItem_t* item, int32_t backwards)
{
    for (; item != nullptr; item = backwards ? item->previous : item->next) {
        if (item->valueSet == nullptr) {
            TEReportInternalError(3096);
        }
        const int32_t itself = TECheckItemItself(item, backwards, !backwards);
        if (itself >= 0) {
            return itself;
        }
    }
    return 0;
}

const DRUpdate_t* TEPhaseUpdate(const DRParamValueDef_t* entry, int32_t whenReady)
{
    if (entry == nullptr) {
        return nullptr;
    }
    if (whenReady) {
        return entry->hasUWR ? entry->uwr : nullptr;
    }
    return entry->hasUAS ? entry->uas : nullptr;
}

// The action's parameter with the described parameter, or null.
TEActionParam_t* TEFindParamByDescription(TEAction_t* action, const DRParameter_s* parameter)
{
    for (int32_t i = 0; i < action->nrOfParams; i++) {
        if (action->params[i]->description == parameter) {
            return action->params[i];
        }
    }
    return nullptr;
}

// MP and MSP: the parameter's current value entry gives the module (MP) or the state (MSP).
void TEApplyParameterModuleState(TEAction_t* action, const DRUpdate_t* update, int32_t whenReady, int32_t code)
{
    const DRParameter_s* parameter = DRGetParameterL(action->experimentLabel, update->parameter, action->description);
    if (parameter == nullptr) {
        TEReportInternalError(code);
    }
    const TEActionParam_t* param = TEFindParamByDescription(action, parameter);
    const DRUpdate_t* valueUpdate = param != nullptr ? TEPhaseUpdate(param->valueEntry, whenReady) : nullptr;
    if (valueUpdate == nullptr || valueUpdate->type != update->type) {
        return;
    }
    if (update->type == DR_UPDATE_MP) {
        TEUpdateModuleState(action->experimentLabel, valueUpdate->module, update->moduleState, action->actionLabel,
                            TE_SET_BY_ACTION);
    } else {
        TEUpdateModuleState(action->experimentLabel, update->module, valueUpdate->moduleState, action->actionLabel,
                            TE_SET_BY_ACTION);
    }
}

void TEApplyPIDUpdate(const DRUpdate_t* update, int32_t code)
{
    TEPID_t* pid = TEGetPID(update->pid);
    if (pid == nullptr) {
        TEReportInternalError(code);
    }
    pid->state = update->pidState;
}

// A signed value × factor rounded half away from zero, a real value × factor, an unsigned value
// × factor + 0.5 truncated; booleans, enumerations and other types stay.
void TEScaleValue(DRParamValue_t* value, double factor)
{
    switch (value->type) {
    case DR_VALUE_INTEGER:
        value->intValue = static_cast<int>(std::lround(value->intValue * factor));
        break;
    case DR_VALUE_REAL:
        value->realValue *= factor;
        break;
    case DR_VALUE_UNSIGNED:
        value->unsignedValue = static_cast<unsigned int>(value->unsignedValue * factor + 0.5);
        break;
    default:
        break;
    }
}

void TEScaleAndSetUnit(DRParamValue_t* value, double factor, const DRParameter_s* target)
{
    if (factor != 1.0) {
        TEScaleValue(value, factor);
        if (value->hasUnit && target->hasUnit && target->unit != nullptr) {
            QUORStringCopy(value->unit, sizeof(value->unit), target->unit);
        }
    }
}

// An internal variable's value in the target's type, without scaling.
void TEConvertVariable(DRParamValue_t* target, const DRParamValue_t* variable)
{
    const int32_t fromReal = variable->type == DR_VALUE_REAL;
    const int32_t fromSigned = variable->type == DR_VALUE_INTEGER;
    switch (target->type) {
    case DR_VALUE_INTEGER:
        target->intValue = fromSigned ? variable->intValue
                           : fromReal ? static_cast<int>(variable->realValue)
                                      : static_cast<int>(variable->unsignedValue);
        break;
    case DR_VALUE_BOOLEAN:
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        if (fromSigned || fromReal) {
            target->unsignedValue = fromSigned ? static_cast<unsigned int>(variable->intValue)
                                               : static_cast<unsigned int>(variable->realValue);
            target->radix = DR_RADIX_DECIMAL;
        } else {
            target->unsignedValue = variable->unsignedValue;
            target->radix = variable->radix;
        }
        break;
    case DR_VALUE_REAL:
        target->realValue = fromSigned ? variable->intValue : fromReal ? variable->realValue : variable->unsignedValue;
        break;
    default:
        break;
    }
}

// The value an SP update takes from its source; 0 when the target stays as it is.
int32_t TETakeSourceValue(TEAction_t* action, const DRUpdate_t* update, TEStateParam_t* target, int32_t code)
{
    const DRParameter_s* resolved =
        DRGetParameterL(action->experimentLabel, update->sourceParameter, action->description);
    const char* label = resolved != nullptr ? resolved->label : update->sourceParameter;
    for (int32_t i = 0; i < action->nrOfParams; i++) {
        const TEActionParam_t* param = action->params[i];
        if (QUORCompareLabels(param->description->label, label)) {
            if (!param->valueSet && !param->defaultGiven) {
                return 0;
            }
            TECopyParamValue(&target->value, param->valueSet ? &param->value : &param->defaultValue);
            TEScaleAndSetUnit(&target->value, update->conversionFactor, target->description);
            return 1;
        }
    }
    for (int32_t i = 0; i < action->nrOfVariables; i++) {
        if (QUORCompareLabels(action->description->variable[i]->name, label)) {
            if (!action->variables[i]->valueSet) {
                return 0;
            }
            TEConvertVariable(&target->value, &action->variables[i]->value);
            return 1;
        }
    }
    const int32_t source = TEGetStateParamID(action->experimentLabel, label);
    if (source < 0) {
        TEReportInternalError(code);
    }
    TECopyParamValue(&target->value, &TEStateParam[source]->value);
    TEScaleAndSetUnit(&target->value, update->conversionFactor, target->description);
    return 1;
}

// A data-flow selecting parameter that changed selects the data-flow definition its value names
// for the experiment and the modules whose data flow it chooses.
void TESelectDataFlow(const TEStateParam_t* stateParam)
{
    const DRParameter_s* parameter = stateParam->description;
    if (!parameter->isDataflowSwitch) {
        return;
    }
    const int32_t index = DRGetDataFlowDefIndex(stateParam->experimentLabel, stateParam->value.text);
    if (index < 0) {
        TEReportInternalError(3074);
    }
    TEExperiment_t* experiment = TEExperiment[stateParam->experimentIndex];
    const DRExperiment_t* described = experiment->drExperiment;
    if (described->dataflowParameter != nullptr && QUORCompareLabels(described->dataflowParameter, parameter->label)) {
        experiment->sourceFlow.dataFlowIndex = index;
    }
    for (int32_t i = 0; i < experiment->nrOfModules; i++) {
        TEModule_t* module = experiment->modules[i];
        const char* selecting = module->drModule->dataflowParameter;
        if (selecting != nullptr && QUORCompareLabels(selecting, parameter->label)) {
            module->sourceFlow.dataFlowIndex = index;
        }
    }
}

int32_t TEValueChanged(const DRParamValue_t* value, const DRParamValue_t* old)
{
    return !QUORCompareLabels(value->text, old->text) || !TECompareParamValues(value, old);
}

// Sets a state parameter (index targetIndex, -1 when the update's parameter is missing) from an
// SP update of the action's list (withFlowSelection 1) or of a value entry (0), and records a
// change.
void TEApplySPUpdate(TEAction_t* action, const DRUpdate_t* update, int32_t withFlowSelection, int32_t targetIndex)
{
    if (targetIndex < 0) {
        TEReportInternalError(withFlowSelection ? 3042 : 3084);
    }
    TEStateParam_t* target = TEStateParam[targetIndex];
    DRParamValue_t old = {};
    TECopyParamValue(&old, &target->value);
    int32_t taken = 1;
    if (update->valueGiven) {
        TECopyParamValue(&target->value, &update->value);
    } else if (withFlowSelection) {
        taken = TETakeSourceValue(action, update, target, 3043);
    } else {
        const int32_t source = TEGetStateParamID(action->experimentLabel, update->sourceParameter);
        if (source < 0) {
            TEReportInternalError(3085);
        }
        TECopyParamValue(&target->value, &TEStateParam[source]->value);
        TEScaleAndSetUnit(&target->value, update->conversionFactor, target->description);
    }
    if (taken && TEValueChanged(&target->value, &old)) {
        if (withFlowSelection) {
            TESelectDataFlow(target);
        }
        TEUpdateStateParamChange(target->experimentLabel, target->parameterLabel, target->value);
    }
    TEFreeParamValueText(&old);
}

// A MODE or MS update: the experiment's mode or a module's state, set by the action.
void TEApplyModeUpdate(const TEAction_t* action, const DRUpdate_t* update)
{
    if (update->type == DR_UPDATE_MODE) {
        TEUpdateMode(action->experimentLabel, update->mode, action->actionLabel, TE_SET_BY_ACTION);
    } else {
        TEUpdateModuleState(action->experimentLabel, update->module, update->moduleState, action->actionLabel,
                            TE_SET_BY_ACTION);
    }
}

void TEApplyUpdate(TEAction_t* action, const TEUpdate_t* entry, const DRUpdate_t* update, int32_t whenReady)
{
    switch (update->type) {
    case DR_UPDATE_MODE:
    case DR_UPDATE_MS:
        TEApplyModeUpdate(action, update);
        break;
    case DR_UPDATE_MP:
        TEApplyParameterModuleState(action, update, whenReady, 3040);
        break;
    case DR_UPDATE_MSP:
        TEApplyParameterModuleState(action, update, whenReady, 3041);
        break;
    case DR_UPDATE_SP:
        TEApplySPUpdate(action, update, 1, entry->targetStateParam);
        break;
    case DR_UPDATE_PID:
        TEApplyPIDUpdate(update, 3073);
        break;
    default:
        break;
    }
}

// The update of a parameter's current value entry.
void TEApplyValueEntryUpdate(TEAction_t* action, const DRUpdate_t* update)
{
    switch (update->type) {
    case DR_UPDATE_SP:
        TEApplySPUpdate(action, update, 0, TEGetStateParamID(action->experimentLabel, update->parameter));
        break;
    case DR_UPDATE_MODE:
    case DR_UPDATE_MS:
        TEApplyModeUpdate(action, update);
        break;
    case DR_UPDATE_PID:
        TEApplyPIDUpdate(update, 3075);
        break;
    default:
        break;
    }
}

int32_t TESameText(int32_t hasFirst, const char* first, int32_t hasSecond, const char* second)
{
    if (hasFirst != hasSecond) {
        return 0;
    }
    return !hasFirst || (first != nullptr && second != nullptr && QUORCompareLabels(first, second));
}

// The state parameter named by the action's save and load keyword.
TEStateParam_t* TESaveLoadParam(TEAction_t* action)
{
    const int32_t index = TEGetStateParamID(action->experimentLabel, action->saveLoadParam);
    if (index < 0) {
        TEReportInternalError(3090);
    }
    return TEStateParam[index];
}

// The module slot of a state parameter's value: its long text, owned by the executor.
void TESetModuleSlot(DRParamValue_t* value, const char* module)
{
    TEFreeParamValueText(value);
    value->longText = TENewArray<char>(TE_LABEL_LENGTH);
    QUORStringCopy(value->longText, TE_LABEL_LENGTH, module);
}

// A load of state whose value names no mode of the experiment (with module null), or no state of the
// module that its slot names, is refused as the timeline's update of a mode that cannot be made is:
// a Warning naming the experiment and the value (and the module), an Info naming the action and the
// state parameter. The mode and the module states stay as they are and the run goes on.
void TEReportRefusedLoad(const TEAction_t* action, const TEStateParam_t* source, const char* module)
{
    if (module == nullptr) {
        TEReportErrorString2(QUOR_WARNING, "Update of experiment %s to mode %s ignored", action->experimentLabel,
                             source->value.text);
        TEReportErrorString2(QUOR_INFO, "Undefined mode loaded by action %s from state parameter %s",
                             action->actionLabel, source->parameterLabel);
        return;
    }
    char text[QUOR_MAX_LINE_LENGTH];
    snprintf(text, sizeof(text), "Update of experiment %s module %s to state %s ignored", action->experimentLabel,
             module, source->value.text);
    TEReportError(QUOR_WARNING, text);
    TEReportErrorString2(QUOR_INFO, "Undefined module state loaded by action %s from state parameter %s",
                         action->actionLabel, source->parameterLabel);
}

// The checks and applications of the update lists below are file-local, so that the update of an
// action in a step calls into this file once.
void TECheckPhaseConditions(TEAction_t* action, int32_t whenReady)
{
    const int32_t count = whenReady ? action->nrOfUpdatesWhenReady : action->nrOfUpdatesAtStart;
    TEUpdate_t** updates = whenReady ? action->updatesWhenReady : action->updatesAtStart;
    int32_t groupResult = 1;
    int32_t met = 0;
    for (int32_t i = 0; i < count; i++) {
        TEUpdate_t* update = updates[i];
        if (!update->hasCondition) {
            update->enabled = groupResult;
            continue;
        }
        groupResult = update->nrOfConditionItems > 0;
        for (int32_t j = 0; j < update->nrOfConditionItems; j++) {
            if (!TECheckParCondition(update->conditionItems[j], 1, 1)) {
                groupResult = 0;
            }
        }
        update->enabled = groupResult;
        met = met || groupResult;
    }
    if (met) {
        return;
    }
    // No condition held: the empty condition is the otherwise branch, with the unconditional
    // entries that follow it.
    int32_t otherwise = 0;
    for (int32_t i = 0; i < count; i++) {
        TEUpdate_t* update = updates[i];
        if (update->hasCondition && update->nrOfConditionItems == 0) {
            update->enabled = 1;
            otherwise = 1;
        } else if (update->hasCondition) {
            otherwise = 0;
        } else if (otherwise) {
            update->enabled = 1;
        }
    }
}

void TEApplyEnabledUpdates(TEAction_t* action, int32_t whenReady)
{
    const DRAction_t* described = action->description;
    const int32_t count = whenReady ? action->nrOfUpdatesWhenReady : action->nrOfUpdatesAtStart;
    TEUpdate_t** updates = whenReady ? action->updatesWhenReady : action->updatesAtStart;
    DRUpdate_t** describedUpdates = whenReady ? described->updateWhenReady : described->updateAtStart;
    for (int32_t i = 0; i < count; i++) {
        if (updates[i]->enabled) {
            TEApplyUpdate(action, updates[i], describedUpdates[i], whenReady);
        }
    }
    for (int32_t i = 0; i < action->nrOfParams; i++) {
        const DRUpdate_t* update = TEPhaseUpdate(action->params[i]->valueEntry, whenReady);
        if (update != nullptr) {
            TEApplyValueEntryUpdate(action, update);
        }
    }
}

}  // namespace

void TECheckUpdateConditions(TEAction_t* action, int32_t whenReady)
{
    TECheckPhaseConditions(action, whenReady);
}

void TEUpdateConditions(TEAction_t* action, int32_t whenReady)
{
    TEApplyEnabledUpdates(action, whenReady);
}

void TEApplyActionUpdates(TEAction_t* action, int32_t whenReady)
{
    const int32_t count = whenReady ? action->nrOfUpdatesWhenReady : action->nrOfUpdatesAtStart;
    if (count == 0 && action->nrOfParams == 0) {
        return;
    }
    TECheckPhaseConditions(action, whenReady);
    TEApplyEnabledUpdates(action, whenReady);
}

int32_t TECheckParCondition(TEConditionItem_t* item, int32_t lookBack, int32_t lookAhead)
{
    if (item->valueSet == nullptr) {
        TEReportInternalError(3096);
    }
    const int32_t itself = TECheckItemItself(item, lookBack, lookAhead);
    if (itself >= 0) {
        return itself;
    }
    return (lookBack && TEFirstDecidingItem(item->previous, 1)) || (lookAhead && TEFirstDecidingItem(item->next, 0));
}

int32_t TECompareParamValues(const DRParamValue_t* first, const DRParamValue_t* second)
{
    if (first->isString != second->isString) {
        return 0;
    }
    if (first->isString && !TESameText(first->hasLongText, first->longText, second->hasLongText, second->longText)) {
        return 0;
    }
    if (first->type != second->type) {
        return 0;
    }
    switch (first->type) {
    case DR_VALUE_BOOLEAN:
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        if (first->unsignedValue != second->unsignedValue || first->radix != second->radix) {
            return 0;
        }
        break;
    case DR_VALUE_INTEGER:
        if (first->intValue != second->intValue) {
            return 0;
        }
        break;
    case DR_VALUE_REAL:
    case DR_VALUE_DATE:
    case DR_VALUE_TIME:
        if (first->realValue != second->realValue) {
            return 0;
        }
        break;
    default:
        break;
    }
    return first->rawEng == second->rawEng &&
           TESameText(first->hasUnit, first->unit, second->hasUnit, second->unit) && first->fixed == second->fixed;
}

void TESaveState(TEAction_t* action, TEExperiment_t* experiment)
{
    TEStateParam_t* target = TESaveLoadParam(action);
    if (action->saveLoadModule[0] == '\0') {
        QUORStringCopy(target->value.text, sizeof(target->value.text), experiment->modeLabel);
        TESetModuleSlot(&target->value, "");
    } else {
        const int32_t moduleIndex = TEGetModuleID(experiment->label, action->saveLoadModule);
        if (moduleIndex < 0) {
            TEReportInternalError(3091);
        }
        const TEModule_t* module = experiment->modules[moduleIndex];
        QUORStringCopy(target->value.text, sizeof(target->value.text), module->stateLabel);
        TESetModuleSlot(&target->value, module->label);
    }
    TEUpdateStateParamChange(target->experimentLabel, target->parameterLabel, target->value);
}

void TELoadState(TEAction_t* action)
{
    const TEStateParam_t* source = TESaveLoadParam(action);
    const char* module = source->value.longText;
    const char* value = source->value.text;
    if (module == nullptr || module[0] == '\0') {
        if (DRGetModeL(action->experimentLabel, value) == nullptr) {
            TEReportRefusedLoad(action, source, nullptr);
        } else {
            TEUpdateMode(action->experimentLabel, value, action->actionLabel, TE_SET_BY_ACTION);
        }
    } else if (DRGetModuleStateL(action->experimentLabel, module, value) == nullptr) {
        TEReportRefusedLoad(action, source, module);
    } else {
        TEUpdateModuleState(action->experimentLabel, module, value, action->actionLabel, TE_SET_BY_ACTION);
    }
}

void TEUpdateStateParamChange(const char* experiment, const char* parameter, DRParamValue_t value)
{
    TEStateParamChange = static_cast<TEStateParamChange_t*>(TEReallocateMemory(
        TEStateParamChange, TENrOfStateParamChanges, sizeof(TEStateParamChange_t), __FILE__, __LINE__));
    TEStateParamChange_t* record = &TEStateParamChange[TENrOfStateParamChanges++];
    *record = TEStateParamChange_t{};
    QUORStringCopy(record->experiment, sizeof(record->experiment), experiment);
    QUORStringCopy(record->parameter, sizeof(record->parameter), parameter);
    TECopyParamValue(&record->value, &value);
}

void TECopyParamValue(DRParamValue_t* target, const DRParamValue_t* source)
{
    if (target == source) {
        return;
    }
    TEFreeParamValueText(target);
    *target = *source;
    target->longText = nullptr;
    if (source->longText != nullptr) {
        const size_t length = strlen(source->longText);
        target->longText = TENewArray<char>(static_cast<int32_t>(length + 1));
        memcpy(target->longText, source->longText, length);
    }
}

void TEFreeParamValueText(DRParamValue_t* value)
{
    TEFreeSafeMemory(&value->longText);
}
