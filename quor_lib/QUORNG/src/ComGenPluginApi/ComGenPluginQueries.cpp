// The timeline, state-parameter, downlink and event queries of the command-generation plug-in
// interface.
#include <algorithm>
#include <cstring>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "CRResources.h"
#include "ComGenPluginApi.h"
#include "ConfigReader.h"
#include "DescriptionReader.h"
#include "EHEventLists.h"
#include "EHEventStateCheck.h"
#include "EventHandler.h"
#include "QUORStringUtils.h"
#include "QUORValueImpl.h"
#include "TimelineEntryInstance.h"

namespace quorng {

namespace {

// Building a std::string from a null pointer is undefined, so labels that may be null pass through
// here first. A null label then compares equal to an empty one.
std::string TextOf(const char* text)
{
    return text != nullptr ? text : "";
}

// A number as a default output stream writes it, in the classic locale.
std::string NumberText(double number)
{
    std::ostringstream stream;
    // The global locale could group digits or use a decimal comma; the classic one keeps messages
    // the same everywhere. The default precision is six significant digits, so 1234567.0 is
    // written as 1.23457e+06.
    stream.imbue(std::locale::classic());
    stream << number;
    return stream.str();
}

bool Within(double time, double start, double end)
{
    // Both bounds are included: with 10 and 20, the times 10 and 20 are accepted and 20.5 is not.
    // If end lies below start, nothing is accepted.
    return time >= start && time <= end;
}

// An array of exactly the elements given, recorded for release; null for none.
template <typename T>
T* HandOut(const std::vector<T>& elements, unsigned& count, std::vector<T*>& record)
{
    // The count is set before the early return, so an empty result gives 0 together with null and
    // nothing is recorded.
    count = static_cast<unsigned>(elements.size());
    if (elements.empty()) {
        return nullptr;
    }
    T* array = new T[elements.size()];
    std::copy(elements.begin(), elements.end(), array);
    // Only the array is recorded, not its elements. The record must be the one for this element
    // type, because its entries are later released by type.
    record.push_back(array);
    return array;
}

// The event reader's own text for an occurrence of a multi-event that gives no count.
const char NO_EVENT_COUNT[] = "No event count defined for multi-event ";

// The state record of a state label, with the state it names; null when unknown.
EHStateItem_s* FindState(const char* label, int& active)
{
    active = 0;
    // A label of EH_LABEL_LENGTH characters or more is treated as unknown without asking the event
    // handler. The active output is already 0 at this point, so it is defined on this path too.
    if (label == nullptr || std::strlen(label) >= EH_LABEL_LENGTH) {
        return nullptr;
    }
    return EventHandlerGetEventState(label, "", "", &active);
}

// The state of an occurrence that starts or ends the event of the label, or of the state the
// label names; null when there is none.
EHStateItem_s* OccurrenceState(const char* label, bool start, int& active)
{
    std::string stateLabel = TextOf(label);
    if (label != nullptr && std::strlen(label) < EH_LABEL_LENGTH) {
        // The label is tried as an event first. If it names one, start selects the label of its
        // active state and otherwise that of its inactive state; if not, the label itself is taken
        // as a state label and start has no influence.
        if (const EHEventDef_t* def = EventHandlerGetEventLabel(label)) {
            stateLabel = start ? def->activeLabel : def->inactiveLabel;
        }
    }
    // A null label is passed on as null, not as the empty text held in stateLabel, so FindState
    // rejects it outright.
    return FindState(label != nullptr ? stateLabel.c_str() : nullptr, active);
}

// A new one-element value holding the parameter's default; null without a default, or for one
// whose content its value type cannot hold (a default the description's checks left untyped).
QUORValue* NewDefaultValue(const DRParameter_s* parameter)
{
    if (!parameter->hasDefault || parameter->defaultValue == nullptr) {
        return nullptr;
    }
    // Held by a unique_ptr so that the value is freed when setDataValue throws; on success release
    // hands ownership to the caller.
    auto value = std::make_unique<QUORValueImpl>(QUORValueImpl::getDataType(parameter->defaultValue->type), 1);
    try {
        QUORValueImpl::setDataValue(value.get(), parameter->defaultValue);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
    return value.release();
}

}  // namespace

void ComGenPluginApi::replaceBounds(double& start, double& end) const
{
    // Any negative bound means the timeline's own limit, while zero is a real time and is kept.
    // For example, start -1 and end 500 search from the timeline start up to 500.
    if (start < 0.0) {
        start = getTimelineStartTime();
    }
    if (end < 0.0) {
        end = getTimelineEndTime();
    }
}

std::vector<const ITimelineInstance*> ComGenPluginApi::getAllActions(double start, double end) const
{
    std::vector<const ITimelineInstance*> actions;
    // Checked before the bounds are replaced, so without a working timeline the answer is simply
    // an empty vector.
    if (timeline == nullptr) {
        return actions;
    }
    replaceBounds(start, end);
    for (const ITimelineInstance* instance : timeline->getInstances(TIMELINE_INSTANCE_ACTION)) {
        if (Within(instance->getExecutionTime(), start, end)) {
            actions.push_back(instance);
        }
    }
    return actions;
}

std::vector<const ITimelineInstance*> ComGenPluginApi::getAllExperimentsActions(const std::string& experiment,
                                                                                double start, double end) const
{
    std::vector<const ITimelineInstance*> actions;
    for (const ITimelineInstance* instance : getAllActions(start, end)) {
        // This comparison is exact and respects letter case, unlike the label comparison in
        // getInstancesFromName. An instance without an experiment label matches only an empty
        // experiment.
        if (experiment == TextOf(instance->getExperimentLabel())) {
            actions.push_back(instance);
        }
    }
    return actions;
}

ITimelineInstance** ComGenPluginApi::getInstancesFromName(const std::vector<const ITimelineInstance*>& candidates,
                                                          const char* experiment, const char* label, unsigned& count,
                                                          double start, double end) const
{
    std::vector<ITimelineInstance*> kept;
    // A null label matches nothing rather than everything; the code still goes through HandOut,
    // which sets count to 0 and answers null.
    if (experiment != nullptr && label != nullptr) {
        for (const ITimelineInstance* instance : candidates) {
            if (Within(instance->getExecutionTime(), start, end) &&
                QUORCompareLabels(TextOf(instance->getExperimentLabel()).c_str(), experiment) &&
                QUORCompareLabels(TextOf(instance->getInstanceLabel()).c_str(), label)) {
                // The timeline lists its instances as const, but plug-ins receive them as
                // modifiable through this interface, hence the cast.
                kept.push_back(const_cast<ITimelineInstance*>(instance));
            }
        }
    }
    return HandOut(kept, count, instanceArrays);
}

ITimelineInstance** ComGenPluginApi::getAction(const char* experiment, const char* action, unsigned& count,
                                               double start, double end) const
{
    // Cleared before the first return, so the caller reads 0 even when there is no working
    // timeline.
    count = 0;
    if (timeline == nullptr) {
        return nullptr;
    }
    replaceBounds(start, end);
    return getInstancesFromName(timeline->getInstances(TIMELINE_INSTANCE_ACTION), experiment, action, count, start,
                                end);
}

ITimelineInstance** ComGenPluginApi::getObservationInstances(const char* experiment, const char* observation,
                                                             unsigned& count, double start, double end) const
{
    count = 0;
    if (timeline == nullptr) {
        return nullptr;
    }
    return getInstancesFromName(timeline->getInstances(TIMELINE_INSTANCE_OBSERVATION), experiment, observation,
                                count, start, end);
}

std::vector<const ITimelineInstance*> ComGenPluginApi::findActionInstances(const std::string& experiment,
                                                                           const std::string& action, double start,
                                                                           double end) const
{
    replaceBounds(start, end);
    unsigned count = 0;
    // Goes through the array query, so the array made on the way stays recorded in instanceArrays
    // although the caller only sees the vector. The bounds were replaced above; getAction repeats
    // that step, which leaves non-negative bounds unchanged.
    ITimelineInstance** array = getAction(experiment.c_str(), action.c_str(), count, start, end);
    std::vector<const ITimelineInstance*> found;
    for (unsigned i = 0; array != nullptr && i < count; i++) {
        if (array[i] != nullptr) {
            found.push_back(array[i]);
        }
    }
    return found;
}

ITimelineInstance* ComGenPluginApi::createActionInstance(const char* experiment, const char* action)
{
    // All three are needed: the labels go straight to the timeline, so null is stopped here. The
    // string overload can never bring a null label, but an empty one passes this check.
    if (experiment == nullptr || action == nullptr || timeline == nullptr) {
        return nullptr;
    }
    return timeline->createTimelineInstance(TIMELINE_INSTANCE_ACTION, experiment, action);
}

ITimelineInstance* ComGenPluginApi::createActionInstance(const std::string& experiment, const std::string& action)
{
    return createActionInstance(experiment.c_str(), action.c_str());
}

ITimelineInstance* ComGenPluginApi::createObservationInstance(const char* experiment, const char* observation)
{
    if (experiment == nullptr || observation == nullptr || timeline == nullptr) {
        return nullptr;
    }
    return timeline->createTimelineInstance(TIMELINE_INSTANCE_OBSERVATION, experiment, observation);
}

ITimelineInstance* ComGenPluginApi::createObservationInstance(const std::string& experiment,
                                                              const std::string& observation)
{
    return createObservationInstance(experiment.c_str(), observation.c_str());
}

bool ComGenPluginApi::deleteActionInstance(ITimelineInstance* instance)
{
    // The checks short-circuit, so the timeline is asked only when both pointers are set; a null
    // instance answers false.
    return timeline != nullptr && instance != nullptr && timeline->removeTimelineInstance(instance);
}

ITimelineInstance* ComGenPluginApi::copyActionInstance(ITimelineInstance* instance)
{
    if (timeline == nullptr || instance == nullptr) {
        return nullptr;
    }
    return timeline->copyTimelineInstance(instance);
}

QUORValue* ComGenPluginApi::getStateParameter(const char* experiment, const char* parameter) const
{
    const std::string experimentText = TextOf(experiment);
    const std::string parameterText = TextOf(parameter);
    DRExperiment_t* described = experiment != nullptr ? DRGetExperimentL(experiment) : nullptr;
    if (described == nullptr) {
        logError("Attempt to register an input parameter to an experiment that doesn't exist: " + experimentText);
    }
    // An unknown experiment gives zero parameters, so the loop is skipped and the call logs a
    // second error, that the parameter does not exist, before answering null.
    const int nrOfParameters = described != nullptr ? DRGetNrOfParameters(described) : 0;
    bool matched = false;
    QUORValue* answer = nullptr;
    for (int i = 0; i < nrOfParameters; i++) {
        DRParameter_s* candidate = DRGetParameter(described, i);
        // Only parameters whose stateParameter is exactly 1 are considered; an ordinary parameter
        // of the same label is passed over and counts as not existing.
        if (candidate == nullptr || candidate->stateParameter != 1 ||
            QUORStrCmpLabels(candidate->label, parameterText.c_str()) != 0) {
            continue;
        }
        // Set before the default is looked at, so a parameter that exists without a usable default
        // is reported for the missing default only and not also as unknown.
        matched = true;
        QUORValue* value = NewDefaultValue(candidate);
        if (value == nullptr) {
            logError("State parameter " + parameterText + " does not have a default value");
            continue;
        }
        // Each value is recorded as soon as it is made, since the loop goes on after a match. With
        // two matches that both have defaults, both values are kept and the later one is answered.
        stateValues.push_back(value);
        answer = value;
    }
    if (!matched) {
        logError("State parameter " + parameterText + " does not exist in experiment" + experimentText);
    }
    return answer;
}

bool ComGenPluginApi::getDownlinkValueAtTime(const char* experiment, const char* modeOrModule,
                                             const char* moduleState, double& value, double& time) const
{
    if (experiment == nullptr || modeOrModule == nullptr) {
        return false;
    }
    const void* record = nullptr;
    // The presence of moduleState decides how modeOrModule is read: with it, as a module whose
    // state is looked up; without it, as a mode of the experiment. The two lookups give different
    // record types, so the result is held as a plain pointer.
    if (moduleState != nullptr) {
        record = DRGetModuleStateL(experiment, modeOrModule, moduleState);
        if (record == nullptr) {
            logError(std::string("Could not find module state ") + moduleState + " of module " + modeOrModule +
                     " in experiment " + experiment);
            return false;
        }
    } else {
        record = DRGetModeL(experiment, modeOrModule);
        if (record == nullptr) {
            logError(std::string("Could not find mode ") + modeOrModule + " in experiment " + experiment);
            return false;
        }
    }
    // Zeroed so that every field is defined before the resource lookup fills it. The value output
    // is written only when the lookup succeeds with a real number; on failure the caller's value
    // stays as it was.
    CRSettingValue_t setting{};
    if (!CRGetResourceValueAtTime(DOWNLINK_RATE, record, &setting, time) ||
        setting.valueType != CR_VALUE_REAL) {
        return false;
    }
    value = setting.realValue;
    return true;
}

double* ComGenPluginApi::getEventTimes(const char* state, unsigned& count, double start, double end) const
{
    count = 0;
    int active = 0;
    EHStateItem_s* stateItem = FindState(state, active);
    if (stateItem == nullptr) {
        logError("The event state " + TextOf(state) + " is not defined");
        return nullptr;
    }
    // The event handler stores times relative to EHEventRefDate, while the interface uses absolute
    // ones. With a reference of 1000, a search from 1500 to 1700 compares against 500 to 700, and
    // an occurrence stored at 600 is answered as 1600.
    const double refDate = EHEventRefDate;
    // A search that reaches outside the period of the event list is refused as a whole, not cut to
    // fit. Negative bounds are not replaced by the timeline's limits here.
    if (start - refDate < EHEventStartTime) {
        logError("The search start time " + NumberText(start) + " is before the event list start");
        return nullptr;
    }
    if (end - refDate > EHEventEndTime) {
        logError("The search end time " + NumberText(end) + " is after the event list end");
        return nullptr;
    }
    std::vector<double> times;
    for (int i = 0; i < EHNrOfInputEvents; i++) {
        const EHEventItem_t* occurrence = EHInputEventList[i];
        // Both parts are needed: one state item serves several states, and active tells which of
        // them the label named.
        if (occurrence->stateItem == stateItem && occurrence->state == active &&
            Within(occurrence->time, start - refDate, end - refDate)) {
            times.push_back(refDate + occurrence->time);
        }
    }
    return HandOut(times, count, timeArrays);
}

bool ComGenPluginApi::getCountedEventTime(const char* state, int count, double& time) const
{
    time = 0.0;
    int active = 0;
    EHStateItem_s* stateItem = FindState(state, active);
    if (stateItem == nullptr) {
        logError("The event state " + TextOf(state) + "is not defined");
        return false;
    }
    bool found = false;
    // The whole list is scanned without stopping, so if several occurrences carry the same count,
    // the time of the last one in list order is answered.
    for (int i = 0; i < EHNrOfInputEvents; i++) {
        const EHEventItem_t* occurrence = EHInputEventList[i];
        if (occurrence->stateItem == stateItem && occurrence->state == active && occurrence->count == count) {
            time = EHEventRefDate + occurrence->time;
            found = true;
        }
    }
    return found;
}

bool ComGenPluginApi::createEventAtTime(const char* label, bool start, double time, int count)
{
    const std::string labelText = TextOf(label);
    int active = 0;
    EHStateItem_s* stateItem = OccurrenceState(label, start, active);
    if (stateItem == nullptr) {
        logError("Attempt to add an event state," + labelText + ", that could not be found in the event definition file");
        return false;
    }
    // The count selects the sub-event of a multi-event; one that selects none would leave the
    // event handler an occurrence it cannot apply.
    int subIndex = 0;
    if (stateItem->isMulti) {
        if (count < 0) {
            logError(NO_EVENT_COUNT + labelText);
            return false;
        }
        // The index must lie from 0 to nrOfSubStates - 1: with four sub-states, 3 is accepted,
        // while 4 or a negative index is refused. Checking first means no record is added on
        // failure.
        subIndex = EHGetSubStateIndex(stateItem, count);
        if (subIndex < 0 || subIndex >= stateItem->nrOfSubStates) {
            logError("Invalid event count " + std::to_string(count) + " for multi-event " + labelText);
            return false;
        }
    }
    EHEventItem_t* occurrence = EHAddInputEvent(stateItem, subIndex);
    occurrence->state = active;
    // A negative count means none was given. For a plain event, -1 leaves hasCount at 0 and 0 sets
    // it to 1, so zero is a genuine count.
    occurrence->hasCount = count >= 0 ? 1 : 0;
    occurrence->count = count;
    occurrence->isTimed = 1;
    occurrence->nrOfProperties = 0;
    occurrence->properties = nullptr;
    occurrence->sequence = 0;
    // Turned into the handler's relative time, the reverse of what getEventTimes does: with a
    // reference of 1000, an absolute 1250 is stored as 250.
    occurrence->time = time - EHEventRefDate;
    // Must follow the assignments above, because the record was added to the list before its time
    // was known.
    EHResortRecords();
    return true;
}

// An event instance has no count: one of a multi-event is refused, as an occurrence of it
// without a count.
IEventInstance* ComGenPluginApi::createEventInstance(const char* label, bool start, double time)
{
    IEventInstance* instance = events.createInstance(label, start, time);
    int active = 0;
    // The state is looked up only after a failure, and only to find out whether a multi-event was
    // the reason; it does not change the answer.
    const EHStateItem_s* stateItem = instance == nullptr ? OccurrenceState(label, start, active) : nullptr;
    if (stateItem != nullptr && stateItem->isMulti) {
        logError(NO_EVENT_COUNT + TextOf(label));
    }
    return instance;
}

std::vector<const IEventInstance*> ComGenPluginApi::getAllEvents(double start, double end) const
{
    replaceBounds(start, end);
    std::vector<const IEventInstance*> found;
    // Tests every instance and does not rely on their order, unlike getEventInstances, which stops
    // early.
    for (const IEventInstance* instance : events.getInstances()) {
        if (Within(instance->getExecutionTime(), start, end)) {
            found.push_back(instance);
        }
    }
    return found;
}

IEventInstance** ComGenPluginApi::getEventInstances(const char* label, double start, double end,
                                                    unsigned& count) const
{
    std::vector<IEventInstance*> kept;
    for (IEventInstance* instance : events.getInstances(label)) {
        const double time = instance->getExecutionTime();
        // Stopping here relies on getInstances giving the label's instances in ascending time; in
        // any other order, later matches would be lost. With times 5, 12, 30, 40 and bounds 10 to
        // 20, it skips 5, keeps 12 and stops at 30.
        if (time > end) {
            break;
        }
        if (time >= start) {
            kept.push_back(instance);
        }
    }
    return HandOut(kept, count, eventArrays);
}

std::vector<const IEventInstance*> ComGenPluginApi::findEventInstances(const std::string& label, double start,
                                                                       double end) const
{
    // getEventInstances takes its bounds as they are, so negative ones have to be replaced before
    // the call.
    replaceBounds(start, end);
    unsigned count = 0;
    IEventInstance** array = getEventInstances(label.c_str(), start, end, count);
    std::vector<const IEventInstance*> found;
    for (unsigned i = 0; array != nullptr && i < count; i++) {
        if (array[i] != nullptr) {
            found.push_back(array[i]);
        }
    }
    return found;
}

IEventInstance* ComGenPluginApi::getCountedEventInstance(const char* label, int count) const
{
    for (IEventInstance* instance : events.getInstances(label)) {
        QUORValue* countValue = instance->getProperty("count");
        // The first instance with an equal count wins, and instances without the property are
        // skipped. The property is read as unsigned, so count is converted too; a negative one
        // turns into a very large number.
        if (countValue != nullptr && countValue->getUInt(0) == static_cast<unsigned>(count)) {
            return instance;
        }
    }
    return nullptr;
}

}  // namespace quorng
