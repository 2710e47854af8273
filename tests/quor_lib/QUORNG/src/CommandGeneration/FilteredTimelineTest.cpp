/*
 * Builds small timelines in the input reader's global store and checks which entries a
 * FilteredTimeline keeps. A view starts from the whole timeline or from another view, each filter
 * narrows what the earlier ones left, and each filter call returns the number of entries
 * remaining. Clearing goes back to what the view started from. Results are compared by entry
 * pointer and in the order in which the entries were added.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "../../../QUOR/SOURCE/INPUT_READER/IRTestSupport.h"
#include "DRDataHandler.h"
#include "FilteredTimeline.h"

using quorng::FilteredTimeline;

namespace {

class FilteredTimelineTest : public IRTest {
protected:
    static IRTimelineEntry_t* AddAction(double time, const char* experiment)
    {
        IRTimelineEntry_t* entry = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION);
        entry->timeEntry->time = time;
        strcpy(entry->actionDef->experiment, experiment);
        return entry;
    }

    // Copies only the pointers; the entries themselves stay with the timeline.
    static std::vector<IRTimelineEntry_t*> Entries(const FilteredTimeline& view)
    {
        IRTimelineEntry_t** entries = view.getTimelineEntryVector();
        return std::vector<IRTimelineEntry_t*>(entries, entries + view.getNrOfTimelineEntries());
    }
};

TEST_F(FilteredTimelineTest, TimeFilterIncludesItsBoundsAndDropsTaggedEntries)
{
    IRTimelineEntry_t* before = AddAction(9.0, "A");
    IRTimelineEntry_t* atFrom = AddAction(10.0, "A");
    IRTimelineEntry_t* atTo = AddAction(20.0, "A");
    // Its time of 15 is inside the range, so only the tagged type can be what drops it.
    AddAction(15.0, "A")->timeType = IR_TIME_TAGGED;
    IRTimelineEntry_t* resolved = IRAddTimelineEntry(IR_TIME_EVENT, IR_REQUEST_ACTION);
    // An event entry with an execution time is filtered by that time, here 12.
    resolved->eventEntry->hasExecutionTime = 1;
    resolved->eventEntry->executionTime = 12.0;
    IRTimelineEntry_t* unresolved = IRAddTimelineEntry(IR_TIME_EVENT, IR_REQUEST_ACTION);

    FilteredTimeline view;
    EXPECT_EQ(view.addTimeFilter(10.0, 20.0), 3);
    // The entry at 12 comes after the one at 20: a view keeps the timeline's order and does not
    // sort by time.
    EXPECT_EQ(Entries(view), (std::vector<IRTimelineEntry_t*>{atFrom, atTo, resolved}));

    FilteredTimeline fromZero;
    EXPECT_EQ(fromZero.addTimeFilter(0.0, 9.0), 2);
    // The event without an execution time passes a range that begins at 0 but not the one from 10,
    // as if its time were zero.
    EXPECT_EQ(Entries(fromZero), (std::vector<IRTimelineEntry_t*>{before, unresolved}));
}

TEST_F(FilteredTimelineTest, ExperimentFilterDropsPointingRequestsThatNameNone)
{
    IRTimelineEntry_t* a = AddAction(1.0, "A");
    IRTimelineEntry_t* b = AddAction(2.0, "B");
    // Names no experiment, so both the filter for A and the one against A drop it; that is why
    // each leaves one entry of three.
    IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_POINTING);

    FilteredTimeline keepA;
    EXPECT_EQ(keepA.addExperimentFilter("A", true), 1);
    EXPECT_EQ(Entries(keepA), (std::vector<IRTimelineEntry_t*>{a}));
    FilteredTimeline notA;
    EXPECT_EQ(notA.addExperimentFilter("A", false), 1);
    EXPECT_EQ(Entries(notA), (std::vector<IRTimelineEntry_t*>{b}));
    FilteredTimeline caseMatters;
    EXPECT_EQ(caseMatters.addExperimentFilter("a", true), 0);
}

TEST_F(FilteredTimelineTest, RequestTypeAndModellingFilters)
{
    DRAction_t modelling = {};
    modelling.type = DR_ACTION_TYPE_MODELLING_BLOCKING;
    DRAction_t command = {};
    command.type = DR_ACTION_TYPE_COMMAND;
    IRTimelineEntry_t* plain = AddAction(1.0, "A");
    IRTimelineEntry_t* model = AddAction(2.0, "A");
    IRTimelineEntry_t* cmd = AddAction(3.0, "A");
    IRActionCall_t modelCall = {};
    IRActionCall_t commandCall = {};
    modelCall.cachedAction = &modelling;
    commandCall.cachedAction = &command;
    model->actionDef->hasActionCall = 1;
    model->actionDef->actionCall = &modelCall;
    cmd->actionDef->hasActionCall = 1;
    cmd->actionDef->actionCall = &commandCall;

    FilteredTimeline observations;
    EXPECT_EQ(observations.addRequestTypeFilter(IR_REQUEST_OBSERVATION, true), 0);
    FilteredTimeline actions;
    EXPECT_EQ(actions.addRequestTypeFilter(IR_REQUEST_OBSERVATION, false), 3);
    FilteredTimeline modellingOnly;
    EXPECT_EQ(modellingOnly.addModellingFilter(true), 1);
    EXPECT_EQ(Entries(modellingOnly), (std::vector<IRTimelineEntry_t*>{model}));
    FilteredTimeline others;
    EXPECT_EQ(Entries(others).size(), 3U);
    EXPECT_EQ(others.addModellingFilter(false), 2);
    // An action without a call counts as not modelling, just like one that calls a command.
    EXPECT_EQ(Entries(others), (std::vector<IRTimelineEntry_t*>{plain, cmd}));

    // The calls and cached actions are locals of this test, so the entries must let go of them
    // before it returns.
    model->actionDef->hasActionCall = 0;
    model->actionDef->actionCall = nullptr;
    cmd->actionDef->hasActionCall = 0;
    cmd->actionDef->actionCall = nullptr;
}

TEST_F(FilteredTimelineTest, ClearingADerivedViewReturnsToItsSource)
{
    for (int i = 0; i < 40; i++) {
        AddAction(i, i % 2 == 0 ? "A" : "B");
    }
    FilteredTimeline source;
    EXPECT_EQ(source.addExperimentFilter("A", true), 20);
    FilteredTimeline derived(&source);
    // The even numbers belong to A, so 0, 2, 4, 6, 8 and 10 remain: six entries.
    EXPECT_EQ(derived.addTimeFilter(0.0, 10.0), 6);
    EXPECT_EQ(derived.addRequestTypeFilter(IR_REQUEST_ACTION, false), 0);
    // A copy takes over the base of the view it is copied from. Clearing it therefore gives the 20
    // entries of source, neither the whole 40 nor the 0 that derived holds now.
    FilteredTimeline copy(derived);
    EXPECT_EQ(copy.clearFilters(), 20);
    EXPECT_EQ(derived.clearFilters(), 20);
    EXPECT_EQ(Entries(derived), Entries(source));
    EXPECT_EQ(source.clearFilters(), 40);
}

}  // namespace
