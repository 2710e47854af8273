// Builders of described actions for the executor's action and state-parameter tests: parameters
// with values and value entries, action parameters, internal variables, run calls, update entries
// and modules that restart an action, all owned by the description and freed with it.
#ifndef TE_ACTION_TEST_SUPPORT_H
#define TE_ACTION_TEST_SUPPORT_H

#include "DRDataHandler.h"
#include "DRKeywordProcessing.h"
#include "DRRecordMemory.h"
#include "DescriptionReader.h"
#include "QUORStringUtils.h"

inline DRParamValue_t* TEUnsignedValue(unsigned int number)
{
    DRParamValue_t* value = DRNewRecord<DRParamValue_t>();
    value->type = DR_VALUE_UNSIGNED;
    value->unsignedValue = number;
    value->radix = DR_RADIX_DECIMAL;
    snprintf(value->text, sizeof(value->text), "%u", number);
    return value;
}

inline DRParamValue_t* TESignedValue(int number)
{
    DRParamValue_t* value = DRNewRecord<DRParamValue_t>();
    value->type = DR_VALUE_INTEGER;
    value->intValue = number;
    snprintf(value->text, sizeof(value->text), "%d", number);
    return value;
}

inline DRParamValue_t* TETextValue(const char* text, DRValueType_t type = DR_VALUE_TEXT)
{
    DRParamValue_t* value = DRNewRecord<DRParamValue_t>();
    value->type = type;
    QUORStringCopy(value->text, sizeof(value->text), text);
    return value;
}

// A described parameter of the experiment; a state parameter when defaultValue is given.
inline DRParameter_s* TEDescribeParameter(DRExperiment_t* experiment, const char* label,
                                          DRParamValue_t* defaultValue = nullptr)
{
    DRParameter_s* parameter = DRAddParameter(experiment, label);
    if (defaultValue != nullptr) {
        parameter->stateParameter = DR_STATE_PARAM_YES;
        parameter->hasDefault = 1;
        parameter->defaultValue = defaultValue;
    }
    return parameter;
}

inline DRParameterCall_t* TENewParameterCall(const char* name, DRParamValue_t* value = nullptr)
{
    DRParameterCall_t* call = DRNewRecord<DRParameterCall_t>();
    QUORStringCopy(call->name, sizeof(call->name), name);
    call->hasValue = value != nullptr;
    call->value = value;
    return call;
}

inline DRParameterCall_t* TEDescribeActionParam(DRAction_t* action, const char* name, DRParamValue_t* value = nullptr)
{
    DRParameterCall_t* call = TENewParameterCall(name, value);
    DRAppendToList(&action->parameter, &action->nrOfParameters, call);
    return call;
}

inline void TEDescribeVariable(DRAction_t* action, const char* name)
{
    DRAppendToList(&action->variable, &action->nrOfVariables, TENewParameterCall(name));
}

inline DRActionCall_t* TENewActionCall(const char* label)
{
    DRActionCall_t* call = DRNewRecord<DRActionCall_t>();
    QUORStringCopy(call->action, sizeof(call->action), label);
    return call;
}

// The module of the experiment with the states OFF and ON; in ON it runs the module-state action.
inline void TEDescribeRestartingModule(DRExperiment_t* experiment, const char* module, const char* action)
{
    DRModule_t* described = DRAddModule(experiment, module);
    DRAddModuleState(described, "OFF");
    DRModuleState_t* on = DRAddModuleState(described, "ON");
    on->hasRepeatAction = 1;
    on->repeatAction = TENewActionCall(action);
}

// The parameter of the experiment whose default is "ON", with the value entry of "ON" that the
// caller gives its updates or its run.
inline DRParamValueDef_t* TEDescribeOnChoice(DRExperiment_t* experiment, const char* label)
{
    DRParameter_s* choice = TEDescribeParameter(experiment, label);
    choice->hasDefault = 1;
    choice->defaultValue = TETextValue("ON");
    DRParamValueDef_t* entry = DRNewRecord<DRParamValueDef_t>();
    entry->hasText = 1;
    entry->text = DRDuplicateText("ON");
    DRAppendToList(&choice->value, &choice->nrOfValues, entry);
    return entry;
}

inline DRActionCall_t* TEDescribeRunAction(DRAction_t* action, const char* called, int hasDelay = 0,
                                           double delay = 0.0)
{
    DRActionCall_t* call = TENewActionCall(called);
    call->hasDeltaTime = hasDelay;
    call->deltaTime = delay;
    DRAppendToList(&action->runAction, &action->nrOfRunActions, call);
    return call;
}

inline DRUpdate_t* TENewUpdate(int type)
{
    DRUpdate_t* update = DRNewUpdate();
    update->type = type;
    return update;
}

// An update that sets the state parameter to the number.
inline DRUpdate_t* TENewStateParameterUpdate(const char* parameter, unsigned int number)
{
    DRUpdate_t* update = TENewUpdate(DR_UPDATE_SP);
    QUORStringCopy(update->parameter, sizeof(update->parameter), parameter);
    update->conversionFactor = 1.0;
    update->valueGiven = 1;
    update->value.type = DR_VALUE_UNSIGNED;
    update->value.unsignedValue = number;
    update->value.radix = DR_RADIX_DECIMAL;
    snprintf(update->value.text, sizeof(update->value.text), "%u", number);
    return update;
}

// Gives the update a condition (empty until items are added).
inline DRActionCall_t* TEAddCondition(DRUpdate_t* update)
{
    update->hasCondition = 1;
    update->condition = TENewActionCall("CONDITION");
    return update->condition;
}

// One condition item: the parameter, the compared value, the range mark and the NOT flag.
inline void TEAddConditionItem(DRActionCall_t* condition, const char* parameter, DRParamValue_t* value,
                               int rangeMark = DR_RANGE_NONE, int isNot = 0)
{
    DRParameterCall_t* item = TENewParameterCall(parameter, value);
    item->callInfo[DR_CALL_INFO_RANGE_MARK] = rangeMark;
    item->callInfo[DR_CALL_INFO_NOT_FLAG] = isNot;
    DRAppendToList(&condition->parameter, &condition->nrOfParameters, item);
}

#endif
