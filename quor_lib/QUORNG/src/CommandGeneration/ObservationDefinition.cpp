#include "ObservationDefinition.h"

#include "ConfigReader.h"
#include "InputReaderExt.h"

namespace quorng {

ObservationDefinition::ObservationDefinition(const std::string& label) : TimelineEntryDefinition(label) {}

void ObservationDefinition::setEventStartLabel(const std::string& label)
{
    m_eventStartLabel = label;
}

void ObservationDefinition::setEventEndLabel(const std::string& label)
{
    m_eventEndLabel = label;
}

std::string ObservationDefinition::getEventStartLabel() const
{
    return m_eventStartLabel;
}

std::string ObservationDefinition::getEventEndLabel() const
{
    return m_eventEndLabel;
}

std::string ObservationDefinition::getEventName() const
{
    return m_eventName;
}

void ObservationDefinition::setEventStartAffix(const std::string& affix)
{
    m_eventStartAffix = affix;
}

void ObservationDefinition::setEventEndAffix(const std::string& affix)
{
    m_eventEndAffix = affix;
}

unsigned long ObservationDefinition::getEventCount() const
{
    return m_eventCount;
}

void ObservationDefinition::resetEventCount(unsigned long count)
{
    m_eventCount = count;
}

bool ObservationDefinition::shouldGenerateEvents() const
{
    return InputReaderExt::Instance()->getAllowEventDefGeneration();
}

// Not complete yet: the name is not cut to the event label limit and the computed parameters
// and profiles are not checked.
bool ObservationDefinition::finaliseObservation()
{
    if (shouldGenerateEvents()) {
        m_eventName = std::string(CRGetExperimentMnemonic(getExperiment().c_str())) + "_" + getLabel();
        m_eventStartLabel = m_eventName + m_eventStartAffix;
        m_eventEndLabel = m_eventName + m_eventEndAffix;
    }
    return true;
}

}  // namespace quorng
