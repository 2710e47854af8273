#include "ExperimentDefinition.h"

#include <set>

#include "ConfigReader.h"
#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EventHandler.h"
#include "QUORStringUtils.h"

namespace quorng {

namespace {

constexpr int FIRST_GENERATED_EVENT_ID = 90000;

template <class Definition>
Definition* findByLabel(const std::vector<Definition*>& definitions, const std::string& label)
{
    for (Definition* definition : definitions) {
        if (definition->getLabel() == label) {
            return definition;
        }
    }
    return nullptr;
}

template <class Definition>
bool addUnique(std::vector<Definition*>& definitions, Definition* definition)
{
    if (findByLabel(definitions, definition->getLabel()) != nullptr) {
        return false;
    }
    definitions.push_back(definition);
    return true;
}

}  // namespace

ExperimentDefinition::ExperimentDefinition() : m_label(CRGetSOCLabel()) {}

ExperimentDefinition::ExperimentDefinition(const std::string& label) : m_label(label) {}

ExperimentDefinition::~ExperimentDefinition()
{
    for (ObservationDefinition* definition : m_observations) {
        delete definition;
    }
    for (ActivityDefinition* definition : m_activities) {
        delete definition;
    }
}

const char* ExperimentDefinition::getExperimentLabel() const
{
    return m_label.c_str();
}

bool ExperimentDefinition::addObservationDefinition(ObservationDefinition* definition)
{
    return addUnique(m_observations, definition);
}

bool ExperimentDefinition::addActivityDefinition(ActivityDefinition* definition)
{
    return addUnique(m_activities, definition);
}

ObservationDefinition* ExperimentDefinition::getObservationDefinition(const std::string& label) const
{
    return findByLabel(m_observations, label);
}

ActivityDefinition* ExperimentDefinition::getActivityDefinition(const std::string& label) const
{
    return findByLabel(m_activities, label);
}

void ExperimentDefinition::resetObsEventCounters(unsigned long count)
{
    for (ObservationDefinition* definition : m_observations) {
        definition->resetEventCount(count);
    }
}

int ExperimentDefinition::getNextAvailableEventId()
{
    std::set<int> identifiers;
    for (int i = 0; i < EHGetNrOfEventDefs(); i++) {
        identifiers.insert(EHGetEventDefByIndex(i)->eventId);
    }
    int candidate = FIRST_GENERATED_EVENT_ID;
    for (auto it = identifiers.lower_bound(candidate); it != identifiers.end() && *it == candidate; ++it) {
        candidate++;
    }
    return candidate;
}

bool ExperimentDefinition::generateEventDefinitions()
{
    bool result = true;
    for (const ObservationDefinition* definition : m_observations) {
        if (!definition->shouldGenerateEvents()) {
            continue;
        }
        if (EHGetEventDefByLabel(definition->getEventName().c_str()) != nullptr) {
            EHReportErrorString(1, QUOR_ERROR, 0, "Duplicate event - observation cannot create event named %s",
                                definition->getEventName().c_str());
            result = false;
            continue;
        }
        insertEventDefinition(*definition);
    }
    return result;
}

// A continuous PTB event, inactive at first, without POR labels, sub-events or properties.
void ExperimentDefinition::insertEventDefinition(const ObservationDefinition& definition)
{
    EHEventDef_t* eventDefinition = EHCreateEventDef();
    eventDefinition->eventId = getNextAvailableEventId();
    QUORStringCopy(eventDefinition->eventName, EH_LABEL_LENGTH, definition.getEventName().c_str());
    QUORStringCopy(eventDefinition->activeLabel, EH_LABEL_LENGTH, definition.getEventStartLabel().c_str());
    QUORStringCopy(eventDefinition->inactiveLabel, EH_LABEL_LENGTH, definition.getEventEndLabel().c_str());
    eventDefinition->eventType = EH_EVENT_PTB;
    eventDefinition->stateType = EH_STATE_CONTINUOUS;
    eventDefinition->defaultState = 0;
    EHInsertEventDef(eventDefinition);
}

void ExperimentDefinition::computeMinimumDurations()
{
    for (ActivityDefinition* definition : m_activities) {
        definition->calculateMinDuration();
    }
    for (ObservationDefinition* definition : m_observations) {
        definition->calculateMinDuration();
    }
}

}  // namespace quorng
