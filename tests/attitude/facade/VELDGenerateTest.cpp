// The attitude of one block placed alone, after, before or between inertial reference blocks,
// with the slews that join them, and the constraint checks of a profile list.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeProfileList.h"
#include "BlockDefinition.h"
#include "FacadeRig.h"
#include "PointingBlock.h"

namespace {

using Texts = FacadeRig::Texts;
using orvo::AttitudeDefinitions::PO_ALL_ATTITUDE;
using orvo::AttitudeDefinitions::PO_NO_ATTITUDE;
using orvo::AttitudeDefinitions::PO_SLEW_ATTITUDE;
using orvo::AttitudeDefinitions::ProfileOption_e;
using orvo::AttitudeDefinitions::RF_ADJUST_BOTH;
using orvo::AttitudeDefinitions::RF_ADJUST_START;
using orvo::AttitudeDefinitions::RF_NONE;
using orvo::AttitudeDefinitions::RF_SLIDE_AFTER;
using orvo::AttitudeDefinitions::RF_SLIDE_BEFORE;
using orvo::AttitudeDefinitions::RP_AFTER;
using orvo::AttitudeDefinitions::RP_ALONE;
using orvo::AttitudeDefinitions::RP_BEFORE;
using orvo::AttitudeDefinitions::RP_BETWEEN;
using orvo::AttitudeDefinitions::RelFitting_e;
using orvo::AttitudeDefinitions::RelPosition_e;

// An entry of a result list: kind, sub-kind and span.
struct Entry {
    int type;
    int subType;
    double start;
    double end;
    // Times are compared exactly, without a tolerance. That suits spans the generator takes over
    // unchanged, such as 1000.0 or 2000.0; times that come out of a sized slew are compared with
    // EXPECT_NEAR in the tests instead.
    bool operator==(const Entry& other) const
    {
        return type == other.type && subType == other.subType && start == other.start && end == other.end;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Entry.
// With it, a failed comparison of two entry vectors prints kinds and times instead of raw bytes.
void PrintTo(const Entry& entry, std::ostream* os)
{
    *os << "{" << entry.type << "," << entry.subType << "," << entry.start << "," << entry.end << "}";
}

// Held as plain ints so that they compare with, and brace-initialise, the int fields of Entry.
const int SLEW = orvo::AttitudeProfileList::SLEW;
const int SLEW_BETWEEN = orvo::AttitudeProfileList::SLEW_BETWEEN_ENTRIES;

// FacadeRig is a base, so the configured facade exists before the member initialisers below ask it
// for block definitions. Member order matters as well: the pointing blocks take the addresses of
// definitions declared above them, and the definitions are destroyed before the facade they came
// from.
struct VELDGenerateTest : FacadeRig, ::testing::Test {
    orvo::BlockDefinition towardsX = inertialBlock(1.0, 0.0);
    // The target (1, 0.1, 0) lies about 5.7 degrees from +X, since atan(0.1) is 5.7 degrees. The
    // current block therefore points elsewhere than its neighbours, and the slews that join them
    // have a real angle to cover.
    orvo::BlockDefinition offAxis = inertialBlock(1.0, 0.1);
    orvo::BlockDefinition internal = withInternalSlews();
    orvo::BlockDefinition slewLike = flagged(&orvo::BlockDefinition::setMustBehaveLikeSlew);
    // The three spans leave a gap of 1000 s on either side of the current block: 1000 to 2000 and
    // 3000 to 4000. The expected times in the tests are derived from these numbers.
    orvo::PointingBlock before{&towardsX, 100.0, 1000.0, nullptr};
    orvo::PointingBlock current{&offAxis, 2000.0, 3000.0, nullptr};
    orvo::PointingBlock after{&towardsX, 4000.0, 5000.0, nullptr};
    orvo::AttitudeProfileList list;

    // A failed ASSERT here keeps the test body from running. The environment range of 1 to 86400 s
    // covers the three blocks with room to spare; the coverage test replaces it with a shorter
    // one.
    void SetUp() override
    {
        ASSERT_TRUE(initialiseDefinitions()) << ::testing::PrintToString(messages());
        ASSERT_TRUE(veld->initEnvironmentHandler(1.0, 86400.0)) << ::testing::PrintToString(messages());
    }

    // Internal slews of 300 s at both ends.
    orvo::BlockDefinition withInternalSlews() const
    {
        orvo::BlockDefinition block = flagged(&orvo::BlockDefinition::setHasInternalSlews);
        EXPECT_TRUE(block.setIntSlewsDuration(0.0, 300.0, 300.0, 0.0));
        return block;
    }

    // Takes the setter as a member pointer, so both special kinds of block share the geometry of
    // offAxis and differ from it by the flag alone. A refused setter marks the test as failed, but
    // a block is still returned.
    orvo::BlockDefinition flagged(bool (orvo::BlockDefinition::*setter)(bool)) const
    {
        orvo::BlockDefinition block = inertialBlock(1.0, 0.1);
        EXPECT_TRUE((block.*setter)(true));
        return block;
    }

    // Runs one generation into the shared list, with the constraint checks off. A null block
    // stands for the 2000 to 3000 block. Both neighbours are passed whatever the position, so a
    // case that needs one of them missing has to call the facade directly.
    bool generate(RelPosition_e position, RelFitting_e fitting, ProfileOption_e option = PO_NO_ATTITUDE,
                  orvo::PointingBlock* block = nullptr)
    {
        return veld->generateAttitude(block != nullptr ? *block : current, position, fitting, &before, &after, false,
                                      option, list);
    }

    // Copies the list into plain values, so that a result can be kept and compared after a later
    // generation has replaced the contents of the list.
    std::vector<Entry> entries() const
    {
        std::vector<Entry> result;
        for (int i = 0; i < list.getNrOfProfiles(); ++i) {
            result.push_back({list.getProfileType(i), list.getProfileSubType(i), list.getProfileStartTime(i),
                              list.getProfileEndTime(i)});
        }
        return result;
    }

    // The block's own entries, from the first entry after the slews of the given kind.
    static std::vector<Entry> ownEntries(const std::vector<Entry>& all)
    {
        std::vector<Entry> own;
        for (const Entry& entry : all) {
            // Both kind and sub-kind must match for an entry to be dropped. The slews inside a
            // block with internal slews thus count as the block's own entries, which the test of
            // such blocks relies on.
            if (!(entry.type == SLEW && entry.subType == SLEW_BETWEEN)) {
                own.push_back(entry);
            }
        }
        return own;
    }
};

} // namespace

// The position tells where the current block lies relative to its reference: case AFTER needs the
// block before, case BEFORE the block after, and BETWEEN needs both.
TEST_F(VELDGenerateTest, InvalidCasesAreRefusedWithTheirMessages)
{
    struct Case {
        // Position and fitting are ints, so that a row can hold numbers such as 6, -1 or 4 that
        // the facade has to refuse. They are cast to the enumerations at the call.
        int position;
        int fitting;
        bool withBefore;
        bool withAfter;
        Texts expected;
    };
    const std::string range = "E: Invalid reference pointing block time range for relative position case ";
    // A row has one fault: where the fitting or the position is wrong both neighbours are given,
    // and where a neighbour is missing the fitting is RF_NONE. The unknown position is expected as
    // a fatal message, the others as errors.
    const std::vector<Case> cases = {
        {RP_ALONE, RF_SLIDE_BEFORE, true, true, {"E: Invalid fitting option for relative position case ALONE"}},
        {RP_AFTER, RF_SLIDE_AFTER, true, true, {"E: Invalid fitting option for relative position case AFTER"}},
        {RP_AFTER, RF_NONE, false, true, {"E: Missing reference block (BEFORE) for relative position case AFTER"}},
        {RP_BEFORE, RF_ADJUST_START, true, true, {"E: Invalid fitting option for relative position case BEFORE"}},
        {RP_BEFORE, RF_NONE, true, false, {"E: Missing reference block (AFTER) for relative position case BEFORE"}},
        {RP_BETWEEN, 6, true, true, {"E: Invalid fitting option for relative position case BETWEEN"}},
        {RP_BETWEEN, -1, true, true, {"E: Invalid fitting option for relative position case BETWEEN"}},
        {RP_BETWEEN, RF_NONE, false, true, {"E: Missing reference block (BEFORE) for relative position case BETWEEN"}},
        {RP_BETWEEN, RF_NONE, true, false, {"E: Missing reference block (AFTER) for relative position case BETWEEN"}},
        {4, RF_NONE, true, true, {"F: Unsupported relative position case for attitude generation"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "position " << c.position << " fitting " << c.fitting);
        // Puts an entry in the list first, so that the count of 0 after the call shows that a
        // refused generation empties the list and does not merely leave it alone.
        list.append(orvo::AttitudeProfileList::createProfileData(0.0, 1.0, false, orvo::AttitudeProfileList::POINTING));
        EXPECT_FALSE(veld->generateAttitude(current, static_cast<RelPosition_e>(c.position),
                                            static_cast<RelFitting_e>(c.fitting), c.withBefore ? &before : nullptr,
                                            c.withAfter ? &after : nullptr, false, PO_NO_ATTITUDE, list));
        // The whole message list is compared. This also shows that a generation drops the messages
        // of the call before, as otherwise the second row would find two.
        EXPECT_EQ(messages(), c.expected);
        EXPECT_EQ(list.getNrOfProfiles(), 0);
    }

    // Overlapping reference blocks.
    orvo::PointingBlock late{&towardsX, 100.0, 2500.0, nullptr};
    // This block starts at 2500, before the current block ends at 3000; the one above ends at
    // 2500, after the current block starts at 2000. Either overlaps the current block by 500 s.
    orvo::PointingBlock early{&towardsX, 2500.0, 5000.0, nullptr};
    EXPECT_FALSE(veld->generateAttitude(current, RP_AFTER, RF_NONE, &late, nullptr, false, PO_NO_ATTITUDE, list));
    EXPECT_EQ(messages(), (Texts{range + "AFTER", "I: End time of reference block cannot be later than current "
                                                  "block start time"}));
    EXPECT_FALSE(veld->generateAttitude(current, RP_BEFORE, RF_NONE, nullptr, &early, false, PO_NO_ATTITUDE, list));
    EXPECT_EQ(messages(), (Texts{range + "BEFORE", "I: Start time of reference block cannot be earlier than current "
                                                   "block end time"}));
    // The block before ends at 1000 and is in order, so the side after is reported alone.
    EXPECT_FALSE(veld->generateAttitude(current, RP_BETWEEN, RF_NONE, &before, &early, false, PO_NO_ATTITUDE, list));
    EXPECT_EQ(messages(), (Texts{range + "BETWEEN", "I: Start time of reference block (AFTER) cannot be earlier than "
                                                    "current block end time"}));

    // Start equal to end is already refused: the end has to be strictly later. A gap of no length
    // between two blocks, by contrast, is accepted.
    orvo::PointingBlock empty{&offAxis, 2000.0, 2000.0, nullptr};
    EXPECT_FALSE(generate(RP_ALONE, RF_NONE, PO_NO_ATTITUDE, &empty));
    EXPECT_EQ(messages(), (Texts{"E: Invalid current pointing block time range",
                                 "I: Current block end time must be after the start time"}));
}

TEST_F(VELDGenerateTest, FittingZeroFillsEachGapWithASlew)
{
    // The entries of the block alone serve as the baseline. RF_NONE moves no times, so the later
    // results must equal this baseline with slews added around it.
    ASSERT_TRUE(generate(RP_ALONE, RF_NONE)) << ::testing::PrintToString(messages());
    const std::vector<Entry> alone = entries();
    ASSERT_FALSE(alone.empty());
    EXPECT_EQ(alone.front().start, 2000.0);
    EXPECT_EQ(alone.back().end, 3000.0);
    // No joining slew appears for RP_ALONE, although generate() hands over both neighbours.
    EXPECT_EQ(ownEntries(alone), alone);

    ASSERT_TRUE(generate(RP_BETWEEN, RF_NONE)) << ::testing::PrintToString(messages());
    // The slews take up the full gaps, from the end of the block before at 1000 to 2000, and from
    // 3000 to the start of the block after at 4000.
    std::vector<Entry> expected = {{SLEW, SLEW_BETWEEN, 1000.0, 2000.0}};
    expected.insert(expected.end(), alone.begin(), alone.end());
    expected.push_back({SLEW, SLEW_BETWEEN, 3000.0, 4000.0});
    EXPECT_EQ(entries(), expected);
    // Entry 0 is the leading slew. Without an attitude option it has a span in the list but no
    // profile.
    EXPECT_FALSE(list.getProfileIsDefined(0));

    // A block before that touches the block gives a slew of no length.
    orvo::PointingBlock touching{&towardsX, 100.0, 2000.0, nullptr};
    // The block after may be null here, since RP_AFTER looks at the block before. No trailing slew
    // is expected either.
    ASSERT_TRUE(veld->generateAttitude(current, RP_AFTER, RF_NONE, &touching, nullptr, false, PO_NO_ATTITUDE, list));
    expected = {{SLEW, SLEW_BETWEEN, 2000.0, 2000.0}};
    expected.insert(expected.end(), alone.begin(), alone.end());
    EXPECT_EQ(entries(), expected);

    // Profiles are computed for the slews only when asked for.
    ASSERT_TRUE(generate(RP_BEFORE, RF_NONE, PO_SLEW_ATTITUDE)) << ::testing::PrintToString(messages());
    // With RP_BEFORE the slew to the block after is the last entry, hence the index of count minus
    // one.
    EXPECT_TRUE(list.getProfileIsDefined(list.getNrOfProfiles() - 1));
    EXPECT_EQ(entries().back(), (Entry{SLEW, SLEW_BETWEEN, 3000.0, 4000.0}));
}

// The first generation measures the two shortest slews, and the later fittings are compared with
// those lengths, so no slew duration is written into the test.
TEST_F(VELDGenerateTest, FittingsMoveTheBlockToTheSizedSlews)
{
    double start = 0.0;
    double end = 0.0;
    // Refreshes start and end from the block's own entries in the list. It reads the first and
    // last of them, so it belongs after a generation that has succeeded.
    auto span = [&]() {
        const std::vector<Entry> own = ownEntries(entries());
        start = own.front().start;
        end = own.back().end;
    };
    // Both ends moved: the slews are as short as they can be.
    ASSERT_TRUE(generate(RP_BETWEEN, RF_ADJUST_BOTH)) << ::testing::PrintToString(messages());
    span();
    std::vector<Entry> all = entries();
    EXPECT_EQ(all.front().type, SLEW);
    EXPECT_EQ(all.front().start, 1000.0);
    // The slew and the block share their boundary exactly, so no time is left without an entry.
    EXPECT_EQ(all.front().end, start);
    EXPECT_EQ(all.back().start, end);
    EXPECT_EQ(all.back().end, 4000.0);
    // The sized slews are shorter than the 1000 s gaps, so the block grows at both ends: its start
    // falls between 1000 and 2000 and its end between 3000 and 4000.
    EXPECT_GT(start, 1000.0);
    EXPECT_LT(start, 2000.0);
    EXPECT_GT(end, 3000.0);
    EXPECT_LT(end, 4000.0);
    // A start moved to 1200, for example, would mean a slew of 200 s, counted from the end of the
    // block before at 1000.
    const double slewBefore = start - 1000.0;
    const double slewAfter = 4000.0 - end;

    // Sliding keeps the duration.
    ASSERT_TRUE(generate(RP_AFTER, RF_SLIDE_BEFORE)) << ::testing::PrintToString(messages());
    span();
    // Sliding towards the block before puts the start one shortest slew after 1000, and the end
    // follows 1000 s later. The tolerance allows for rounding in the computed times.
    EXPECT_NEAR(start, 1000.0 + slewBefore, 1e-6);
    EXPECT_NEAR(end - start, 1000.0, 1e-6);
    ASSERT_TRUE(generate(RP_BEFORE, RF_SLIDE_AFTER)) << ::testing::PrintToString(messages());
    span();
    // The mirror case: the end lies one shortest slew ahead of the block after, which starts at
    // 4000.
    EXPECT_NEAR(end, 4000.0 - slewAfter, 1e-6);
    EXPECT_NEAR(end - start, 1000.0, 1e-6);
    ASSERT_TRUE(generate(RP_AFTER, RF_ADJUST_START)) << ::testing::PrintToString(messages());
    span();
    EXPECT_NEAR(start, 1000.0 + slewBefore, 1e-6);
    // Only the start was to be adjusted, so the end is compared exactly.
    EXPECT_EQ(end, 3000.0);

    // The caller's block keeps its times.
    double ownStart = 0.0;
    double ownEnd = 0.0;
    // The fittings above all began from 2000 to 3000 again, which the expected numbers depend on.
    current.getTimeRange(&ownStart, &ownEnd, nullptr);
    EXPECT_EQ(ownStart, 2000.0);
    EXPECT_EQ(ownEnd, 3000.0);
}

TEST_F(VELDGenerateTest, BlocksWithInternalSlewsJoinTheirNeighboursDirectly)
{
    // Same span as the current block, so the same gaps of 1000 s lie on both sides. A block with
    // internal slews allows no such gap, and the fitting has to close it or the call is refused.
    orvo::PointingBlock withSlews{&internal, 2000.0, 3000.0, nullptr};
    // The gap before is closed by moving the start; no slew before.
    ASSERT_TRUE(generate(RP_AFTER, RF_ADJUST_START, PO_NO_ATTITUDE, &withSlews)) << ::testing::PrintToString(messages());
    std::vector<Entry> all = entries();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(ownEntries(all), all);
    // The start moved from 2000 to 1000, where the block before ends, so the block now lasts 2000
    // s instead of 1000 s.
    EXPECT_EQ(all.front().start, 1000.0);
    EXPECT_EQ(all.back().end, 3000.0);

    EXPECT_FALSE(generate(RP_AFTER, RF_NONE, PO_NO_ATTITUDE, &withSlews));
    EXPECT_EQ(messages(), (Texts{"E: Invalid time gap before current block due to block with internal slews",
                                 "I: Reference and current blocks shall be adjacent"}));
    // Sliding keeps the duration, so the block would cover 1000 to 2000 and leave 2000 to 4000
    // open towards the block after.
    EXPECT_FALSE(generate(RP_BETWEEN, RF_SLIDE_BEFORE, PO_NO_ATTITUDE, &withSlews));
    EXPECT_EQ(messages(), (Texts{"E: Invalid time gap created after current block due to block with internal slews",
                                 "I: Blocks shall be adjacent after sliding current block towards reference block "
                                 "before"}));
    // Moving the start closes the gap before, but the end stays at 3000 while the block after
    // starts at 4000.
    EXPECT_FALSE(generate(RP_BETWEEN, RF_ADJUST_START, PO_NO_ATTITUDE, &withSlews));
    EXPECT_EQ(messages(), (Texts{"E: Invalid time gap after current block due to block with internal slews",
                                 "I: Reference block after and current block shall be adjacent"}));

    // Two blocks with internal slews, or two slew-like blocks, cannot be neighbours.
    orvo::PointingBlock afterWithSlews{&internal, 4000.0, 5000.0, nullptr};
    // The gaps are present here too, yet the pair of blocks is what gets reported: two neighbours
    // with internal slews are refused ahead of the gap rule.
    EXPECT_FALSE(veld->generateAttitude(withSlews, RP_BETWEEN, RF_NONE, &before, &afterWithSlews, false,
                                        PO_NO_ATTITUDE, list));
    EXPECT_EQ(messages(), (Texts{"E: Invalid block with internal slews",
                                 "I: Reference block after and current block cannot have both internal slews"}));
    orvo::PointingBlock slewLikeBefore{&slewLike, 100.0, 1000.0, nullptr};
    // Starts at 1000, exactly where its reference block ends, so that the refusal cannot come from
    // a gap.
    orvo::PointingBlock slewLikeCurrent{&slewLike, 1000.0, 2000.0, nullptr};
    EXPECT_FALSE(veld->generateAttitude(slewLikeCurrent, RP_AFTER, RF_NONE, &slewLikeBefore, nullptr, false,
                                        PO_NO_ATTITUDE, list));
    EXPECT_EQ(messages(), (Texts{"E: Invalid block that behaves like slew",
                                 "I: Reference block and current block cannot behave both like slews"}));
    EXPECT_EQ(list.getNrOfProfiles(), 0);
}

TEST_F(VELDGenerateTest, TheEnvironmentMustCoverTheNeighboursFacingTimes)
{
    const Texts uncovered = {"E: Time range required for attitude generation is not covered by the environment"};
    // Replaces the range from SetUp. Generating after a neighbour needs 1000 to 3000, which lies
    // inside 1 to 3500; generating between two neighbours needs times up to 4000 and is refused.
    ASSERT_TRUE(veld->initEnvironmentHandler(1.0, 3500.0));
    EXPECT_TRUE(generate(RP_AFTER, RF_NONE)) << ::testing::PrintToString(messages());
    EXPECT_FALSE(generate(RP_BETWEEN, RF_NONE));
    EXPECT_EQ(messages(), uncovered);

    // This facade has its definitions but no environment range, so even a block on its own counts
    // as not covered.
    FacadeRig fresh;
    ASSERT_TRUE(fresh.initialiseDefinitions());
    orvo::PointingBlock block{&offAxis, 2000.0, 3000.0, nullptr};
    EXPECT_FALSE(fresh.veld->generateAttitude(block, RP_ALONE, RF_NONE, nullptr, nullptr, false, PO_NO_ATTITUDE, list));
    EXPECT_EQ(fresh.messages(), uncovered);
}

TEST_F(VELDGenerateTest, PlainGenerationAndChecksAnswerTheConstraintVerdict)
{
    // This overload takes neither position nor fitting. Both neighbours are given, yet the list
    // holds no joining slews and starts with the block itself at 2000.
    ASSERT_TRUE(veld->generateAttitude(current, &before, &after, true, PO_ALL_ATTITUDE, list))
        << ::testing::PrintToString(messages());
    EXPECT_EQ(ownEntries(entries()), entries());
    EXPECT_EQ(list.getProfileStartTime(0), 2000.0);
    EXPECT_TRUE(veld->checkAttitude(list)) << ::testing::PrintToString(messages());

    // Built without the parameter table. Both overloads must refuse, and the last message is the
    // one compared because more detailed ones may come before it.
    FacadeRig unconfigured(false);
    EXPECT_FALSE(unconfigured.veld->generateAttitude(current, nullptr, nullptr, false, PO_NO_ATTITUDE, list));
    EXPECT_EQ(unconfigured.messages().back(), "I: Impossible to generate attitude with invalid configuration");
    EXPECT_FALSE(unconfigured.veld->generateAttitude(current, RP_ALONE, RF_NONE, nullptr, nullptr, false,
                                                     PO_NO_ATTITUDE, list));
    EXPECT_EQ(unconfigured.messages().back(), "I: Impossible to generate attitude with invalid configuration");
}

// A false result has two meanings, and the list tells them apart: a refused call leaves it empty,
// while a violated constraint leaves it filled over the full span.
TEST_F(VELDGenerateTest, AViolatedConstraintFailsWithTheListComplete)
{
    // A body rate limit that every slew exceeds.
    const auto rate = AttitudeServices::doubleValue(orvo::ConfigDefinitions::PID_AC_SCANGVELMAX, 1e-4);
    ASSERT_TRUE(veld->setParameterValue(&rate));
    // Repeats the steps of SetUp in the same order, now with the new limit in place.
    ASSERT_TRUE(initialiseDefinitions()) << ::testing::PrintToString(messages());
    ASSERT_TRUE(veld->initEnvironmentHandler(1.0, 86400.0));
    EXPECT_FALSE(veld->generateAttitude(current, RP_BETWEEN, RF_NONE, &before, &after, true, PO_ALL_ATTITUDE, list));
    EXPECT_EQ(messages().front().substr(0, 3), "E: ");
    // At least three entries are needed: the slew before, the block and the slew after.
    ASSERT_GE(list.getNrOfProfiles(), 3);
    EXPECT_EQ(list.getProfileStartTime(0), 1000.0);
    EXPECT_EQ(list.getProfileEndTime(list.getNrOfProfiles() - 1), 4000.0);
    // Entry 0 is the slew from the block before, and the violation is recorded on that entry as
    // well as in the return value. Checking the finished list again must give the same verdict.
    EXPECT_EQ(list.getProfileCheckingStatus(0), orvo::AttitudeProfileList::VIOLATED);
    EXPECT_FALSE(veld->checkAttitude(list));
}
