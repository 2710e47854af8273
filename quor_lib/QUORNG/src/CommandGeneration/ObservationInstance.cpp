/*
 * Wraps the C record of one scheduled observation and links it to its definition, found by
 * experiment and observation label. init() has to come first: it builds the entry when only labels
 * were given, looks up the definition and runs updateParameters(), which fills the record and then
 * the typed parameter values. Most getters read straight from the record, while the typed values
 * live in a map owned by the instance and go back into a copy of the entry through
 * getUpdatedInstance(). expand() checks the duration and expands the definition's timeline, and
 * the pointing text and times come from the definition's snippet chosen by the record's id.
 */
#include "ObservationInstance.h"

#include <stdexcept>

#include "ExperimentDefinition.h"
#include "IRRecordMemory.h"
#include "InputReaderExt.h"
#include "ObsValueImpl.h"
#include "ObservationDefinition.h"
#include "QUORStringUtils.h"
#include "Utils.h"

namespace quorng {

ObservationInstance::ObservationInstance(IRTimelineEntry_t* entry)
    : TimelineEntryInstance(entry, TIMELINE_INSTANCE_OBSERVATION)
{
}

// Only stores the labels. Until init() has run there is no record, so getters that go through
// getObsInstanceDefinition() must not be called.
ObservationInstance::ObservationInstance(const std::string& experiment, const std::string& observation,
                                         const std::string& module)
    : TimelineEntryInstance(TIMELINE_INSTANCE_OBSERVATION), m_experiment(experiment), m_observation(observation),
      m_module(module)
{
}

ObservationInstance::ObservationInstance(const ObservationInstance& other)
    : TimelineEntryInstance(other), m_experiment(other.m_experiment), m_observation(other.m_observation),
      m_module(other.m_module)
{
    // The map is rebuilt and not copied: both instances would otherwise hold the same pointers,
    // and each destructor would delete them.
    updateParameters();
}

ObservationInstance& ObservationInstance::operator=(const ObservationInstance& other)
{
    // Self-assignment must do nothing, as the steps below delete the current values.
    if (this != &other) {
        TimelineEntryInstance::operator=(other);
        m_experiment = other.m_experiment;
        m_observation = other.m_observation;
        m_module = other.m_module;
        // updateParameters() replaces the values only when there is a definition, so without this
        // call an instance assigned from one without a definition would keep its old parameters.
        clearParameterValues();
        updateParameters();
    }
    return *this;
}

ObservationInstance::~ObservationInstance()
{
    clearParameterValues();
}

// The pointer stays valid only until the next updateParameters(), an assignment or the end of the
// instance, since each of these deletes the values.
QUORValue* ObservationInstance::getParameter(char const* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    const auto found = m_parameterValues.find(name);
    return found != m_parameterValues.end() ? found->second : nullptr;
}

std::map<std::string, QUORValue*> ObservationInstance::getParameters() const
{
    return m_parameterValues;
}

double ObservationInstance::getDuration() const
{
    return getObsInstanceDefinition()->duration;
}

void ObservationInstance::setDuration(const double& duration)
{
    // Changes the record alone; the profiles and computed parameters are not brought up to date
    // until updateParameters() runs again.
    getObsInstanceDefinition()->duration = duration;
}

const char* ObservationInstance::getExperimentLabel() const
{
    return getObsInstanceDefinition()->experiment;
}

const char* ObservationInstance::getInstanceLabel() const
{
    return getObsInstanceDefinition()->obsId;
}

// Keeps the two flags opposite: true gives prime 1 and rider 0, false gives prime 0 and rider 1.
void ObservationInstance::setObservationPrime(bool prime)
{
    getObsInstanceDefinition()->isPrime = prime ? 1 : 0;
    getObsInstanceDefinition()->isRider = prime ? 0 : 1;
}

TimelineEntryInstance* ObservationInstance::clone() const
{
    return new ObservationInstance(*this);
}

// The instance's own entry stays unchanged. The caller owns the returned copy and has to free it
// with IRFreeTimelineEntry.
IRTimelineEntry_t* ObservationInstance::getUpdatedInstance()
{
    // The owner frees the copy if anything below throws; release() at the end hands it to the
    // caller.
    QUOROwned<IRTimelineEntry_t> copy(Utils::copyTimelineEntry(getTimelineInstance()), IRFreeTimelineEntry);
    const IRObservationDef_t* observation = copy->observationDef;
    for (const auto& labelValue : m_parameterValues) {
        for (int i = 0; i < observation->nrOfParameters; i++) {
            DRParameterCall_t* record = observation->parameter[i];
            // Records without a value are left alone, so a parameter that was not given stays so
            // in the copy. The loop does not stop at the first match, so records sharing a name
            // all receive the value.
            if (record->hasValue && record->value != nullptr && labelValue.first == record->name) {
                setParamValue(record->value, labelValue.second);
            }
        }
    }
    return copy.release();
}

// Returns the count from the base class's updateParameters(). For an observation made by name, the
// exception thrown for an unknown definition passes through to the caller.
int ObservationInstance::init()
{
    if (getTimelineInstance() == nullptr) {
        createTimelineInstance(m_experiment, m_observation, m_module);
    }
    setTimelineDefinition();
    return updateParameters();
}

// The duration checks only warn and never stop the expansion. They come before the test of level
// and flag, so they are repeated on each call, even at level 0 or after the expansion is done.
void ObservationInstance::expand(ITimeline* timeline, const CGExpLevel_t& level)
{
    const TimelineEntryDefinition* definition = getDefinition();
    if (definition == nullptr) {
        return;
    }
    const double duration = getDuration();
    const double minimum = definition->getMinimumDuration();
    if (minimum > duration) {
        reportDurationCheck("Observation duration " + numberText(duration) + " [s] less than the minimum duration " +
                            numberText(minimum) + " [s].");
    }
    const double maximum = definition->getMaximumDuration();
    // A maximum of 0 or less means no limit. With minimum 600 and maximum 0, a duration of 500
    // gives one warning and a duration of 9000 gives none.
    if (maximum > 0.0 && duration > maximum) {
        reportDurationCheck("Observation duration " + numberText(duration) +
                            " [s] greater than the maximum duration " + numberText(maximum) + " [s].");
    }
    IRObservationDef_t* observation = getObsInstanceDefinition();
    // The flag is kept in the C record and not in this object, so it belongs to the entry. Level 0
    // leaves it unset, and a later call with a higher level still expands.
    if (observation->expanded != 0 || level == 0) {
        return;
    }
    const ObservationDefinition* observationDefinition = getObservationDefinition();
    // The plug-in receives the timeline and this instance before the base class expands the entry,
    // so its changes are in place by then.
    if (observationDefinition != nullptr && !observationDefinition->getTimelinePlugin().empty()) {
        InputReaderExt::Instance()->modifyExpTimeline(getExperimentLabel(), observationDefinition->getTimelinePlugin(),
                                                      timeline, this);
    }
    TimelineEntryInstance::expand(timeline, level);
    // Set last, so an exception from the plug-in or the expansion leaves the entry marked as not
    // expanded.
    observation->expanded = 1;
}

// Returns a reference to the record's own pointer, so a caller can replace the whole array. The
// count from getNrOfInstanceParameters() must then be changed with it, as loops here rely on the
// pair.
DRParameterCall_t**& ObservationInstance::getInstanceParameters()
{
    return getObsInstanceDefinition()->parameter;
}

int& ObservationInstance::getNrOfInstanceParameters()
{
    return getObsInstanceDefinition()->nrOfParameters;
}

int ObservationInstance::updateParameters()
{
    const int nrOfDefinitionParameters = TimelineEntryInstance::updateParameters();
    if (getDefinition() != nullptr) {
        // The order matters: computed values are written into the records first, because
        // updateInstanceParameters() then copies the records into the typed values. Without a
        // definition all three steps are skipped.
        updateComputedParameters();
        updateInstanceParameters();
        updateProfiles();
    }
    return nrOfDefinitionParameters;
}

// Ties the part to the observation's end event by copying that event's label and using the part's
// time as the delta, so a time of 30 becomes a delta of 30 from the event. This needs a definition
// and both event-generation switches; otherwise the base class places the part.
void ObservationInstance::modifyEndTaggedEntry(IRTimeEntry_t* timeEntry)
{
    InputReaderExt* core = InputReaderExt::Instance();
    const ObservationDefinition* definition = getObservationDefinition();
    if (definition == nullptr || !core->getAllowEventGeneration() || !core->getAllowEventDefGeneration()) {
        TimelineEntryInstance::modifyEndTaggedEntry(timeEntry);
        return;
    }
    QUORStringCopy(timeEntry->eventLabel, sizeof(timeEntry->eventLabel), definition->getEventEndLabel().c_str());
    timeEntry->eventDelta = timeEntry->time;
}

// Does not test for null: the instance must have an entry, and for the getters that read through
// the result the entry must have an observation part.
IRObservationDef_t* ObservationInstance::getObsInstanceDefinition() const
{
    return getTimelineInstance()->observationDef;
}

std::string ObservationInstance::getPTRSnippetId() const
{
    return getObsInstanceDefinition()->ptrSnippetId;
}

std::string ObservationInstance::getModuleName() const
{
    return getObsInstanceDefinition()->module;
}

bool ObservationInstance::getHasModule() const
{
    // The record keeps its flags as integers, and here as in the other flag getters only the value
    // 1 counts as true.
    return getObsInstanceDefinition()->hasModule == 1;
}

bool ObservationInstance::getIsPrime() const
{
    return getObsInstanceDefinition()->isPrime == 1;
}

bool ObservationInstance::getIsRider() const
{
    return getObsInstanceDefinition()->isRider == 1;
}

int ObservationInstance::getNrOfPowerValues() const
{
    return getObsInstanceDefinition()->nrOfPowerValues;
}

// Hands out the record's own array, as the other profile getters do, not a copy. Use it with the
// matching count, and do not keep it across a call that rebuilds the profiles.
DRProfileValue_t** ObservationInstance::getPowerValues() const
{
    return getObsInstanceDefinition()->powerValues;
}

int ObservationInstance::getNrOfDataRateValues() const
{
    return getObsInstanceDefinition()->nrOfDataRateValues;
}

DRProfileValue_t** ObservationInstance::getDataRateValues() const
{
    return getObsInstanceDefinition()->dataRateValues;
}

int ObservationInstance::getNrOfDataVolumes() const
{
    return getObsInstanceDefinition()->nrOfDataVolumes;
}

DRProfileValue_t** ObservationInstance::getDataVolumeValues() const
{
    return getObsInstanceDefinition()->dataVolumeValues;
}

bool ObservationInstance::getDVUseAverageValues() const
{
    return getObsInstanceDefinition()->dvUseAverage == 1;
}

int ObservationInstance::getNrOfFlowDataRates() const
{
    return getObsInstanceDefinition()->nrOfFlowDataRates;
}

IRFlowProfile_t** ObservationInstance::getFlowDataRateList() const
{
    return getObsInstanceDefinition()->flowDataRate;
}

int ObservationInstance::getNrOfFlowDataVolumes() const
{
    return getObsInstanceDefinition()->nrOfFlowDataVolumes;
}

IRFlowProfile_t** ObservationInstance::getFlowDataVolumeList() const
{
    return getObsInstanceDefinition()->flowDataVolume;
}

// A plug-in named by the definition wins, and the snippet is then not looked at. Without plug-in
// or matching snippet the text is empty.
std::string ObservationInstance::getPTRText() const
{
    const ObservationDefinition* definition = getObservationDefinition();
    if (definition != nullptr && !definition->getPTRPlugin().empty()) {
        // The cast is needed because the plug-in call takes a non-const instance although this
        // getter is const.
        return InputReaderExt::Instance()->createExpPTR(getExperimentLabel(), definition->getPTRPlugin(),
                                                        const_cast<ObservationInstance*>(this));
    }
    const ObsPTRSnippet* snippet = findSnippet();
    return snippet != nullptr ? snippet->getValue() : std::string();
}

// The start of the pointing, which the snippet's delta can move away from the start of the
// observation. Without a snippet the two are the same, and getEndTime() likewise falls back to the
// execution time plus the duration.
double ObservationInstance::getStartTime() const
{
    const ObsPTRSnippet* snippet = findSnippet();
    return snippet != nullptr ? getTime(snippet->getPtrStartTimeDelta(), true) : getExecutionTime();
}

double ObservationInstance::getEndTime() const
{
    const ObsPTRSnippet* snippet = findSnippet();
    return snippet != nullptr ? getTime(snippet->getPtrEndTimeDelta(), false) : getExecutionTime() + getDuration();
}

// With execution time 1000 and duration 600, START with offset 60 gives 1060, CENTER with -60
// gives 1240 and END with 30 gives 1630.
double ObservationInstance::getTime(const ObsPTRSnippet::DeltaPtrTime& delta, bool atStart) const
{
    const double start = getExecutionTime();
    const double end = start + getDuration();
    switch (delta.reference) {
    case ObsPTRSnippet::START:
        return start + delta.offset;
    case ObsPTRSnippet::CENTER:
        return start + (end - start) * 0.5 + delta.offset;
    case ObsPTRSnippet::END:
        return end + delta.offset;
    default:
        // A reference outside the three known ones ignores the offset and gives the observation's
        // own start or end, whichever the caller asked for.
        return atStart ? start : end;
    }
}

void ObservationInstance::createTimelineInstance(const std::string& experiment, const std::string& observation,
                                                 const std::string& module)
{
    TimelineEntryInstance::createTimelineInstance();
    IRTimelineEntry_t* entry = getTimelineInstance();
    entry->timeType = IR_TIME_PLAIN;
    entry->requestType = IR_REQUEST_OBSERVATION;
    entry->observationDef = IRCreateNewObsDefinition();
    IRObservationDef_t* part = entry->observationDef;
    QUORStringCopy(part->experiment, sizeof(part->experiment), experiment.c_str());
    QUORStringCopy(part->obsId, sizeof(part->obsId), observation.c_str());
    QUORStringCopy(part->module, sizeof(part->module), module.c_str());
    part->hasModule = module.empty() ? 0 : 1;
    // The lookup reads the labels from the record, so they must have been copied there before this
    // call.
    setTimelineDefinition();
    if (getDefinition() == nullptr) {
        throw std::runtime_error("Could not find observation " + observation + " in experiment " + experiment);
    }
    // An observation made by name has no duration of its own yet and starts with the definition's
    // minimum. This is why a missing definition has to throw first.
    setDuration(getDefinition()->getMinimumDuration());
}

void ObservationInstance::setTimelineDefinition()
{
    const IRObservationDef_t* part = getObsInstanceDefinition();
    const ExperimentDefinition* experiment = InputReaderExt::Instance()->getExperiment(part->experiment);
    // An unknown experiment leaves the current definition in place.
    if (experiment != nullptr) {
        setDefinition(experiment->getObservationDefinition(part->obsId));
    }
}

void ObservationInstance::updateInstanceParameters()
{
    clearParameterValues();
    const ObservationDefinition* definition = getObservationDefinition();
    if (definition == nullptr) {
        return;
    }
    // The map takes ownership of these values and later deletes them, so getParameters() of the
    // definition has to supply separate objects on each call.
    m_parameterValues = definition->getParameters();
    DRParameterCall_t** records = getInstanceParameters();
    const int count = getNrOfInstanceParameters();
    for (int i = 0; i < count; i++) {
        const auto found = m_parameterValues.find(records[i]->name);
        // The definition's value remains unless the record carries one: with a default of 5 and a
        // record value of 7 the parameter becomes 7. Records whose name the definition does not
        // know are passed over.
        if (found != m_parameterValues.end() && records[i]->hasValue && records[i]->value != nullptr) {
            QUORValueImpl::setDataValue(found->second, records[i]->value);
        }
    }
}

std::string ObservationInstance::numberText(double number)
{
    ObsValueImpl value;
    value.setDouble(number, 0);
    return value.getString();
}

double ObservationInstance::textNumber(const char* text)
{
    ObsValueImpl value;
    value.setString(text);
    return value.getDouble(0);
}

// Null when there is no definition or when it is not an observation definition, so callers test
// the result before use.
ObservationDefinition* ObservationInstance::getObservationDefinition() const
{
    return dynamic_cast<ObservationDefinition*>(getDefinition());
}

// The definition's snippet with the observation's snippet id, or null.
const ObsPTRSnippet* ObservationInstance::findSnippet() const
{
    const ObservationDefinition* definition = getObservationDefinition();
    return definition != nullptr ? definition->getObsPTRSnippet(getPTRSnippetId()) : nullptr;
}

// Deletes the values and empties the map together, so a second call, such as the destructor's
// after an assignment, finds no stale pointers. Copies of the map returned by getParameters() hold
// dead pointers afterwards.
void ObservationInstance::clearParameterValues()
{
    for (auto& labelValue : m_parameterValues) {
        delete labelValue.second;
    }
    m_parameterValues.clear();
}

// A duration warning followed by the line that names the observation and its date.
void ObservationInstance::reportDurationCheck(const std::string& text) const
{
    // Needs a definition; expand() returns early without one and so never gets here with null.
    const TimelineEntryDefinition* definition = getDefinition();
    reportWarning(text);
    reportInfo("Observation '" + definition->getLabel() + "' for experiment '" + definition->getExperiment() +
               "' scheduled at " + Utils::dateStringITL(getExecutionTime()));
}

}  // namespace quorng
