/*
 * Checks how the timeline handler sizes a slew between two pointing blocks when one of them leaves
 * its Y direction to the sizing. Several tests first measure the slew with each direction through
 * the attitude handler, then call getMinValidSlew on the same pair and compare the times, the
 * chosen direction, the block's comments and the messages. The direction and the comments live on
 * the shared automatic block, so they carry over between calls within a test and are reset where a
 * case needs a fresh start. The last two tests turn to the checking of a slew's profile record and
 * to the slice comment written after a maintenance block.
 */
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AttitudeHandlerRig.h"
#include "OutputDefinitions.h"
#include "StringUtils.h"
#include "TimeUtils.h"
#include "TimelineStart.h"

using orvo::AttitudeHandler;
using orvo::AttitudeProfileList;
using orvo::BlockDefinition;

namespace {

// Sizing a slew towards (or away from) a power-optimised block whose Y direction may be left
// to the sizing: the block looks along inertial +Z, across the Sun direction (inertial -Y),
// and its two directions keep the solar arrays (spacecraft Y) 60 degrees from the Sun on
// either side, so that their slews from a block looking between +X and +Y differ in length.
class TimelineSlewSizingTest : public AttitudeHandlerRig {
protected:
    TimelineSlewSizingTest() : fixed(inertialBlock(1.0, 1.0, 0.0)), automatic(inertialBlock(0.0, 0.0, 1.0))
    {
        // Puts the array direction on spacecraft Y, the axis that the automatic block holds 60
        // degrees from the Sun. The record is fetched first so that it carries the right
        // identifier and type when it is written back.
        auto arrays = AttitudeServices::parameterValue(orvo::ConfigDefinitions::PID_AG_SOLARARRAYSDIR,
                                                       orvo::ConfigDefinitions::PT_VEC3);
        arrays.value.vec3Value[1] = 1.0;
        config->setParameterValue(&arrays);
        // Slews need at least 60 s, which is why the 50 s gap in the minimum-slew test fits
        // neither direction while gaps of 100 s and 600 s can be sized.
        setDouble(orvo::ConfigDefinitions::PID_SE_DURATIONMIN, 60.0);
        limitBodyRate(0.5);
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(automatic->setPhaseAnglePowOpt(false, 60.0, BlockDefinition::YDIR_MAX_PTR_DURATION, false));
    }

    static std::string timelineTag(char severity, const std::string& text)
    {
        return std::string(1, severity) + ": TimelineHandler: " + text;
    }

    static std::string timeText(double time) { return orvo::TimeUtils::absoluteTimeToStr(time); }

    // The automatic block's comments; none when it has none.
    std::vector<std::string> comments() const
    {
        // Asking first whether a text is defined lets a block without comments yield an empty
        // list, which the tests compare directly.
        bool defined = false;
        std::vector<std::string> lines;
        EXPECT_TRUE(automatic->getCommentTextDefined(defined));
        if (defined) {
            EXPECT_TRUE(automatic->getCommentText(lines));
        }
        return lines;
    }

    // The duration found with the automatic block's Y direction set to the flag.
    double durationWith(bool yDir, const orvo::PointingBlock& before, const orvo::PointingBlock& after,
                        AttitudeHandler::SlewPolicy_e policy)
    {
        // The flag stays on the shared block after the call. A test that measures true and then
        // false therefore enters getMinValidSlew with false, so a direction of true afterwards was
        // set by the sizing.
        automatic->setPhaseAngleYDir(yDir);
        double start = 0.0;
        double end = 0.0;
        EXPECT_TRUE(handler->computeSlewDuration(before, after, policy, false, start, end));
        return end - start;
    }

    std::unique_ptr<BlockDefinition> fixed;
    std::unique_ptr<BlockDefinition> automatic;
    double slewStart = 0.0;
    double slewEnd = 0.0;
};

// With the automatic block second, the sizing tries both directions, keeps the shorter slew and
// leaves both durations on the block for the slew that will follow it.
TEST_F(TimelineSlewSizingTest, BlockAfterTriesBothDirectionsAndStoresThem)
{
    orvo::PointingBlock before(fixed.get(), S - 500.0, S, nullptr);
    orvo::PointingBlock after(automatic.get(), S + 600.0, S + 1100.0, nullptr);
    const double durationTrue = durationWith(true, before, after, AttitudeHandler::SLEW_AT_PREVIOUS_END);
    const double durationFalse = durationWith(false, before, after, AttitudeHandler::SLEW_AT_PREVIOUS_END);
    // Equal durations would make the choice below meaningless, so the geometry has to give two
    // different lengths before anything else is checked.
    ASSERT_NE(durationTrue, durationFalse);
    const bool shorter = durationTrue < durationFalse;

    ASSERT_TRUE(timeline->getMinValidSlew(before, after, AttitudeHandler::SLEW_AT_PREVIOUS_END, false, slewStart,
                                          slewEnd));
    // SLEW_AT_PREVIOUS_END pins the start to the end of the block before, so only the slew's end
    // depends on the direction. The comparison is exact because S is passed through without
    // arithmetic.
    EXPECT_EQ(slewStart, S);
    EXPECT_EQ(slewEnd - slewStart, shorter ? durationTrue : durationFalse);
    EXPECT_EQ(automatic->getPhaseAngleYDir(), shorter);
    const auto solution = [&](const char* direction, double duration) {
        return std::string("Slew before: Solution YDir=") + direction + ", slew start: " + timeText(S) +
               ", end: " + timeText(S + duration) + ", duration: " + orvo::StringUtils::dblToStr(duration) + "s";
    };
    EXPECT_EQ(comments(), (std::vector<std::string>{solution("True", durationTrue), solution("False", durationFalse)}));
    double stored[3];
    // The three stored values are the slew's start, its duration with direction true and its
    // duration with direction false, in that order. The test with the automatic block first hands
    // in the same triple by hand.
    automatic->getPrevSlewDurationsYDirAuto(stored[0], stored[1], stored[2]);
    EXPECT_EQ(std::vector<double>(stored, stored + 3), (std::vector<double>{S, durationTrue, durationFalse}));
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(TimelineSlewSizingTest, TieKeepsTheFirstSolutionWithDirectionFalse)
{
    // A block rolled by an aligned axis does not depend on its Y direction.
    auto tied = inertialBlock(0.0, 1.0, 0.0);
    tied->setYDirComputationType(BlockDefinition::YDIR_MAX_PTR_DURATION);
    // Starting from true makes the result telling: false at the end can only come from the sizing,
    // which takes true just when its slew is strictly shorter.
    tied->setPhaseAngleYDir(true);
    orvo::PointingBlock before(fixed.get(), S - 500.0, S, nullptr);
    orvo::PointingBlock after(tied.get(), S + 600.0, S + 1100.0, nullptr);
    ASSERT_TRUE(timeline->getMinValidSlew(before, after, AttitudeHandler::SLEW_AT_PREVIOUS_END, false, slewStart,
                                          slewEnd));
    EXPECT_FALSE(tied->getPhaseAngleYDir());
    std::vector<std::string> lines;
    ASSERT_TRUE(tied->getCommentText(lines));
    EXPECT_EQ(lines.size(), 2u);
    double stored[3];
    tied->getPrevSlewDurationsYDirAuto(stored[0], stored[1], stored[2]);
    // Both directions are still sized and stored on a tie, and either duration equals the slew
    // returned.
    EXPECT_EQ(stored[1], stored[2]);
    EXPECT_EQ(stored[1], slewEnd - slewStart);
}

// An entry that names an unknown block cannot be sized on either side. The name is put first as
// the start block and then as the end block, since each side closes with its own message; only the
// last message is compared, so details reported before it do not matter.
TEST_F(TimelineSlewSizingTest, UnresolvableBlocksEndTheSizing)
{
    orvo::PointingBlock known(fixed.get(), S - 500.0, S, nullptr);
    orvo::PointingBlock unknown("NO_SUCH_BLOCK", S + 600.0, S + 1100.0, nullptr);
    EXPECT_FALSE(timeline->getMinValidSlew(unknown, known, AttitudeHandler::SLEW_AT_PREVIOUS_END, false, slewStart,
                                           slewEnd));
    EXPECT_EQ(takeMessages().back(),
              timelineTag('I', "When resolving start block while computing minimun valid slew."));
    EXPECT_FALSE(timeline->getMinValidSlew(known, unknown, AttitudeHandler::SLEW_AT_PREVIOUS_END, false, slewStart,
                                           slewEnd));
    EXPECT_EQ(takeMessages().back(), timelineTag('I', "When resolving end block while computing minimun valid slew."));
}

TEST_F(TimelineSlewSizingTest, MinimumSlewChoiceCommentsOnItsSelection)
{
    // Replaces the choice by pointing duration with one by the shortest slew before the block.
    // This type adds a third comment line that names the selected direction, whereas the type set
    // in the constructor leaves just the two solution lines.
    automatic->setYDirComputationType(BlockDefinition::YDIR_MIN_SLEW_BEFORE);
    orvo::PointingBlock before(fixed.get(), S - 500.0, S, nullptr);
    orvo::PointingBlock after(automatic.get(), S + 600.0, S + 1100.0, nullptr);
    const double durationTrue = durationWith(true, before, after, AttitudeHandler::SLEW_AT_PREVIOUS_END);
    const double durationFalse = durationWith(false, before, after, AttitudeHandler::SLEW_AT_PREVIOUS_END);
    ASSERT_TRUE(timeline->getMinValidSlew(before, after, AttitudeHandler::SLEW_AT_PREVIOUS_END, false, slewStart,
                                          slewEnd));
    const std::string selected = durationTrue < durationFalse ? "Solution YDir=True SELECTED"
                                                              : "Solution YDir=False SELECTED";
    ASSERT_EQ(comments().size(), 3u);
    EXPECT_EQ(comments().back(), selected);

    // Neither direction fits a gap below the minimum: both fail, true is kept.
    automatic->setCommentText({});
    // The gap runs from S to S + 50, that is 50 s against a minimum of 60 s.
    orvo::PointingBlock close(automatic.get(), S + 50.0, S + 550.0, nullptr);
    takeMessages();
    // The call fails, yet it still records a selection and leaves the block with direction true. A
    // caller must go by the return value and not by the SELECTED comment.
    EXPECT_FALSE(timeline->getMinValidSlew(before, close, AttitudeHandler::SLEW_AT_PREVIOUS_END, false, slewStart,
                                           slewEnd));
    EXPECT_EQ(comments(), (std::vector<std::string>{"Solution YDir=True, no valid slew",
                                                    "Solution YDir=False, no valid slew",
                                                    "Solution YDir=True SELECTED"}));
    EXPECT_TRUE(automatic->getPhaseAngleYDir());
}

// With the automatic block first, its direction also affects the slew leading into it, so the
// sizing compares the stored slew before plus the slew after for each direction. When the winner
// differs from the direction the block had, the slew before changes length and the block's start
// has to move with it.
TEST_F(TimelineSlewSizingTest, BlockBeforeChoosesBySumsAndMovesItsStart)
{
    orvo::PointingBlock before(automatic.get(), S - 500.0, S, nullptr);
    orvo::PointingBlock after(fixed.get(), S + 600.0, S + 1100.0, nullptr);
    const double durationTrue = durationWith(true, before, after, AttitudeHandler::SLEW_AT_NEXT_START);
    const double durationFalse = durationWith(false, before, after, AttitudeHandler::SLEW_AT_NEXT_START);
    // The slew before the block: 100 s with Y direction true, and long enough with false
    // for the sum with true to be the shorter by 20 s.
    const double slewBeforeStart = S - 1000.0;
    // With true the sum is 100 + durationTrue; with false it is beforeFalse + durationFalse = 120
    // + durationTrue. For durations of 200 s and 150 s, beforeFalse is 170 s and the sums are 300
    // s and 320 s.
    const double beforeFalse = 100.0 + durationTrue - durationFalse + 20.0;
    // A stored duration must be positive to stand for a real slew, so the test stops if the
    // geometry ever gives a zero or negative value.
    ASSERT_GT(beforeFalse, 0.0);
    for (bool remembered : {true, false}) {
        automatic->setCommentText({});
        // The direction the block had before the call decides the outcome: with true the winner
        // changes nothing, with false it turns the direction round and moves the start.
        automatic->setPhaseAngleYDir(remembered);
        automatic->setPrevSlewDurationsYDirAuto(slewBeforeStart, 100.0, beforeFalse);
        // The sizing may change the entry's time range, so each pass begins again from the same
        // 500 s block.
        before.setTimeRange(S - 500.0, S, nullptr);
        ASSERT_TRUE(timeline->getMinValidSlew(before, after, AttitudeHandler::SLEW_AT_NEXT_START, false, slewStart,
                                              slewEnd));
        EXPECT_TRUE(automatic->getPhaseAngleYDir());
        // SLEW_AT_NEXT_START pins the end of the slew to the start of the fixed block; the slew
        // start follows from the duration.
        EXPECT_EQ(slewEnd, S + 600.0);
        EXPECT_EQ(slewEnd - slewStart, durationTrue);
        std::vector<std::string> lines = comments();
        double start = 0.0;
        double end = 0.0;
        before.getTimeRange(&start, &end, nullptr);
        EXPECT_EQ(end, S);
        if (remembered) {
            EXPECT_EQ(lines.back(), "Solution (max_ptr_duration) YDir=True SELECTED");
            EXPECT_EQ(start, S - 500.0);
        } else {
            // The new start is the stored slew start plus the duration with true: S - 1000 + 100 =
            // S - 900. The block gains 400 s of pointing and its end stays at S.
            EXPECT_EQ(lines.back(), "Start time moved from: " + timeText(S - 500.0) + " to: " + timeText(S - 900.0));
            EXPECT_EQ(start, S - 900.0);
        }
    }

    // Without a stored slew before, no sum can be made.
    automatic->setPrevSlewDurationsYDirAuto(0.0, 0.0, 0.0);
    // Three zeros mean that no slew before was stored. The sizing then fails with one warning and
    // an ERROR comment, and picks no direction by the slew after alone.
    EXPECT_FALSE(timeline->getMinValidSlew(before, after, AttitudeHandler::SLEW_AT_NEXT_START, false, slewStart,
                                           slewEnd));
    EXPECT_EQ(comments().back(), "Solution (max_ptr_duration) ERROR");
    EXPECT_EQ(takeMessages(),
              Texts{timelineTag('W', "Cannot compute the sum of slews for YDir = max_ptr_duration")});
}

TEST_F(TimelineSlewSizingTest, TwoAutomaticBlocksAssumeTheirDirection)
{
    auto other = inertialBlock(1.0, 0.0, 0.0);
    ASSERT_TRUE(other->setPhaseAnglePowOpt(true, 60.0, BlockDefinition::YDIR_MIN_SLEW_AFTER, false));
    automatic->setPhaseAngleYDir(true);
    orvo::PointingBlock before(other.get(), S - 500.0, S, nullptr);
    orvo::PointingBlock after(automatic.get(), S + 600.0, S + 1100.0, nullptr);
    // When both neighbours ask for an automatic direction, the sizing does not search the
    // combinations. It warns, assumes true, sizes a single slew and leaves no comment on the
    // block.
    ASSERT_TRUE(timeline->getMinValidSlew(before, after, AttitudeHandler::SLEW_AT_PREVIOUS_END, false, slewStart,
                                          slewEnd));
    EXPECT_EQ(takeMessages(), (Texts{timelineTag('W', "Previous block cannot have also YDir computation set to auto."),
                                     timelineTag('I', "Assuming YDir = TRUE")}));
    EXPECT_TRUE(comments().empty());
    EXPECT_EQ(slewEnd - slewStart, durationWith(true, before, after, AttitudeHandler::SLEW_AT_PREVIOUS_END));
}

TEST_F(TimelineSlewSizingTest, SlewRecordsAreCheckedOnceTheSettingsAreLoaded)
{
    limitBodyRate(1.0);
    orvo::PointingBlock before(fixed.get(), S - 500.0, S, nullptr);
    // A small turn (3 degrees) stays within the limit, a large one does not.
    auto near = inertialBlock(1.0, 1.1, 0.0);
    // The directions lie at 45 and atan(1.1) = 47.7 degrees in the X-Y plane, a turn of about 2.7
    // degrees in 100 s. The turned entry below has the same 100 s for a turn of 90 degrees.
    orvo::PointingBlock after(near.get(), S + 100.0, S + 600.0, nullptr);
    orvo::PointingBlock turned(automatic.get(), S + 100.0, S + 600.0, nullptr);
    AttitudeProfileList::AttitudeProfileData_s data;
    // Before the settings are loaded the record is still filled with kind, times and profile; just
    // the verdict is missing.
    ASSERT_TRUE(timeline->checkSlewProfileData(&before, &turned, orvo::BlockReference::NORMAL_SLEW, false, false, data));
    EXPECT_EQ(data.checkingStatus, AttitudeProfileList::NOT_CHECKED);
    EXPECT_EQ(data.profileType, AttitudeProfileList::SLEW);
    EXPECT_EQ(data.profileSubType, AttitudeProfileList::SLEW_BETWEEN_ENTRIES);
    EXPECT_EQ(data.startTime, S);
    EXPECT_EQ(data.endTime, S + 100.0);
    EXPECT_TRUE(data.profile.getProfileDefined());

    ASSERT_TRUE(timeline->loadSettings());
    ASSERT_TRUE(timeline->configureConstraintChecks());
    ASSERT_TRUE(timeline->checkSlewProfileData(&before, &turned, orvo::BlockReference::NORMAL_SLEW, false, false, data));
    EXPECT_EQ(data.checkingStatus, AttitudeProfileList::VIOLATED);
    // The two flags set to true label the same kind of slew as an internal part of a maintenance
    // block, where false and false gave a slew between entries.
    ASSERT_TRUE(timeline->checkSlewProfileData(&before, &after, orvo::BlockReference::NORMAL_SLEW, true, true, data));
    EXPECT_EQ(data.checkingStatus, AttitudeProfileList::CHECKED);
    EXPECT_EQ(data.profileType, AttitudeProfileList::MAINTENANCE_BLOCK_PART);
    EXPECT_EQ(data.profileSubType, AttitudeProfileList::INTERNAL_SLEW);

    setFlag(orvo::ConfigDefinitions::PID_AC_SKIPSLEWBLOCKS, true);
    // The skip flag is set in the configuration first and picked up by configuring the checks
    // again. The slew that was VIOLATED above then returns to NOT_CHECKED, although the record is
    // reused and still held another verdict.
    ASSERT_TRUE(timeline->configureConstraintChecks());
    ASSERT_TRUE(timeline->checkSlewProfileData(&before, &turned, orvo::BlockReference::NORMAL_SLEW, false, false, data));
    EXPECT_EQ(data.checkingStatus, AttitudeProfileList::NOT_CHECKED);

    // A gap of 10 s is below the 60 s minimum, so the slew itself cannot be computed and the call
    // fails instead of reporting a violation.
    orvo::PointingBlock tooClose(fixed.get(), S + 10.0, S + 600.0, nullptr);
    EXPECT_FALSE(timeline->checkSlewProfileData(&before, &tooClose, orvo::BlockReference::NORMAL_SLEW, false, false,
                                                data));
    const Texts messages = takeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), timelineTag('I', "During slew computation after pointing block"));
}

// A maintenance block only marks a slice comment as pending. The next observation writes it,
// clears the mark and advances the slice number, while a slew in between leaves the mark alone.
TEST_F(TimelineSlewSizingTest, SliceCommentFollowsAMaintenanceBlock)
{
    auto maintenance = inertialBlock(1.0, 0.0, 0.0);
    ASSERT_TRUE(maintenance->setIsMaintenanceBlock(true));
    const orvo::PointingBlock maintenanceEntry(maintenance.get(), S, S + 100.0, nullptr);
    const orvo::PointingBlock slew(S + 100.0, S + 200.0);
    const orvo::PointingBlock observation(fixed.get(), S + 200.0, S + 300.0, nullptr);
    // The line ending is a static setting shared by the whole program. It is fixed to LF so that
    // the expected text holds on every platform, and set back before the final checks.
    orvo::OutputDefinitions::currentEOLType = orvo::OutputDefinitions::EOL_LF;
    std::ostringstream out;
    bool pending = false;
    unsigned int slice = 7;
    timeline->writeObsSliceComment(out, observation, pending, slice);
    timeline->writeObsSliceComment(out, maintenanceEntry, pending, slice);
    EXPECT_TRUE(pending);
    timeline->writeObsSliceComment(out, slew, pending, slice);
    EXPECT_TRUE(out.str().empty());
    timeline->writeObsSliceComment(out, observation, pending, slice);
    // The second observation finds nothing pending, so the text appears once and the number goes
    // from 7 to 8, not 9.
    timeline->writeObsSliceComment(out, observation, pending, slice);
    orvo::OutputDefinitions::currentEOLType = orvo::OutputDefinitions::EOL_PLATFORM;
    EXPECT_EQ(out.str(), "\n<!-- OBS SLICE #00007 -->\n");
    EXPECT_EQ(slice, 8u);
    EXPECT_FALSE(pending);
}

} // namespace
