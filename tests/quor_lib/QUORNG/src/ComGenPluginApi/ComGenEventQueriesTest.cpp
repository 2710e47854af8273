/*
 * Puts events on a timeline and queries or extends it through the plug-in API: times of a state,
 * occurrences with a count, and event instances. The rig supplies the event list and its bounds,
 * each test adds its events as offsets from REF_DATE, and the answers are compared along with the
 * messages left in the input reader's buffer. A query that finds nothing returns null, false or an
 * empty list; a message is expected in addition where a name, a bound or a count is invalid.
 * Instances are asked for after initialiseEvents.
 */
#include <string>
#include <vector>

#include "../../../QUOR/SOURCE/INPUT_READER/IRTestSupport.h"
#include "../Events/EventTimelineRig.h"
#include "ComGenPluginApi.h"

using eventrig::LIST_END;
using eventrig::REF_DATE;
using quorng::IEventInstance;

namespace {

// The input reader's messages as texts, emptied.
std::vector<std::string> TakeTexts()
{
    // Emptying the buffer lets each comparison see just the messages since the one before.
    std::vector<std::string> texts;
    for (const IRMessage& message : IRBufferedMessages()) {
        texts.push_back(message.text);
    }
    IRResetErrorBuffer();
    return texts;
}

class ComGenEventQueriesTest : public eventrig::EventTimelineRig {
protected:
    void SetUp() override
    {
        EventTimelineRig::SetUp();
        IRResetErrorBuffer();
        // The definitions come last, because they need the rig to be set up; the tests can then
        // use WIN with its states WIN_ON and WIN_OFF.
        DefineEvents();
    }

    void TearDown() override
    {
        IRResetErrorBuffer();
        // The API object is reset while the rig still stands, ahead of the rig's own teardown.
        api_.reset();
        EventTimelineRig::TearDown();
    }

    quorng::ComGenPluginApi api_;
};

// The two ways of finding nothing differ: a valid state without occurrences in the range is
// silent, while an undefined state or a bound outside the event list is reported.
TEST_F(ComGenEventQueriesTest, EventTimesOfAStateWithinTheEventList)
{
    Add("WIN", 10, 1);
    Add("WIN", 20, 0);
    Add("WIN", 30, 1);
    // Starts at a wrong value, so the count checked afterwards must have been written by the call.
    unsigned count = 9;
    const double* times = api_.getEventTimes("WIN_ON", count, REF_DATE, LIST_END);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(times[0], REF_DATE + 10);
    EXPECT_EQ(times[1], REF_DATE + 30);
    // WIN goes off at 20, just before the search start at 21, so no time is left.
    EXPECT_EQ(api_.getEventTimes("WIN_OFF", count, REF_DATE + 21, LIST_END), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(TakeTexts().empty());

    count = 9;
    EXPECT_EQ(api_.getEventTimes("NOTHING", count, REF_DATE, LIST_END), nullptr);
    EXPECT_EQ(api_.getEventTimes("WIN_ON", count, REF_DATE - 1, LIST_END), nullptr);
    EXPECT_EQ(api_.getEventTimes("WIN_ON", count, REF_DATE, LIST_END + 1), nullptr);
    // A null name is treated as an empty one, which is why the last message has a gap where the
    // name would stand.
    EXPECT_EQ(api_.getEventTimes(nullptr, count, REF_DATE, LIST_END), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(TakeTexts(), (std::vector<std::string>{"The event state NOTHING is not defined",
                                                     "The search start time 999 is before the event list start",
                                                     "The search end time 1101 is after the event list end",
                                                     "The event state  is not defined"}));
}

// When several occurrences carry the same count, the latest one is returned: first the one at 40,
// then the one added at 50.
TEST_F(ComGenEventQueriesTest, CountedTimesAndNewOccurrences)
{
    Add("WIN", 10, 1, 2);
    Add("WIN", 40, 1, 2);
    double time = -1;
    EXPECT_TRUE(api_.getCountedEventTime("WIN_ON", 2, time));
    EXPECT_EQ(time, REF_DATE + 40);
    EXPECT_FALSE(api_.getCountedEventTime("WIN_ON", 3, time));
    // A failed search sets the time to 0 and does not leave the 40 found before.
    EXPECT_EQ(time, 0.0);
    EXPECT_FALSE(api_.getCountedEventTime("NOTHING", 2, time));
    EXPECT_EQ(TakeTexts(), (std::vector<std::string>{"The event state NOTHINGis not defined"}));

    // The first creation names the event, the second its state. A count of -1 means none, so the
    // entry is listed as "5 WIN 0" without a count.
    EXPECT_TRUE(api_.createEventAtTime("WIN", false, REF_DATE + 5, -1));
    EXPECT_TRUE(api_.createEventAtTime("WIN_ON", true, REF_DATE + 50, 2));
    EXPECT_FALSE(api_.createEventAtTime("NOTHING", true, REF_DATE, 0));
    EXPECT_EQ(TakeTexts(), (std::vector<std::string>{
                               "Attempt to add an event state,NOTHING, that could not be found in the event definition file"}));
    ASSERT_EQ(EHNrOfInputEvents, 4);
    // The list is ordered by time, not by creation: the event at 5 was made after those at 10 and
    // 40.
    EXPECT_EQ(ehtest::InputEvents(), (ehtest::Lines{"5 WIN 0", "10 WIN 1 2", "40 WIN 1 2", "50 WIN 1 2"}));
    EXPECT_TRUE(api_.getCountedEventTime("WIN_ON", 2, time));
    EXPECT_EQ(time, REF_DATE + 50);
}

// An occurrence of a multi-event needs a count that selects one of its sub-events: an occurrence
// without one (and every one made through the event timeline, which gives no count) is refused,
// where it met an internal error of the event handler at the run's next step.
TEST_F(ComGenEventQueriesTest, MultiEventOccurrencesNeedTheCountOfASubEvent)
{
    ehtest::InsertDef({5, "MULTI", "M_ON", "M_OFF", EH_EVENT_PTB, EH_STATE_CONTINUOUS, "", "", 1, "2", 10});
    // The state list is built anew, since the definition was inserted after the fixture had
    // defined its events.
    EHInitStateList();
    api_.initialiseEvents();
    EXPECT_FALSE(api_.createEventAtTime("MULTI", true, REF_DATE + 5, -1));
    EXPECT_FALSE(api_.createEventAtTime("M_ON", true, REF_DATE + 5, 35));
    EXPECT_EQ(api_.createEventInstance("M_ON", true, REF_DATE + 5), nullptr);
    EXPECT_TRUE(api_.createEventAtTime("M_ON", true, REF_DATE + 5, 25));
    EXPECT_EQ(TakeTexts(), (std::vector<std::string>{"No event count defined for multi-event MULTI",
                                                     "Invalid event count 35 for multi-event M_ON",
                                                     "No event count defined for multi-event M_ON"}));
    // The three refused occurrences left nothing in the list.
    ASSERT_EQ(EHNrOfInputEvents, 1);
    const EHStateItem_s* multi = ehtest::State("MULTI");
    // Count 25 selects the second sub-event, while 35 was refused as lying beyond the sub-events.
    EXPECT_EQ(multi->subStates[1].nrOfEventIndices, 1);

    EHPTBEventSource = EH_SOURCE_INPUT_FILE;
    EHCurrentDateTime = REF_DATE + 5;
    // Runs the step in which the occurrence is due, to show that the accepted count also works in
    // the event handler and switches the sub-event on.
    EventHandlerTimeStep();
    EXPECT_EQ(multi->subStates[1].state, 1);
}

TEST_F(ComGenEventQueriesTest, EventInstancesWithinBounds)
{
    Add("WIN", 10, 1, 1);
    Add("WIN", 20, 0, 1);
    Add("WIN", 30, 1, 2);
    api_.initialiseEvents();
    unsigned count = 0;
    // Both bounds belong to the range: 10 to 20 finds two instances, 11 to 19 none.
    IEventInstance** instances = api_.getEventInstances("WIN", REF_DATE + 10, REF_DATE + 20, count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(instances[1]->getExecutionTime(), REF_DATE + 20);
    EXPECT_EQ(api_.getEventInstances("WIN", REF_DATE + 11, REF_DATE + 19, count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(api_.getEventInstances("WIN", -1, -1, count), nullptr);  // bounds taken as given

    // Here the end of -1 is replaced by the timeline end, unlike in the call above. With that end
    // at 0, before the start, nothing can match.
    EXPECT_EQ(api_.findEventInstances("WIN_ON", REF_DATE + 15, -1).size(), 0u);  // timeline end is 0
    EXPECT_EQ(api_.getAllEvents(REF_DATE, LIST_END).size(), 3u);
    EXPECT_EQ(api_.getCountedEventInstance("WIN_ON", 2)->getExecutionTime(), REF_DATE + 30);
    EXPECT_EQ(api_.getCountedEventInstance("WIN_ON", 5), nullptr);

    // The new instance joins the timeline at once, so the number of events rises from 3 to 4.
    IEventInstance* created = api_.createEventInstance("WIN", false, REF_DATE + 35);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(api_.getAllEvents(REF_DATE, LIST_END).size(), 4u);
    EXPECT_EQ(api_.createEventInstance("NOTHING", true, REF_DATE), nullptr);
}

}  // namespace
