/*
 * Checks how tracked resource values change and when they are reported as changed. Tables and
 * fixtures build small inputs in memory, pass them to the executor's update functions and read
 * back the value, its defined flag and its changed flag. Profiles are stepped through rising
 * times, report entries are summed over experiments, and recording envelopes are fetched through
 * replaceable global hooks. The tests that replace globals put them back or clear them, so that no
 * later test sees their values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "QUORGlobal.h"
#include "TEResourceHandler.h"
#include "TEStateHandler.h"

namespace {

struct StateCheckCase {
    int32_t wasDefined;
    double was;
    int32_t defined;
    double value;
    int32_t expectDefined;
    double expectValue;
    int32_t expectChanged;
};

TEST(TEResourceValuesTest, ACheckReportsWhetherTheTrackedValueMoved)
{
    // When the new value is undefined, the old number stays: the first row keeps 2.0 and drops
    // 9.0, and the last keeps 7.0 and drops 5.0.
    const StateCheckCase cases[] = {
        {1, 2.0, 0, 9.0, 0, 2.0, 1},  // defined becomes undefined
        {1, 2.0, 1, 3.0, 1, 3.0, 1},  // new value
        {1, 2.0, 1, 2.0, 1, 2.0, 0},  // same value
        {0, 0.0, 1, 5.0, 1, 5.0, 1},  // undefined becomes defined
        {0, 7.0, 0, 5.0, 0, 7.0, 0},  // stays undefined
    };
    for (const StateCheckCase& c : cases) {
        // The changed flag starts at 1, so the rows that expect 0 prove that the check clears it
        // and does not merely leave it alone.
        TEStateValue tracked = {c.wasDefined, c.was, 1};
        TECheckStateValue(&tracked, c.defined, c.value);
        EXPECT_EQ(tracked.defined, c.expectDefined);
        EXPECT_EQ(tracked.value, c.expectValue);
        EXPECT_EQ(tracked.changed, c.expectChanged);
    }
}

// A profile over the points (delta time, value) starting at 100 s.
class TEProfileTest : public ::testing::Test {
protected:
    // The returned profile points into the fixture's two vectors, which the next call refills.
    // Finish with one profile before building another.
    TEProfileValue Profile(std::vector<DRProfileValue_t> points, int32_t hasDefault, double defaultValue)
    {
        points_ = std::move(points);
        pointers_.clear();
        // Addresses are taken only once points_ has its final size, since growing the vector
        // afterwards could move its elements.
        for (DRProfileValue_t& point : points_) {
            pointers_.push_back(&point);
        }
        TEProfileValue profile = {};
        profile.active = 1;
        profile.nrOfPoints = static_cast<int32_t>(points_.size());
        profile.points = pointers_.data();
        profile.startTime = 100.0;
        profile.hasDefault = hasDefault;
        profile.defaultValue = defaultValue;
        return profile;
    }

    std::vector<DRProfileValue_t> points_;
    std::vector<DRProfileValue_t*> pointers_;
};

TEST_F(TEProfileTest, BeforeTheFirstPointTheDefaultOrNothingApplies)
{
    for (int32_t hasDefault : {0, 1}) {
        TEProfileValue profile = Profile({{10.0, 4.0}, {20.0, 6.0}}, hasDefault, 1.5);
        // The first point lies at 100 + 10 = 110 s, so 105 s comes before it. Without a default
        // the value stays undefined as it began, hence no change is reported.
        TEUpdateProfileValue(&profile, 105.0);
        EXPECT_EQ(profile.state, TE_PROFILE_BEFORE_FIRST);
        EXPECT_EQ(profile.current.defined, hasDefault);
        EXPECT_EQ(profile.current.changed, hasDefault);
        if (hasDefault) {
            EXPECT_EQ(profile.current.value, 1.5);
        }
    }
}

TEST_F(TEProfileTest, APointJustAheadCountsAsReachedAndTheLastValueStaysForGood)
{
    TEProfileValue profile = Profile({{10.0, 4.0}, {20.0, 6.0}}, 0, 0.0);
    // The point at 110 s counts as reached 0.9 microseconds early, while the one at 120 s does not
    // 2 microseconds early, so the tolerance lies between the two.
    TEUpdateProfileValue(&profile, 110.0 - 0.9e-6);
    EXPECT_EQ(profile.state, TE_PROFILE_BETWEEN);
    EXPECT_EQ(profile.current.value, 4.0);
    EXPECT_EQ(profile.current.changed, 1);

    TEUpdateProfileValue(&profile, 115.0);
    EXPECT_EQ(profile.current.changed, 0);
    // Index 1 is the point at 120 s, still ahead; the value 4.0 in force came from index 0.
    EXPECT_EQ(profile.nextIndex, 1);

    TEUpdateProfileValue(&profile, 120.0 - 2e-6);
    EXPECT_EQ(profile.current.value, 4.0);
    EXPECT_EQ(profile.state, TE_PROFILE_BETWEEN);

    TEUpdateProfileValue(&profile, 500.0);
    EXPECT_EQ(profile.state, TE_PROFILE_FINISHED);
    EXPECT_EQ(profile.current.value, 6.0);
    EXPECT_EQ(profile.current.changed, 1);
}

TEST_F(TEProfileTest, AProfileWithoutPointsIsFinishedAtOnce)
{
    TEProfileValue withDefault = Profile({}, 1, 3.0);
    TEUpdateProfileValue(&withDefault, 0.0);
    EXPECT_EQ(withDefault.state, TE_PROFILE_FINISHED);
    EXPECT_EQ(withDefault.current.defined, 1);
    EXPECT_EQ(withDefault.current.value, 3.0);

    TEProfileValue withoutDefault = Profile({}, 0, 3.0);
    TEUpdateProfileValue(&withoutDefault, 0.0);
    EXPECT_EQ(withoutDefault.state, TE_PROFILE_FINISHED);
    EXPECT_EQ(withoutDefault.current.defined, 0);
}

TEST(TEResourcesReportTest, TotalSumsTheExperimentsAndAvailableSubtractsThem)
{
    TEExperiment_t first = {};
    TEExperiment_t second = {};
    first.power.average = 12.5;
    second.power.average = 7.5;
    // The empty slot is counted in nrOfExperiments but adds nothing: 12.5 + 7.5 = 20.
    TEExperiment_t* experiments[] = {&first, nullptr, &second};
    TEReportResource_t entry = {};
    entry.experiments = experiments;
    entry.nrOfExperiments = 3;

    TEUpdateRepAlgPowerTotal(&entry);
    EXPECT_EQ(entry.value, 20.0);

    // The available power is a global, so it is saved and restored. EXPECT checks do not leave the
    // test on failure, so the restore is still reached. With 100 available, 100 - 20 = 80 remains.
    double savedAvailable = TEAvailablePower;
    TEAvailablePower = 100.0;
    TEUpdateRepAlgPowerAvailble(&entry);
    EXPECT_EQ(entry.value, 80.0);
    TEAvailablePower = savedAvailable;

    TEReportResource_t empty = {};
    // A stale value shows that a total over no experiments is written as 0 rather than left as it
    // was.
    empty.value = 9.0;
    TEUpdateRepAlgPowerTotal(&empty);
    EXPECT_EQ(empty.value, 0.0);
}

}  // namespace

namespace {

// Recording envelope hooks: each answers its value as defined while the value is set.
struct EnvelopeHooks {
    static int powerCalls;
    static int rateCalls;
    static bool powerDefined;
    static double power;
    static int Power(int, double* value)
    {
        powerCalls++;
        *value = power;
        return powerDefined ? 1 : 0;
    }
    static int Rate(int, double* value, int flow)
    {
        // Adding the flow to the answer makes the requested flow visible in the result: 99 means
        // that flow -1 was asked for.
        rateCalls++;
        *value = 100.0 + flow;
        return 1;
    }
};
int EnvelopeHooks::powerCalls = 0;
int EnvelopeHooks::rateCalls = 0;
bool EnvelopeHooks::powerDefined = true;
double EnvelopeHooks::power = 0.0;

class TEEnvelopeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnvelopeHooks::powerCalls = 0;
        EnvelopeHooks::rateCalls = 0;
        EnvelopeHooks::powerDefined = true;
        EnvelopeHooks::power = 25.0;
        quorngGetExpPowerResource = EnvelopeHooks::Power;
        quorngGetExpDataRateResource = EnvelopeHooks::Rate;
        TEExperiment = experiments_;
        TENrOfExperiments = 1;
    }

    void TearDown() override
    {
        // The experiment list belongs to the fixture, so the globals must let go of it before the
        // fixture is destroyed.
        quorngGetExpPowerResource = nullptr;
        quorngGetExpDataRateResource = nullptr;
        TEExperiment = nullptr;
        TENrOfExperiments = 0;
    }

    TEExperiment_t experiment_ = {};
    TEExperiment_t* experiments_[1] = {&experiment_};
};

TEST_F(TEEnvelopeTest, AnUndefinedEnvelopeIsAskedAgainOnlyAfterAChange)
{
    EnvelopeHooks::powerDefined = false;
    TECheckExpEnvelopes(0, 1);
    EXPECT_EQ(EnvelopeHooks::powerCalls, 1);
    EXPECT_EQ(experiment_.powerEnvelope.defined, 0);
    EXPECT_EQ(experiment_.dataRateEnvelope.value, 99.0);
    EXPECT_EQ(experiment_.totalsChanged, 1);

    // The hook could now answer, but nothing marks the experiment as changed, so the undefined
    // power is not asked for again. The data rate, which is defined, is asked for on each check;
    // it is 99 again, so the totals stay unchanged.
    EnvelopeHooks::powerDefined = true;
    experiment_.totalsChanged = 0;
    TECheckExpEnvelopes(0, 0);
    EXPECT_EQ(EnvelopeHooks::powerCalls, 1);
    EXPECT_EQ(EnvelopeHooks::rateCalls, 2);
    EXPECT_EQ(experiment_.totalsChanged, 0);

    experiment_.stateChanged = 1;
    TECheckExpEnvelopes(0, 0);
    EXPECT_EQ(EnvelopeHooks::powerCalls, 2);
    EXPECT_EQ(experiment_.powerEnvelope.value, 25.0);
    EXPECT_EQ(experiment_.totalsChanged, 1);
}

TEST_F(TEEnvelopeTest, WithoutHooksEveryEnvelopeIsUndefined)
{
    quorngGetExpPowerResource = nullptr;
    quorngGetExpDataRateResource = nullptr;
    // Starting from a defined envelope makes its loss a real change, which must set totalsChanged.
    experiment_.powerEnvelope = {1, 3.0, 0};
    TECheckExpEnvelopes(0, 1);
    EXPECT_EQ(experiment_.powerEnvelope.defined, 0);
    EXPECT_EQ(experiment_.dataRateEnvelope.defined, 0);
    EXPECT_EQ(experiment_.dataVolumeEnvelope.defined, 0);
    EXPECT_EQ(experiment_.totalsChanged, 1);
}

}  // namespace
