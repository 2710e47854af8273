#include "Timeline.h"

#include <algorithm>
#include <utility>

#include "IRDataChecker.h"
#include "QUORMemoryUtils.h"
#include "QUOROwned.h"
#include "TimelineEntryFactory.h"
#include "TimelineEntryInstance.h"

namespace quorng {

namespace {

bool isObservationEnd(const IRTimelineEntry_t* entry)
{
    return entry->requestType == IR_REQUEST_OBSERVATION && entry->observationDef != nullptr &&
           entry->observationDef->isEnd;
}

// Turns a second copy of an observation's entry into its OBS_END and pairs the start with it.
void makeObservationEnd(IRTimelineEntry_t* start, IRTimelineEntry_t* end)
{
    end->observationDef->isEnd = 1;
    if (end->timeType == IR_TIME_PLAIN) {
        end->timeEntry->time += end->observationDef->duration;
    }
    start->observationDef->endDef = end->observationDef;
}

void freeTimelineEntries(std::vector<IRTimelineEntry_t*>* entries)
{
    for (IRTimelineEntry_t* entry : *entries) {
        IRFreeTimelineEntry(entry);
    }
}

// Hands the entries to the engine core as its timeline, in an array of whole chunks so that the
// engine core can append to it.
void installTimelineEntries(const std::vector<IRTimelineEntry_t*>& entries)
{
    const int32_t count = static_cast<int32_t>(entries.size());
    if (count == 0) {
        return;
    }
    int32_t capacity = 0;
    IRTimelineEntry = static_cast<IRTimelineEntry_t**>(
        IRMaxAllocateMemory(nullptr, count, &capacity, sizeof(IRTimelineEntry_t*), __FILE__, __LINE__));
    std::copy(entries.begin(), entries.end(), IRTimelineEntry);
    IRNrOfTimelineEntries = count;
}

}  // namespace

Timeline::Timeline() = default;

Timeline::~Timeline()
{
    clear();
}

void Timeline::clear()
{
    for (TimelineEntryInstance* instance : m_instances) {
        delete instance;
    }
    m_instances.clear();
}

bool Timeline::copyTimeline()
{
    for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
        IRTimelineEntry_t* entry = IRTimelineEntry[i];
        if (isObservationEnd(entry)) {
            continue;
        }
        TimelineEntryInstance* instance = TimelineEntryFactory::createTimelineInstance(entry);
        if (instance != nullptr) {
            m_instances.push_back(instance);
        }
    }
    return true;
}

void Timeline::expandTimeline(const CGExpLevel_t& level)
{
    // Expanding may append to the list: its size is read again after every instance.
    for (size_t i = 0; i < m_instances.size(); i++) {
        m_instances[i]->expand(this, level);
    }
    sortByTime();
}

// Each execution time is read once and the pairs are sorted, so that the comparisons do not
// reach into every instance's entry again.
void Timeline::sortByTime()
{
    std::vector<std::pair<double, TimelineEntryInstance*>> timed;
    timed.reserve(m_instances.size());
    for (TimelineEntryInstance* instance : m_instances) {
        timed.emplace_back(instance->getExecutionTime(), instance);
    }
    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto& first, const auto& second) { return first.first < second.first; });
    for (size_t i = 0; i < timed.size(); i++) {
        m_instances[i] = timed[i].second;
    }
}

bool Timeline::updateTimeline()
{
    for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
        IRFreeTimelineEntry(IRTimelineEntry[i]);
    }
    IRFreeSafeMemory(&IRTimelineEntry);
    IRNrOfTimelineEntries = 0;

    // The new entries are this call's until they are installed: a call aborted on the way frees
    // them. Room for an observation's end too is made first, so that adding one never fails.
    std::vector<IRTimelineEntry_t*> entries;
    entries.reserve(2 * m_instances.size());
    QUOROwned<std::vector<IRTimelineEntry_t*>> notInstalled(&entries, freeTimelineEntries);
    for (TimelineEntryInstance* instance : m_instances) {
        IRTimelineEntry_t* entry = instance->getUpdatedInstance();
        entries.push_back(entry);
        if (entry->requestType == IR_REQUEST_OBSERVATION) {
            IRTimelineEntry_t* end = instance->getUpdatedInstance();
            entries.push_back(end);
            makeObservationEnd(entry, end);
        }
    }
    installTimelineEntries(entries);
    notInstalled.release();
    IRSortLists(0, 0);
    return true;
}

std::vector<const ITimelineInstance*> Timeline::getInstances(TimelineInstanceType_e type) const
{
    std::vector<const ITimelineInstance*> instances;
    for (const TimelineEntryInstance* instance : m_instances) {
        if (instance->getInstanceType() == type) {
            instances.push_back(instance);
        }
    }
    return instances;
}

std::vector<const ITimelineInstance*> Timeline::getInstances() const
{
    return std::vector<const ITimelineInstance*>(m_instances.begin(), m_instances.end());
}

bool Timeline::removeTimelineInstance(ITimelineInstance* instance)
{
    const auto found = std::find(m_instances.begin(), m_instances.end(), instance);
    if (found == m_instances.end()) {
        return false;
    }
    delete *found;
    m_instances.erase(found);
    return true;
}

TimelineEntryInstance* Timeline::copyTimelineInstance(ITimelineInstance* instance)
{
    TimelineEntryInstance* original = dynamic_cast<TimelineEntryInstance*>(instance);
    if (original == nullptr) {
        return nullptr;
    }
    TimelineEntryInstance* copy = original->clone();
    m_instances.push_back(copy);
    return copy;
}

TimelineEntryInstance* Timeline::createTimelineInstance(TimelineInstanceType_e type, const std::string& experiment,
                                                        const std::string& label)
{
    TimelineEntryInstance* instance = TimelineEntryFactory::createTimelineInstance(type, experiment, label);
    if (instance != nullptr) {
        m_instances.push_back(instance);
    }
    return instance;
}

void Timeline::addTimelineInstance(TimelineEntryInstance* instance)
{
    m_instances.push_back(instance);
}

std::ostream& operator<<(std::ostream& out, const ITimeline& timeline)
{
    for (const ITimelineInstance* instance : timeline.getInstances()) {
        out << instance->getExecutionTime() << " " << instance->getExperimentLabel() << " "
            << instance->getInstanceLabel() << std::endl;
    }
    return out;
}

}  // namespace quorng
