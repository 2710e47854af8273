/*
 * Checks a list of attitude profiles ordered in time: which entries it accepts, which entry
 * answers a time, how checking statuses move, and what copies and clear leave behind. The helpers
 * mark the k-th entry with an attitude whose x component is k, so a returned attitude tells which
 * entry gave it. Lookups are compared with fixed indices or with a plain scan over the same spans.
 * A lookup may leave a cached entry in the list, so the order of the queries within a test
 * matters.
 */
#include <algorithm>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeProfileList.h"
#include "NonFiniteValues.h"

using orvo::AttitudeProfile;
using orvo::AttitudeProfileList;
using orvo::AttitudeValue;
using Entry = AttitudeProfileList::AttitudeProfileData_s;

namespace {

// A value whose quaternion's x component tells the profile that answered it.
AttitudeValue markedValue(double mark)
{
    // Not a unit quaternion: mark 2 gives {2, 0, 0, 1}. The mark is read back as component 0, so
    // it must pass through unnormalised; normalising would turn mark 1 into about 0.707.
    const double q[4] = {mark, 0.0, 0.0, 1.0};
    return AttitudeValue(0.0, q, nullptr, nullptr);
}

// An entry over the span whose constant profile is marked with the mark.
Entry entry(double start, double end, double mark)
{
    // The span is given to the entry here and to its profile on the next line. The two must agree,
    // because append refuses a defined profile that does not cover its entry.
    Entry data = AttitudeProfileList::createProfileData(start, end, false, AttitudeProfileList::POINTING);
    data.profile.setAttitudeProfile(start, end, markedValue(mark));
    return data;
}

// Mark and index coincide only while every append succeeds. A refused span is reported but does
// not stop the loop, so the spans have to ascend without overlapping.
AttitudeProfileList markedListOf(const std::vector<std::pair<double, double>>& spans)
{
    AttitudeProfileList list;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        EXPECT_TRUE(list.append(entry(spans[k].first, spans[k].second, static_cast<double>(k))));
    }
    return list;
}

// The list is not const, since a lookup may change its cached entry.
int indexOf(AttitudeProfileList& list, double t)
{
    // 99 is no index of these small lists. A lookup that returned false without writing the index
    // would leave 99, and the comparison of found with index >= 0 would fail.
    int index = 99;
    const bool found = list.getProfileIndex(t, index);
    EXPECT_EQ(found, index >= 0) << t;
    return index;
}

// The entry that holds t by a scan: the last one, so that the later entry wins a boundary.
int scannedIndex(const std::vector<std::pair<double, double>>& spans, double t)
{
    int found = -1;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        // Both ends belong to a span. With {0, 10} and {10, 20}, t = 10 matches both, and as the
        // loop goes on, 1 replaces 0.
        if (spans[k].first <= t && t <= spans[k].second) {
            found = static_cast<int>(k);
        }
    }
    return found;
}

} // namespace

TEST(AttitudeProfileListTest, AppendedEntriesMustNotOverlapAndGapsAreRecorded)
{
    AttitudeProfileList list;
    // 7 must not survive: on an empty list the getters return false and still write 0.
    double time = 7.0;
    EXPECT_FALSE(list.getStartTime(time));
    EXPECT_EQ(time, 0.0);
    time = 7.0;
    EXPECT_FALSE(list.getEndTime(time));
    EXPECT_EQ(time, 0.0);

    EXPECT_TRUE(list.append(entry(0.0, 10.0, 0.0)));
    // A start equal to the last end is neither an overlap nor a gap. The later start at 25 after
    // the end at 20 sets the gap flag.
    EXPECT_TRUE(list.append(entry(10.0, 20.0, 1.0)));
    EXPECT_FALSE(list.getListHasGaps());
    EXPECT_TRUE(list.append(entry(25.0, 30.0, 2.0)));
    EXPECT_TRUE(list.getListHasGaps());
    // 28 lies before the last end, 30. The refusal leaves the list as it was, with three entries
    // ending at 30.
    EXPECT_FALSE(list.append(entry(28.0, 40.0, 3.0)));
    EXPECT_EQ(list.getNrOfProfiles(), 3);
    EXPECT_TRUE(list.getStartTime(time));
    EXPECT_EQ(time, 0.0);
    EXPECT_TRUE(list.getEndTime(time));
    EXPECT_EQ(time, 30.0);

    // A defined profile must cover its entry; an undefined one is not compared.
    Entry narrow = AttitudeProfileList::createProfileData(30.0, 40.0, true, AttitudeProfileList::INTERNAL_SLEW);
    // The profile covers 31 to 39 of an entry from 30 to 40, so both ends are left open.
    narrow.profile.setAttitudeProfile(31.0, 39.0, markedValue(4.0));
    EXPECT_FALSE(list.append(narrow));
    narrow.profile = AttitudeProfile();
    EXPECT_TRUE(list.append(narrow));
    // The flag true given to createProfileData appears as this type, and its last argument as the
    // subtype.
    EXPECT_EQ(list.getProfileType(3), AttitudeProfileList::MAINTENANCE_BLOCK_PART);
    EXPECT_EQ(list.getProfileSubType(3), AttitudeProfileList::INTERNAL_SLEW);
    EXPECT_FALSE(list.getProfileIsDefined(3));

    // A bare profile becomes an entry of type 0 over its own span; an undefined one is refused.
    EXPECT_FALSE(list.append(AttitudeProfile()));
    EXPECT_TRUE(list.append(AttitudeProfile(40.0, 45.0, markedValue(5.0))));
    EXPECT_EQ(list.getProfileType(4), AttitudeProfileList::UNDEFINED_TYPE);
    EXPECT_EQ(list.getProfileStartTime(4), 40.0);
    EXPECT_EQ(list.getProfileEndTime(4), 45.0);
    EXPECT_TRUE(list.getProfileIsDefined(4));
}

TEST(AttitudeProfileListTest, AppendingAListStopsAtTheFirstRefusal)
{
    AttitudeProfileList target = markedListOf({{0.0, 10.0}});
    // An empty list is accepted and adds nothing, so the count below is 1 + 0 + 2 + 1 = 4.
    EXPECT_TRUE(target.append(AttitudeProfileList()));
    EXPECT_TRUE(target.append(markedListOf({{10.0, 15.0}, {15.0, 20.0}})));
    EXPECT_FALSE(target.getListHasGaps());
    EXPECT_TRUE(target.append(markedListOf({{30.0, 40.0}})));
    EXPECT_TRUE(target.getListHasGaps());
    ASSERT_EQ(target.getNrOfProfiles(), 4);

    // The first entry goes in; the second starts inside it and stops the rest.
    AttitudeProfileList refused = markedListOf({{40.0, 45.0}, {45.0, 50.0}, {50.0, 60.0}});
    // The start is moved after the source list was built, so its own append checks have already
    // passed. The profile still starts at 45 and no longer covers the entry either. The third
    // entry, 50 to 60, would fit into the target, so a count of 5 shows that the append stopped
    // and did not merely skip one.
    refused.getProfileData(1)->startTime = 44.0;
    EXPECT_FALSE(target.append(refused));
    ASSERT_EQ(target.getNrOfProfiles(), 5);
    EXPECT_EQ(target.getProfileEndTime(4), 45.0);
}

TEST(AttitudeProfileListTest, TheEntryOfATimeIsTheLaterOneAtASharedBoundary)
{
    AttitudeProfileList list = markedListOf({{0.0, 10.0}, {10.0, 20.0}});
    struct Case {
        double t;
        int index;
    };
    // The times jump back and forth on one list, so a cached entry must not decide a later case.
    // Not a number is inside no span.
    const Case cases[] = {{10.0, 1}, {20.0, 1}, {20.5, -1}, {0.0, 0}, {-0.5, -1}, {5.0, 0}, {NOT_A_NUMBER, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(indexOf(list, c.t), c.index) << c.t;
    }
    // Through the cached entry as well.
    indexOf(list, 5.0);
    // The lookup at 5 found entry 0, which also contains 10. An answer taken from that entry
    // without regard to the next one would be 0.
    EXPECT_EQ(indexOf(list, 10.0), 1);

    AttitudeProfileList gapped = markedListOf({{0.0, 10.0}, {15.0, 20.0}});
    EXPECT_EQ(indexOf(gapped, 12.0), -1);
    const AttitudeValue value = gapped.getAttitudeValue(12.0, AttitudeProfile::ATTITUDE_ONLY);
    EXPECT_FALSE(value.getValueDefined());
    // In a gap the time is 0 and not the requested 12, while a found entry answers with the
    // requested time.
    EXPECT_EQ(value.getAttitudeTime(), 0.0);
    const AttitudeValue inside = gapped.getAttitudeValue(17.0, AttitudeProfile::ATTITUDE_ONLY);
    ASSERT_TRUE(inside.getValueDefined());
    EXPECT_EQ(inside.getAttitudeTime(), 17.0);
    EXPECT_EQ(inside.getQuaternion()[0], 1.0);
}

TEST(AttitudeProfileListTest, SearchesFindTheSameEntriesAsAScan)
{
    // Lists of up to four entries are searched one by one, longer ones by bisection; the
    // cache serves increasing times and is dropped after a jump.
    const std::vector<std::vector<std::pair<double, double>>> layouts = {
        {{0.0, 10.0}, {10.0, 20.0}, {25.0, 30.0}},
        {{0.0, 10.0}, {12.0, 20.0}, {20.0, 30.0}, {31.0, 35.0}, {35.0, 50.0}, {50.0, 51.0}},
        {{0.0, 1.0},  {1.0, 2.0},   {3.0, 4.0},   {4.0, 5.0},   {6.0, 7.0},   {7.0, 8.0},
         {8.0, 9.0},  {10.0, 11.0}, {11.0, 12.0}, {12.0, 13.0}, {14.0, 15.0}, {15.0, 16.0}},
    };
    // The fixed seed repeats the shuffled order from run to run.
    std::mt19937 generator(39);
    for (const auto& spans : layouts) {
        SCOPED_TRACE(spans.size());
        AttitudeProfileList list = markedListOf(spans);
        std::vector<double> times;
        for (const auto& span : spans) {
            // For {12, 20} these are 12, 20, 11.5 and 16, and 11.5 falls into the gap after 10. A
            // shared boundary enters twice, so the sorted sweep asks for it twice in a row.
            times.insert(times.end(), {span.first, span.second, span.first - 0.5, (span.first + span.second) / 2});
        }
        times.push_back(spans.back().second + 0.5);
        std::sort(times.begin(), times.end());
        for (double t : times) {
            EXPECT_EQ(indexOf(list, t), scannedIndex(spans, t)) << "increasing " << t;
        }
        std::shuffle(times.begin(), times.end(), generator);
        for (double t : times) {
            EXPECT_EQ(indexOf(list, t), scannedIndex(spans, t)) << "shuffled " << t;
        }
    }
}

TEST(AttitudeProfileListTest, CheckingStatusesOnlyRiseAndIndicesOutsideChangeNothing)
{
    AttitudeProfileList list = markedListOf({{0.0, 10.0}, {10.0, 20.0}});
    list.setCheckingStatus(0, AttitudeProfileList::VIOLATED);
    // Raising to a lower status is ignored; only a reset or a plain set takes VIOLATED away.
    list.raiseCheckingStatus(0, AttitudeProfileList::CHECKED);
    EXPECT_EQ(list.getProfileCheckingStatus(0), AttitudeProfileList::VIOLATED);
    list.raiseCheckingStatus(1, AttitudeProfileList::CHECKED);
    EXPECT_EQ(list.getProfileCheckingStatus(1), AttitudeProfileList::CHECKED);
    list.resetCheckingStatus(0);
    EXPECT_EQ(list.getProfileCheckingStatus(0), AttitudeProfileList::NOT_CHECKED);
    // The nearest indices outside a list of two. Writes are ignored and reads give null, zero or
    // the undefined type.
    for (int index : {-1, 2}) {
        list.setCheckingStatus(index, AttitudeProfileList::VIOLATED);
        list.raiseCheckingStatus(index, AttitudeProfileList::VIOLATED);
        list.resetCheckingStatus(index);
        EXPECT_EQ(list.getProfileCheckingStatus(index), AttitudeProfileList::NOT_CHECKED);
        EXPECT_EQ(list.getProfileData(index), nullptr);
        EXPECT_EQ(list.getProfile(index), nullptr);
        EXPECT_EQ(list.getProfileType(index), AttitudeProfileList::UNDEFINED_TYPE);
        EXPECT_EQ(list.getProfileSubType(index), 0);
        EXPECT_EQ(list.getProfileCompositeIndex(index), 0);
        EXPECT_EQ(list.getProfileStartTime(index), 0.0);
        EXPECT_EQ(list.getProfileEndTime(index), 0.0);
        EXPECT_FALSE(list.getProfileIsDefined(index));
    }
    EXPECT_EQ(list.getProfileCheckingStatus(1), AttitudeProfileList::CHECKED);
}

TEST(AttitudeProfileListTest, CopiesHoldTheSameEntriesAndClearEmpties)
{
    AttitudeProfileList list = markedListOf({{0.0, 10.0}, {12.0, 20.0}});
    // Values unlike those of a fresh entry, so that a copy which rebuilt its entries would show.
    list.getProfileData(1)->compositeIndex = 3;
    list.getProfileData(1)->profileType = AttitudeProfileList::SLEW;
    list.raiseCheckingStatus(1, AttitudeProfileList::VIOLATED);
    // The source has just looked up entry 1 when it is copied, yet the copies must find entry 0
    // for their first query at 5.
    indexOf(list, 15.0);

    AttitudeProfileList copy(list);
    // This entry must vanish in the assignment; if it stayed, the count would be 3.
    AttitudeProfileList assigned = markedListOf({{-5.0, 0.0}});
    assigned = list;
    for (AttitudeProfileList* other : {&copy, &assigned}) {
        ASSERT_EQ(other->getNrOfProfiles(), 2);
        EXPECT_TRUE(other->getListHasGaps());
        EXPECT_EQ(other->getProfileCompositeIndex(1), 3);
        EXPECT_EQ(other->getProfileType(1), AttitudeProfileList::SLEW);
        EXPECT_EQ(other->getProfileCheckingStatus(1), AttitudeProfileList::VIOLATED);
        // A different address shows that the copy has a profile of its own.
        EXPECT_NE(other->getProfile(1), list.getProfile(1));
        EXPECT_EQ(indexOf(*other, 5.0), 0);
        EXPECT_EQ(other->getAttitudeValue(15.0, AttitudeProfile::ATTITUDE_ONLY).getQuaternion()[0],
                  list.getAttitudeValue(15.0, AttitudeProfile::ATTITUDE_ONLY).getQuaternion()[0]);
    }

    list.clear();
    EXPECT_EQ(list.getNrOfProfiles(), 0);
    EXPECT_FALSE(list.getListHasGaps());
    // The last query of this list found entry 1, and clear must not leave it as a cached answer.
    EXPECT_EQ(indexOf(list, 5.0), -1);
    EXPECT_EQ(copy.getNrOfProfiles(), 2);
}
