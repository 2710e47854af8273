/*
 * Tests how a pointing block turns raster, scan and custom offset definitions into a chain of
 * timed slots, and which offset angles it then answers at a given time. A test takes a block from
 * the rig, sets one pattern, compares the knot times of its slots and samples angles at times
 * relative to a reference time. The angles come from the slot that covers the time, or from an end
 * slot when the time lies outside the pattern. Refusals are checked through the messages that the
 * rig collects.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BlockRig.h"

namespace {

// Must not be 0.0, which the block refuses as an undefined reference time. Slot times are relative
// to it, so dt = 12.5 is asked for as time 5012.5.
const double REF = 5000.0;

// The helpers that return a value use EXPECT checks, because the ASSERT ones work only in
// functions returning void. A failed getter is reported there and the test goes on.
class BlockCompositeTest : public BlockRig {
protected:
    // The start times of the slots followed by the end of the last one.
    static std::vector<double> knotTimes(Block& block)
    {
        // Each pass overwrites end, so after the loop it holds the end of the last slot. A pattern
        // of n slots gives n + 1 knots.
        int count = 0;
        EXPECT_TRUE(block.getNrOfSubPointings(count));
        std::vector<double> times;
        double start = 0.0;
        double end = 0.0;
        for (int slot = 0; slot < count; slot++) {
            EXPECT_TRUE(block.getSubPointingTiming(slot, start, end));
            times.push_back(start);
        }
        times.push_back(end);
        return times;
    }

    // The offset angles at the time relative to the composite reference time.
    static std::pair<double, double> anglesAt(Block& block, double dt)
    {
        // NaN lies near no number, so angles that a refused call leaves unset fail the comparison
        // in expectAngles as well.
        std::pair<double, double> angles(NAN, NAN);
        EXPECT_TRUE(block.getCompositeAngles(REF + dt, REF, angles.first, angles.second)) << dt;
        return angles;
    }

    void expectAngles(Block& block, double dt, double x, double y)
    {
        const auto angles = anglesAt(block, dt);
        EXPECT_NEAR(angles.first, x, 1e-12) << "x at " << dt;
        EXPECT_NEAR(angles.second, y, 1e-12) << "y at " << dt;
    }

    // One line of two scans, starting at x = 2 and y = -1. A scan covers 10 degrees at 1 degree
    // per second and so lasts 10 s; 5 s pass between the scans and each border slew takes 3 s. The
    // line slew time of 7 does not show up with a single line.
    std::unique_ptr<Block> exampleScan(bool keepScanDir) const
    {
        auto block = offsetBlock();
        EXPECT_TRUE(block->setScanOffsetAngles(12.0, 1, 2, 2.0, -1.0, 10.0, 0.5, 0.0, 1.0, 5.0, 7.0, 3.0, Block::X_AXIS,
                                               true, keepScanDir));
        return block;
    }
};

TEST_F(BlockCompositeTest, ARasterDwellsOnEachPointAndSlewsBetweenThem)
{
    auto block = offsetBlock();
    ASSERT_TRUE(setExampleRaster(*block, 30.0));
    // Three points on two lines, with dwells of 10, slews of 5 between points and 20 between
    // lines. That makes 6 dwells and 5 slews, so 11 slots and 12 knots. The knots count from the
    // start of the pattern, so the start time of 30 is not in them.
    EXPECT_EQ(knotTimes(*block), (std::vector<double>{0, 10, 15, 25, 30, 40, 60, 70, 75, 85, 90, 100}));
    double before = -1.0;
    double after = -1.0;
    ASSERT_TRUE(block->getCompositeTiming(before, after));
    EXPECT_EQ(before, 0.0);
    EXPECT_EQ(after, 100.0);
    double refTime = 0.0;
    ASSERT_TRUE(block->getCompositeRefTime(refTime));
    EXPECT_EQ(refTime, 30.0);
    // Both flags start at the opposite of the expected answer, so a getter that returned true
    // without writing would be noticed.
    bool pointingSlews = false;
    bool borderSlews = true;
    ASSERT_TRUE(block->getCompositeHasPointingSlews(pointingSlews));
    ASSERT_TRUE(block->getCompositeHasBorderSlews(borderSlews));
    EXPECT_TRUE(pointingSlews);
    EXPECT_FALSE(borderSlews);

    // Points along X from 1 by 0.5, lines along Y from -2 by 0.25; the second line backwards.
    struct Dwell {
        double start;
        double x;
        double y;
    };
    const std::vector<Dwell> dwells = {{0, 1.0, -2.0},   {15, 1.5, -2.0},  {30, 2.0, -2.0},
                                       {60, 2.0, -1.75}, {75, 1.5, -1.75}, {90, 1.0, -1.75}};
    // The start, the inside and the end of a dwell must give the same angles. Where a slew follows
    // at the end, it still stands at the point it leaves, so it does not matter which of the two
    // slots answers.
    for (const Dwell& dwell : dwells) {
        expectAngles(*block, dwell.start, dwell.x, dwell.y);
        expectAngles(*block, dwell.start + 4.0, dwell.x, dwell.y);
        expectAngles(*block, dwell.start + 10.0, dwell.x, dwell.y);
    }
    // Halfway through a slew the angles are halfway; the ends are held.
    expectAngles(*block, 12.5, 1.25, -2.0);
    // The line slew runs from 40 to 60. The second line starts at the X where the first one ended,
    // so only Y moves, halfway from -2 to -1.75.
    expectAngles(*block, 50.0, 2.0, -1.875);
    expectAngles(*block, -50.0, 1.0, -2.0);
    expectAngles(*block, 1e6, 1.0, -1.75);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockCompositeTest, ARasterAlongYStepsItsPointsInY)
{
    auto block = offsetBlock();
    // The counts stay in X, Y order: 2 lines along X and 3 points along Y. A line takes 3 * 6 + 2
    // * 2 = 22, and after a line slew of 4 the second one starts at 26. The last argument keeps
    // the line direction, so that line begins at y = 10 again.
    ASSERT_TRUE(block->setRasterOffsetAngles(0.0, 2, 3, 1.0, 10.0, 0.5, 1.0, 2.0, 4.0, 6.0, Block::Y_AXIS, true));
    EXPECT_EQ(knotTimes(*block), (std::vector<double>{0, 6, 8, 14, 16, 22, 26, 32, 34, 40, 42, 48}));
    const std::vector<std::vector<double>> points = {{0, 1.0, 10.0},  {8, 1.0, 11.0},  {16, 1.0, 12.0},
                                                     {26, 1.5, 10.0}, {34, 1.5, 11.0}, {42, 1.5, 12.0}};
    // Sampled 3 into a dwell of 6, away from the slot boundaries.
    for (const auto& point : points) {
        expectAngles(*block, point[0] + 3.0, point[1], point[2]);
    }
}

TEST_F(BlockCompositeTest, AScanRunsAtConstantRateBetweenBorderSlews)
{
    auto block = exampleScan(false);
    // The border slews add a slot at each end. Time 0 stays the start of the first scan, which is
    // why the first knot is negative.
    EXPECT_EQ(knotTimes(*block), (std::vector<double>{-3, 0, 10, 15, 25, 28}));
    double start = 0.0;
    double end = 0.0;
    // This range includes the border slews, while getCompositeTiming below leaves them out.
    ASSERT_TRUE(block->getCompositeSlewsTiming(start, end));
    EXPECT_EQ(start, -3.0);
    EXPECT_EQ(end, 28.0);
    ASSERT_TRUE(block->getCompositeTiming(start, end));
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 25.0);
    bool borderSlews = false;
    ASSERT_TRUE(block->getCompositeHasBorderSlews(borderSlews));
    EXPECT_TRUE(borderSlews);

    // The first scan goes from 2 to 12 at 1 deg/s, the second back.
    for (double dt : {0.0, 2.5, 10.0}) {
        expectAngles(*block, dt, 2.0 + dt, -1.0);
    }
    for (double dt : {15.0, 17.0, 25.0}) {
        expectAngles(*block, dt, 12.0 - (dt - 15.0), -1.0);
    }
    // The borders start and end at rest, and are held beyond.
    expectAngles(*block, -3.0, 2.0, -1.0);
    expectAngles(*block, -30.0, 2.0, -1.0);
    expectAngles(*block, 28.0, 2.0, -1.0);
    expectAngles(*block, 300.0, 2.0, -1.0);

    // Keeping the scan direction starts every scan at the start angle.
    auto kept = exampleScan(true);
    // No slot getter has been called on this block yet, so the test evaluates it before asking for
    // angles.
    ASSERT_TRUE(kept->evaluateDefinition());
    // The second scan starts at 15 from x = 2 again and has reached 4 at 17. The reversed scan
    // would be at 10 there.
    expectAngles(*kept, 17.0, 4.0, -1.0);
}

TEST_F(BlockCompositeTest, AScanWithoutSpeedLastsItsScanTimeAndReversesEverySecondLine)
{
    auto block = offsetBlock();
    // Two lines of one scan each. The speed is 0, so the scan time of 8 applies; the line slew
    // takes 6 and the border slews take 2. The last flag keeps the scan direction within a line,
    // while the false before it lets the lines alternate.
    ASSERT_TRUE(block->setScanOffsetAngles(0.0, 2, 1, 0.0, 5.0, -4.0, 2.0, 8.0, 0.0, 1.0, 6.0, 2.0, Block::Y_AXIS,
                                           false, true));
    EXPECT_EQ(knotTimes(*block), (std::vector<double>{-2, 0, 8, 14, 22, 24}));
    // Scans along Y from 5 by -4 in 8 s; lines along X by 2; the second line runs back.
    expectAngles(*block, 4.0, 0.0, 3.0);
    // The first line ended at y = 5 - 4 = 1, and the second starts there.
    expectAngles(*block, 14.0, 2.0, 1.0);
    expectAngles(*block, 18.0, 2.0, 3.0);
    expectAngles(*block, 22.0, 2.0, 5.0);
}

TEST_F(BlockCompositeTest, CustomPointsExtrapolateBeyondTheirEnds)
{
    auto block = offsetBlock();
    // Each delta is the time since the knot before, and the first one counts from the start of the
    // pattern. The sums 5, 15 and 25 are the knots, so three points make two slots of 10.
    const double deltas[3] = {5.0, 10.0, 10.0};
    const double xAngles[3] = {0.0, 10.0, 20.0};
    const double xRates[3] = {1.0, 1.0, 1.0};
    const double yAngles[3] = {3.0, 3.0, 1.0};
    const double yRates[3] = {0.0, 0.0, 0.0};
    ASSERT_TRUE(block->setCustomOffsetAngles(40.0, 3, deltas, xAngles, xRates, yAngles, yRates));
    EXPECT_EQ(knotTimes(*block), (std::vector<double>{5, 15, 25}));
    double before = 0.0;
    double after = 0.0;
    ASSERT_TRUE(block->getCompositeTiming(before, after));
    EXPECT_EQ(before, 5.0);
    EXPECT_EQ(after, 25.0);
    bool slews = true;
    ASSERT_TRUE(block->getCompositeHasPointingSlews(slews));
    EXPECT_FALSE(slews);
    // At dt = 0 the first slot's cubic is taken at u = -0.5: the straight line of X goes on.
    expectAngles(*block, 0.0, -5.0, 3.0);
    // Y eases from 3 to 1 over the second slot (3 - 6 u^2 + 4 u^3), which beyond the last
    // point, at u = 1.5, is back at 3.
    expectAngles(*block, 20.0, 15.0, 2.0);
    expectAngles(*block, 30.0, 25.0, 3.0);

    double start = 0.0;
    double end = 0.0;
    EXPECT_FALSE(block->getCompositeSlewsTiming(start, end));
    EXPECT_EQ(takeMessages(),
              refusal("Cannot get composite border slews timing", "Pointing block has no border slews"));
}

TEST_F(BlockCompositeTest, OffsetAnglesNeedACompositeBlockAReferenceTimeAndATimeInTheSlots)
{
    auto fixed = offsetBlock();
    ASSERT_TRUE(fixed->setFixedOffsetAngles(1.0, 2.0));
    ASSERT_TRUE(fixed->evaluateDefinition());
    // Refused calls must leave these values alone; they are compared once, after all three
    // refusals.
    double x = 7.0;
    double y = 7.0;
    EXPECT_FALSE(fixed->getCompositeAngles(REF, REF, x, y));
    EXPECT_EQ(takeMessages(), Texts{tagged('E', "Current block is not composite")});

    auto raster = offsetBlock();
    ASSERT_TRUE(setExampleRaster(*raster));
    ASSERT_TRUE(raster->evaluateDefinition());
    // A reference time of 0.0 counts as not defined, even though the current time is valid.
    EXPECT_FALSE(raster->getCompositeAngles(REF, 0.0, x, y));
    EXPECT_EQ(takeMessages(), Texts{tagged('E', "No reference time defined for composite block")});
    // Times beyond the ends still find a slot, as the raster test shows. NaN compares false with
    // any bound, so no slot takes it.
    EXPECT_FALSE(raster->getCompositeAngles(std::numeric_limits<double>::quiet_NaN(), REF, x, y));
    EXPECT_EQ(takeMessages(), Texts{tagged('F', "No sub-pointing slot found in composite block for current time")});
    EXPECT_EQ(x, 7.0);
    EXPECT_EQ(y, 7.0);
}

TEST_F(BlockCompositeTest, CompositeGettersRefuseABlockThatIsNotComposite)
{
    auto fixed = offsetBlock();
    ASSERT_TRUE(fixed->setFixedOffsetAngles(1.0, 2.0));
    bool isComposite = true;
    ASSERT_TRUE(fixed->getIsComposite(isComposite));
    EXPECT_FALSE(isComposite);
    double first = 0.0;
    double second = 0.0;
    bool flag = false;
    int count = 0;
    // Pairs each getter with the first text of its refusal, so that one loop covers them. The
    // lambdas write into the locals above by reference.
    const std::vector<std::pair<const char*, std::function<bool()>>> getters = {
        {"Cannot get composite start time", [&] { return fixed->getCompositeRefTime(first); }},
        {"Cannot get composite timing", [&] { return fixed->getCompositeTiming(first, second); }},
        {"Cannot get composite has pointing slews flag", [&] { return fixed->getCompositeHasPointingSlews(flag); }},
        {"Cannot get composite has border slews flag", [&] { return fixed->getCompositeHasBorderSlews(flag); }},
        {"Cannot get composite border slews timing", [&] { return fixed->getCompositeSlewsTiming(first, second); }},
        {"Cannot get number of sub-pointings", [&] { return fixed->getNrOfSubPointings(count); }},
        {"Cannot get sub-pointing timing", [&] { return fixed->getSubPointingTiming(0, first, second); }},
    };
    for (const auto& getter : getters) {
        EXPECT_FALSE(getter.second()) << getter.first;
        EXPECT_EQ(takeMessages(), refusal(getter.first, "Pointing block is not composite"));
    }

    auto raster = offsetBlock();
    ASSERT_TRUE(setExampleRaster(*raster));
    // The raster has 11 slots with indices 0 to 10, so these are the nearest values outside on
    // either side.
    for (int index : {-1, 11}) {
        EXPECT_FALSE(raster->getSubPointingTiming(index, first, second)) << index;
        EXPECT_EQ(takeMessages(), refusal("Cannot get sub-pointing timing", "Sub-pointing index out of range"));
    }
    // Slot 1 is the slew from 10 to 15. Both bounds belong to it, so an inner knot lies in two
    // neighbouring slots.
    EXPECT_TRUE(raster->timeInSubPointingRange(1, 10.0));
    EXPECT_TRUE(raster->timeInSubPointingRange(1, 15.0));
    EXPECT_FALSE(raster->timeInSubPointingRange(1, 15.5));
    EXPECT_FALSE(raster->timeInSubPointingRange(1, std::numeric_limits<double>::quiet_NaN()));
}

TEST_F(BlockCompositeTest, ReferenceTimeAndFlipGettersReportWhatIsMissing)
{
    auto block = completeBlock();
    double time = 0.0;
    Block::FlipOption_e option = Block::NO_FLIP;
    int count = 0;
    const double* starts = nullptr;
    const double* ends = nullptr;
    // The two missing reference times are logged as errors and the missing flip only as
    // information, but the getters return false either way.
    EXPECT_FALSE(block->getPhaseAngleRefTime(time));
    EXPECT_FALSE(block->getDerPhaAngRefTime(time));
    EXPECT_FALSE(block->getFlipOption(option));
    EXPECT_FALSE(block->getFlipTiming(count, starts, ends));
    EXPECT_EQ(takeMessages(), (Texts{tagged('E', "Pointing block has not phase angle reference time"),
                                     tagged('E', "Pointing block has not derived phase angle reference time"),
                                     tagged('I', "Pointing block has not flip manoeuvre"),
                                     tagged('I', "Pointing block has not flip manoeuvre")}));

    // A reference time set from outside holds until the next evaluation.
    ASSERT_TRUE(block->setPhaseAngleRefTime(77.0));
    ASSERT_TRUE(block->getPhaseAngleRefTime(time));
    EXPECT_EQ(time, 77.0);
    // The new flip makes the next query evaluate the block again, which replaces the 77 with the
    // flip's own reference time of 15.
    ASSERT_TRUE(block->setPhaseAngleFlip(Block::PY_POS, 15.0, 30.0, false));
    ASSERT_TRUE(block->getPhaseAngleRefTime(time));
    EXPECT_EQ(time, 15.0);
    ASSERT_TRUE(block->getFlipOption(option));
    EXPECT_EQ(option, Block::NOMINAL_FLIP);
}

TEST_F(BlockCompositeTest, TheSlotSearchAgreesWithTheCursorAtAnyTime)
{
    // 7 x 5 points: 70 slots, searched by bisection.
    auto sweeping = offsetBlock();
    ASSERT_TRUE(sweeping->setRasterOffsetAngles(0.0, 7, 5, -3.0, -2.0, 1.0, 1.0, 3.0, 11.0, 7.0, Block::X_AXIS, false));
    ASSERT_TRUE(sweeping->evaluateDefinition());
    // Kept for the whole shuffled run, so each query starts from a cursor that the query before
    // left at an unrelated time.
    Block jumping(*sweeping);
    // Each of the 5 lines takes 7 dwells and 6 point slews, 67 in all, and 4 line slews of 11 lie
    // between them: 335 + 44 = 379.
    const double end = 5 * (7 * 7.0 + 6 * 3.0) + 4 * 11.0;
    std::vector<double> times;
    // Steps of 0.25 are exact in binary, so the times hit the knots and no rounding builds up. The
    // range runs 5 past both ends to cover the held angles too.
    for (double dt = -5.0; dt <= end + 5.0; dt += 0.25) {
        times.push_back(dt);
    }
    std::vector<std::pair<double, double>> swept;
    // Asked in rising order, from one slot to the next; these answers are the reference for the
    // two other blocks.
    for (double dt : times) {
        swept.push_back(anglesAt(*sweeping, dt));
    }
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 generator(42);
    std::vector<size_t> order(times.size());
    for (size_t i = 0; i < order.size(); i++) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), generator);
    for (size_t i : order) {
        // A fresh copy has no cursor: its answer comes from the search alone.
        Block fresh(*sweeping);
        // At a shared slot boundary either slot may answer, equal up to rounding.
        expectAngles(fresh, times[i], swept[i].first, swept[i].second);
        expectAngles(jumping, times[i], swept[i].first, swept[i].second);
    }
    // The grid points are where the pattern dwells; the last line runs forwards again.
    expectAngles(*sweeping, 0.0, -3.0, -2.0);
    // The second line starts at 67 + 11 = 78 and runs backwards, so it begins at x = 3. These
    // values are worked out by hand, because the loop above only shows that the blocks agree with
    // each other.
    expectAngles(*sweeping, 67.0 + 11.0, 3.0, -1.0);
    expectAngles(*sweeping, end, 3.0, 2.0);
}

} // namespace
