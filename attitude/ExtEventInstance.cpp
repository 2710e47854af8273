/*
 * Holds one time, label and count as a plain value; setElements replaces the three together and
 * getElements copies them out, so a reused instance keeps nothing of its earlier content.
 */
#include "ExtEventInstance.h"

#include <utility>

ExtEventInstance::ExtEventInstance(double time, const std::string& label, int count)
    : m_time(time), m_label(label), m_count(count)
{
}

void ExtEventInstance::setElements(double time, std::string label, int count)
{
    m_time = time;
    m_label = std::move(label);
    m_count = count;
}

void ExtEventInstance::getElements(double& time, std::string& label, int& count) const
{
    time = m_time;
    label = m_label;
    count = m_count;
}

double ExtEventInstance::getEventTime() const { return m_time; }
