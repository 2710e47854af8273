/*
 * Works out an activity's minimum duration from its own timeline entries and keeps the names of
 * its two plug-in functions.
 */
#include "ActivityDefinition.h"

#include <algorithm>

namespace quorng {

ActivityDefinition::ActivityDefinition(const std::string& label) : TimelineEntryDefinition(label) {}

void ActivityDefinition::calculateMinDuration()
{
    // The minimum already set is the floor, so the result never shrinks: with 5 set, counted
    // entries at 3 and 8 give 8, and an activity without entries keeps 5.
    double minimum = getMinimumDuration();
    for (int i = 0; i < getNrOfTimelineEntries(); i++) {
        const IRTimelineEntry_t* entry = getTimelineEntry(i);
        bool counts = entry->timeType == IR_TIME_PLAIN || (entry->timeType == IR_TIME_TAGGED && entry->tag == IR_TAG_START);
        if (counts && entry->timeEntry != nullptr) {
            minimum = std::max(minimum, entry->timeEntry->time);
        }
    }
    setMinimumDuration(minimum);
}

void ActivityDefinition::setTimelinePlugin(const std::string& name)
{
    m_timelinePlugin = name;
}

std::string ActivityDefinition::getTimelinePlugin() const
{
    return m_timelinePlugin;
}

void ActivityDefinition::setPTRPlugin(const std::string& name)
{
    m_ptrPlugin = name;
}

std::string ActivityDefinition::getPTRPlugin() const
{
    return m_ptrPlugin;
}

}  // namespace quorng
