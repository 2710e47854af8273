/*
 * Stores what a timeline instance later reads from its definition: default parameters, entries to
 * expand and duration limits. Both lists arrive as an array with a count; each setter frees the
 * old list before storing the new one, and the destructor frees what remains. Lookups return
 * pointers into these lists, so such a pointer ends with the next setter call for that list or
 * with the definition.
 */
#include "TimelineEntryDefinition.h"

#include <cstring>

#include "QUORMemoryUtils.h"
#include "Utils.h"

namespace quorng {

TimelineEntryDefinition::TimelineEntryDefinition(const std::string& label) : m_label(label) {}

TimelineEntryDefinition::~TimelineEntryDefinition()
{
    releaseTimelineEntries();
    Utils::cleanupParameterCall(m_parameters, m_nrOfParameters);
}

// The array must not be the one already held, because that one is freed before the new pointer is
// stored. The count must match the array, as release and lookup rely on it alone.
void TimelineEntryDefinition::setTimelineEntries(int count, IRTimelineEntry_t** entries)
{
    releaseTimelineEntries();
    m_nrOfTimelineEntries = count;
    m_timelineEntries = entries;
}

// Only the computed value changes here; a user-defined minimum stays in force and is still what
// getMinimumDuration() returns.
void TimelineEntryDefinition::calculateMinDuration()
{
    m_minimumDuration = 0.0;
}

std::string TimelineEntryDefinition::getLabel() const
{
    return m_label;
}

std::string TimelineEntryDefinition::getExperiment() const
{
    return m_experiment;
}

void TimelineEntryDefinition::setExperiment(std::string experiment)
{
    m_experiment = std::move(experiment);
}

void TimelineEntryDefinition::setParameters(DRParameterCall_t** parameters, int count)
{
    // The cleanup receives the pointer by value and cannot reset the member, so both members are
    // overwritten straight after it.
    Utils::cleanupParameterCall(m_parameters, m_nrOfParameters);
    m_parameters = parameters;
    m_nrOfParameters = count;
}

int TimelineEntryDefinition::getNrOfParameters() const
{
    return m_nrOfParameters;
}

DRParameterCall_t* TimelineEntryDefinition::getParameter(const char* name) const
{
    for (int i = 0; i < m_nrOfParameters; i++) {
        if (strcmp(m_parameters[i]->name, name) == 0) {
            return m_parameters[i];
        }
    }
    return nullptr;
}

DRParameterCall_t* TimelineEntryDefinition::getParameter(int index) const
{
    return index >= 0 && index < m_nrOfParameters ? m_parameters[index] : nullptr;
}

int TimelineEntryDefinition::getNrOfTimelineEntries() const
{
    return m_nrOfTimelineEntries;
}

IRTimelineEntry_t* TimelineEntryDefinition::getTimelineEntry(int const& index) const
{
    return index >= 0 && index < m_nrOfTimelineEntries ? m_timelineEntries[index] : nullptr;
}

double TimelineEntryDefinition::getMinimumDuration() const
{
    return m_userDefinedMinSet ? m_userDefinedMinDuration : m_minimumDuration;
}

void TimelineEntryDefinition::setMinimumDuration(const double& duration)
{
    m_minimumDuration = duration;
}

void TimelineEntryDefinition::setUserDefinedMinDuration(const double& duration)
{
    m_userDefinedMinDuration = duration;
    m_userDefinedMinSet = true;
}

// The computed minimum shows again: with 30 computed and 45 set by the user, getMinimumDuration()
// goes from 45 back to 30.
void TimelineEntryDefinition::resetUserDefinedMinDuration()
{
    m_userDefinedMinDuration = 0.0;
    m_userDefinedMinSet = false;
}

bool TimelineEntryDefinition::hasUserDefinedMinDuration() const
{
    return m_userDefinedMinSet;
}

void TimelineEntryDefinition::setMaximumDuration(const double& duration)
{
    m_maximumDuration = duration;
}

const double& TimelineEntryDefinition::getMaximumDuration() const
{
    return m_maximumDuration;
}

void TimelineEntryDefinition::releaseTimelineEntries()
{
    for (int i = 0; i < m_nrOfTimelineEntries; i++) {
        IRFreeTimelineEntry(m_timelineEntries[i]);
    }
    IRFreeSafeMemory(&m_timelineEntries);
    // With the count at 0, lookups answer null and a second release walks no entries.
    m_nrOfTimelineEntries = 0;
}

}  // namespace quorng
