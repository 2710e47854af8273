/*
 * Represents one action on the timeline and lets its parameters be read and changed without
 * touching the stored record. An instance either wraps an existing timeline entry or starts from
 * two labels, in which case init must run first to build the entry that the other methods
 * dereference. Reading a parameter creates a value object that is cached and handed out. Later,
 * getUpdatedInstance copies the entry and writes back only those cached values that were changed,
 * adding parameters the action call did not yet give.
 */
#include "ActionInstance.h"

#include <cstring>
#include <memory>
#include <stdexcept>

#include "IRActionChecks.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"
#include "QUORValueImpl.h"
#include "Utils.h"
#include "ValueTypeMaps.h"

namespace quorng {

namespace {

// The first call of the list whose label equals name, letter case ignored.
DRParameterCall_t* findCall(DRParameterCall_t** calls, int count, const char* name, bool withValue)
{
    for (int i = 0; i < count; i++) {
        // With withValue set, a call that merely names the parameter is passed over and the search
        // goes on, so a later call of the same name that has a value is still found.
        if (QUORCompareLabels(calls[i]->name, name) && (!withValue || calls[i]->hasValue)) {
            return calls[i];
        }
    }
    return nullptr;
}

// A parameter's values are of its raw type when it has one or has no engineering type.
bool hasRawValues(const DRParameter_s* parameter)
{
    // The raw type takes precedence: rawType 4 with engType 2 counts as raw, rawType 0 with
    // engType 2 as engineering, and with both 0 the answer is raw again.
    return parameter->rawType != 0 || parameter->engType == 0;
}

DRValueType_t valueTypeOf(const DRParameter_s* parameter)
{
    return hasRawValues(parameter) ? rawType2ValueType(parameter->rawType) : engType2ValueType(parameter->engType);
}

// A new one-element value set from a described value; null for value type 11 and for a value
// whose content its type cannot hold (an untyped value).
QUORValueImpl* newValue(DRParamValue_t* source)
{
    if (source->type == DR_VALUE_FROM_PARAMETER) {
        return nullptr;
    }
    // The unique_ptr frees the half-made value if setDataValue throws; on success the caller takes
    // ownership.
    auto value = std::make_unique<QUORValueImpl>(QUORValueImpl::getDataType(source->type), 1);
    try {
        QUORValueImpl::setDataValue(value.get(), source);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
    return value.release();
}

}  // namespace

ActionInstance::ActionInstance(IRTimelineEntry_t* entry) : TimelineEntryInstance(entry, TIMELINE_INSTANCE_ACTION) {}

// Only stores the labels; whether they name a described action is found out in init, which throws
// if they do not.
ActionInstance::ActionInstance(const std::string& experiment, const std::string& action)
    : TimelineEntryInstance(TIMELINE_INSTANCE_ACTION), m_experiment(experiment), m_action(action)
{
}

// The value cache is deliberately left out: it owns its values, and sharing the pointers would
// delete them twice. The definition is built anew for the same reason, since each instance owns
// its own.
ActionInstance::ActionInstance(const ActionInstance& other)
    : TimelineEntryInstance(other), m_experiment(other.m_experiment), m_action(other.m_action)
{
    if (getTimelineInstance() != nullptr) {
        setTimelineDefinition();
    }
}

ActionInstance::~ActionInstance()
{
    // The values handed out by getParameter are owned here, so those pointers end with the
    // instance.
    for (auto& cached : m_valueCache) {
        delete cached.first;
    }
}

TimelineEntryInstance* ActionInstance::clone() const
{
    return new ActionInstance(*this);
}

int ActionInstance::init()
{
    // An entry that is already there is kept, so the labels are used only for an instance made
    // from them. The definition is read from the entry and therefore has to come after it.
    if (getTimelineInstance() == nullptr) {
        createTimelineInstance(m_experiment, m_action);
    }
    setTimelineDefinition();
    return updateParameters();
}

void ActionInstance::setTimelineDefinition()
{
    const IRActionDef_t* part = getActionDefinition();
    auto definition = std::make_unique<TimelineEntryDefinition>(part->actionCall != nullptr ? part->actionCall->action : "");
    definition->setExperiment(part->experiment);
    // The base class is given the new definition before the assignment below destroys the previous
    // one, so it never points to a deleted object. Moving the unique_ptr does not change the
    // address.
    setDefinition(definition.get());
    m_ownDefinition = std::move(definition);
}

void ActionInstance::createTimelineInstance(const std::string& experiment, const std::string& action)
{
    const std::string notFound = "Error creating new action, action could not be found : " + action;
    // Labels too long for the length limits are reported just like unknown actions. Both checks
    // throw before any record is made, so a failure leaves the instance without an entry.
    if (experiment.size() >= IR_LABEL_LENGTH || action.size() >= DR_LABEL_LENGTH) {
        throw std::runtime_error(notFound);
    }
    DRAction_t* described = DRGetActionL(experiment.c_str(), action.c_str());
    if (described == nullptr) {
        throw std::runtime_error(notFound);
    }
    // The base class makes the entry, so it can be fetched and filled only after this call.
    TimelineEntryInstance::createTimelineInstance();
    IRTimelineEntry_t* entry = getTimelineInstance();
    entry->timeType = IR_TIME_PLAIN;
    entry->requestType = IR_REQUEST_ACTION;
    entry->actionDef = IRNewRecord<IRActionDef_t>();
    QUORStringCopy(entry->actionDef->experiment, sizeof(entry->actionDef->experiment), experiment.c_str());
    entry->actionDef->source = IR_SOURCE_TIMELINE;
    entry->actionDef->hasActionCall = 1;
    entry->actionDef->actionCall = IRNewRecord<IRActionCall_t>();
    QUORStringCopy(entry->actionDef->actionCall->action, sizeof(entry->actionDef->actionCall->action), action.c_str());
    // The link to the description is what getParameter, getDuration and updateTarget use later;
    // without it, only values given in the call itself would be found.
    entry->actionDef->actionCall->cachedAction = described;
}

QUORValue* ActionInstance::getParameter(char const* name) const
{
    // The sources are tried in order: cache, value given in the call, value in the described
    // action, the parameter's default, and last an empty value of the right type. With 5 in the
    // call, 3 in the described action and a default of 1, the answer is 5; without the 5 it is 3.
    // Looking in the cache first returns the same object each time, so earlier changes stay
    // visible.
    for (const auto& cached : m_valueCache) {
        if (QUORCompareLabels(cached.second.c_str(), name)) {
            return cached.first;
        }
    }
    const IRActionCall_t* call = getActionDefinition()->actionCall;
    if (call == nullptr) {
        return nullptr;
    }
    DRParameterCall_t* given = findCall(call->parameter, call->nrOfParameters, name, true);
    if (given != nullptr) {
        return cacheValue(newValue(given->value), name);
    }
    const DRAction_t* described = call->cachedAction;
    DRParameterCall_t* describedCall =
        described != nullptr ? findCall(described->parameter, described->nrOfParameters, name, false) : nullptr;
    if (describedCall == nullptr) {
        return nullptr;
    }
    if (describedCall->hasValue) {
        return cacheValue(newValue(describedCall->value), name);
    }
    const DRParameter_s* parameter = describedCall->cachedParameter;
    if (parameter == nullptr) {
        return nullptr;
    }
    if (parameter->hasDefault && parameter->defaultValue != nullptr) {
        return cacheValue(newValue(parameter->defaultValue), name);
    }
    // The parameter is known but has no value anywhere, so the caller gets an unfilled one that it
    // can set.
    return cacheValue(new QUORValueImpl(QUORValueImpl::getDataType(valueTypeOf(parameter)), 1), name);
}

QUORValue* ActionInstance::cacheValue(QUORValueImpl* value, const char* name) const
{
    if (value != nullptr) {
        // Filling in the initial value must not count as a change, or getUpdatedInstance would
        // write back values that were merely read.
        value->resetUpdateFlag();
        m_valueCache.emplace_back(value, name);
    }
    return value;
}

double ActionInstance::getDuration() const
{
    const IRActionCall_t* call = getActionDefinition()->actionCall;
    return call != nullptr && call->cachedAction != nullptr ? call->cachedAction->duration : 0.0;
}

const char* ActionInstance::getExperimentLabel() const
{
    return getActionDefinition()->experiment;
}

const char* ActionInstance::getInstanceLabel() const
{
    return getActionDefinition()->actionCall->action;
}

IRTimelineEntry_t* ActionInstance::getUpdatedInstance()
{
    // Works on a copy, so the instance's own entry stays as it was. The owner frees the copy if a
    // later step throws; at the end release passes it to the caller.
    QUOROwned<IRTimelineEntry_t> owner(Utils::copyTimelineEntry(getTimelineInstance()), IRFreeTimelineEntry);
    IRTimelineEntry_t* copy = owner.get();
    for (const auto& cached : m_valueCache) {
        if (!cached.first->isUpdated()) {
            continue;
        }
        DRParamValue_t* target = updateTarget(copy, cached.second);
        // A changed value whose parameter is neither given in the call nor described has no target
        // and is left out.
        if (target != nullptr) {
            setParamValue(target, cached.first);
        }
    }
    // The check only reports into the reader's messages; the copy is handed out whatever it finds.
    IRActionDef_t* part = copy->actionDef;
    IRCrossCheckAction(part->experiment, "", part->actionCall, part->nrOfPowerValues, part->nrOfDataRateValues,
                       part->nrOfObsIds, part->source);
    return owner.release();
}

DRParamValue_t* ActionInstance::updateTarget(IRTimelineEntry_t* copy, const std::string& name)
{
    // A value already given in the copied call is overwritten in place; only otherwise is a new
    // parameter call taken from the described action and appended.
    DRParamValue_t* given = getParamInITL(copy, name.c_str());
    if (given != nullptr) {
        return given;
    }
    IRActionCall_t* call = copy->actionDef->actionCall;
    const DRAction_t* described = call->cachedAction;
    DRParameterCall_t* describedCall =
        described != nullptr ? findCall(described->parameter, described->nrOfParameters, name.c_str(), false) : nullptr;
    if (describedCall == nullptr) {
        return nullptr;
    }
    // Copied because the described call belongs to the shared description, which must not change
    // along with this one action.
    DRParameterCall_t* added = Utils::copyParameterCall(describedCall);
    if (!added->hasValue) {
        const DRParameter_s* parameter = added->cachedParameter;
        added->value = parameter != nullptr && parameter->hasDefault && parameter->defaultValue != nullptr
                           ? createParamValueFromDefault(parameter->defaultValue)
                           : createParamValue(parameter);
        // Marks the value as present; getParamInITL skips calls without this mark and would not
        // find the new parameter.
        added->hasValue = 1;
    }
    // Takes the addresses of both list and count, since appending changes them together. From here
    // on the call belongs to the copied entry, and the pointer returned leads into it.
    IRAppendToList(&call->parameter, &call->nrOfParameters, added);
    return added->value;
}

DRParameterCall_t**& ActionInstance::getInstanceParameters()
{
    // Returned by reference so that the caller can replace the list itself; the count from
    // getNrOfInstanceParameters must be kept in step with it.
    return getActionDefinition()->actionCall->parameter;
}

int& ActionInstance::getNrOfInstanceParameters()
{
    return getActionDefinition()->actionCall->nrOfParameters;
}

IRActionDef_t* ActionInstance::getActionDefinition() const
{
    return getTimelineInstance()->actionDef;
}

DRParamValue_t* ActionInstance::createParamValueFromDefault(const DRParamValue_t* value)
{
    DRParamValue_t* copy = IRNewRecord<DRParamValue_t>();
    *copy = *value;
    // The assignment above copied the pointer to the long text too; duplicating the text gives
    // each record its own, so that freeing one does not affect the other.
    copy->longText = value->hasLongText && value->longText != nullptr ? IRDuplicateText(value->longText) : nullptr;
    return copy;
}

// Without a described parameter the value stays untyped.
DRParamValue_t* ActionInstance::createParamValue(const DRParameter_s* parameter)
{
    DRParamValue_t* value = IRNewRecord<DRParamValue_t>();
    value->radix = 1;
    // rawEng tells how the value is to be read: 1 on this raw path, 2 on the engineering path
    // below. A unit is copied only for engineering values.
    if (parameter == nullptr || hasRawValues(parameter)) {
        value->type = parameter != nullptr ? rawType2ValueType(parameter->rawType) : DR_VALUE_UNTYPED;
        value->rawEng = 1;
        return value;
    }
    value->type = engType2ValueType(parameter->engType);
    value->rawEng = 2;
    if (parameter->hasUnit && parameter->unit != nullptr) {
        value->hasUnit = 1;
        QUORStringCopy(value->unit, sizeof(value->unit), parameter->unit);
    }
    return value;
}

bool ActionInstance::isParamInITL(IRTimelineEntry_t* entry, const char* name)
{
    return getParamInITL(entry, name) != nullptr;
}

DRParamValue_t* ActionInstance::getParamInITL(IRTimelineEntry_t* entry, const char* name)
{
    // An entry without an action part, or without a call in it, simply has no parameters. The
    // pointer answered leads into the entry, so writing through it changes that entry.
    const IRActionCall_t* call = entry->actionDef != nullptr ? entry->actionDef->actionCall : nullptr;
    DRParameterCall_t* found = call != nullptr ? findCall(call->parameter, call->nrOfParameters, name, true) : nullptr;
    return found != nullptr ? found->value : nullptr;
}

}  // namespace quorng
