/*
 * Tests how a pointing entry keeps its times and capture link, admits slots, and turns a Sun
 * tracking fix-roll definition into plain Sun tracking with an align angle. Building an entry on a
 * block already runs that conversion: a reference time is chosen, the roll is worked out there,
 * and mode and angle are written back into the block. The tests therefore prepare the block first,
 * build the entry, and then read the block and the collected messages. A failed conversion leaves
 * the mode as it was, which some tests use to run the height search by itself afterwards.
 */
#include <cmath>
#include <cstddef>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "BlockRig.h"
#include "MathUtils.h"
#include "MessageHandlerIF.h"
#include "PointingBlock.h"

using orvo::BlockDefinition;
using orvo::PointingBlock;

namespace {

class PointingBlockTest : public BlockRig {
protected:
    // A complete block whose mission pointing mode is Sun Tracking Fixroll with the fix-roll
    // angle and timing.
    std::unique_ptr<Block> fixRollBlock(double angle, Block::TimeRef_e timeRef, double deltaTime,
                                        Block::RefType_e refType, double refValue = 0.0) const
    {
        auto block = completeBlock();
        // The setter takes its arguments in another order than this helper: the time offset comes
        // before the time reference, and the reference value before its type.
        EXPECT_TRUE(block->setSunTrackingFixRoll(spacecraftAxis(0.0, 0.0, 1.0), inertialAxis(0.0, 0.0, 1.0), angle,
                                                 deltaTime, timeRef, refValue, refType));
        EXPECT_TRUE(block->setMissionPointingMode(Block::MPM_SUN_TRACKING_FIXROLL));
        return block;
    }

    static Block::MissionPointingMode_e missionModeOf(Block& block)
    {
        // This value is returned if the getter fails. The check is an EXPECT because a fatal
        // ASSERT cannot be used in a function that returns a value.
        Block::MissionPointingMode_e mode = Block::MPM_GENERIC;
        EXPECT_TRUE(block.getMissionPointingMode(mode));
        return mode;
    }

    // The nominal align angle as the full dump prints it; NaN when there is none.
    static double alignAngleOf(const Block& block)
    {
        std::ostringstream dump;
        // Seventeen significant digits let a double survive the trip through text, which the
        // comparisons to 1e-9 rely on.
        dump.precision(17);
        block.dumpData(dump, "");
        const std::string text = dump.str();
        // Has to match the dump's spacing exactly. A changed caption would give NaN, which the
        // tests read as a block without an align angle.
        const std::string caption = "Align angle               = ";
        const std::size_t at = text.find(caption);
        if (at == std::string::npos) {
            return std::nan("");
        }
        return std::stod(text.substr(at + caption.size()));
    }

    // The spacecraft position and the vectors from it to Mars and to the Sun at t.
    struct Geometry {
        double spacecraft[3];
        double towardsMars[3];
        double towardsSun[3];
    };

    Geometry geometryAt(double t) const
    {
        Geometry geometry{};
        double mars[3];
        double sun[3];
        // All three positions are taken at the same t and simply subtracted, so the hand geometry
        // contains no light-time shift.
        environment.positionOf(t, AnalyticEnvironment::SC, geometry.spacecraft);
        environment.positionOf(t, AnalyticEnvironment::MARS, mars);
        environment.positionOf(t, AnalyticEnvironment::SUN, sun);
        for (int i = 0; i < 3; i++) {
            geometry.towardsMars[i] = mars[i] - geometry.spacecraft[i];
            geometry.towardsSun[i] = sun[i] - geometry.spacecraft[i];
        }
        return geometry;
    }

    // The roll by hand: the angle about the Sun direction s from the pole p to Mars m, both
    // taken across s, as atan2 of the sine and cosine parts.
    double handRoll(double t) const
    {
        Geometry geometry = geometryAt(t);
        const double* m = geometry.towardsMars;
        double* s = geometry.towardsSun;
        const double p[3] = {0.0, -0.3987, 0.9171};
        const double sNorm = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        // The projections and the sine below need s at unit length. The pole and the Mars vector
        // can have any length, since both scale sine and cosine alike and atan2 depends only on
        // their ratio. Writing through s changes just the local geometry.
        for (int i = 0; i < 3; i++) {
            s[i] /= sNorm;
        }
        double mAcross[3];
        double pAcross[3];
        const double ms = m[0] * s[0] + m[1] * s[1] + m[2] * s[2];
        const double ps = p[0] * s[0] + p[1] * s[1] + p[2] * s[2];
        for (int i = 0; i < 3; i++) {
            mAcross[i] = m[i] - ms * s[i];
            pAcross[i] = p[i] - ps * s[i];
        }
        // The cross product fixes the sign: the angle is positive when turning right-handed about
        // s from pole to Mars. With s = (0,0,1), p = (1,0,0) and m = (0,1,0), the cross product is
        // (0,0,1), sine is 1, cosine is 0, and the roll is +90 degrees.
        const double cross[3] = {pAcross[1] * mAcross[2] - pAcross[2] * mAcross[1],
                                 pAcross[2] * mAcross[0] - pAcross[0] * mAcross[2],
                                 pAcross[0] * mAcross[1] - pAcross[1] * mAcross[0]};
        const double sine = cross[0] * s[0] + cross[1] * s[1] + cross[2] * s[2];
        const double cosine = pAcross[0] * mAcross[0] + pAcross[1] * mAcross[1] + pAcross[2] * mAcross[2];
        return std::atan2(sine, cosine) * 180.0 / M_PI;
    }

    // The height of the Sun ray over the search sphere at t, formed as the entry forms it.
    double rayHeight(double t) const
    {
        orvo::SurfaceDefinition search = sphere(AnalyticEnvironment::TARGET, AnalyticEnvironment::MARS_FIXED,
                                                3397520.0);
        search.setDefaultEllipsoidAttitude();
        Geometry geometry = geometryAt(t);
        double limb[3];
        EXPECT_TRUE(search.getLimbPoint(t, geometry.spacecraft, geometry.towardsSun, 0.0, limb, nullptr));
        // The distance of Mars from the line along the Sun direction, less the length of the limb
        // vector. With a limb length of 3397520 a distance of 3400000 gives a height of 2480; a
        // line passing closer than the limb gives a negative height.
        return orvo::MathUtils::distanceLineFromPoint(geometry.towardsMars, geometry.towardsSun) -
               orvo::MathUtils::normVector(limb);
    }
};

TEST_F(PointingBlockTest, ConstructorsSetTheReferenceTimesAndCaptureAndCopiesShareTheCapturedEntry)
{
    Block::ReferenceTime_s refTimes;
    refTimes.targetRefTime = 5.0;
    refTimes.compositeRefTime = 7.0;
    PointingBlock slew(10.0, 20.0);
    PointingBlock nadir(orvo::BlockReference::NADIR_SLEW_LONG, 10.0, 20.0);
    PointingBlock byName("OBS_A", 10.0, 20.0, &refTimes);
    PointingBlock byIndex(3, 10.0, 20.0, nullptr);
    EXPECT_EQ(slew.getBlockReference(), orvo::BlockReference::SLEW);
    EXPECT_EQ(slew.getSlewType(), orvo::BlockReference::NORMAL_SLEW);
    EXPECT_EQ(nadir.getSlewType(), orvo::BlockReference::NADIR_SLEW_LONG);
    EXPECT_EQ(std::string(byName.getReferenceBlockName()), "OBS_A");
    EXPECT_EQ(byIndex.getReferenceBlockIndex(), 3);
    EXPECT_EQ(byIndex.getCaptureBlock(), nullptr);

    Block::TimeTrange_s range;
    Block::ReferenceTime_s copied;
    byName.getTimeRange(&range, &copied);
    EXPECT_EQ(range.startTime, 10.0);
    EXPECT_EQ(range.endTime, 20.0);
    EXPECT_EQ(copied.targetRefTime, 5.0);
    EXPECT_EQ(copied.compositeRefTime, 7.0);
    // The struct still holds 5.0 from the read before, so the 0.0 shows that an entry built with
    // null reference times reports zero and does not leave the output alone.
    byIndex.getTimeRange(&range, &copied);
    EXPECT_EQ(copied.targetRefTime, 0.0);

    // Null reference times mean "keep the stored ones" here: the range moves to 30 to 40 while the
    // target reference time stays 5.0.
    byName.setTimeRange(30.0, 40.0, nullptr);
    double start = 0.0;
    double end = 0.0;
    byName.getTimeRange(&start, &end, &copied);
    EXPECT_EQ(start, 30.0);
    EXPECT_EQ(end, 40.0);
    EXPECT_EQ(copied.targetRefTime, 5.0);

    // Copying and assignment pass on the pointer itself, so three entries end up naming the same
    // capture entry. It is a local object here, so none of them may delete it.
    byName.setCaptureBlock(&byIndex);
    PointingBlock copy(byName);
    EXPECT_EQ(copy.getCaptureBlock(), &byIndex);
    slew = byName;
    EXPECT_EQ(slew.getCaptureBlock(), &byIndex);
    EXPECT_EQ(std::string(slew.getReferenceBlockName()), "OBS_A");
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(PointingBlockTest, SlotAdmissionAppliesItsRulesInOrderWithInclusiveBounds)
{
    auto block = completeBlock();
    auto maintenance = completeBlock();
    ASSERT_TRUE(maintenance->setIsMaintenanceBlock(true));
    PointingBlock entry(block.get(), 1000.0, 2000.0, nullptr);
    PointingBlock maintenanceEntry(maintenance.get(), 1000.0, 2000.0, nullptr);
    PointingBlock slew(orvo::BlockReference::NADIR_SLEW_SHORT, 1000.0, 2000.0);
    PointingBlock byName("OBS", 1000.0, 2000.0, nullptr);
    orvo::MessageHandlerIF handler(registry());
    // Discards whatever the setup reported, so that the first case compares only its own messages.
    takeMessages();

    const std::string at1000 = "E: Cannot insert FLIP slot at 2000-01-01T12:16:40";
    const std::string at999 = "E: Cannot insert FLIP slot at 2000-01-01T12:16:39";
    struct Case {
        const PointingBlock* entry;
        double start;
        double duration;
        bool accepted;
        Texts messages;
    };
    // The rules run in the order slew, block lookup, maintenance, start, end, and the first to
    // fail gives the reason. A slot from 1000 lasting 1000 fills the entry exactly and is
    // accepted. The bracketed figure is the overshoot as days and time: 1000 + 1090061 - 2000 =
    // 1089061 seconds, which is 12 days, 14 hours, 31 minutes and 1 second.
    const Case cases[] = {
        {&entry, 1000.0, 1000.0, true, {}},
        {&entry, 1500.0, 10.0, true, {}},
        {&slew, 1500.0, 10.0, false, {"E: Cannot insert FLIP slot at 2000-01-01T12:25:00",
                                      "I: FLIP slot skipped because overlaps with a slew"}},
        {&byName, 1000.0, 10.0, false,
         {"E: Cannot get if block is a mainteinance block while inserting slot at 2000-01-01T12:16:40",
          "I: FLIP slot skipped because an error raised while checking the block"}},
        {&maintenanceEntry, 1500.0, 10.0, false, {"E: Cannot insert FLIP slot at 2000-01-01T12:25:00",
                                                  "I: FLIP slot skipped because overlaps with mainteinance block"}},
        {&entry, 999.0, 10.0, false,
         {at999, "I: FLIP slot skipped because starts outside pointing block [000T00:00:01]"}},
        // Starting outside is found before ending outside.
        {&entry, 999.0, 5000.0, false,
         {at999, "I: FLIP slot skipped because starts outside pointing block [000T00:00:01]"}},
        {&entry, 1000.0, 1090061.0, false,
         {at1000, "I: FLIP slot skipped because ends outside pointing block [012T14:31:01]"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.entry->isValidSlot("FLIP", c.start, c.duration, &handler), c.accepted) << c.start;
        EXPECT_EQ(takeMessages(), c.messages) << c.start;
        // The handler affects reporting only: without one the verdict is the same and nothing is
        // logged.
        EXPECT_EQ(c.entry->isValidSlot("FLIP", c.start, c.duration, nullptr), c.accepted) << c.start;
        EXPECT_TRUE(takeMessages().empty()) << c.start;
    }
    // The slot would end at 1990 + 11 = 2001, one second past the entry's end, and the caller's
    // slot name appears in both texts.
    EXPECT_FALSE(entry.isValidSlot("WOL", 1990.0, 11.0, &handler));
    EXPECT_EQ(takeMessages(), (Texts{"E: Cannot insert WOL slot at 2000-01-01T12:33:10",
                                     "I: WOL slot skipped because ends outside pointing block [000T00:00:01]"}));
}

TEST_F(PointingBlockTest, FixRollAtTheBlockCentreAlignsTheSpacecraftZAxisWithTheHandComputedRoll)
{
    auto block = fixRollBlock(10.0, Block::BLOCK_CENTER, 0.0, Block::REF_TIME);
    // The constructor does the conversion. The centre is (1000 + 3000) / 2 = 2000 and the offset
    // is 0, so the roll is taken at 2000 and the block's angle of 10 is added to it.
    PointingBlock entry(block.get(), 1000.0, 3000.0, nullptr);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(missionModeOf(*block), Block::MPM_SUN_TRACKING);
    Block::AngleType_e type = Block::UNDEFINED_ANGLE;
    ASSERT_TRUE(block->getPhaseAngleType(type));
    EXPECT_EQ(type, Block::ALIGN_SC_AXIS);
    const double expected = 10.0 + handRoll(2000.0);
    EXPECT_NEAR(alignAngleOf(*block), expected, 1e-9);
    // Away from the centre the roll differs, so the centre was taken.
    EXPECT_GT(std::fabs(handRoll(1000.0) - handRoll(2000.0)), 1e-6);

    std::ostringstream dump;
    block->dumpData(dump, "");
    EXPECT_NE(dump.str().find("Spacecraft axis:\n   Reference frame  = SPACECRAFT"), std::string::npos);
    EXPECT_NE(dump.str().find("   Input frame      = SC\n"), std::string::npos);
    EXPECT_NE(dump.str().find("Inertial axis:\n   Reference frame  = INERTIAL"), std::string::npos);
    EXPECT_NE(dump.str().find("      Input frame      = EME2000\n"), std::string::npos);

    // The definition is completed once: a second entry changes nothing.
    PointingBlock second(block.get(), 5000.0, 9000.0, nullptr);
    EXPECT_NEAR(alignAngleOf(*block), expected, 1e-9);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(PointingBlockTest, FixRollAnchorsItsTimeOnTheStartTheEndOrNothing)
{
    struct Case {
        Block::TimeRef_e timeRef;
        double deltaTime;
        double refTime;
    };
    // The offset is added to its anchor: 1000 + 100 = 1100 from the start and 3000 - 100 = 2900
    // from the end. Without an anchor the offset is itself the time, so 500 is used although it
    // lies before the entry.
    const Case cases[] = {{Block::BLOCK_START, 100.0, 1100.0},
                          {Block::BLOCK_END, -100.0, 2900.0},
                          {Block::TIME_REF_NONE, 500.0, 500.0}};
    for (const Case& c : cases) {
        // Each case needs a new block, because the first entry built on a block converts it and
        // later entries leave it as it is.
        auto block = fixRollBlock(-5.0, c.timeRef, c.deltaTime, Block::REF_TYPE_NONE);
        PointingBlock entry(block.get(), 1000.0, 3000.0, nullptr);
        EXPECT_NEAR(alignAngleOf(*block), -5.0 + handRoll(c.refTime), 1e-9) << c.refTime;
    }
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(PointingBlockTest, FailedFixRollKeepsTheModeForALaterEntryAndOtherModesAreUntouched)
{
    auto block = fixRollBlock(10.0, Block::BLOCK_CENTER, 0.0, Block::REF_TIME);
    // Exactly the centre of the entry below, so the geometry fails at the one time at which the
    // roll is needed.
    environment.failingTimes.insert(2000.0);
    PointingBlock failed(block.get(), 1000.0, 3000.0, nullptr);
    // The environment's reasons, then the entry's own Error without prefix.
    EXPECT_EQ(takeMessages().back(), "E: Cannot get Mars to Spacecraft direction");
    EXPECT_EQ(missionModeOf(*block), Block::MPM_SUN_TRACKING_FIXROLL);
    EXPECT_TRUE(std::isnan(alignAngleOf(*block)));

    environment.failingTimes.clear();
    // The same block works again once the environment answers, because the failed attempt left its
    // fix-roll mode in place.
    PointingBlock retried(block.get(), 1000.0, 3000.0, nullptr);
    EXPECT_EQ(missionModeOf(*block), Block::MPM_SUN_TRACKING);
    EXPECT_TRUE(takeMessages().empty());

    // A zero-length entry has no height to search.
    for (Block::RefType_e refType : {Block::REF_HEIGHT, Block::MIN_HEIGHT}) {
        auto searched = fixRollBlock(10.0, Block::TIME_REF_NONE, 0.0, refType, 1000.0);
        PointingBlock empty(searched.get(), 1000.0, 1000.0, nullptr);
        EXPECT_EQ(takeMessages(), (Texts{"E: Cannot calculate Sun tracking fix roll reference time"}));
        EXPECT_EQ(missionModeOf(*searched), Block::MPM_SUN_TRACKING_FIXROLL);
    }

    auto plain = completeBlock();
    PointingBlock untouched(plain.get(), 1000.0, 3000.0, nullptr);
    EXPECT_EQ(missionModeOf(*plain), Block::MPM_GENERIC);
    EXPECT_TRUE(std::isnan(alignAngleOf(*plain)));
    // A block in another mode counts as success with nothing to do, whereas an entry that only
    // names its block has no definition to work on and returns false. Neither case logs a message.
    EXPECT_TRUE(untouched.calculateTrackSunFixRoll());
    PointingBlock byName("OBS", 1000.0, 3000.0, nullptr);
    EXPECT_FALSE(byName.calculateTrackSunFixRoll());
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(PointingBlockTest, HeightSearchTakesTheSampleNearerTheReferenceHeightOrTheLowest)
{
    // Built over zero length the fix roll fails, so the definition keeps its mode for the
    // searches below.
    auto block = fixRollBlock(0.0, Block::TIME_REF_NONE, 0.0, Block::REF_HEIGHT, 0.0);
    PointingBlock entry(block.get(), 1000.0, 1000.0, nullptr);
    takeMessages();
    // Samples are taken every 4 seconds from the start and stop before the end, so this range
    // gives exactly 1000, 1004 and 1008.
    entry.setTimeRange(1000.0, 1009.0, nullptr);
    const double h0 = rayHeight(1000.0);
    const double h1 = rayHeight(1004.0);
    const double h2 = rayHeight(1008.0);
    ASSERT_NE(h0, h1);
    ASSERT_NE(h1, h2);
    // The checks below depend on this: with heights that only rise or only fall, a value between
    // two samples is crossed once, and the lowest sample is the first or the last.
    ASSERT_EQ(h0 < h1, h1 < h2) << "the height changes monotonically over the samples";

    double refTime = 0.0;
    // Crossed between the first two samples, nearer the second: its time.
    EXPECT_TRUE(entry.calculateSunTrackingFixRollRefTime(h0 + 0.9 * (h1 - h0), refTime, Block::REF_HEIGHT));
    EXPECT_EQ(refTime, 1004.0);
    // Nearer the first: one second before the second sample.
    EXPECT_TRUE(entry.calculateSunTrackingFixRollRefTime(h0 + 0.1 * (h1 - h0), refTime, Block::REF_HEIGHT));
    EXPECT_EQ(refTime, 1003.0);
    // Halfway between the samples rounding decides which one counts as nearer, so both possible
    // answers are accepted.
    EXPECT_TRUE(entry.calculateSunTrackingFixRollRefTime(h1 + 0.5 * (h2 - h1), refTime, Block::REF_HEIGHT));
    EXPECT_TRUE(refTime == 1008.0 || refTime == 1007.0);
    // Never crossed.
    EXPECT_FALSE(entry.calculateSunTrackingFixRollRefTime(h2 + 10.0 * (h2 - h0), refTime, Block::REF_HEIGHT));
    EXPECT_EQ(refTime, -1.0);
    // The lowest sample.
    EXPECT_TRUE(entry.calculateSunTrackingFixRollRefTime(0.0, refTime, Block::MIN_HEIGHT));
    // Rising heights have their minimum at the first sample and falling ones at the last.
    EXPECT_EQ(refTime, h0 < h2 ? 1000.0 : 1008.0);
    EXPECT_TRUE(takeMessages().empty());

    environment.failingOperations.insert("getObjectPosition");
    EXPECT_FALSE(entry.calculateSunTrackingFixRollRefTime(0.0, refTime, Block::MIN_HEIGHT));
    // The spacecraft position fails with the environment's messages only.
    for (const std::string& text : takeMessages()) {
        EXPECT_EQ(text.find("SunTrackingFixRoll"), std::string::npos) << text;
    }
}

TEST_F(PointingBlockTest, HeightSamplesSeenFromInsideTheSphereAreSkipped)
{
    // The sphere's centre leaves the spacecraft at 1000 m/s from time 0: the spacecraft is
    // inside it until about 3398 s.
    AnalyticEnvironment::Motion& target = environment.motions[AnalyticEnvironment::TARGET];
    const AnalyticEnvironment::Motion& spacecraft = environment.motions[AnalyticEnvironment::SC];
    for (int i = 0; i < 3; i++) {
        target.position[i] = spacecraft.position[i];
        // Only the third velocity component differs, so the separation grows by 1000 m each
        // second. At 3396 s it is 3396000 m, still less than the radius of 3397520 m; at 3400 s
        // the spacecraft is outside.
        target.velocity[i] = spacecraft.velocity[i] + (i == 2 ? 1000.0 : 0.0);
    }
    auto block = fixRollBlock(0.0, Block::TIME_REF_NONE, 0.0, Block::MIN_HEIGHT);
    PointingBlock inside(block.get(), 1000.0, 1040.0, nullptr);
    const Texts texts = takeMessages();
    // The samples run from 1000 to 1036, since the end at 1040 is not sampled. Two messages for
    // each of the ten, plus the entry's closing error, make 21.
    ASSERT_EQ(texts.size(), 21u) << "each of the ten samples reports its limb point";
    EXPECT_EQ(texts.front(), "E: SurfaceDefinition: Location position inside surface");
    EXPECT_EQ(texts.back(), "E: Cannot calculate Sun tracking fix roll reference time");

    // With zero length the constructor has no samples to try, so the long range is searched only
    // by the explicit call below.
    PointingBlock leaving(block.get(), 1000.0, 1000.0, nullptr);
    leaving.setTimeRange(1000.0, 5000.0, nullptr);
    takeMessages();
    double refTime = 0.0;
    // Samples that fail do not end the search; it succeeds as long as some later sample has a
    // height.
    EXPECT_TRUE(leaving.calculateSunTrackingFixRollRefTime(0.0, refTime, Block::MIN_HEIGHT));
    // The sample times are 1000 + 4k, and the first one outside the sphere is 1000 + 4 * 600 =
    // 3400.
    EXPECT_GE(refTime, 3400.0);
    // The lowest-height search returns the time of a sample itself, so the distance from the start
    // is a whole number of 4-second steps.
    EXPECT_EQ(std::fmod(refTime - 1000.0, 4.0), 0.0);
}

} // namespace
