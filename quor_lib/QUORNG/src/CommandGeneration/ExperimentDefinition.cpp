/*
 * Keeps an experiment's observation and activity definitions in two separate lists, both searched
 * and extended through the same pair of templates. Labels are unique within a list, but an
 * observation and an activity may share one. A definition belongs to the experiment from the
 * moment it is added until the destructor deletes it.
 */
#include "ExperimentDefinition.h"

#include "ActivityDefinition.h"
#include "ObservationDefinition.h"

namespace quorng {

namespace {

template <typename Definition>
Definition* findByLabel(const std::vector<Definition*>& definitions, const std::string& label)
{
    for (Definition* definition : definitions) {
        if (definition->getLabel() == label) {
            return definition;
        }
    }
    return nullptr;
}

template <typename Definition>
bool addUnique(std::vector<Definition*>& definitions, Definition* definition)
{
    // The search runs before the insertion, so a refused duplicate leaves the list unchanged and
    // the caller still owns the object.
    if (findByLabel(definitions, definition->getLabel()) != nullptr) {
        return false;
    }
    definitions.push_back(definition);
    return true;
}

}  // namespace

// Not complete yet: the label is always given; the default experiment comes later.
ExperimentDefinition::ExperimentDefinition(const std::string& label) : m_label(label) {}

ExperimentDefinition::~ExperimentDefinition()
{
    // The header only declares both classes; the includes above make them complete, which delete
    // needs to run their destructors.
    for (ObservationDefinition* definition : m_observations) {
        delete definition;
    }
    for (ActivityDefinition* definition : m_activities) {
        delete definition;
    }
}

std::string ExperimentDefinition::getExperimentLabel() const
{
    return m_label;
}

ObservationDefinition* ExperimentDefinition::getObservationDefinition(const std::string& label) const
{
    return findByLabel(m_observations, label);
}

ActivityDefinition* ExperimentDefinition::getActivityDefinition(const std::string& label) const
{
    return findByLabel(m_activities, label);
}

bool ExperimentDefinition::addObservationDefinition(ObservationDefinition* definition)
{
    return addUnique(m_observations, definition);
}

bool ExperimentDefinition::addActivityDefinition(ActivityDefinition* definition)
{
    return addUnique(m_activities, definition);
}

}  // namespace quorng
