// Inputs, outputs and updates that plug-ins attach to their triggers, the initial value of a
// state parameter, the configuration values and the plug-in parameters.

#include <cstring>

#include <sstream>
#include <stdexcept>

#include "ConfigReader.h"
#include "DescriptionReader.h"
#include "InputReader.h"
#include "OutputWriter.h"
#include "PluginApiImpl.h"
#include "PluginParameters.h"
#include "PluginApiRefusal.h"
#include "QUORStringUtils.h"
#include "QUORValueImpl.h"

namespace quorng {

namespace {

// Text sizes that every string input gets, whatever size is asked.
const unsigned STRING_INPUT_SIZE = 40;

// Plug-ins may pass null for any text; the functions below turn it into an empty one before using
// it in lookups, comparisons or messages.
const char* textOf(const char* text)
{
    return text != nullptr ? text : "";
}

// The kind name is joined into the format while the first %s stays open for the parameter label.
// The kind must therefore be a fixed text without percent signs.
[[noreturn]] void refuseParameterType(const char* kindName, const char* parameter)
{
    const std::string format =
        std::string("User error, type mismatch - to register an action parameter %s which has ") + kindName + " type";
    PluginApiRefuse(format.c_str(), parameter);
}

// Returns quietly on a match and throws otherwise, so callers need no result test.
void requireType(DataType_t type, DataType_t needed, const char* kindName, const char* label)
{
    if (type != needed) {
        refuseParameterType(kindName, label);
    }
}

// A parameter's described engineering type against the requested type (1, unsigned, is never
// accepted).
void checkDescribedType(const DRParameter_s& parameter, DataType_t type, const char* label)
{
    // Engineering types not listed here accept any requested type. The first case needs no break,
    // because refuseParameterType does not return.
    switch (parameter.engType) {
    case DR_ENG_UINT:
        refuseParameterType("uint", label);
    case DR_ENG_INT:
        requireType(type, DT_INT, "int", label);
        break;
    case DR_ENG_REAL:
        requireType(type, DT_DOUBLE, "double/real", label);
        break;
    case DR_ENG_TEXT:
        requireType(type, DT_STRING, "octet/string/text", label);
        break;
    default:
        break;
    }
}

// An action call's own value against the requested type.
void checkValueType(const DRParamValue_t& value, DataType_t type, const char* label)
{
    // Unlike the described types, a value in a call may be unsigned: enumerations and unsigned
    // values are both read as DT_UINT. Value types not listed pass without a test.
    switch (value.type) {
    case DR_VALUE_BOOLEAN:
        requireType(type, DT_BOOL, "bool", label);
        break;
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        requireType(type, DT_UINT, "uint", label);
        break;
    case DR_VALUE_INTEGER:
        requireType(type, DT_INT, "int", label);
        break;
    case DR_VALUE_REAL:
        requireType(type, DT_DOUBLE, "double/real", label);
        break;
    case DR_VALUE_OCTET_STRING:
    case DR_VALUE_STRING:
    case DR_VALUE_TEXT:
        requireType(type, DT_STRING, "octet/string/text", label);
        break;
    default:
        break;
    }
}

// Compares names exactly with strcmp, whereas the label lookups elsewhere go through
// QUORCompareLabels. Null means that the list has no such name.
const DRParameterCall_t* findCall(DRParameterCall_t** calls, int count, const char* name)
{
    for (int index = 0; index < count; ++index) {
        if (strcmp(calls[index]->name, name) == 0) {
            return calls[index];
        }
    }
    return nullptr;
}

// Parameters not marked as state parameters are passed over even if their label matches, so a null
// result can also mean that the label exists but is an ordinary parameter.
DRParameter_s* findStateParameter(const DRExperiment_t& experiment, const char* label)
{
    for (int index = 0; index < experiment.nrOfParameters; ++index) {
        DRParameter_s* parameter = experiment.parameter[index];
        if (parameter->stateParameter != 0 && QUORCompareLabels(parameter->label, label)) {
            return parameter;
        }
    }
    return nullptr;
}

EHStateItem_s* findEventState(const char* label, const char* experiment)
{
    std::istringstream stream(label);
    std::string name;
    std::string item;
    stream >> name >> item;
    for (int index = 0; index < EHNrOfEventStates; ++index) {
        EHStateItem_s* state = EHEventStateList[index];
        if (QUORCompareLabels(state->eventDef->eventName, name.c_str()) &&
            (item.empty() || (strcmp(state->experimentLabel, experiment) == 0 && item == state->itemLabel))) {
            return state;
        }
    }
    return nullptr;
}

// The fixed data type of a kind and the message of a request of another type; DT_ANY when the
// kind takes any type.
DataType_t fixedType(InputParmType_t kind, const char*& message)
{
    // For kinds without a fixed type the message is left as it was, so callers must set it
    // beforehand.
    switch (kind) {
    case IPT_MEMORY:
        message = "Memory parameter requested non-double type";
        return DT_DOUBLE;
    case IPT_LAST_POWER:
        message = "Last power parameter requested non-double type";
        return DT_DOUBLE;
    case IPT_LAST_DATARATE_UPLOAD:
        message = "Last datarate upload parameter requested non-double type";
        return DT_DOUBLE;
    case IPT_LAST_DATARATE_DOWNLOAD:
        message = "Last datarate download parameter requested non-double type";
        return DT_DOUBLE;
    case IPT_ACTION_STATUS:
        message = "action status parameter requested non-bool type";
        return DT_BOOL;
    case IPT_LAST_MTL_TOTAL:
        message = "Last MTL Total requested did not have a UINT data type";
        return DT_UINT;
    case IPT_LAST_MTL_PERIOD:
        message = "Last MTL Period requested did not have a UINT data type";
        return DT_UINT;
    case IPT_ACCUMULATED_MEMORY:
        message = "Accumulated memory parameter requested non-double type";
        return DT_DOUBLE;
    case IPT_ENVIRONMENT:
        // The only message here that needs a label. checkInputRequirement therefore leaves this
        // kind out of its general type test.
        message = "Environment parameter %s requested non-double type";
        return DT_DOUBLE;
    default:
        return DT_ANY;
    }
}

}  // namespace

QUORValue* PluginApiImpl::registerInputParameter(const unsigned& index, InputParmType_t kind, DataType_t type,
                                                 const char* label, unsigned size)
{
    return registerExternalInputParameter(index, kind, type, m_currentExperiment.c_str(), label, size);
}

// Checks the request against the descriptions, creates the input and attaches it to the trigger
// with the given index. Failed checks throw, so a returned pointer is never null. All checks come
// before the creation, so a refused request leaves the trigger unchanged.
QUORValue* PluginApiImpl::registerExternalInputParameter(const unsigned& index, InputParmType_t kind,
                                                         DataType_t type, const char* experiment, const char* label,
                                                         unsigned size)
{
    experiment = textOf(experiment);
    label = textOf(label);
    const DRExperiment_t* described = DRGetExperimentL(experiment);
    if (described == nullptr) {
        PluginApiRefuse("Attempt to register an input parameter to an experiment that doesnt exist: %s", experiment);
    }
    if (kind > IPT_ACCUMULATED_MEMORY) {
        PluginApiRefuse("No pointer to return from registerExternalInputParameter/registerInputParameter");
    }
    // Filled in by checkInputRequirement for event inputs only, which saves a second search when
    // the pointer is set below.
    EHStateItem_s* eventState = nullptr;
    checkInputRequirement(index, kind, type, *described, label, size, eventState);
    const char* message = "";
    const DataType_t fixed = fixedType(kind, message);
    // A fixed type overrides the requested one. For the other kinds the request stands, and a
    // string gets STRING_INPUT_SIZE whatever size was passed: a request for 100 gives 40.
    const DataType_t valueType = fixed != DT_ANY ? fixed : type;
    auto input = std::make_unique<QUORInput>(valueType, valueType == DT_STRING ? STRING_INPUT_SIZE : size, kind,
                                             experiment, label);
    if (kind == IPT_EVENT) {
        input->setEventPtr(eventState);
    } else if (kind == IPT_ENVIRONMENT) {
        // checkInputRequirement has already refused this kind when no environment is loaded, so
        // the pointer is not null here.
        input->setEnvPtr(m_environment);
    }
    // An index without a trigger is allowed here, except for action parameters, whose check needs
    // the trigger. Such an input can be attached later with addExistingInputParam.
    Trigger* trigger = triggerAt(index);
    if (trigger == nullptr) {
        // Not attached to any trigger: the caller keeps the value.
        return input.release();
    }
    QUORInput* attached = input.release();
    trigger->addInput(attached);
    return attached;
}

// Tests the type first and then, for each kind, whether the label names something that exists. It
// either returns or throws. The last argument is an output that is written for event inputs only.
void PluginApiImpl::checkInputRequirement(unsigned index, InputParmType_t kind, DataType_t type,
                                          const DRExperiment_t& experiment, const char* label, unsigned size,
                                          EHStateItem_s*& eventState)
{
    const char* message = "";
    const DataType_t fixed = fixedType(kind, message);
    // The environment kind is tested in checkEnvironment, where the label is available for the
    // message and a missing environment or a wrong size is reported first.
    if (fixed != DT_ANY && type != fixed && kind != IPT_ENVIRONMENT) {
        PluginApiRefuse(message);
    }
    switch (kind) {
    case IPT_ACTION_PARAMETER:
        checkActionParameter(index, type, experiment.label, label);
        break;
    case IPT_STATE_PARAMETER: {
        const DRParameter_s* parameter = findStateParameter(experiment, label);
        if (parameter == nullptr) {
            PluginApiRefuse("Attempt to register a state parameter which either doesn't exist or does not match: %s", label);
        }
        checkDescribedType(*parameter, type, label);
        break;
    }
    case IPT_MODE:
        // The label plays no part for the mode; the experiment only has to have at least one.
        if (experiment.nrOfModes <= 0) {
            PluginApiRefuse("Attempt to register the mode as an input when experiment %s has no modes", experiment.label);
        }
        break;
    case IPT_MODULE_STATE:
        if (DRGetModuleL(experiment.label, label) == nullptr) {
            PluginApiRefuse("Attempt to register an input parameter to a module that doesn't exist: %s", label);
        }
        break;
    case IPT_EVENT:
        // The null pointer is refused right away, so the caller can hand the state to the input
        // without a test.
        eventState = findEventState(label, experiment.label);
        if (eventState == nullptr) {
            PluginApiRefuse("Attempt to register an event parameter which cannot be found: %s", label);
        }
        break;
    case IPT_ENVIRONMENT:
        checkEnvironment(type, label, size);
        break;
    case IPT_CONSTRAINT:
        if (DRGetConstraintL(experiment.label, label) == nullptr) {
            PluginApiRefuse("Could not find input constraint %s in experiment %s", label, experiment.label);
        }
        break;
    case IPT_ACTION_STATUS:
        if (DRGetActionL(experiment.label, label) == nullptr) {
            PluginApiRefuse("Attempt to register an action status for action that doesnt exist: %s", label);
        }
        break;
    // Kinds such as memory, last power or data rates have passed the type test above and need no
    // further check; their label is not looked at.
    default:
        break;
    }
}

// Valid only for action start and stop triggers, since the parameters come from the action that
// the trigger names. The type is tested against the value in the action's call if there is one,
// otherwise against the parameter's description.
void PluginApiImpl::checkActionParameter(unsigned index, DataType_t type, const char* experiment, const char* label)
{
    const Trigger* trigger = triggerAt(index);
    if (trigger == nullptr || (trigger->getType() != TT_ACTION_START && trigger->getType() != TT_ACTION_STOP)) {
        PluginApiRefuse("Attempt to register an action parameter to a non-action trigger: %s", label);
    }
    // For action triggers the second name is the action label given at registration. It is looked
    // up in the input's experiment, which need not be the experiment that the trigger was
    // registered for.
    const DRAction_t* action = DRGetActionL(experiment, trigger->getSecondName());
    const DRParameterCall_t* call = nullptr;
    if (action != nullptr) {
        // Parameters are searched before variables, so a name in both lists resolves to the
        // parameter.
        call = findCall(action->parameter, action->nrOfParameters, label);
        if (call == nullptr) {
            call = findCall(action->variable, action->nrOfVariables, label);
        }
    }
    if (call == nullptr) {
        PluginApiRefuse("Attempt to register an action parameter which could not be found in the action parameter list: %s",
               label);
    }
    // The value in the call wins over the description. An unsigned value is thus accepted as
    // DT_UINT here, although the description check would refuse an unsigned parameter.
    if (call->hasValue != 0 && call->value != nullptr) {
        checkValueType(*call->value, type, label);
        return;
    }
    // A call was found, so the action is not null. The cast is there because the lookup takes a
    // non-const action. If no description is found either, the request passes without a type test.
    const DRParameter_s* parameter = DRGetParameterL(experiment, label, const_cast<DRAction_t*>(action));
    if (parameter != nullptr) {
        checkDescribedType(*parameter, type, label);
    }
}

// Checks in order that an environment is loaded, that the parameter is known, that the size agrees
// and that the type is double. The first failure is the one reported.
void PluginApiImpl::checkEnvironment(DataType_t type, const char* label, unsigned size)
{
    if (m_environment == nullptr) {
        PluginApiRefuse("Attempt to register a environment parameter when no environment loaded");
    }
    const int id = m_environment->getParameterId(label);
    // Valid parameter ids start at 1; lower values mean that the label is unknown.
    if (id < 1) {
        PluginApiRefuse("Could not find environment parameter %s", label);
    }
    const unsigned known = m_environment->getParameterSize(id);
    // The size must agree exactly; a smaller request is refused too. With a known size of 3,
    // asking for 1 or 4 throws.
    if (known != size) {
        // Formatted here and not through PluginApiRefuse, which takes texts only and could not
        // print the two numbers.
        char text[512];
        snprintf(text, sizeof(text), "Environment parameter %s has size %u, developer requested size %u", label,
                 known, size);
        throw std::runtime_error(text);
    }
    if (type != DT_DOUBLE) {
        PluginApiRefuse("Environment parameter %s requested non-double type", label);
    }
}

// Attaches an input obtained earlier, for example one registered with an index that had no
// trigger. Problems are logged and answered with false, unlike the registration calls, which
// throw.
bool PluginApiImpl::addExistingInputParam(unsigned index, QUORValue* value)
{
    // The cast gives null both for a null pointer and for a value that is not an input, such as an
    // output, so one test covers both.
    QUORInput* input = dynamic_cast<QUORInput*>(value);
    if (input == nullptr) {
        logError("User requested to add existing input parameter but passed a NULL pointer or a non-input parameter");
        return false;
    }
    Trigger* trigger = triggerAt(index);
    if (trigger == nullptr) {
        logError("User requested to add existing input parameter but passed a NULL pointer or a non-input parameter");
        return false;
    }
    trigger->addInput(input);
    return true;
}

// Registers for the current experiment. After the registration has closed the call ends in the
// refusal below, so the plug-in gets an exception and never a null pointer.
QUORValue* PluginApiImpl::registerOutputValue(const unsigned& index, ResourceType_t resource, ResourceLevel_t level,
                                              const char* module, const char* dataFlow)
{
    QUORValue* output = m_registrationClosed
                            ? nullptr
                            : registerExternalOutputValue(index, m_currentExperiment.c_str(), resource, level, module,
                                                          dataFlow);
    if (output == nullptr) {
        PluginApiRefuse("No pointer to return from registerOutputValue");
    }
    return output;
}

// Checks the combination of resource, level and trigger before it creates a one-element double
// output. Without a matching trigger the output is still created and returned, but it is attached
// to nothing.
QUORValue* PluginApiImpl::registerExternalOutputValue(const unsigned& index, const char* experiment,
                                                      ResourceType_t resource, ResourceLevel_t level,
                                                      const char* module, const char* dataFlow)
{
    experiment = textOf(experiment);
    if (DRGetExperimentL(experiment) == nullptr) {
        PluginApiRefuse("Invalid experiment %s", experiment);
    }
    // Together with the next check this ties data volume to action triggers: volume needs the
    // action level, and the action level needs an action start or stop trigger. Volume on a mode
    // trigger fails whichever level is chosen.
    if (resource == RT_DATA_VOLUME && level != RL_ACTION) {
        PluginApiRefuse("Attempt to register an Output value for data volume with a non-action resource level");
    }
    const Trigger* trigger = triggerAt(index);
    if (level == RL_ACTION &&
        (trigger == nullptr || (trigger->getType() != TT_ACTION_START && trigger->getType() != TT_ACTION_STOP))) {
        PluginApiRefuse("Attempt to register an Output value at an action level with a non-action trigger");
    }
    // A null data flow counts as none, so power outputs may pass either null or an empty text.
    if (resource == RT_POWER && textOf(dataFlow)[0] != '\0') {
        PluginApiRefuse("Attempt to register an Output value for power with a data flow defined");
    }
    auto output = std::make_unique<QUOROutput>(DT_DOUBLE, 1, resource, level, experiment, textOf(module),
                                               textOf(dataFlow));
    QUOROutput* created = output.release();
    // Indices start at 1. With 3 triggers, 1 to 3 attach the output, while 0 and 4 leave it
    // unattached.
    if (index >= 1 && index <= m_triggers.size()) {
        m_triggers[index - 1]->addOutput(created);
    }
    return created;
}

// Works as registerOutputValue does: a closed registration is turned into a refusal, not a null
// result.
QUORValue* PluginApiImpl::registerOutputUpdate(const unsigned& index, OutputUpdate_t kind, const char* label)
{
    QUORValue* update =
        m_registrationClosed ? nullptr
                             : registerExternalOutputUpdate(index, kind, m_currentExperiment.c_str(), label);
    if (update == nullptr) {
        PluginApiRefuse("No pointer to return from registerOuputUpdate");
    }
    return update;
}

// An update needs an existing trigger, unlike inputs and outputs, which may stay unattached. A
// closed registration, an unknown kind and a bad index share one message. The requirement check
// runs before the item is created, so a refusal leaves nothing behind.
QUORValue* PluginApiImpl::registerExternalOutputUpdate(const unsigned& index, OutputUpdate_t kind,
                                                       const char* experiment, const char* label)
{
    Trigger* trigger = triggerAt(index);
    if (m_registrationClosed || kind > OU_DATA_RATE || trigger == nullptr) {
        PluginApiRefuse("No pointer to return from registerExternalOutputUpdate");
    }
    experiment = textOf(experiment);
    label = textOf(label);
    checkUpdateRequirement(*trigger, kind, experiment, label);
    QUOROutputItem* update = new QUOROutputItem(kind, experiment, label);
    trigger->addUpdate(update);
    return update;
}

// Refuses by throwing when the target of the update does not exist or the trigger does not suit
// it. The experiment has not been checked by the caller, so the description may be null, and the
// cases that read it test for that first.
void PluginApiImpl::checkUpdateRequirement(const Trigger& trigger, OutputUpdate_t kind, const char* experiment,
                                           const char* label)
{
    const DRExperiment_t* described = DRGetExperimentL(experiment);
    switch (kind) {
    case OU_MODULE_STATE:
        if (DRGetModuleL(experiment, label) == nullptr) {
            PluginApiRefuse("Attempt to register an invalid Module label for state updates: %s", label);
        }
        break;
    case OU_CONSTRAINT:
        if (DRGetConstraintL(experiment, label) == nullptr) {
            PluginApiRefuse("Attempt to register an invalid constraint label: %s", label);
        }
        break;
    // An unknown experiment and an unknown label give the same message here, as does a parameter
    // that is not a state parameter.
    case OU_STATE_PARAMETER:
        if (described == nullptr || findStateParameter(*described, label) == nullptr) {
            PluginApiRefuse("Attempt to register an invalid state parameter with label: %s", label);
        }
        break;
    case OU_LOCAL_MEMORY:
        // This kind concerns the experiment as a whole, so the message names the experiment and
        // the label is ignored.
        if (described == nullptr || described->localMemory <= 0.0) {
            PluginApiRefuse("Experiment: %s does not have local memory to update", experiment);
        }
        break;
    case OU_ACTION_DURATION:
        // The duration can be changed only from an action start. The stop trigger is tested
        // separately just to give a more precise message; both tests refuse.
        if (trigger.getType() == TT_ACTION_STOP) {
            PluginApiRefuse("Trigger used for Update Action Duration is of invalid type TT_ACTION_STOP");
        }
        if (trigger.getType() != TT_ACTION_START) {
            PluginApiRefuse("Trigger used for Update Action Duration is not of type TT_ACTION_START");
        }
        break;
    default:
        break;
    }
}

// Returns a new value that holds the parameter's default. Null means the parameter is unknown or
// has an engineering type without a matching data type, while a wrong experiment, a wrong type or
// a late call throws.
QUORValue* PluginApiImpl::getSPInitialValue(const char* experiment, const char* parameter, DataType_t type)
{
    experiment = textOf(experiment);
    parameter = textOf(parameter);
    if (m_registrationClosed) {
        PluginApiRefuse("Attempt to get state parameter %s value after initialisation ", parameter);
    }
    const DRExperiment_t* described = DRGetExperimentL(experiment);
    if (described == nullptr) {
        PluginApiRefuse("Attempt to register an input parameter to an experiment that doesnt exist: %s", experiment);
    }
    const DRParameter_s* found = findStateParameter(*described, parameter);
    if (found == nullptr) {
        return nullptr;
    }
    const int engType = found->engType;
    // Must come before checkDescribedType, which lets other engineering types pass with any
    // requested type; the assignments below would then not fit.
    if (engType != DR_ENG_UINT && engType != DR_ENG_INT && engType != DR_ENG_REAL && engType != DR_ENG_TEXT) {
        return nullptr;
    }
    checkDescribedType(*found, type, parameter);
    auto value = std::make_unique<QUORValueImpl>(type, 1);
    // A parameter without a default still gives a value object, but nothing is written to it here.
    const DRParamValue_t* initial = found->hasDefault != 0 ? found->defaultValue : nullptr;
    if (initial != nullptr) {
        if (type == DT_INT) {
            value->setInt(initial->intValue, 0);
        } else if (type == DT_DOUBLE) {
            value->setDouble(initial->realValue, 0);
        } else {
            // The type check has left only DT_INT, DT_DOUBLE and DT_STRING possible, so the last
            // branch is the string case.
            value->setString(initial->text);
        }
    }
    // This object keeps the value, so the plug-in must not delete it. The pointer stays valid when
    // the list grows, because only the owning pointers move. Each call adds another value.
    m_ownedValues.push_back(std::move(value));
    return m_ownedValues.back().get();
}

// Knows just two names, OutputDir and ExecutionDir, compared exactly including case; anything else
// throws.
QUORValue* PluginApiImpl::getQUORConfigValue(const char* name)
{
    name = textOf(name);
    const bool outputDir = strcmp(name, "OutputDir") == 0;
    if (!outputDir && strcmp(name, "ExecutionDir") != 0) {
        PluginApiRefuse("Plugin developer error - QUOR Config Value %s not valid", name);
    }
    auto value = std::make_unique<QUORValueImpl>(DT_STRING, 1);
    // This text remains when the requested directory is not defined, so the caller gets a usable
    // value and not null.
    value->setString("");
    if (outputDir && OutputWriterDirectoryName() != nullptr) {
        value->setString(OutputWriterDirectoryName());
    } else if (!outputDir && CRExecDirectoryDefined != 0) {
        value->setString(CRExecutionDirectory);
    }
    // Ownership passes to the caller, in contrast to getSPInitialValue, whose values stay with
    // this object.
    return value.release();
}

// The parameters are read anew on each call and returned by value, so changes a plug-in makes to
// the map affect its own copy only.
std::map<std::string, std::string> PluginApiImpl::getPluginParameters() const
{
    return readPluginParameters();
}

}  // namespace quorng
