/*
 * Checks the pointing mode of a block together with the data that belongs to it: targets,
 * boresight, offset axis, capture link and reference times. A setter tests the frame or type of
 * its target before it takes the mode, and a refusal leaves the block with no mode at all, not
 * with the former one. Many getters first evaluate the block, so removing one required part makes
 * them fail with a message that names that part. Getters tied to one mode or angle type refuse
 * when the block holds another. takeMessages hands out what was reported since its last call, so
 * it is called after each step whose messages matter.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BlockRig.h"

using orvo::DirectionDefinition;
using orvo::PositionDefinition;
using orvo::SurfaceDefinition;

namespace {

// Marks a mode that could not be read. It must stay different from the real modes, or modeOf could
// not tell a failed read from a valid one.
const orvo::BlockDefinition::PointingMode_e NO_MODE = static_cast<orvo::BlockDefinition::PointingMode_e>(-1);

class BlockPointingModesTest : public BlockRig {
protected:
    SurfaceDefinition marsSphere() const
    {
        return sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 3.4e6);
    }

    // A direction defined by origin and target. Velocity pointing accepts it when isDerivative is
    // true and refuses it otherwise.
    DirectionDefinition towards(int origin, int target, bool isDerivative) const
    {
        DirectionDefinition direction(registry());
        direction.setOriginTarget(objectPosition(origin), objectPosition(target), isDerivative);
        return direction;
    }

    // The block's pointing mode, or NO_MODE when it does not evaluate.
    static Block::PointingMode_e modeOf(Block& block)
    {
        // The result of the getter is ignored; a failure shows because the getter leaves this
        // start value alone.
        Block::PointingMode_e mode = NO_MODE;
        block.getPointingMode(mode);
        return mode;
    }

    // This is what modeOf causes to be reported for a block without a mode, so a test has to take
    // it before it compares later messages.
    const Texts missingMode =
        refusal("Cannot evaluate incomplete block", "Block definition is missing the pointing mode");
};

TEST_F(BlockPointingModesTest, RefusedTargetsLeaveTheBlockWithoutPointingMode)
{
    // An empty messages list does not mean silence. It selects the looser check in the loop below,
    // which compares the last message alone.
    struct Case {
        const char* name;
        std::function<bool(Block&)> set;
        Texts messages;
    };
    PositionDefinition landmark(registry());
    landmark.setLandmark(marsSphere(), 10.0, 20.0, 0.0);
    // The rows separate rules that look alike. A target in the spacecraft frame fails on its
    // frame, while one fixed to turning Mars fails for being dynamic. Velocity pointing first asks
    // for an origin and a target and then for a derivative; that second refusal reports the error
    // line without a reason, so its text is put together by hand.
    const std::vector<Case> cases = {
        {"inertial in the spacecraft frame",
         [this](Block& b) { return b.setInertialPointing(spacecraftAxis(1.0, 0.0, 0.0)); },
         refusal("Cannot set inertial target direction", "Target direction is not relative to the INERTIAL frame")},
        {"inertial turning with Mars",
         [this](Block& b) { return b.setInertialPointing(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::MARS_FIXED)); },
         refusal("Cannot set inertial target direction", "Target direction is dynamic instead of inertial")},
        {"ground track of an object",
         [this](Block& b) { return b.setGroundTrackPointing(objectPosition(AnalyticEnvironment::MARS)); },
         refusal("Cannot set ground track target position", "Ground target position is not of type landmark")},
        {"limb in the spacecraft frame",
         [this](Block& b) { return b.setLimbPointing(spacecraftAxis(0.0, 1.0, 0.0), 10.0, marsSphere()); },
         refusal("Cannot set target direction", "Direction is not relative to the INERTIAL frame")},
        {"velocity of coordinates", [this](Block& b) { return b.setVelocityPointing(inertialAxis(0.0, 1.0, 0.0)); },
         refusal("Cannot set velocity pointing parameters", "Target direction not defined using ORIGIN and TARGET")},
        {"velocity that is no derivative",
         [this](Block& b) {
             return b.setVelocityPointing(towards(AnalyticEnvironment::SC, AnalyticEnvironment::MARS, false));
         },
         {std::string("E: ") + PREFIX + "Cannot set velocity pointing parameters"}},
        {"target frame that cannot be read",
         [this](Block& b) { return b.setInertialPointing(reference<DirectionDefinition>("NOWHERE")); },
         {}},
    };
    for (const Case& refused : cases) {
        // A complete block has a pointing mode already, so finding none afterwards shows that the
        // refused call removed it.
        auto block = completeBlock();
        takeMessages();
        EXPECT_FALSE(refused.set(*block)) << refused.name;
        Texts messages = takeMessages();
        // An unreadable frame is reported by the lookup before the setter adds its own context, so
        // just the final line, which belongs to the setter, is compared.
        if (refused.messages.empty()) {
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back(), tagged('I', "When getting target direction reference frame"));
        } else {
            EXPECT_EQ(messages, refused.messages) << refused.name;
        }
        EXPECT_EQ(modeOf(*block), NO_MODE) << refused.name;
        EXPECT_EQ(takeMessages(), missingMode) << refused.name;
    }
}

TEST_F(BlockPointingModesTest, AcceptedTargetsSetTheModeAndAreCopiedOut)
{
    PositionDefinition landmark(registry());
    landmark.setLandmark(marsSphere(), 10.0, 20.0, 0.0);
    auto block = completeBlock();
    ASSERT_TRUE(block->setGroundTrackPointing(landmark));
    EXPECT_TRUE(block->getInputFlags().groundTrackTargetInInput);
    EXPECT_TRUE(block->getInputFlags().pointingModeInInput);
    PositionDefinition target(registry());
    ASSERT_TRUE(block->getGroundTrackPointing(target));
    bool equal = false;
    // The return value says whether the comparison worked and equal holds its outcome, so both are
    // checked.
    EXPECT_TRUE(target.checkIfEqual(landmark, equal));
    EXPECT_TRUE(equal);

    // Changing to another mode also takes back the input flag of the ground track target, which
    // was on until here.
    ASSERT_TRUE(block->setVelocityPointing(towards(AnalyticEnvironment::SC, AnalyticEnvironment::MARS, true)));
    EXPECT_EQ(modeOf(*block), Block::VELOCITY);
    EXPECT_FALSE(block->getInputFlags().groundTrackTargetInInput);

    // The values are read back before the next mode is set, because the limb getter refuses as
    // soon as the mode is no longer LIMB.
    ASSERT_TRUE(block->setLimbPointing(inertialAxis(0.0, 0.0, 1.0), 250.0, marsSphere()));
    DirectionDefinition direction(registry());
    SurfaceDefinition surface(registry());
    double height = 0.0;
    ASSERT_TRUE(block->getLimbPointing(direction, height, surface));
    EXPECT_EQ(height, 250.0);

    // A new mode drops the objects of the former one.
    ASSERT_TRUE(block->setTrackPointing(objectPosition(AnalyticEnvironment::MARS)));
    EXPECT_FALSE(block->getLimbPointing(direction, height, surface));
    EXPECT_EQ(takeMessages(), refusal("Cannot get limb pointing parameters", "Pointing mode is not LIMB"));

    // The three setters share one signature, which the list needs in order to deduce a single
    // pointer type. Each call replaces the mode of the one before, so ILLUM_POINT, the last, is
    // the mode that remains.
    for (auto set : {&Block::setSpecularPointing, &Block::setTerminatorPointing, &Block::setIllumPointPointing}) {
        EXPECT_TRUE(((*block).*set)(marsSphere()));
    }
    EXPECT_EQ(modeOf(*block), Block::ILLUM_POINT);
    EXPECT_TRUE(block->getIllumPointPointing(surface));
    EXPECT_FALSE(block->getSpecularPointing(surface));
    EXPECT_EQ(takeMessages(), refusal("Cannot get specular pointing parameters", "Pointing mode is not SPECULAR"));

    EXPECT_TRUE(block->resetPointingMode());
    EXPECT_EQ(modeOf(*block), NO_MODE);
    EXPECT_FALSE(block->getInputFlags().pointingModeInInput);
}

TEST_F(BlockPointingModesTest, TheBoresightMustBeInTheSpacecraftFrame)
{
    auto block = completeBlock();
    EXPECT_TRUE(block->getInputFlags().boresightInInput);
    // The last argument marks the boresight as not given by the input, so true turns off the flag
    // that was on for the complete block.
    ASSERT_TRUE(block->setBoresight(spacecraftAxis(0.0, 1.0, 0.0), true));
    EXPECT_FALSE(block->getInputFlags().boresightInInput);
    DirectionDefinition boresight(registry());
    ASSERT_TRUE(block->getBoresight(boresight));
    DirectionDefinition same = spacecraftAxis(0.0, 1.0, 0.0);
    DirectionDefinition other = spacecraftAxis(1.0, 0.0, 0.0);
    // A boresight that differs gives false without a message, whereas a missing one, further down,
    // gives false with an error. The messages are what tell the two apart.
    EXPECT_TRUE(block->checkBoresight(same));
    EXPECT_FALSE(block->checkBoresight(other));
    EXPECT_TRUE(takeMessages().empty());

    // The refused axis also removes the boresight that was accepted before, and the remaining
    // checks depend on that.
    EXPECT_FALSE(block->setBoresight(inertialAxis(0.0, 1.0, 0.0), false));
    EXPECT_EQ(takeMessages(),
              refusal("Cannot set boresight direction", "Direction is not relative to the SPACECRAFT frame"));
    // checkBoresight reports the missing boresight itself in one line, while getBoresight fails
    // earlier, when the block is evaluated, and gives the evaluation messages.
    EXPECT_FALSE(block->checkBoresight(same));
    EXPECT_EQ(takeMessages(), Texts{tagged('E', "No boresight available in block")});
    EXPECT_FALSE(block->getBoresight(boresight));
    EXPECT_EQ(takeMessages(), refusal("Cannot evaluate incomplete block", "Block definition is missing the boresight"));
}

TEST_F(BlockPointingModesTest, TheOffsetReferenceAxisSurvivesFixedOffsetsButNotTheirReset)
{
    auto block = completeBlock();
    // An axis whose frame cannot be read is refused and leaves no axis behind.
    EXPECT_FALSE(block->setOffsetRefAxis(reference<DirectionDefinition>("NOWHERE"), false));
    EXPECT_EQ(takeMessages().back(), tagged('I', "When getting axis direction reference frame"));
    bool defined = true;
    ASSERT_TRUE(block->getOffsetRefAxisDefined(defined));
    EXPECT_FALSE(defined);

    ASSERT_TRUE(block->setOffsetRefAxis(inertialAxis(0.0, 1.0, 0.0), false));
    EXPECT_TRUE(block->getInputFlags().offsetRefAxisInInput);
    // Setting fixed offsets must not disturb the reference axis set just before; the check on
    // defined below confirms it.
    ASSERT_TRUE(block->setFixedOffsetAngles(1.5, -2.5));
    double x = 0.0;
    double y = 0.0;
    ASSERT_TRUE(block->getFixedOffsetAngles(x, y));
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2.5);
    ASSERT_TRUE(block->getOffsetRefAxisDefined(defined));
    EXPECT_TRUE(defined);
    double refTime = 0.0;
    int points = 0;
    const double* arrays[5] = {};
    // The offsets are fixed ones at this point, so the custom getter has to refuse instead of
    // handing out pointers.
    EXPECT_FALSE(block->getCustomOffsetAngles(refTime, points, arrays[0], arrays[1], arrays[2], arrays[3], arrays[4]));
    EXPECT_EQ(takeMessages(), refusal("Cannot get CUSTOM offset angles parameters", "Offset type is not CUSTOM"));

    // The reset takes away the offset type, the reference axis and the axis input flag together.
    // To go on using the axis after it, a caller has to set it again.
    ASSERT_TRUE(block->resetOffsetAngles());
    Block::OffsetType_e type = Block::CUSTOM;
    ASSERT_TRUE(block->getOffsetType(type));
    EXPECT_EQ(type, Block::NONE);
    ASSERT_TRUE(block->getOffsetRefAxisDefined(defined));
    EXPECT_FALSE(defined);
    EXPECT_FALSE(block->getInputFlags().offsetRefAxisInInput);
}

TEST_F(BlockPointingModesTest, CustomOffsetsAreHandedOutAsTheBlocksOwnArrays)
{
    auto block = offsetBlock();
    // The five arrays all differ in content, so two of them swapped in the setter or the getter
    // would show up in the comparison.
    const double deltas[3] = {0.0, 5.0, 5.0};
    const double xAngles[3] = {1.0, 2.0, 3.0};
    const double xRates[3] = {0.1, 0.2, 0.3};
    const double yAngles[3] = {-1.0, -2.0, -3.0};
    const double yRates[3] = {0.0, 0.0, 0.5};
    ASSERT_TRUE(block->setCustomOffsetAngles(4.0, 3, deltas, xAngles, xRates, yAngles, yRates));
    double refTime = 0.0;
    int points = 0;
    const double* arrays[5] = {};
    // The getter hands out pointers and does not fill arrays of the caller, so the values have to
    // be read while the block is alive.
    ASSERT_TRUE(block->getCustomOffsetAngles(refTime, points, arrays[0], arrays[1], arrays[2], arrays[3], arrays[4]));
    EXPECT_EQ(refTime, 4.0);
    ASSERT_EQ(points, 3);
    // The order matches the argument order of both calls, so index 1 is the X angles on either
    // side.
    const double* given[5] = {deltas, xAngles, xRates, yAngles, yRates};
    for (int array = 0; array < 5; array++) {
        // Different addresses with equal values show that the block made copies, so the caller may
        // change or release its own arrays after the call.
        EXPECT_NE(arrays[array], given[array]);
        EXPECT_EQ(std::vector<double>(arrays[array], arrays[array] + 3),
                  std::vector<double>(given[array], given[array] + 3));
    }
}

TEST_F(BlockPointingModesTest, ACaptureLinkNeedsACaptureBlockAndAPlainCapturedBlock)
{
    auto tracking = completeBlock();
    Block captured(registry());
    // The mode of the block that receives the link is checked here: it is not CAPTURE, so the call
    // is refused.
    EXPECT_FALSE(tracking->setCaptureBlockDef(&captured, nullptr));
    EXPECT_EQ(takeMessages(), refusal("Cannot set capture block definition reference", "Pointing mode is not CAPTURE"));

    Block capturing(registry());
    ASSERT_TRUE(capturing.setCapturePointing(30.0, nullptr, false));
    // A null block is accepted on a capture block, so a link is not required.
    EXPECT_TRUE(capturing.setCaptureBlockDef(nullptr, nullptr));
    EXPECT_TRUE(capturing.setCaptureBlockDef(tracking.get(), nullptr));
    // The same block was accepted one line earlier, so the internal slews are the one difference
    // that can cause the refusal.
    ASSERT_TRUE(tracking->setHasInternalSlews(true));
    EXPECT_FALSE(capturing.setCaptureBlockDef(tracking.get(), nullptr));
    Block otherCapture(registry());
    ASSERT_TRUE(otherCapture.setCapturePointing(0.0, nullptr, true));
    EXPECT_FALSE(capturing.setCaptureBlockDef(&otherCapture, nullptr));
    // Both refusals are collected in a single call, in the order they were made. Each one reports
    // a single error line, without a separate line for the reason.
    EXPECT_EQ(takeMessages(), (Texts{tagged('E', "Referenced block for capture cannot have internal slews"),
                                     tagged('E', "Referenced block for capture cannot be a capture block")}));

    double time = 0.0;
    bool isAbsolute = true;
    // The refused links leave the capture time of 30 and its relative flag as they were.
    ASSERT_TRUE(capturing.getCapturePointing(time, isAbsolute));
    EXPECT_EQ(time, 30.0);
    EXPECT_FALSE(isAbsolute);
    bool sun = true;
    bool ecliptic = true;
    bool north = true;
    EXPECT_FALSE(capturing.getGSEPPointing(sun, ecliptic, north));
    EXPECT_EQ(takeMessages(), refusal("Cannot get GSEP pointing parameters", "Pointing mode is not GSEP"));
}

TEST_F(BlockPointingModesTest, RelativeReferenceTimesFillOnlyTheTimesNotGiven)
{
    auto block = completeBlock();
    ASSERT_TRUE(block->setTargetRefTime(10.0));
    Block::ReferenceTime_s refTimes;
    // The start time is added to the time held by the block: 1000 + 10 gives 1010. Parts for which
    // the block holds no reference time stay at 0.
    ASSERT_TRUE(block->getRelativeRefTime(1000.0, refTimes));
    EXPECT_EQ(refTimes.targetRefTime, 1010.0);
    EXPECT_EQ(refTimes.compositeRefTime, 0.0);
    EXPECT_EQ(refTimes.phaseAngleRefTime, 0.0);
    EXPECT_EQ(refTimes.derPhaAngRefTime, 0.0);

    // Each part gets its own time, 20 for the phase angle, 40 for the derived one and 30 for the
    // raster, so a mix-up between them would show in the sums 1020, 1040 and 1030.
    ASSERT_TRUE(block->setPhaseAngleFixedPowOpt(20.0, 1.0, false));
    ASSERT_TRUE(block->setDerPhaAngFixedPowOpt(40.0, 1.0, false));
    ASSERT_TRUE(block->setOffsetRefAxis(spacecraftAxis(1.0, 0.0, 0.0), false));
    ASSERT_TRUE(setExampleRaster(*block, 30.0));
    // Times already filled in are kept: the target stays at 5 and does not become 1010, and the
    // further time stays at 7. The three left unset are computed from the block.
    Block::ReferenceTime_s given;
    given.targetRefTime = 5.0;
    given.furtherRefTime = 7.0;
    ASSERT_TRUE(block->getRelativeRefTime(1000.0, given));
    EXPECT_EQ(given.targetRefTime, 5.0);
    EXPECT_EQ(given.compositeRefTime, 1030.0);
    EXPECT_EQ(given.phaseAngleRefTime, 1020.0);
    EXPECT_EQ(given.derPhaAngRefTime, 1040.0);
    EXPECT_EQ(given.furtherRefTime, 7.0);

    double time = 0.0;
    // After the reset the getter fails with an error; it does not return 0 as if that were the
    // time.
    ASSERT_TRUE(block->resetTargetRefTime());
    EXPECT_FALSE(block->getTargetRefTime(time));
    EXPECT_EQ(takeMessages(), Texts{tagged('E', "Pointing block has not target reference time")});
}

TEST_F(BlockPointingModesTest, MissionPointingModesReadAsText)
{
    // The position in this list is the numeric value of the mode, so the entries must keep the
    // order of the enumeration. The value 7 reads as "Unknown", as does -1 below, so a value
    // outside the named modes still gives a text.
    const std::vector<std::string> texts = {"Generic",
                                            "Sun Tracking",
                                            "Sun Tracking Fixroll",
                                            "Occultation",
                                            "Nadir Power Optimised",
                                            "Nadir Ground Track",
                                            "Nadir Yaw Suspension",
                                            "Unknown"};
    Block block(registry());
    for (int mode = 0; mode < 8; mode++) {
        block.setMissionPointingMode(static_cast<Block::MissionPointingMode_e>(mode));
        EXPECT_EQ(block.getMissionPointingModeAsStr(), texts[mode]);
    }
    block.setMissionPointingMode(static_cast<Block::MissionPointingMode_e>(-1));
    EXPECT_EQ(block.getMissionPointingModeAsStr(), "Unknown");
}

TEST_F(BlockPointingModesTest, PhaseAngleGettersAnswerOnlyTheirType)
{
    auto block = completeBlock();
    double refTime = 0.0;
    double delta = 0.0;
    Block::FlipType_e flipType = Block::UNDEFINED_FLIP;
    // The nominal angle of the complete block is of another type and there is no derived flip, so
    // both getters refuse. Their four messages are read together, in call order.
    EXPECT_FALSE(block->getPhaseAngleFixedPowOpt(refTime, delta));
    EXPECT_FALSE(block->getDerPhaAngFlip(flipType, refTime, delta));
    EXPECT_EQ(takeMessages(), (Texts{tagged('E', "Cannot get phase angle fixed power optimised parameters"),
                                     tagged('I', "Phase angle type is not FIXED_PO"),
                                     tagged('E', "Cannot get derived phase angle flip parameters"),
                                     tagged('I', "Derived phase angle type is not FLIP")}));

    ASSERT_TRUE(block->setPhaseAngleFlip(Block::MY_NEG, 15.0, 60.0, false));
    double start = 0.0;
    double duration = 0.0;
    ASSERT_TRUE(block->getPhaseAngleFlip(flipType, start, duration));
    EXPECT_EQ(flipType, Block::MY_NEG);
    EXPECT_EQ(start, 15.0);
    EXPECT_EQ(duration, 60.0);

    // The second flip starts at 100, well after the first ends at 50, which satisfies the rule
    // that flips may not touch or overlap.
    const double starts[2] = {0.0, 100.0};
    const double durations[2] = {50.0, 50.0};
    ASSERT_TRUE(block->setPhaseAngleFlipPowOpt(spacecraftAxis(0.0, 0.0, -1.0), 2, starts, durations, false));
    DirectionDefinition coolAxis(registry());
    int count = 0;
    double* startTimes = nullptr;
    double* flipDurations = nullptr;
    // The times come back through pointers set by the getter, so the count is asserted before any
    // element is read.
    ASSERT_TRUE(block->getPhaseAngleFlipPowOpt(coolAxis, count, startTimes, flipDurations));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(startTimes[1], 100.0);
    EXPECT_EQ(flipDurations[0], 50.0);

    // The derived angle is set while the nominal one is a flip sequence; the two are stored apart,
    // and each has its own type and getters.
    ASSERT_TRUE(block->setDerPhaAngAlignAxis(spacecraftAxis(0.0, 1.0, 0.0), inertialAxis(0.0, 0.0, 1.0), 33.0, false));
    DirectionDefinition spacecraft(registry());
    DirectionDefinition inertial(registry());
    double angle = 0.0;
    ASSERT_TRUE(block->getDerPhaAngAlignAxis(spacecraft, inertial, angle));
    EXPECT_EQ(angle, 33.0);
    Block::AngleType_e type = Block::UNDEFINED_ANGLE;
    ASSERT_TRUE(block->getDerPhaAngType(type));
    EXPECT_EQ(type, Block::ALIGN_SC_AXIS);
    EXPECT_TRUE(takeMessages().empty());
}

} // namespace
