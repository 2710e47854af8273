/*
 * Checks the last steps of a timeline's life: placing flip and wheel off-loading slots in pointing
 * blocks, then turning the entries into attitude profiles. Slot tests hand event times to the
 * handler and read the result back from the block definition, as offsets from the start of the
 * entry. Profile tests depend on order, since the handler refuses to initialise an unchecked
 * timeline and to generate profiles for an unresolved one.
 */
#include <string>
#include <vector>

#include "DirectionDefinition.h"
#include "TimelineInitRig.h"

namespace {

using timeline_init::TimelineInitRig;
using timeline_init::Times;
using orvo::AttitudeProfileList;

class TimelineInitTest : public TimelineInitRig {
protected:
    // The flips of a definition as (start after its reference time, duration) pairs.
    Times flipsOf(orvo::BlockDefinition& definition) const
    {
        // The query fills the axis, the count and both arrays together, and they are read only
        // when it returns true. A definition that yields no flips therefore comes back as an empty
        // list.
        orvo::DirectionDefinition axis(registry());
        int count = 0;
        double* starts = nullptr;
        double* durations = nullptr;
        Times flips;
        if (definition.getPhaseAngleFlipPowOpt(axis, count, starts, durations)) {
            for (int k = 0; k < count; k++) {
                flips.emplace_back(starts[k], durations[k]);
            }
        }
        return flips;
    }

    static Times wolsOf(const orvo::BlockDefinition& definition)
    {
        std::vector<double> starts;
        std::vector<double> durations;
        Times wols;
        if (definition.getWolTime(starts, durations)) {
            for (std::size_t k = 0; k < starts.size(); k++) {
                wols.emplace_back(starts[k], durations[k]);
            }
        }
        return wols;
    }
};

TEST_F(TimelineInitTest, RefusedBeforeTheTimelineIsChecked)
{
    appendItems({{'O', S, S + 500}});
    EXPECT_FALSE(handler->initTimeline(true, nullptr, true));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Cannot initialise timeline"),
                                     tag('I', "Timeline has not been checked yet")}));
    EXPECT_EQ(handler->getAttitudeProfiles().getNrOfProfiles(), 0);
}

TEST_F(TimelineInitTest, FlipSlotIsCentredOnItsEventAfterTheEntryStart)
{
    // P gets a definition of its own, so the slot read back below cannot come from the O entry.
    define('P', [](Block&) { return true; });
    appendItems({{'O', S, S + 500}, {'S', 0, 0}, {'P', S + 1000, S + 3000}});
    EXPECT_TRUE(handler->insertFlipTimeSlots({S + 2000}));
    EXPECT_EQ(takeMessages(), Texts{});
    // The 600 s slot begins 300 s before the event: 2000 - 300 - 1000 gives an offset of 700 s
    // from the entry start.
    EXPECT_EQ(flipsOf(*kinds['P']), (Times{{S + 2000 - 300 - (S + 1000), 600}}));
}

TEST_F(TimelineInitTest, WolSlotsGoToTheirEntryAndEmptyListsToEarlierOnes)
{
    define('P', [](Block&) { return true; });
    define('Q', [](Block&) { return true; });
    appendItems({{'O', S, S + 500}, {'S', 0, 0}, {'P', S + 1000, S + 4000}, {'S', 0, 0}, {'Q', S + 5000, S + 6000}});
    ASSERT_TRUE(kinds['Q']->setWolTime({10.0}, {600.0}));
    // The events are passed out of order, yet the slots come back sorted. Unlike a flip, each slot
    // starts at its event: S + 1100 and S + 2500 become offsets 100 and 1500 in P. Q lies after
    // both events and keeps the slot set beforehand.
    EXPECT_TRUE(handler->insertWolTimeSlots({S + 2500, S + 1100}));
    EXPECT_EQ(wolsOf(*kinds['P']), (Times{{100, 600}, {1500, 600}}));
    EXPECT_EQ(wolsOf(*kinds['O']), Times{});
    EXPECT_EQ(wolsOf(*kinds['Q']), (Times{{10, 600}}));
}

TEST_F(TimelineInitTest, InvalidSlotsAreSkipped)
{
    define('P', [](Block&) { return true; });
    appendItems({{'O', S, S + 500}, {'S', 0, 0}, {'P', S + 1000, S + 3000}});
    // S + 700 falls between the end of O and the start of P, so no block can hold the slot.
    EXPECT_FALSE(handler->insertFlipTimeSlots({S + 700}));
    EXPECT_FALSE(takeMessages().empty());
    EXPECT_EQ(flipsOf(*kinds['P']), Times{});
}

TEST_F(TimelineInitTest, ProfilesCoverTheTimelineWithOneRowPerEntry)
{
    setDayMetadata();
    appendItems({{'O', S, S + 500}, {'L', S + 500, S + 1200}, {'O', S + 1200, S + 1500}});
    // The check has to come before the initialisation, which is refused on an unchecked timeline.
    ASSERT_TRUE(handler->checkTimeline(false)) << testing::PrintToString(takeMessages());
    ASSERT_TRUE(handler->initTimeline(true, nullptr, false)) << testing::PrintToString(takeMessages());
    bool full = false;
    EXPECT_TRUE(handler->getTimelineIsInitialised(full));
    EXPECT_TRUE(full);
    const AttitudeProfileList& list = handler->getAttitudeProfiles();
    double start = 0.0;
    double end = 0.0;
    ASSERT_TRUE(list.getStartTime(start));
    ASSERT_TRUE(list.getEndTime(end));
    EXPECT_EQ(start, S);
    EXPECT_EQ(end, S + 1500);
    // The block behaving like a slew holds one slew record from the block before to the one after.
    int slews = 0;
    for (int k = 0; k < list.getNrOfProfiles(); k++) {
        if (list.getProfileSubType(k) == AttitudeProfileList::INTERNAL_SLEW) {
            slews++;
            EXPECT_EQ(list.getProfileStartTime(k), S + 500);
            EXPECT_EQ(list.getProfileEndTime(k), S + 1200);
        }
    }
    EXPECT_EQ(slews, 1);
}

TEST_F(TimelineInitTest, GenerationRefusesAnUnresolvedTimeline)
{
    appendItems({{'O', S, S + 500}});
    // The flag is set by hand because generation looks at it before building any profile.
    orvo::TimelineHandlerTestAccess::markNeedsResolving(*handler);
    EXPECT_FALSE(handler->genAttitudeProfileList(true, nullptr));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Cannot generate timeline attitude profiles"),
                                     tag('I', "Timeline has not been resolved yet")}));
}

} // namespace
