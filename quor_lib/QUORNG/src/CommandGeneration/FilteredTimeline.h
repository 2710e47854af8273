// A view of the engine core's timeline: pointers to its entries that successive filters narrow
// down by time, experiment, entry kind or modelling character. The entries stay owned by the
// engine core; the view owns only its array of pointers. A view made from another view returns
// to that view's entries when its filters are cleared. After the engine core replaces or frees
// its entries, an existing view must not be used.
#ifndef QUORNG_FILTERED_TIMELINE_H
#define QUORNG_FILTERED_TIMELINE_H

#include <string>

#include "InputReader.h"

namespace quorng {

class FilteredTimeline {
public:
    // A view of the whole timeline.
    FilteredTimeline();
    // A view of source's current entries, which clearFilters returns to.
    explicit FilteredTimeline(FilteredTimeline* source);
    FilteredTimeline(const FilteredTimeline& other);
    FilteredTimeline& operator=(const FilteredTimeline&) = delete;
    ~FilteredTimeline();

    int getNrOfTimelineEntries() const;
    IRTimelineEntry_t** getTimelineEntryVector() const;

    // Each filter keeps the entries it selects in their order and answers the new count.
    // Keeps the entries whose time, after the timeline reference date, lies in [from, to];
    // entries tagged to an observation start or end are always dropped.
    int addTimeFilter(double from, double to);
    // With keep set keeps the entries of experiment, else all others; pointing requests and
    // includes that name no experiment are dropped either way.
    int addExperimentFilter(const std::string& experiment, bool keep);
    int addRequestTypeFilter(IRRequestType_t requestType, bool keep);
    // With keep set keeps the action entries whose described action is a modelling one.
    int addModellingFilter(bool keep);
    // Back to the source view's current entries, or to the whole timeline.
    int clearFilters();

private:
    template <typename Predicate>
    int keepEntries(Predicate kept);
    void copyEntries(IRTimelineEntry_t* const* entries, int count);

    int m_nrOfEntries = 0;
    IRTimelineEntry_t** m_entries = nullptr;
    bool m_derived = false;
    FilteredTimeline* m_source = nullptr;
};

}  // namespace quorng

#endif
