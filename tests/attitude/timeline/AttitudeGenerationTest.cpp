/*
 * Drives the attitude handler over single pointing blocks and compares the profile list it fills
 * with an expected layout of times, types, sub-kinds and composite indices. The fixture owns two
 * inertial blocks and one list, and its helpers wrap the blocks into timeline entries, alone or
 * after a neighbour. A test configures the current block, generates, reads the list and then takes
 * the messages. The list and the block settings persist within a test, so a later generation
 * replaces the earlier result but still sees the settings made before it.
 */
#include <cmath>
#include <memory>
#include <vector>

#include "AttitudeHandlerRig.h"
#include "MathUtils.h"
#include "TimelineStart.h"

using orvo::AttitudeDefinitions::PO_ALL_ATTITUDE;
using orvo::AttitudeDefinitions::PO_NO_ATTITUDE;
using orvo::AttitudeDefinitions::PO_SLEW_ATTITUDE;

namespace {

class AttitudeGenerationTest : public AttitudeHandlerRig {
protected:
    // The base constructor has already set up the registry that inertialBlock needs. The two
    // boresights are perpendicular, so an attitude held from the neighbour cannot be mistaken for
    // the block's own.
    AttitudeGenerationTest() : current(inertialBlock(1.0, 0.0, 0.0)), neighbour(inertialBlock(0.0, 1.0, 0.0)) {}

    // The current block with internal slews of the durations.
    void addInternalSlews(double borderBefore, double before, double after, double borderAfter)
    {
        // A fatal assertion returns from this helper alone; the calling test carries on.
        ASSERT_TRUE(current->setHasInternalSlews(true));
        ASSERT_TRUE(current->setIntSlewsDuration(borderBefore, before, after, borderAfter));
    }

    // Generates the current block over [start, end] after a neighbour ending at neighbourEnd.
    bool generateAfterNeighbour(double start, double end, double neighbourEnd,
                                orvo::AttitudeDefinitions::ProfileOption_e option = PO_ALL_ATTITUDE)
    {
        // The neighbour lasts 500 s and its end is free: equal to start it is contiguous, earlier
        // it leaves a gap, later it overlaps the current block.
        const orvo::PointingBlock before(neighbour.get(), neighbourEnd - 500.0, neighbourEnd, nullptr);
        const orvo::PointingBlock entry(current.get(), start, end, nullptr);
        // The null pointer leaves the block without a successor, so the slew after it finds
        // nothing to turn to and does not appear in the layouts below.
        return handler->generateAttitude(entry, &before, nullptr, option, list);
    }

    bool generateAlone(double start, double end, orvo::AttitudeDefinitions::ProfileOption_e option = PO_ALL_ATTITUDE)
    {
        const orvo::PointingBlock entry(current.get(), start, end, nullptr);
        return handler->generateAttitude(entry, nullptr, nullptr, option, list);
    }

    // Every entry's profile is defined and covers the entry.
    void expectSampled() const
    {
        // An empty list passes this loop, so callers compare the layout first. The fatal assertion
        // protects the two lines that dereference the profile. Times are compared exactly because
        // the first and last samples must sit on the entry's bounds.
        for (int i = 0; i < list.getNrOfProfiles(); i++) {
            ASSERT_TRUE(list.getProfileIsDefined(i)) << i;
            EXPECT_EQ(list.getProfile(i)->getStartTime(), list.getProfileStartTime(i));
            EXPECT_EQ(list.getProfile(i)->getEndTime(), list.getProfileEndTime(i));
        }
    }

    std::unique_ptr<orvo::BlockDefinition> current;
    std::unique_ptr<orvo::BlockDefinition> neighbour;
    // Output of each generation helper. A test that needs an earlier result has to check it before
    // generating again.
    orvo::AttitudeProfileList list;
};

// Type 1 is an ordinary block and type 2 a maintenance block, while sub-kind 2 is the pointing
// itself. The maintenance flag changes the type and leaves the times and sub-kind alone.
TEST_F(AttitudeGenerationTest, PlainBlockIsOnePointingEntry)
{
    ASSERT_TRUE(generateAlone(S, S + 600.0));
    EXPECT_EQ(layout(list), (std::vector<Layout>{{S, S + 600.0, 1, 2, 0}}));
    expectSampled();
    ASSERT_TRUE(current->setIsMaintenanceBlock(true));
    ASSERT_TRUE(generateAlone(S, S + 600.0));
    EXPECT_EQ(layout(list), (std::vector<Layout>{{S, S + 600.0, 2, 2, 0}}));
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(AttitudeGenerationTest, BadTimesAreRefusedWithAnEmptyList)
{
    struct Case {
        double start;
        double end;
        Texts messages;
    };
    // A time of 0 means undefined and is reported as such, ahead of the range check that {S, 0}
    // would also fail. S + 4 s is under the rig's 5 s minimum, and 86401 is one second past the
    // coverage.
    const Case cases[] = {
        {0.0, S, {tag('E', "Undefined start time for current pointing block")}},
        {S, 0.0, {tag('E', "Undefined end time for current pointing block")}},
        {S, S,
         {tag('E', "Invalid time range for current pointing block"),
          tag('I', "The end time must be after the start time")}},
        {S, S + 4.0, {tag('E', "Invalid block duration shorter than minimum allowed")}},
        // The environment covers [1, 86400].
        {86000.0, 86401.0, {tag('E', "Time range required for attitude generation is not covered by the environment")}},
    };
    for (const Case& c : cases) {
        // Filling the list first makes the zero count below show that a refused call clears old
        // entries, not merely that it adds none.
        ASSERT_TRUE(generateAlone(S, S + 600.0));
        EXPECT_FALSE(generateAlone(c.start, c.end));
        EXPECT_EQ(takeMessages(), c.messages) << c.start << " " << c.end;
        EXPECT_EQ(list.getNrOfProfiles(), 0);
    }
}

TEST_F(AttitudeGenerationTest, InternalSlewWithBorderBeforeFollowsTheNeighbour)
{
    // The border of 10 s and the slew of 60 s put the start of the pointing at S + 70. The 40 s
    // slew and its border on the far side are dropped, so the pointing runs on to S + 600.
    addInternalSlews(10.0, 60.0, 40.0, 10.0);
    ASSERT_TRUE(generateAfterNeighbour(S, S + 600.0, S));
    EXPECT_EQ(layout(list),
              (std::vector<Layout>{{S, S + 10.0, 1, 4, 0}, {S + 10.0, S + 70.0, 1, 5, 0}, {S + 70.0, S + 600.0, 1, 2, 0}}));
    expectSampled();
    EXPECT_TRUE(takeMessages().empty());

    // The border holds the neighbour's attitude at the boundary; the slew ends on the block.
    double neighbourAttitude[4];
    double ownAttitude[4];
    ASSERT_TRUE(neighbour->getAttitudeInert(S, neighbourAttitude, {}, {}));
    ASSERT_TRUE(current->getAttitudeInert(S + 70.0, ownAttitude, {}, {}));
    const auto border = list.getAttitudeValue(S + 5.0, orvo::AttitudeProfile::ATTITUDE_ONLY);
    // S + 70 belongs to both the slew and the pointing, so the slew's own profile is asked instead
    // of the list.
    const auto slewEnd = list.getProfile(1)->getAttitudeValue(S + 70.0, orvo::AttitudeProfile::ATTITUDE_ONLY);
    // A quaternion and its negative describe the same attitude, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::fabs(orvo::MathUtils::dotProduct4(border.getQuaternion(), neighbourAttitude)), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(orvo::MathUtils::dotProduct4(slewEnd.getQuaternion(), ownAttitude)), 1.0, 1e-9);
}

// With no neighbour on either side there is nothing to slew from or to, and both slews give their
// time back to the pointing.
TEST_F(AttitudeGenerationTest, InternalSlewsWithoutNeighboursLeaveOnePointing)
{
    addInternalSlews(10.0, 60.0, 40.0, 10.0);
    ASSERT_TRUE(generateAlone(S, S + 600.0));
    EXPECT_EQ(layout(list), (std::vector<Layout>{{S, S + 600.0, 1, 2, 0}}));
}

TEST_F(AttitudeGenerationTest, ShortBlockShortensItsInternalSlots)
{
    // The need is 10 + 60 s of slots plus the 5 s minimum pointing, 75 s in all; the slew after is
    // not counted. A 40 s block leaves 35 s for the 70 s of slots, so both are halved to 5 s and
    // 30 s.
    addInternalSlews(10.0, 60.0, 40.0, 0.0);
    ASSERT_TRUE(generateAfterNeighbour(S, S + 40.0, S));
    EXPECT_EQ(layout(list),
              (std::vector<Layout>{{S, S + 5.0, 1, 4, 0}, {S + 5.0, S + 35.0, 1, 5, 0}, {S + 35.0, S + 40.0, 1, 2, 0}}));
    EXPECT_EQ(takeMessages(), (Texts{tag('W', "Invalid block duration to fit internal slew(s)"),
                                     tag('I', "Minimum duration required 75 [s] above provided duration 40 [s]"),
                                     tag('I', "Internal slots will be shortened to fit block duration"),
                                     tag('I', "Internal slew before: 30 [s] - Pointing block: 5 [s] - "
                                              "Internal slew after: 0 [s]")}));
    // At 14 s the slots are no longer shortened and the block is refused.
    EXPECT_FALSE(generateAfterNeighbour(S, S + 14.0, S));
    EXPECT_EQ(takeMessages(),
              Texts{tag('E', "Invalid block duration shorter than minimum required to include internal slew(s)")});
}

TEST_F(AttitudeGenerationTest, InternalSlewNeighbourMustBeContiguousAndWithoutSlews)
{
    addInternalSlews(0.0, 60.0, 40.0, 0.0);
    const char* contiguous = "Reference block before and current block shall be contiguous";
    // One second of gap and one second of overlap are both refused, each with its own error.
    EXPECT_FALSE(generateAfterNeighbour(S, S + 600.0, S - 1.0));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Invalid time gap before current block due to internal slews"),
                                     tag('I', contiguous)}));
    EXPECT_FALSE(generateAfterNeighbour(S, S + 600.0, S + 1.0));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Invalid end time for reference block before due to internal slews"),
                                     tag('I', contiguous)}));
    // The times are contiguous from here on, so the second set of slews is the sole reason for the
    // refusal.
    ASSERT_TRUE(neighbour->setHasInternalSlews(true));
    ASSERT_TRUE(neighbour->setIntSlewsDuration(0.0, 60.0, 60.0, 0.0));
    EXPECT_FALSE(generateAfterNeighbour(S, S + 600.0, S));
    EXPECT_EQ(takeMessages(),
              (Texts{tag('E', "Invalid block with internal slews"),
                     tag('I', "Reference block before and current block cannot have both internal slews")}));
    EXPECT_EQ(list.getNrOfProfiles(), 0);
}

TEST_F(AttitudeGenerationTest, WithoutAttitudeOnlyTheLayoutIsMade)
{
    addInternalSlews(10.0, 60.0, 40.0, 10.0);
    for (auto option : {PO_NO_ATTITUDE, PO_SLEW_ATTITUDE}) {
        ASSERT_TRUE(generateAfterNeighbour(S, S + 600.0, S, option));
        EXPECT_EQ(layout(list), (std::vector<Layout>{
                                    {S, S + 10.0, 1, 4, 0}, {S + 10.0, S + 70.0, 1, 5, 0}, {S + 70.0, S + 600.0, 1, 2, 0}}));
        EXPECT_FALSE(list.getProfileIsDefined(0));
        // The option decides which entries get an attitude, not how the block is divided. Entry 1
        // is the slew and is sampled under PO_SLEW_ATTITUDE; the border and the pointing stay
        // undefined under both options.
        EXPECT_EQ(list.getProfileIsDefined(1), option == PO_SLEW_ATTITUDE);
        EXPECT_FALSE(list.getProfileIsDefined(2));
    }
}

TEST_F(AttitudeGenerationTest, CompositeSlotsAlternatePointingsAndSlews)
{
    // Three points along X, dwell 60 s, point slews 20 s, starting 20 s into the block.
    ASSERT_TRUE(current->setOffsetRefAxis(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::SC_FRAME), false));
    // The raster ends at 20 + 3 * 60 + 2 * 20 = 240 s, and the 60 s left over close the block with
    // the same sub-kind 6 as the lead-in. Dwells are numbered from 1; the other entries carry
    // index 0.
    ASSERT_TRUE(current->setRasterOffsetAngles(20.0, 3, 1, 1.0, 0.0, 0.5, 0.5, 20.0, 30.0, 60.0,
                                               orvo::BlockDefinition::X_AXIS, false));
    ASSERT_TRUE(generateAlone(S, S + 300.0));
    EXPECT_EQ(layout(list), (std::vector<Layout>{{S, S + 20.0, 1, 6, 0},
                                                 {S + 20.0, S + 80.0, 1, 2, 1},
                                                 {S + 80.0, S + 100.0, 1, 3, 0},
                                                 {S + 100.0, S + 160.0, 1, 2, 2},
                                                 {S + 160.0, S + 180.0, 1, 3, 0},
                                                 {S + 180.0, S + 240.0, 1, 2, 3},
                                                 {S + 240.0, S + 300.0, 1, 6, 0}}));
    expectSampled();
    // The raster is not shortened to fit: its end at 240 s lies beyond this 200 s block.
    EXPECT_FALSE(generateAlone(S, S + 200.0));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Composite pointing does not fit in pointing block"),
                                     tag('I', "Pointing ends after the end of the block")}));
}

TEST_F(AttitudeGenerationTest, FlipsSplitThePointingWithinTheirMargin)
{
    // The flip turns the solar arrays, along the spacecraft Y axis, about the boresight.
    auto arrays = AttitudeServices::parameterValue(orvo::ConfigDefinitions::PID_AG_SOLARARRAYSDIR,
                                                   orvo::ConfigDefinitions::PT_VEC3);
    arrays.value.vec3Value[1] = 1.0;
    config->setParameterValue(&arrays);
    ASSERT_TRUE(current->setPhaseAngleFlip(orvo::BlockDefinition::PY_POS, 100.0, 60.0, false));
    ASSERT_TRUE(generateAlone(S, S + 600.0));
    EXPECT_EQ(layout(list), (std::vector<Layout>{
                                {S, S + 100.0, 1, 2, 0}, {S + 100.0, S + 160.0, 1, 3, 0}, {S + 160.0, S + 600.0, 1, 2, 0}}));
    expectSampled();

    // The flip starts exactly 100 s into the block, so a margin of 100 s is still accepted and
    // 100.5 s is not.
    setDouble(orvo::ConfigDefinitions::PID_AC_FLIPMARGIN, 100.0);
    reload();
    ASSERT_TRUE(generateAlone(S, S + 600.0));
    setDouble(orvo::ConfigDefinitions::PID_AC_FLIPMARGIN, 100.5);
    reload();
    EXPECT_FALSE(generateAlone(S, S + 600.0));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Flip manoeuvre does not fit in pointing block"),
                                     tag('I', "Manoeuvre starts before the start of the block + 100.5 sec margin")}));
    // The flip ends at 160 s, past the limit of 200 - 40.5 = 159.5 s. Its start at 100 s clears
    // the margin, so the end is what gets reported.
    setDouble(orvo::ConfigDefinitions::PID_AC_FLIPMARGIN, 40.5);
    reload();
    EXPECT_FALSE(generateAlone(S, S + 200.0));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Flip manoeuvre does not fit in pointing block"),
                                     tag('I', "Manoeuvre ends after the end of the block - 40.5 sec margin")}));
}

} // namespace
