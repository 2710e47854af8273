/*
 * Runs the attitude checks on short profile lists and looks at the violation flag, the status of
 * each entry and the messages. The fixture builds pointings with the handler and a slew with the
 * estimator, placed around the rig's time S. A status is 0 for an entry not checked, 1 for one
 * that passed or was skipped by configuration, and 2 for a violation. The check of a whole list
 * reports violations as messages, while the check of a single slew stays silent. The last tests
 * watch the position reads of the environment to see which times are checked.
 */
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "AttitudeHandlerRig.h"
#include "TimelineStart.h"

using orvo::AttitudeDefinitions::PO_ALL_ATTITUDE;
using orvo::AttitudeDefinitions::PO_NO_ATTITUDE;
using orvo::AttitudeProfileList;

namespace {

class AttitudeChecksTest : public AttitudeHandlerRig {
protected:
    // The two blocks point along perpendicular directions, which makes the slew between them a
    // quarter turn.
    AttitudeChecksTest() : first(inertialBlock(1.0, 0.0, 0.0)), second(inertialBlock(0.0, 1.0, 0.0)) {}

    // A quarter turn in 100 s between two pointings: the slew peaks at 1.35 deg/s.
    AttitudeProfileList turn()
    {
        // The entries are added in time order and adjoin at S and S + 100. The helper returns a
        // value, so it needs EXPECT_TRUE: the ASSERT macros work only in functions returning void.
        // The peak is 1.5 times the mean of 0.9 deg/s, as for a cubic at rest at both ends.
        AttitudeProfileList list;
        EXPECT_TRUE(handler->insertProfileData(list, S - 100.0, S, false, AttitudeProfileList::POINTING, first.get(),
                                               PO_ALL_ATTITUDE, nullptr, 0));
        list.append(slew());
        EXPECT_TRUE(handler->insertProfileData(list, S + 100.0, S + 200.0, false, AttitudeProfileList::POINTING,
                                               second.get(), PO_ALL_ATTITUDE, nullptr, 0));
        return list;
    }

    AttitudeProfileList::AttitudeProfileData_s slew()
    {
        // The handler supplies the entry with its times, and the estimator then fills in the
        // profile. The two blocks must touch the slew, one ending at S and the other starting at S
        // + 100, because they define its end attitudes.
        auto data = handler->getSlewProfileData(S, S + 100.0);
        const orvo::PointingBlock before(first.get(), S - 100.0, S, nullptr);
        const orvo::PointingBlock after(second.get(), S + 100.0, S + 200.0, nullptr);
        EXPECT_TRUE(estimator->estimateSlew(before, after, data.profile, orvo::BlockReference::NORMAL_SLEW));
        return data;
    }

    // Statuses in list order, so that a whole list can be compared at once.
    static std::vector<int> statuses(const AttitudeProfileList& list)
    {
        std::vector<int> result;
        for (int i = 0; i < list.getNrOfProfiles(); i++) {
            result.push_back(list.getProfileCheckingStatus(i));
        }
        return result;
    }

    // The lists and blocks are given raw pointers to these definitions, so the fixture owns them
    // for the length of a test.
    std::unique_ptr<orvo::BlockDefinition> first;
    std::unique_ptr<orvo::BlockDefinition> second;
};

TEST_F(AttitudeChecksTest, ViolationsRaiseTheirEntriesAndAreReported)
{
    // The limit lies below the slew's peak of 1.35 deg/s, while the inertial pointings hardly
    // turn, so just the middle entry gets status 2.
    limitBodyRate(1.0);
    AttitudeProfileList list = turn();
    bool violated = false;
    ASSERT_TRUE(handler->checkAttitude(list, violated));
    EXPECT_TRUE(violated);
    EXPECT_EQ(statuses(list), (std::vector<int>{1, 2, 1}));
    const Texts messages = takeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().substr(0, 3), "E: ");

    // Skipped slews count as checked.
    setFlag(orvo::ConfigDefinitions::PID_AC_SKIPSLEWBLOCKS, true);
    // Statuses are stored in the list, so a new one is built. The flag is still true from the
    // first call, and the check has to clear it itself.
    list = turn();
    ASSERT_TRUE(handler->checkAttitude(list, violated));
    EXPECT_FALSE(violated);
    EXPECT_EQ(statuses(list), (std::vector<int>{1, 1, 1}));

    limitBodyRate(1.5);
    list = turn();
    ASSERT_TRUE(handler->checkAttitude(list, violated));
    EXPECT_FALSE(violated);
}

TEST_F(AttitudeChecksTest, SlewCheckIsQuietStopsAtTheFirstViolationAndSkipsNothing)
{
    limitBodyRate(1.0);
    // This setting makes checkAttitude pass over slews, but checkSlew must still find the
    // violation.
    setFlag(orvo::ConfigDefinitions::PID_AC_SKIPSLEWBLOCKS, true);
    AttitudeProfileList list;
    list.append(slew());
    bool violated = false;
    ASSERT_TRUE(handler->checkSlew(list, violated));
    EXPECT_TRUE(violated);
    EXPECT_EQ(statuses(list), std::vector<int>{2});
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(AttitudeChecksTest, SlewCheckRefusesAnythingButOneSlew)
{
    // One list has two entries, a slew followed by a pointing; the other has a single entry of the
    // wrong type. Each breaks one of the two conditions and yields its own message.
    AttitudeProfileList two;
    two.append(slew());
    ASSERT_TRUE(handler->insertProfileData(two, S + 100.0, S + 200.0, false, AttitudeProfileList::POINTING,
                                           second.get(), PO_ALL_ATTITUDE, nullptr, 0));
    AttitudeProfileList pointing;
    ASSERT_TRUE(handler->insertProfileData(pointing, S, S + 100.0, false, AttitudeProfileList::POINTING, first.get(),
                                           PO_ALL_ATTITUDE, nullptr, 0));
    bool violated = false;
    EXPECT_FALSE(handler->checkSlew(two, violated));
    EXPECT_FALSE(handler->checkSlew(pointing, violated));
    EXPECT_EQ(takeMessages(),
              (Texts{tag('E', "Invalid number of attitude profiles different than 1 in slew checker"),
                     tag('E', "Invalid attitude profile type different than SLEW in slew checker")}));
    // A refused list is left unmarked, even though its first entry is a slew.
    EXPECT_EQ(statuses(two), (std::vector<int>{0, 0}));
}

TEST_F(AttitudeChecksTest, UndefinedProfilesAndTypesAreSkippedWithAWarning)
{
    AttitudeProfileList list;
    // Without an attitude the entry exists but its profile is undefined. The bare profile below is
    // the opposite case: it is generated properly, but appended without the data that gives its
    // type.
    ASSERT_TRUE(handler->insertProfileData(list, S, S + 100.0, false, AttitudeProfileList::POINTING, first.get(),
                                           PO_NO_ATTITUDE, nullptr, 0));
    orvo::AttitudeProfile bare;
    const orvo::PointingBlock entry(second.get(), S + 100.0, S + 200.0, nullptr);
    ASSERT_TRUE(handler->generateAttitudeProfile(entry, bare));
    ASSERT_TRUE(list.append(bare));
    // Starting from true shows that the check clears the flag even when it skips both entries.
    // Skipping is no failure, so the call still succeeds.
    bool violated = true;
    ASSERT_TRUE(handler->checkAttitude(list, violated));
    EXPECT_FALSE(violated);
    EXPECT_EQ(statuses(list), (std::vector<int>{0, 0}));
    EXPECT_EQ(takeMessages(),
              (Texts{tag('W', "Checks skipped for undefined profile in attitude profile list"),
                     tag('W', "Checks skipped for profile due to undefined type in attitude profile list")}));
}

TEST_F(AttitudeChecksTest, SpanShorterThanTheStepIsCheckedAtBothEnds)
{
    // The wheel momentum model reads the spacecraft position at every checked time.
    setEveryConstraint();
    AttitudeProfileList list;
    ASSERT_TRUE(handler->insertProfileData(list, S, S + 6.0, false, AttitudeProfileList::POINTING, first.get(),
                                           PO_ALL_ATTITUDE, nullptr, 0));
    // Emptied after the insertion, so that the recorded times belong to the check alone.
    environment.positionTimes.clear();
    bool violated = false;
    ASSERT_TRUE(handler->checkAttitude(list, violated));
    // The check steps by 10 s, which would pass over the end of a 6 s span; the end must be
    // checked as well. The set drops repeated reads of one time.
    EXPECT_EQ(std::set<double>(environment.positionTimes.begin(), environment.positionTimes.end()),
              (std::set<double>{S, S + 6.0}));
    // Whether these constraints hold is not the point here, so the expected status follows the
    // reported flag.
    EXPECT_EQ(statuses(list), std::vector<int>{violated ? 2 : 1});
}

TEST_F(AttitudeChecksTest, TheModelsOfACheckedTimeShareItsPositions)
{
    // Wheel momentum and both antennas read the spacecraft position; the environment's cache is
    // off in this rig, yet each object's position is read once for each checked time.
    setEveryConstraint();
    AttitudeProfileList list;
    ASSERT_TRUE(handler->insertProfileData(list, S, S + 20.0, false, AttitudeProfileList::POINTING, first.get(),
                                           PO_ALL_ATTITUDE, nullptr, 0));
    environment.positionTimes.clear();
    environment.positionObjects.clear();
    bool violated = false;
    ASSERT_TRUE(handler->checkAttitude(list, violated));
    // A multiset keeps repeated pairs, so a second read of one object at one time gives a count of
    // 2. The two recorded arrays run in parallel, one element of each for a read.
    std::multiset<std::pair<double, int>> reads;
    for (std::size_t i = 0; i < environment.positionTimes.size(); i++) {
        reads.insert({environment.positionTimes[i], environment.positionObjects[i]});
    }
    // Steps of 10 s from S land exactly on the end of the span, which must still be read once and
    // not again as a separate end point.
    EXPECT_EQ(std::set<double>(environment.positionTimes.begin(), environment.positionTimes.end()),
              (std::set<double>{S, S + 10.0, S + 20.0}));
    for (const auto& read : reads) {
        EXPECT_EQ(reads.count(read), 1u) << read.first << " " << read.second;
    }
}

} // namespace
