/*
 * Checks how a pointing block stores its definition: defaults, refused input, input flags,
 * copying, assignment and comparison. The tests rest on two kinds of getter. Resolving getters
 * evaluate the definition first and fail with the evaluation's messages when it is incomplete,
 * while plain getters hand out a stored value without evaluating. A refusal must leave stored
 * values and the caller's variables as they were, so many outputs are preset to something other
 * than the expected answer. Messages are taken after a refusal so that the next check sees only
 * new ones.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "BlockRig.h"

namespace {

// Adds nothing to the rig and only gives these tests a suite of their own.
class BlockDefinitionModelTest : public BlockRig {};

TEST_F(BlockDefinitionModelTest, ANewBlockFailsEveryResolvingGetterWhilePlainGettersAnswer)
{
    // Nothing has been set on this block, and the missing boresight is the gap that the evaluation
    // reports.
    Block block(registry());
    Block::PointingMode_e mode = Block::LIMB;
    bool flag = true;
    double start = 7.0;
    double end = 8.0;
    Block::HGARequest_e request = Block::HGA_STOW;
    // A failed evaluation does not count as done, so each of these five calls tries it again and
    // logs its messages anew.
    EXPECT_FALSE(block.getPointingMode(mode));
    EXPECT_FALSE(block.getAllowHGARequest(flag));
    EXPECT_FALSE(block.getIsComposite(flag));
    EXPECT_FALSE(block.getInputTimeRange(start, end));
    EXPECT_FALSE(block.getHGARequest(request));
    EXPECT_EQ(mode, Block::LIMB);
    EXPECT_TRUE(flag);
    EXPECT_EQ(start, 7.0);
    EXPECT_EQ(end, 8.0);
    EXPECT_EQ(request, Block::HGA_STOW);
    // The getters add nothing to the evaluation's own messages.
    const Texts messages = takeMessages();
    // Five refused getters with two messages each make 10, and the loop below compares them pair
    // by pair.
    EXPECT_EQ(messages.size(), 10u);
    for (size_t i = 0; i < messages.size(); i += 2) {
        EXPECT_EQ(Texts(messages.begin() + i, messages.begin() + i + 2),
                  refusal("Cannot evaluate incomplete block", "Block definition is missing the boresight"));
    }

    // The plain getters work on the same incomplete block and log nothing, as the last check of
    // the test confirms.
    EXPECT_FALSE(block.getSArotAngleIsFixed());
    EXPECT_EQ(block.getSArotAngle(), 0.0);
    EXPECT_FALSE(block.hasResetWheelMomentumValues());
    // Null stands for no reset values, not an array of unset entries, so a caller must test the
    // pointer before indexing it.
    EXPECT_EQ(block.getResetWheelMomentumValues(), nullptr);
    EXPECT_FALSE(block.getPhaseAngleYDir());
    EXPECT_EQ(block.getMissionPointingModeAsStr(), "Generic");
    const Block::BlockDefMetadata_s metadata = block.getMetaData();
    EXPECT_TRUE(metadata.instName.empty() && metadata.obsName.empty() && metadata.metadataText3.empty() &&
                metadata.obsQuorEventState.empty());
    // Preset to 1 because the expected durations are 0, which untouched zeros would also match.
    double slews[3] = {1.0, 1.0, 1.0};
    block.getPrevSlewDurationsYDirAuto(slews[0], slews[1], slews[2]);
    EXPECT_EQ(std::vector<double>(slews, slews + 3), std::vector<double>(3, 0.0));
    EXPECT_EQ(block.getModuleRegistry(), registry());
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockDefinitionModelTest, ACompleteBlockAnswersTheDefaultsOfItsFlagsAndValues)
{
    auto block = completeBlock();
    using FlagGetter = bool (Block::*)(bool&);
    // Pointers to member functions let one loop cover the getters that share this signature.
    // Allowing HGA requests is the one flag in the table that defaults to true.
    const std::vector<std::pair<FlagGetter, bool>> defaults = {
        {&Block::getAllowHGARequest, true},     {&Block::getIsMaintenanceBlock, false},
        {&Block::getHasInternalSlews, false},   {&Block::getMustBehaveLikeSlew, false},
        {&Block::getAllowAttitude, false},      {&Block::getAllowResetWheelMomentum, false},
        {&Block::getCommentTextDefined, false}, {&Block::getMaintBlockNumberDefined, false},
    };
    for (const auto& expected : defaults) {
        // Starts at the opposite of the default, so the getter has to write the value for the
        // check to pass.
        bool value = !expected.second;
        EXPECT_TRUE(((*block).*expected.first)(value));
        EXPECT_EQ(value, expected.second);
    }
    // The reset switches the flag off; it does not bring back the default of true.
    EXPECT_TRUE(block->resetAllowHGARequest());
    bool allowed = true;
    EXPECT_TRUE(block->getAllowHGARequest(allowed));
    EXPECT_FALSE(allowed);

    double start = 1.0;
    double end = 1.0;
    // The range is answered although the test has set none, with 0 for both ends.
    EXPECT_TRUE(block->getInputTimeRange(start, end));
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 0.0);
    EXPECT_TRUE(takeMessages().empty());

    int number = 5;
    // An optional value that was never set is refused even though the block itself evaluates, and
    // the caller's 5 stays.
    EXPECT_FALSE(block->getMaintBlockNumber(number));
    EXPECT_EQ(number, 5);
    EXPECT_EQ(takeMessages(),
              refusal("Cannot get maintenance block number value", "Maintenance block number has not been defined"));
    double durations[4] = {};
    // The durations can be read only while the block has internal slews, and that flag is off by
    // default.
    EXPECT_FALSE(block->getIntSlewsDuration(durations[0], durations[1], durations[2], durations[3]));
    EXPECT_EQ(takeMessages(), refusal("Cannot get internal slews duration", "Block does not have internal slews"));
    std::vector<std::string> lines;
    EXPECT_FALSE(block->getCommentText(lines));
    EXPECT_EQ(takeMessages(), refusal("Cannot get comment text parameter", "Comment text has not been defined"));

    // Setting the number also marks it as given in the input, and the reset takes that mark away
    // again.
    EXPECT_TRUE(block->setMaintBlockNumber(12));
    EXPECT_TRUE(block->getMaintBlockNumber(number));
    EXPECT_EQ(number, 12);
    EXPECT_TRUE(block->getInputFlags().maintBlockNumberInInput);
    EXPECT_TRUE(block->resetMaintBlockNumber());
    EXPECT_FALSE(block->getInputFlags().maintBlockNumberInInput);
}

TEST_F(BlockDefinitionModelTest, InternalSlewDurationsAreCheckedInOrderAndARefusalStoresNothing)
{
    struct Case {
        // In the order of the call: border before, before, after, border after.
        double durations[4];
        Texts messages;
    };
    const Texts borderBefore = refusal("Cannot set duration for internal slew border before",
                                       "Duration time must be zero or a positive value");
    const Texts before =
        refusal("Cannot set duration for internal slew before", "Duration time must be a non-zero positive value");
    const Texts after =
        refusal("Cannot set duration for internal slew after", "Duration time must be a non-zero positive value");
    const Texts borderAfter =
        refusal("Cannot set duration for internal slew border after", "Duration time must be zero or a positive value");
    // The border durations may be 0, but the two inner ones must be greater. The case with -1, 0,
    // 0, -1 has four bad values and still gives only the refusal for the first, so checking stops
    // there. The value -1e-9 shows that there is no tolerance below 0, and NaN is refused like a
    // negative number.
    const std::vector<Case> cases = {
        {{0.0, 0.0, 1.0, 0.0}, before},        {{-1.0, 0.0, 0.0, -1.0}, borderBefore},
        {{0.0, 1.0, 0.0, 0.0}, after},         {{0.0, 1.0, 1.0, -1e-9}, borderAfter},
        {{NOT_A_NUMBER, 1.0, 1.0, 0.0}, borderBefore}, {{0.0, 1.0, NOT_A_NUMBER, 0.0}, after},
    };
    auto block = completeBlock();
    ASSERT_TRUE(block->setHasInternalSlews(true));
    // A valid set to compare with after each refusal, with the borders at their lowest allowed
    // value. Reading it back needs the internal slews flag set just before.
    ASSERT_TRUE(block->setIntSlewsDuration(0.0, 1.0, 1.0, 0.0));
    for (const Case& refused : cases) {
        const double* d = refused.durations;
        EXPECT_FALSE(block->setIntSlewsDuration(d[0], d[1], d[2], d[3]));
        EXPECT_EQ(takeMessages(), refused.messages) << d[0] << " " << d[1] << " " << d[2] << " " << d[3];
        // Reads the durations back after the refusal. After the case that begins with -1, for
        // example, the border before must still be 0.
        double stored[4] = {};
        ASSERT_TRUE(block->getIntSlewsDuration(stored[0], stored[1], stored[2], stored[3]));
        EXPECT_EQ(std::vector<double>(stored, stored + 4), (std::vector<double>{0.0, 1.0, 1.0, 0.0}));
    }
    EXPECT_TRUE(messagesWithoutTime());
}

TEST_F(BlockDefinitionModelTest, AnUndefinedHGARequestIsRefusedAndThePreviousOneKept)
{
    auto block = completeBlock();
    EXPECT_TRUE(block->getInputFlags().hgaRequestInInput);
    // With true as second argument the request is stored but not marked as input, so the mark that
    // came with completeBlock goes off.
    EXPECT_TRUE(block->setHGARequest(Block::HGA_STOW, true));
    EXPECT_FALSE(block->getInputFlags().hgaRequestInInput);
    // The undefined option cannot be stored through the setter, and the refusal leaves HGA_STOW in
    // place. Removing a request is the task of resetHGARequest below.
    EXPECT_FALSE(block->setHGARequest(Block::HGA_UNDEFINED, false));
    EXPECT_EQ(takeMessages(), refusal("Cannot set HGA request parameter", "Using implicit default value UNDEFINED"));
    Block::HGARequest_e request = Block::HGA_UNDEFINED;
    EXPECT_TRUE(block->getHGARequest(request));
    EXPECT_EQ(request, Block::HGA_STOW);

    EXPECT_TRUE(block->resetHGARequest());
    // The request is part of a complete definition. Without it the evaluation fails, and the
    // getter passes on that refusal instead of answering HGA_UNDEFINED.
    EXPECT_FALSE(block->getHGARequest(request));
    EXPECT_EQ(takeMessages(),
              refusal("Cannot evaluate incomplete block", "Block definition is missing HGA request option"));
}

TEST_F(BlockDefinitionModelTest, WheelMomentumResetValuesKeepOnlyTheSetEntries)
{
    Block block(registry());
    // Only wheel 2 is set. The momenta given for the others, 1, 2 and 4, are dropped and read back
    // as 0, so an unset entry carries no leftover number.
    const orvo::WMMReset_s third[4] = {{false, 1.0}, {false, 2.0}, {true, 3.5}, {false, 4.0}};
    EXPECT_TRUE(block.setResetWheelMomentumValues(third, true));
    EXPECT_TRUE(block.hasResetWheelMomentumValues());
    EXPECT_TRUE(block.getResetRwAccMomIsAssMomentum());
    const orvo::WMMReset_s* values = block.getResetWheelMomentumValues();
    ASSERT_NE(values, nullptr);
    for (int wheel = 0; wheel < 4; wheel++) {
        EXPECT_EQ(values[wheel].set, wheel == 2) << wheel;
        EXPECT_EQ(values[wheel].momentum, wheel == 2 ? 3.5 : 0.0) << wheel;
    }

    // With no entry set the call works as a removal: the pointer becomes null, and the assumed
    // momentum flag reads false although true was passed.
    const orvo::WMMReset_s none[4] = {{false, 1.0}, {false, 2.0}, {false, 3.0}, {false, 4.0}};
    EXPECT_TRUE(block.setResetWheelMomentumValues(none, true));
    EXPECT_FALSE(block.hasResetWheelMomentumValues());
    EXPECT_FALSE(block.getResetRwAccMomIsAssMomentum());
    EXPECT_EQ(block.getResetWheelMomentumValues(), nullptr);
}

TEST_F(BlockDefinitionModelTest, PlainValuesChangeNoEvaluationState)
{
    auto block = completeBlock();
    // Evaluated first, so that a setter which dropped the evaluation would show up in the check
    // after the calls.
    ASSERT_TRUE(block->evaluateDefinition());
    block->setSArotAngle(12.5);
    block->setPhaseAngleYDir(false);
    block->setYDirComputationType(Block::YDIR_MIN_SLEW_AFTER);
    block->setPrevSlewDurationsYDirAuto(1.0, 2.0, 3.0);
    block->setMetaData({"inst", "obs", "third", "state"});
    ASSERT_TRUE(block->setWolTime({10.0, 20.0}, {1.0, 2.0}));
    block->setRasterParamsDefined(true, true, true, true, true, true, true, true, true, true, true);
    // This check has to come before any resolving getter, which could evaluate the block again and
    // hide a lost state.
    EXPECT_TRUE(block->getIsEvaluated());

    // Setting an angle is what makes it fixed; a new block answers false and 0 here.
    EXPECT_TRUE(block->getSArotAngleIsFixed());
    EXPECT_EQ(block->getSArotAngle(), 12.5);
    EXPECT_FALSE(block->getPhaseAngleYDir());
    Block::YDirComputationType_e type = Block::YDIR_FIXED;
    EXPECT_TRUE(block->getYDirComputationType(type));
    EXPECT_EQ(type, Block::YDIR_MIN_SLEW_AFTER);
    EXPECT_EQ(block->getMetaData().obsQuorEventState, "state");
    std::vector<double> starts;
    std::vector<double> durations;
    EXPECT_TRUE(block->getWolTime(starts, durations));
    EXPECT_EQ(starts, (std::vector<double>{10.0, 20.0}));
    EXPECT_EQ(durations, (std::vector<double>{1.0, 2.0}));
    EXPECT_TRUE(block->getInputFlags().rasterKeepLineDirInInput);
    // Clears the HGA mark that came with completeBlock as well as the raster marks set in this
    // test.
    block->resetParamsDefined();
    EXPECT_FALSE(block->getInputFlags().rasterKeepLineDirInInput);
    EXPECT_FALSE(block->getInputFlags().hgaRequestInInput);
}

TEST_F(BlockDefinitionModelTest, PointingParameterFlagsFollowTheCurrentMode)
{
    Block block(registry());
    ASSERT_TRUE(block.setLimbPointing(inertialAxis(0.0, 1.0, 0.0), 100.0,
                                      sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::EME2000, 3e6)));
    // The current limb mode decides where the marks go. The single false value ends up on the limb
    // height, and the inertial mark stays off although the target was marked.
    block.setPointingParamsDefined(true, true, false, true);
    // This is a reference and not a copy, so the later checks see the flags change with the block.
    const Block::InputFlags_s& flags = block.getInputFlags();
    EXPECT_TRUE(flags.limbTargetInInput && !flags.limbHeightInInput && flags.limbSurfaceInInput);
    EXPECT_FALSE(flags.inertialTargetInInput);
    ASSERT_TRUE(block.setGSEPPointing(true, false, true));
    // The limb and inertial marks have no place in this mode, so they are off even though all four
    // values are true. The mode has a call of its own for its three marks.
    block.setPointingParamsDefined(true, true, true, true);
    EXPECT_FALSE(flags.limbTargetInInput || flags.inertialTargetInInput || flags.limbSurfaceInInput);
    block.setGSEPParamsDefined(true, false, true);
    EXPECT_TRUE(flags.gsepSunPointingInInput && !flags.gsepEclipticInInput && flags.gsepNorthInInput);
}

TEST_F(BlockDefinitionModelTest, ACopyOfAnEvaluatedBlockCarriesItsSlotsAndFlips)
{
    auto raster = offsetBlock();
    ASSERT_TRUE(setExampleRaster(*raster, 30.0));
    // Three different values, out of order, so that a copy with two of them swapped would fail.
    raster->setPrevSlewDurationsYDirAuto(3.0, 1.0, 2.0);
    ASSERT_TRUE(raster->evaluateDefinition());
    // Taken after the evaluation, so the copy must already count as evaluated before any getter is
    // called on it.
    Block copy(*raster);
    EXPECT_TRUE(copy.getIsEvaluated());
    int slots = 0;
    EXPECT_TRUE(copy.getNrOfSubPointings(slots));
    EXPECT_EQ(slots, 11);
    double first = 0.0;
    double second = 0.0;
    double third = 0.0;
    copy.getPrevSlewDurationsYDirAuto(first, second, third);
    EXPECT_EQ(std::vector<double>({first, second, third}), std::vector<double>({3.0, 1.0, 2.0}));
    double x = 0.0;
    double y = 0.0;
    // Halfway through the slew from the first point to the second.
    ASSERT_TRUE(copy.getCompositeAngles(1000.0 + 12.5, 1000.0, x, y));
    // The time 12.5 lies in the slew from 10 to 15, which takes x from 1 to 1.5, and half of that
    // step gives 1.25. The raster's own start time of 30 plays no part, because the reference time
    // of 1000 is passed in.
    EXPECT_DOUBLE_EQ(x, 1.25);

    auto flipping = completeBlock();
    // The flip lasts 100 and is centred on its reference time of 50, so it runs from 50 - 50 = 0
    // to 50 + 50 = 100.
    ASSERT_TRUE(flipping->setPhaseAngleFlip(Block::PY_POS, 50.0, 100.0, false));
    ASSERT_TRUE(flipping->evaluateDefinition());
    Block flipCopy(*flipping);
    EXPECT_TRUE(flipCopy.getIsEvaluated());
    int count = 0;
    const double* starts = nullptr;
    const double* ends = nullptr;
    ASSERT_TRUE(flipCopy.getFlipTiming(count, starts, ends));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(starts[0], 0.0);
    EXPECT_EQ(ends[0], 100.0);
    double refTime = 0.0;
    EXPECT_TRUE(flipCopy.getPhaseAngleRefTime(refTime));
    EXPECT_EQ(refTime, 50.0);

    // A block copied before evaluation is evaluated on its own first query.
    auto unevaluated = offsetBlock();
    ASSERT_TRUE(setExampleRaster(*unevaluated));
    Block lateCopy(*unevaluated);
    // Has to be asked before the slot getter, because that getter evaluates the copy.
    EXPECT_FALSE(lateCopy.getIsEvaluated());
    EXPECT_TRUE(lateCopy.getNrOfSubPointings(slots));
    EXPECT_EQ(slots, 11);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockDefinitionModelTest, ACopyTakesTheContentButNotTheNameNorTheOffLoadingTimes)
{
    auto source = completeBlock();
    ASSERT_TRUE(source->setWolTime({5.0}, {1.0}));
    ASSERT_TRUE(source->setCapturePointing(42.0, nullptr, true));
    ASSERT_TRUE(source->addCommentText("first"));
    source->setSArotAngle(3.0);
    // Wheels 0 and 3 are set and wheels 1 and 2 are not; the copy is checked on wheel 3.
    const orvo::WMMReset_s values[4] = {{true, 1.0}, {false, 0.0}, {false, 0.0}, {true, 2.0}};
    source->setResetWheelMomentumValues(values, false);

    // The off-loading times stay behind, so the copy starts with none. The capture pointing, the
    // fixed angle, the wheel values and the comment lines come along.
    Block copy(*source);
    std::vector<double> starts;
    std::vector<double> durations;
    copy.getWolTime(starts, durations);
    EXPECT_TRUE(starts.empty());
    double captureTime = 0.0;
    bool isAbsolute = false;
    ASSERT_TRUE(copy.getCapturePointing(captureTime, isAbsolute));
    EXPECT_EQ(captureTime, 42.0);
    EXPECT_TRUE(isAbsolute);
    EXPECT_TRUE(copy.getSArotAngleIsFixed());
    EXPECT_EQ(copy.getSArotAngle(), 3.0);
    ASSERT_NE(copy.getResetWheelMomentumValues(), nullptr);
    EXPECT_EQ(copy.getResetWheelMomentumValues()[3].momentum, 2.0);
    std::vector<std::string> lines;
    EXPECT_TRUE(copy.getCommentText(lines));
    EXPECT_EQ(lines, std::vector<std::string>{"first"});

    Block target(registry());
    target.setCurrentName("TARGET");
    ASSERT_TRUE(target.setWolTime({7.0, 8.0}, {1.0, 1.0}));
    // Assignment keeps the target's own name and off-loading times while it takes over the capture
    // pointing. The times 7 and 8 therefore remain, and the source's 5 does not arrive.
    target = *source;
    std::string name;
    EXPECT_TRUE(target.getCurrentName(name));
    EXPECT_EQ(name, "TARGET");
    target.getWolTime(starts, durations);
    EXPECT_EQ(starts, (std::vector<double>{7.0, 8.0}));
    EXPECT_TRUE(target.getCapturePointing(captureTime, isAbsolute));
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockDefinitionModelTest, AssigningABlockToItselfChangesNothing)
{
    auto block = offsetBlock();
    ASSERT_TRUE(setExampleRaster(*block));
    ASSERT_TRUE(block->setWolTime({5.0}, {1.0}));
    ASSERT_TRUE(block->evaluateDefinition());
    // Source and target are one object here, so an assignment that cleared the target before
    // reading the source would lose the data. The slots, the boresight and the off-loading time
    // must survive, and the block must still count as evaluated.
    Block& same = *block;
    *block = same;
    EXPECT_TRUE(block->getIsEvaluated());
    int slots = 0;
    EXPECT_TRUE(block->getNrOfSubPointings(slots));
    EXPECT_EQ(slots, 11);
    bool defined = false;
    EXPECT_TRUE(block->getBoresightDefined(defined));
    EXPECT_TRUE(defined);
    std::vector<double> starts;
    std::vector<double> durations;
    block->getWolTime(starts, durations);
    EXPECT_EQ(starts, std::vector<double>{5.0});
}

TEST_F(BlockDefinitionModelTest, EqualityComparesTheContentThatPointsTheSpacecraft)
{
    // Each change makes a copy differ from the original.
    const std::vector<std::pair<const char*, std::function<void(Block&)>>> differences = {
        {"maintenance", [](Block& b) { b.setIsMaintenanceBlock(true); }},
        {"boresight", [this](Block& b) { b.setBoresight(spacecraftAxis(0.0, 1.0, 0.0), false); }},
        {"phase angle", [](Block& b) { b.setPhaseAnglePowOpt(false, 90.0, Block::YDIR_FIXED, true); }},
        {"mission mode", [](Block& b) { b.setMissionPointingMode(Block::MPM_OCCULTATION); }},
        {"target time", [](Block& b) { b.setTargetRefTime(1.0); }},
        {"target", [this](Block& b) { b.setInertialPointing(inertialAxis(0.0, 1.0, 0.0)); }},
        {"offsets", [](Block& b) { b.setFixedOffsetAngles(0.0, 1.0); }},
        {"raster", [](Block& b) { setExampleRaster(b); }},
        {"derived", [](Block& b) { b.setDerPhaAngFixedPowOpt(10.0, 0.0, false); }},
        {"hga", [](Block& b) { b.setHGARequest(Block::HGA_STOW, false); }},
    };
    // Both blocks are built anew for each entry, so one change is all that separates them. The
    // fixed offsets of 0 and 0.5 give the offsets entry, which sets 0 and 1, something to differ
    // from, and the raster entry puts a pattern in their place.
    for (const auto& difference : differences) {
        auto original = offsetBlock();
        ASSERT_TRUE(original->setFixedOffsetAngles(0.0, 0.5));
        Block changed(registry());
        changed = *original;
        difference.second(changed);
        // The return value says whether the blocks could be compared, and this variable receives
        // the result. Two different blocks therefore still return true.
        bool equal = true;
        EXPECT_TRUE(original->checkIfEqual(changed, equal)) << difference.first;
        EXPECT_FALSE(equal) << difference.first;
    }

    // What does not point the spacecraft is not compared.
    auto raster = offsetBlock();
    ASSERT_TRUE(setExampleRaster(*raster, 10.0));
    Block other(registry());
    other = *raster;
    // The same raster with a start time of 99 instead of 10. The blocks must still be equal, so
    // the start time is not part of the comparison.
    ASSERT_TRUE(setExampleRaster(other, 99.0));
    other.setAllowAttitude(true);
    other.addCommentText("a comment");
    other.setMaintBlockNumber(3);
    bool equal = false;
    EXPECT_TRUE(raster->checkIfEqual(other, equal));
    EXPECT_TRUE(equal);
    // Internal slew durations count only when the block has internal slews.
    other.setIntSlewsDuration(0.0, 5.0, 5.0, 0.0);
    EXPECT_TRUE(raster->checkIfEqual(other, equal));
    EXPECT_TRUE(equal);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockDefinitionModelTest, EqualityIsNotPossibleWithABlockThatDoesNotEvaluate)
{
    auto block = completeBlock();
    Block incomplete(registry());
    bool equal = true;
    // The second block has no boresight and cannot be evaluated, so nothing is compared and equal
    // keeps its earlier value of true. A caller must look at the return value before using the
    // result.
    EXPECT_FALSE(block->checkIfEqual(incomplete, equal));
    EXPECT_TRUE(equal);

    // Another environment handler, another generator: never equal.
    PointingRig otherRig;
    ASSERT_TRUE(otherRig.ready);
    // Unlike the incomplete block above, this one can be evaluated, so the call returns true and
    // gives its answer through equal.
    auto foreign = completeBlockOf(otherRig);
    EXPECT_TRUE(block->checkIfEqual(*foreign, equal));
    EXPECT_FALSE(equal);
}

TEST_F(BlockDefinitionModelTest, PhaseAnglesCompareByTheirType)
{
    // Two fresh phase angles have no axes, yet they compare as equal, so empty axes are no
    // obstacle for the default type.
    Block::PhaseAngle_s first;
    Block::PhaseAngle_s second;
    bool equal = false;
    EXPECT_TRUE(Block::checkIfEqualPhaseAngles(&first, &second, equal));
    EXPECT_TRUE(equal);

    // Different types give a valid answer of not equal, not a failed comparison.
    second.type = Block::FIXED_PO;
    EXPECT_TRUE(Block::checkIfEqualPhaseAngles(&first, &second, equal));
    EXPECT_FALSE(equal);

    first.type = Block::ALIGN_SC_AXIS;
    first.spacecraftAxis = std::make_unique<orvo::DirectionDefinition>(spacecraftAxis(1.0, 0.0, 0.0));
    // The axes are held by unique_ptr, which cannot be copied, so this line relies on the struct
    // defining its own copy assignment. Each struct owns its axes afterwards.
    second = first;
    equal = false;
    // Aligning a spacecraft axis takes an inertial axis too. While that one is missing the
    // comparison fails, even though both structs have the same content.
    EXPECT_FALSE(Block::checkIfEqualPhaseAngles(&first, &second, equal));
    EXPECT_FALSE(equal);
    first.inertialAxis = std::make_unique<orvo::DirectionDefinition>(inertialAxis(0.0, 0.0, 1.0));
    second = first;
    EXPECT_TRUE(Block::checkIfEqualPhaseAngles(&first, &second, equal));
    EXPECT_TRUE(equal);
    // The axes are still the same, so the inversion flag alone has to make the difference.
    second.alignAxisInverted = true;
    EXPECT_TRUE(Block::checkIfEqualPhaseAngles(&first, &second, equal));
    EXPECT_FALSE(equal);

    // A number for which the comparison has no rule. That both structs hold the same one is not
    // enough, and the call returns false.
    first.type = static_cast<Block::AngleType_e>(6);
    second.type = first.type;
    EXPECT_FALSE(Block::checkIfEqualPhaseAngles(&first, &second, equal));
}

TEST_F(BlockDefinitionModelTest, TheWriterTableFollowsTheMissionOrder)
{
    // The table is read by position, so each writer is checked at its own index. The entries share
    // one signature, which means that two swapped writers would still compile and only a check
    // like this one would show it.
    EXPECT_EQ(Block::MISSION_WRITERS[0], &Block::writeGenericDef);
    EXPECT_EQ(Block::MISSION_WRITERS[1], &Block::writePloverDef);
    EXPECT_EQ(Block::MISSION_WRITERS[2], &Block::writeTernDef);
    EXPECT_EQ(Block::MISSION_WRITERS[3], &Block::writeHeronDef);
}

} // namespace
