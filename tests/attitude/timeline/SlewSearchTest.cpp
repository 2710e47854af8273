/*
 * Tests the search for the shortest slew that respects the limits in the gap between two pointing
 * blocks. The gap is the initial guess, cut to the configured maximum and refused below the
 * minimum; the search shortens it, and margins are added afterwards within the time available. The
 * policy selects the side that stays fixed, the end of the earlier block or the start of the later
 * one. Results arrive in slewStart and slewEnd, which the next call overwrites, so a test that
 * compares two searches copies the duration in between.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AttitudeHandlerRig.h"
#include "StringUtils.h"
#include "TimelineStart.h"

using orvo::AttitudeHandler;

namespace {

// A 90 degree eigen-axis turn between two INERTIAL blocks, sized with a body-rate limit of
// 0.5 deg/s alone, checked every second and searched to the second, without margins. Its
// cubic peaks at 1.5 * 90 / T deg/s, so the shortest feasible slew lasts 270 s.
class SlewSearchTest : public AttitudeHandlerRig {
protected:
    SlewSearchTest() : first(inertialBlock(1.0, 0.0, 0.0)), second(inertialBlock(0.0, 1.0, 0.0))
    {
        // These replace the rig's 30 s minimum and 10 s check step. Checking every second keeps
        // the sampled peak rate close to the true one, which the one-second tolerances below
        // depend on.
        setDouble(orvo::ConfigDefinitions::PID_SE_DURATIONMIN, 60.0);
        setDouble(orvo::ConfigDefinitions::PID_AC_CHECKTIMESTEP, 1.0);
        limitBodyRate(0.5);
    }

    void SetUp() override
    {
        // GoogleTest calls just the most derived SetUp, so the rig's own, which loads the settings
        // and announces the environment, has to be called by hand.
        AttitudeHandlerRig::SetUp();
        reload();
    }

    // Sizes the slew in the gap [S, S + gap] between the two blocks.
    bool size(double gap, AttitudeHandler::SlewPolicy_e policy, bool sliding = false)
    {
        // Both blocks have a defined length of 500 s, which sliding requires of the block that
        // moves.
        const orvo::PointingBlock before(first.get(), S - 500.0, S, nullptr);
        const orvo::PointingBlock after(second.get(), S + gap, S + gap + 500.0, nullptr);
        return handler->computeSlewDuration(before, after, policy, sliding, slewStart, slewEnd);
    }

    std::unique_ptr<orvo::BlockDefinition> first;
    std::unique_ptr<orvo::BlockDefinition> second;
    // Outputs of the search, also written by some calls that fail; their values count only after a
    // call that returned true.
    double slewStart = 0.0;
    double slewEnd = 0.0;
};

TEST_F(SlewSearchTest, RateLimitedTurnSizesToItsPeakRate)
{
    ASSERT_TRUE(size(400.0, AttitudeHandler::SLEW_AT_PREVIOUS_END));
    EXPECT_EQ(slewStart, S);
    // The lower bound is the analytic 1.5 * 90 / 0.5 = 270 s, and the extra second is the search
    // accuracy of 1 s.
    EXPECT_GE(slewEnd - slewStart, 270.0);
    EXPECT_LE(slewEnd - slewStart, 271.0);
    EXPECT_TRUE(takeMessages().empty());
    const double duration = slewEnd - slewStart;

    // The mirror keeps the later block where it is and finds the same duration.
    ASSERT_TRUE(size(400.0, AttitudeHandler::SLEW_AT_NEXT_START));
    EXPECT_EQ(slewEnd, S + 400.0);
    EXPECT_EQ(slewEnd - slewStart, duration);
    // Sliding moves the block with the candidate and changes nothing for a fixed pointing.
    ASSERT_TRUE(size(400.0, AttitudeHandler::SLEW_AT_PREVIOUS_END, true));
    EXPECT_EQ(slewEnd - slewStart, duration);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(SlewSearchTest, AccuracyOfZeroEndsWhereTheBoundsMeet)
{
    // A search that waited for its interval to become narrower than 0 would not return, so it must
    // also stop once the bounds meet. The result stays within the same second as before.
    setDouble(orvo::ConfigDefinitions::PID_SE_ACCURACY, 0.0);
    reload();
    ASSERT_TRUE(size(400.0, AttitudeHandler::SLEW_AT_PREVIOUS_END));
    EXPECT_GE(slewEnd - slewStart, 270.0);
    EXPECT_LE(slewEnd - slewStart, 271.0);
}

TEST_F(SlewSearchTest, ViolatingWholeGapComesBackWithoutMargins)
{
    // A turn in 200 s peaks at 1.5 * 90 / 200 = 0.675 deg/s, above the 0.5 limit, so no slew in
    // the gap is feasible. The call still returns true with the whole gap, adds no margin and
    // reports nothing. A true result is therefore no proof that the limits are met.
    setDouble(orvo::ConfigDefinitions::PID_SE_MARGINDELTA, 50.0);
    reload();
    ASSERT_TRUE(size(200.0, AttitudeHandler::SLEW_AT_PREVIOUS_END));
    EXPECT_EQ(slewStart, S);
    EXPECT_EQ(slewEnd, S + 200.0);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(SlewSearchTest, MarginsAddAPercentageAndADelta)
{
    struct Case {
        double percent;
        double delta;
        double expected;
    };
    // (0.1 + 1) * 100 is slightly above 110.
    const Case cases[] = {{20.0, 5.0, 125.0}, {0.0, 0.5, 101.0}, {10.0, 5.0, 116.0}, {0.0, 0.0, 100.0}};
    for (const Case& c : cases) {
        setDouble(orvo::ConfigDefinitions::PID_SE_MARGINPERCENT, c.percent);
        setDouble(orvo::ConfigDefinitions::PID_SE_MARGINDELTA, c.delta);
        reload();
        EXPECT_EQ(handler->getSlewDurationWithMargins(100.0), c.expected) << c.percent << " " << c.delta;
    }
}

TEST_F(SlewSearchTest, MarginsBeyondTheGapAreCappedWithAWarning)
{
    ASSERT_TRUE(size(400.0, AttitudeHandler::SLEW_AT_PREVIOUS_END));
    // Measured without margins first, because the warning below quotes this duration plus the 200
    // s delta.
    const double duration = slewEnd - slewStart;
    setDouble(orvo::ConfigDefinitions::PID_SE_MARGINDELTA, 200.0);
    reload();
    const Texts expected = {
        tag('W', "Impossible to find a feasible slew with margins"),
        tag('I', "Duration with margins " + orvo::StringUtils::dblToStr(duration + 200.0) +
                     " [s] above maximum duration available 400 [s]"),
        tag('I', "Slew duration will be shortened to maximum allowed")};
    // About 270 + 200 = 470 s do not fit into 400 s, so the slew fills the gap and the call still
    // succeeds.
    ASSERT_TRUE(size(400.0, AttitudeHandler::SLEW_AT_PREVIOUS_END));
    EXPECT_EQ(slewEnd, S + 400.0);
    Texts messages = takeMessages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages.back(), tag('I', "To compute the slew end time before block"));
    // The first three messages form the shared warning; the last one depends on the policy and is
    // compared separately.
    messages.pop_back();
    EXPECT_EQ(messages, expected);

    ASSERT_TRUE(size(400.0, AttitudeHandler::SLEW_AT_NEXT_START));
    // With the end held at the later block, the cap moves the start back to the end of the earlier
    // block and no further.
    EXPECT_EQ(slewStart, S);
    messages = takeMessages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages.back(), tag('I', "To compute the slew start time after block"));
}

TEST_F(SlewSearchTest, MaximumShortensTheInitialGuess)
{
    // The guess of 400 s is cut to 350 s, which still holds the 270 s turn, so the search succeeds
    // with a warning.
    setDouble(orvo::ConfigDefinitions::PID_SE_DURATIONMAX, 350.0);
    reload();
    ASSERT_TRUE(size(400.0, AttitudeHandler::SLEW_AT_PREVIOUS_END));
    EXPECT_EQ(slewStart, S);
    EXPECT_LE(slewEnd, S + 271.0);
    EXPECT_EQ(takeMessages(),
              (Texts{tag('W', "Invalid initial slew duration guess 400 [s] above maximum allowed 350 [s]"),
                     tag('I', "Initial slew duration will be shortened to maximum allowed"),
                     tag('I', "To compute the slew end time before block")}));
    // With the margins the slew would pass the shortened gap: it ends there.
    setDouble(orvo::ConfigDefinitions::PID_SE_MARGINDELTA, 100.0);
    reload();
    ASSERT_TRUE(size(400.0, AttitudeHandler::SLEW_AT_PREVIOUS_END));
    // 270 + 100 = 370 s would fit the real gap of 400 s but not the maximum of 350 s, so the
    // maximum is what caps the slew.
    EXPECT_EQ(slewEnd, S + 350.0);
}

TEST_F(SlewSearchTest, BadGapsAreRefusedInOrder)
{
    const orvo::PointingBlock before(first.get(), S - 500.0, S, nullptr);
    struct Case {
        orvo::PointingBlock before;
        orvo::PointingBlock after;
        bool sliding;
        Texts messages;
    };
    const std::string undefinedBlock = "NO_SUCH_BLOCK";
    // The cases follow the order of the checks: end and range of the earlier block, start and
    // range of the later one, length of the gap, then sliding. An end of 0 for the later block is
    // tolerated until sliding needs its duration. An inverted gap gives a negative guess and falls
    // under the minimum check.
    const Case cases[] = {
        {orvo::PointingBlock(first.get(), S - 500.0, 0.0, nullptr), orvo::PointingBlock(second.get(), S + 400.0, 0.0, nullptr),
         false, {tag('E', "Undefined end time for pointing block before")}},
        {orvo::PointingBlock(first.get(), S, S, nullptr), orvo::PointingBlock(second.get(), S + 400.0, 0.0, nullptr), false,
         {tag('E', "Invalid time range for pointing block before"), tag('I', "The end time must be after the start time")}},
        {before, orvo::PointingBlock(second.get(), 0.0, S + 400.0, nullptr), false,
         {tag('E', "Undefined start time for pointing block after")}},
        {before, orvo::PointingBlock(second.get(), S + 400.0, S + 300.0, nullptr), false,
         {tag('E', "Invalid time range for pointing block after"), tag('I', "The end time must be after the start time")}},
        {before, orvo::PointingBlock(second.get(), S + 50.0, 0.0, nullptr), false,
         {tag('E', "Invalid initial slew duration guess 50 [s] below minimum allowed 60 [s]")}},
        // Inverted: the later block starts before the earlier one ends.
        {before, orvo::PointingBlock(second.get(), S - 100.0, S + 300.0, nullptr), false,
         {tag('E', "Invalid initial slew duration guess -100 [s] below minimum allowed 60 [s]")}},
        {before, orvo::PointingBlock(second.get(), S + 400.0, 0.0, nullptr), true,
         {tag('E', "Sliding block during slew duration estimation not allowed"),
          tag('I', "Due to undefined duration for pointing block after")}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(handler->computeSlewDuration(c.before, c.after, AttitudeHandler::SLEW_AT_PREVIOUS_END, c.sliding,
                                                  slewStart, slewEnd));
        EXPECT_EQ(takeMessages(), c.messages);
    }
    const orvo::PointingBlock unknown(undefinedBlock.c_str(), S + 400.0, S + 900.0, nullptr);
    EXPECT_FALSE(handler->computeSlewDuration(before, unknown, AttitudeHandler::SLEW_AT_PREVIOUS_END, false, slewStart,
                                              slewEnd));
    // After this failure the outputs hold the whole gap and look like a valid slew, so a caller
    // has to test the return value.
    EXPECT_EQ(slewStart, S);
    EXPECT_EQ(slewEnd, S + 400.0);
    EXPECT_EQ(takeMessages().back(), tag('I', "Getting block definition corresponding to end block"));
    const orvo::PointingBlock after(second.get(), S + 400.0, S + 900.0, nullptr);
    // The mirrored case: under this policy the earlier block slides, so its undefined start is
    // what makes the duration unknown.
    const orvo::PointingBlock open(first.get(), 0.0, S, nullptr);
    EXPECT_FALSE(handler->computeSlewDuration(open, after, AttitudeHandler::SLEW_AT_NEXT_START, true, slewStart,
                                              slewEnd));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Sliding block during slew duration estimation not allowed"),
                                     tag('I', "Due to undefined duration for pointing block before")}));
    // The enumerators are 0 and 1, so 2 reaches the branch for unknown policies.
    EXPECT_FALSE(handler->computeSlewDuration(before, after, static_cast<AttitudeHandler::SlewPolicy_e>(2), false,
                                              slewStart, slewEnd));
    EXPECT_EQ(takeMessages(), Texts{tag('F', "Unsupported slew policy for slew calculation")});
}

TEST_F(SlewSearchTest, LongestSearchOverThePositionErrorCasesIsTaken)
{
    // Towards the Earth: moving the spacecraft and the Earth along their tracks turns the
    // direction between them, and with it the angle of the turn.
    auto earth = inertialBlock(1.0, 0.0, 0.0);
    ASSERT_TRUE(earth->setTrackPointing(objectPosition(AnalyticEnvironment::EARTH)));
    environmentHandler.setPositionMetadata({{1.0, 2.0e10, 0.0, 0.0}});
    const orvo::PointingBlock before(first.get(), S - 500.0, S, nullptr);
    const orvo::PointingBlock after(earth.get(), S + 600.0, S + 1100.0, nullptr);
    const std::vector<orvo::TimelineDefinitions::PositionErrorCase_s> none = {{"none", 0.0, 0.0, 0.0}};
    const std::vector<orvo::TimelineDefinitions::PositionErrorCase_s> along = {{"along", 1.0, 0.0, 0.0}};
    // Installs the cases with the first as default and sizes the same gap. The lambda returns a
    // value, which rules out fatal assertions inside it.
    const auto duration = [&](const std::vector<orvo::TimelineDefinitions::PositionErrorCase_s>& cases,
                              AttitudeHandler::SlewPolicy_e policy) {
        EXPECT_TRUE(environmentHandler.setPositionErrorCases(cases, 0));
        EXPECT_TRUE(handler->computeSlewDuration(before, after, policy, false, slewStart, slewEnd));
        return slewEnd - slewStart;
    };
    for (auto policy : {AttitudeHandler::SLEW_AT_PREVIOUS_END, AttitudeHandler::SLEW_AT_NEXT_START}) {
        const double plain = duration(none, policy);
        const double moved = duration(along, policy);
        // The two cases must differ clearly; with equal durations the comparisons with the maximum
        // would pass whichever case was used.
        EXPECT_GT(std::fabs(plain - moved), 5.0);
        std::vector<orvo::TimelineDefinitions::PositionErrorCase_s> both = {none[0], along[0]};
        EXPECT_EQ(duration(both, policy), std::max(plain, moved));
        // Swapping the cases shows that the longest result wins by length and not by its place in
        // the list.
        std::swap(both[0], both[1]);
        EXPECT_EQ(duration(both, policy), std::max(plain, moved));
        // The default case is current again.
        double position[3];
        double expected[3];
        // Read straight after the search, before case 0 is selected explicitly. After the swap,
        // case 0 is the displaced one and the plain case comes last, so a search that left its
        // last case current would give a different position.
        ASSERT_TRUE(environmentHandler.getObjectPosition(S, AnalyticEnvironment::SC, position));
        ASSERT_TRUE(environmentHandler.setCurrentPosErrCase(0));
        ASSERT_TRUE(environmentHandler.getObjectPosition(S, AnalyticEnvironment::SC, expected));
        EXPECT_EQ(std::vector<double>(position, position + 3), std::vector<double>(expected, expected + 3));
    }
    EXPECT_TRUE(takeMessages().empty());
}

} // namespace
