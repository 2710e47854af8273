/*
 * Narrows an array of pointers to timeline entries step by step. The constructors fill the array
 * through copyEntries, and each filter hands keepEntries a predicate that decides which pointers
 * survive into a new array. Filters therefore combine as a logical and, since each sees just what
 * the previous ones left. clearFilters undoes them by copying again from the source view or from
 * the global timeline, so a source view has to outlive the views derived from it.
 */
#include "FilteredTimeline.h"

#include "DRDataHandler.h"
#include "DescriptionReader.h"
#include "QUORMemoryUtils.h"

namespace quorng {

namespace {

double entryTime(const IRTimelineEntry_t* entry)
{
    if (entry->timeType == IR_TIME_PLAIN) {
        return entry->timeEntry->time;
    }
    if (entry->timeType == IR_TIME_EVENT && entry->eventEntry->hasExecutionTime) {
        return entry->eventEntry->executionTime;
    }
    // An event without an execution time counts as time 0.0, so a window from -5 to 10 keeps it
    // and one from 1 to 10 drops it.
    return 0.0;
}

// The experiment label of the entry; false for a pointing request or an include that names none.
bool entryExperiment(const IRTimelineEntry_t* entry, std::string& experiment)
{
    switch (entry->requestType) {
    case IR_REQUEST_ACTION:
        experiment = entry->actionDef->experiment;
        return true;
    case IR_REQUEST_COMMENT:
        experiment = entry->commentDef->experiment;
        return true;
    case IR_REQUEST_OBSERVATION:
        experiment = entry->observationDef->experiment;
        return true;
    case IR_REQUEST_ACTIVITY:
        experiment = entry->activityDef->experiment;
        return true;
    case IR_REQUEST_POINTING:
        if (!entry->pointingDef->hasExperiment) {
            return false;
        }
        experiment = entry->pointingDef->experiment;
        return true;
    case IR_REQUEST_INCLUDE:
        if (!entry->includeDef->hasExperiment) {
            return false;
        }
        experiment = entry->includeDef->experiment;
        return true;
    default:
        // Other request types get an empty label and still answer true, so excluding a named
        // experiment keeps them.
        experiment.clear();
        return true;
    }
}

bool isModellingAction(const IRTimelineEntry_t* entry)
{
    if (entry->requestType != IR_REQUEST_ACTION || !entry->actionDef->hasActionCall) {
        return false;
    }
    const IRActionCall_t* call = entry->actionDef->actionCall;
    const DRAction_t* action = call->cachedAction;
    // Without a cached description the action is looked up by experiment and name. An action that
    // is not found counts as not modelling, so addModellingFilter(false) keeps it.
    if (action == nullptr) {
        action = DRGetActionL(entry->actionDef->experiment, call->action);
    }
    return action != nullptr &&
           (action->type == DR_ACTION_TYPE_MODELLING || action->type == DR_ACTION_TYPE_MODELLING_BLOCKING);
}

}  // namespace

FilteredTimeline::FilteredTimeline()
{
    copyEntries(IRTimelineEntry, IRNrOfTimelineEntries);
}

FilteredTimeline::FilteredTimeline(FilteredTimeline* source) : m_derived(true), m_source(source)
{
    copyEntries(source->getTimelineEntryVector(), source->getNrOfTimelineEntries());
}

// The copy starts with the entries other holds now, filters applied, but shares its source:
// clearing the copy's filters returns to that source or to the whole timeline, not to other's
// entries.
FilteredTimeline::FilteredTimeline(const FilteredTimeline& other) : m_derived(other.m_derived), m_source(other.m_source)
{
    copyEntries(other.m_entries, other.m_nrOfEntries);
}

FilteredTimeline::~FilteredTimeline()
{
    IRFreeSafeMemory(&m_entries);
}

int FilteredTimeline::getNrOfTimelineEntries() const
{
    return m_nrOfEntries;
}

IRTimelineEntry_t** FilteredTimeline::getTimelineEntryVector() const
{
    return m_entries;
}

int FilteredTimeline::addTimeFilter(double from, double to)
{
    return keepEntries([from, to](const IRTimelineEntry_t* entry) {
        // Tagged entries are sorted out first because entryTime would give them 0.0, which a
        // window around 0 would accept.
        if (entry->timeType == IR_TIME_TAGGED) {
            return false;
        }
        const double time = entryTime(entry);
        return from <= time && time <= to;
    });
}

int FilteredTimeline::addExperimentFilter(const std::string& experiment, bool keep)
{
    // The label is captured by reference, which holds because keepEntries has finished with the
    // predicate when it returns.
    return keepEntries([&experiment, keep](const IRTimelineEntry_t* entry) {
        std::string label;
        return entryExperiment(entry, label) && (label == experiment) == keep;
    });
}

int FilteredTimeline::addRequestTypeFilter(IRRequestType_t requestType, bool keep)
{
    return keepEntries(
        [requestType, keep](const IRTimelineEntry_t* entry) { return (entry->requestType == requestType) == keep; });
}

int FilteredTimeline::addModellingFilter(bool keep)
{
    return keepEntries([keep](const IRTimelineEntry_t* entry) { return isModellingAction(entry) == keep; });
}

int FilteredTimeline::clearFilters()
{
    // copyEntries overwrites m_entries without freeing it, so the old array is released first.
    IRFreeSafeMemory(&m_entries);
    if (m_derived) {
        copyEntries(m_source->getTimelineEntryVector(), m_source->getNrOfTimelineEntries());
    } else {
        copyEntries(IRTimelineEntry, IRNrOfTimelineEntries);
    }
    return m_nrOfEntries;
}

// Builds a second array instead of compacting in place. Of five entries where those at 1 and 3 are
// kept, the new array holds them at 0 and 1; when none is kept, m_entries stays null and the count
// 0.
template <typename Predicate>
int FilteredTimeline::keepEntries(Predicate kept)
{
    IRTimelineEntry_t** entries = m_entries;
    const int count = m_nrOfEntries;
    m_entries = nullptr;
    m_nrOfEntries = 0;
    for (int i = 0; i < count; i++) {
        if (kept(entries[i])) {
            m_entries = static_cast<IRTimelineEntry_t**>(
                IRReallocateMemory(m_entries, m_nrOfEntries, sizeof(IRTimelineEntry_t*), __FILE__, __LINE__));
            // The array was grown with the count before this entry, so the entry goes to that
            // index and the count moves on afterwards.
            m_entries[m_nrOfEntries++] = entries[i];
        }
    }
    IRFreeSafeMemory(&entries);
    return m_nrOfEntries;
}

// Copies the pointers, not the entries, so views share the entries themselves. Whatever m_entries
// pointed to before is forgotten, so the caller must have released it.
void FilteredTimeline::copyEntries(IRTimelineEntry_t* const* entries, int count)
{
    m_entries = nullptr;
    m_nrOfEntries = 0;
    for (int i = 0; i < count; i++) {
        m_entries = static_cast<IRTimelineEntry_t**>(
            IRReallocateMemory(m_entries, m_nrOfEntries, sizeof(IRTimelineEntry_t*), __FILE__, __LINE__));
        m_entries[m_nrOfEntries++] = entries[i];
    }
}

}  // namespace quorng
