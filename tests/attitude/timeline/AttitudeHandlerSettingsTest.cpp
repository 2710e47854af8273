/*
 * Checks how the attitude handler takes its settings from the configuration and how they shape the
 * profiles it samples. Most tests change a parameter, load again and look at the sample times or
 * the messages that follow. Loading, constraint configuration and sampling fail separately: a step
 * can be accepted by the load and still be refused for a particular entry. The remaining tests
 * call the handler's helpers for profile entries and the wheel momentum trace directly.
 */
#include <cmath>
#include <fstream>

#include "AttitudeHandlerRig.h"
#include "TestFolder.h"

using orvo::AttitudeDefinitions::PO_ALL_ATTITUDE;
using orvo::AttitudeDefinitions::PO_NO_ATTITUDE;
using orvo::AttitudeDefinitions::PO_SLEW_ATTITUDE;
using orvo::ConfigDefinitions::ParameterID_e;

namespace {

class AttitudeHandlerSettingsTest : public AttitudeHandlerRig {
protected:
    // The sample times of the profile generated for an entry over [start, end].
    std::vector<double> sampleTimes(double start, double end)
    {
        // The definition is local, so it has to outlive the generation call; only plain times
        // leave this function.
        auto definition = inertialBlock(1.0, 0.0, 0.0);
        const orvo::PointingBlock entry(definition.get(), start, end, nullptr);
        orvo::AttitudeProfile profile;
        // A fatal assertion needs a function returning void, so a failure is recorded here and the
        // samples are still collected.
        EXPECT_TRUE(handler->generateAttitudeProfile(entry, profile));
        std::vector<double> times;
        for (int i = 0; i < profile.getNrOfTableSamples(); i++) {
            times.push_back(profile.getSamplesTable()[i].time);
        }
        return times;
    }
};

TEST_F(AttitudeHandlerSettingsTest, EnumerationsKeepTheirValues)
{
    // The values are compared as plain integers, so reordering or inserting enumerators fails here
    // even though the code would still compile.
    EXPECT_EQ(PO_NO_ATTITUDE, 0);
    EXPECT_EQ(PO_SLEW_ATTITUDE, 1);
    EXPECT_EQ(PO_ALL_ATTITUDE, 2);
    EXPECT_EQ(orvo::AttitudeHandler::SLEW_AT_PREVIOUS_END, 0);
    EXPECT_EQ(orvo::AttitudeHandler::SLEW_AT_NEXT_START, 1);
}

TEST_F(AttitudeHandlerSettingsTest, MissingAccuracyIsOneFatalAndKeepsTheSettingsReadBefore)
{
    // The step has to be set before undefine, which copies the current values into a new
    // configuration. The load then fails on the accuracy but has already taken the step: samples
    // lie 20 s apart, not at the 10 s loaded in SetUp. A failed load is therefore not rolled back.
    setDouble(orvo::ConfigDefinitions::PID_AG_PROFILETIMESTEP, 20.0);
    undefine(orvo::ConfigDefinitions::PID_SE_ACCURACY);
    EXPECT_FALSE(handler->loadSettings());
    EXPECT_EQ(takeMessages(), Texts{tag('F', "Cannot get configuration parameter SE_ACCURACY")});
    EXPECT_EQ(sampleTimes(1000.0, 1040.0), (std::vector<double>{1000.0, 1020.0, 1040.0}));
}

TEST_F(AttitudeHandlerSettingsTest, StepsOfZeroOrLessAreRefused)
{
    struct Case {
        ParameterID_e id;
        const char* error;
    };
    const Case cases[] = {
        {orvo::ConfigDefinitions::PID_AG_PROFILETIMESTEP, "Wrong parameter AG_PROFILETIMESTEP, value must be greater than 0"},
        {orvo::ConfigDefinitions::PID_AC_CHECKTIMESTEP, "Wrong parameter AC_CHECKTIMESTEP, value must be greater than 0"},
    };
    // The configuration accepts 0, the smallest value of both.
    for (const Case& c : cases) {
        // Restores the step zeroed by the previous case, so one wrong parameter is present at a
        // time.
        setRigParameters();
        setDouble(c.id, 0.0);
        // Both calls run whatever the first returns. The test leaves open which of them refuses
        // the step, but the single expected message means the error is reported once.
        const bool loaded = handler->loadSettings();
        const bool configured = handler->configureConstraintChecks();
        EXPECT_FALSE(loaded && configured) << c.error;
        EXPECT_EQ(takeMessages(), Texts{tag('E', c.error)});
    }
}

TEST_F(AttitudeHandlerSettingsTest, MissingCheckSettingIsFatal)
{
    // SetUp has already loaded the settings with this parameter present, so the failure comes from
    // configuring the checks.
    undefine(orvo::ConfigDefinitions::PID_AC_SKIPMAINTBLOCKS);
    EXPECT_FALSE(handler->configureConstraintChecks());
    EXPECT_EQ(takeMessages(), Texts{tag('F', "Cannot get configuration parameter AC_SKIPMAINTBLOCKS")});
}

TEST_F(AttitudeHandlerSettingsTest, WheelMomentumTraceIsForwarded)
{
    EXPECT_FALSE(handler->initWmmCsvWriter("", 6, ","));
    EXPECT_TRUE(takeMessages().empty());
    const std::string file = testFolder() + "/wmm.csv";
    EXPECT_TRUE(handler->initWmmCsvWriter(file, 6, ","));
    // Closing comes before the file is opened for reading. The check shows that the file exists
    // and can be opened, not what it holds.
    handler->closeWmmCsvWriter();
    EXPECT_TRUE(std::ifstream(file).good());
}

TEST_F(AttitudeHandlerSettingsTest, ProfileSamplesCoverTheEntryEveryStep)
{
    // The last step is cut to the end of the entry: 1015 follows 1010 where 1020 would overshoot.
    // An entry shorter than one step keeps its two bounds.
    EXPECT_EQ(sampleTimes(1000.0, 1030.0), (std::vector<double>{1000.0, 1010.0, 1020.0, 1030.0}));
    EXPECT_EQ(sampleTimes(1000.0, 1015.0), (std::vector<double>{1000.0, 1010.0, 1015.0}));
    EXPECT_EQ(sampleTimes(1000.0, 1003.0), (std::vector<double>{1000.0, 1003.0}));
    // A step that does not add up exactly still closes the series once, at the end.
    setDouble(orvo::ConfigDefinitions::PID_AG_PROFILETIMESTEP, 0.1);
    reload();
    // 0.1 has no exact binary form, so the number of samples is bounded from below rather than
    // fixed, while the last time must equal the end exactly.
    const std::vector<double> times = sampleTimes(1000.0, 1000.3);
    ASSERT_GE(times.size(), 4u);
    EXPECT_EQ(times.back(), 1000.3);
    for (size_t i = 1; i < times.size(); i++) {
        EXPECT_GT(times[i], times[i - 1]);
    }
}

TEST_F(AttitudeHandlerSettingsTest, ProfileIsSignContinuousAndCarriesWheelResets)
{
    // The spacecraft tracks the target body for a day, turning as it passes.
    auto definition = inertialBlock(1.0, 0.0, 0.0);
    ASSERT_TRUE(definition->setTrackPointing(objectPosition(AnalyticEnvironment::TARGET)));
    const orvo::WMMReset_s resets[4] = {{true, 1.5}, {false, 0.0}, {false, 0.0}, {true, -2.0}};
    ASSERT_TRUE(definition->setResetWheelMomentumValues(resets, true));
    // The 79000 s entry gives about 132 steps of 600 s, enough to follow the turn with few
    // samples.
    setDouble(orvo::ConfigDefinitions::PID_AG_PROFILETIMESTEP, 600.0);
    reload();
    const orvo::PointingBlock entry(definition.get(), 1000.0, 80000.0, nullptr);
    orvo::AttitudeProfile profile;
    ASSERT_TRUE(handler->generateAttitudeProfile(entry, profile));
    ASSERT_TRUE(profile.getProfileDefined());
    const auto* samples = profile.getSamplesTable();
    // Opposite quaternions are the same attitude, but a sign change between neighbouring samples
    // would spoil interpolation. A positive dot product shows that they stay on the same side.
    for (int i = 1; i < profile.getNrOfTableSamples(); i++) {
        double dot = 0.0;
        for (int k = 0; k < 4; k++) {
            dot += samples[i].quaternion[k] * samples[i - 1].quaternion[k];
        }
        EXPECT_GT(dot, 0.0);
    }
    // 1050 lies inside the entry between the samples at 1000 and 1600, so the resets hold for the
    // whole span and not just at samples. 80001 is one second past the end.
    EXPECT_TRUE(profile.hasResetWheelMomentumValues(1050.0));
    EXPECT_FALSE(profile.hasResetWheelMomentumValues(80001.0));
    EXPECT_TRUE(profile.getResetRwAccMomIsAssMomentum());
}

TEST_F(AttitudeHandlerSettingsTest, OverLargeSampleCountIsRefusedBeforeAllocating)
{
    // 79000 s at this step would take 7.9e10 samples, more than a 32-bit int can count. The load
    // accepts the step because it is positive; the refusal depends on the entry's length and comes
    // at generation.
    setDouble(orvo::ConfigDefinitions::PID_AG_PROFILETIMESTEP, 1e-6);
    reload();
    auto definition = inertialBlock(1.0, 0.0, 0.0);
    const orvo::PointingBlock entry(definition.get(), 1000.0, 80000.0, nullptr);
    orvo::AttitudeProfile profile;
    EXPECT_FALSE(handler->generateAttitudeProfile(entry, profile));
    EXPECT_EQ(takeMessages(), Texts{tag('E', "Invalid attitude sampling time")});
}

TEST_F(AttitudeHandlerSettingsTest, UnresolvableEntryIsNotSampled)
{
    const orvo::PointingBlock entry("NO_SUCH_BLOCK", 1000.0, 1100.0, nullptr);
    orvo::AttitudeProfile profile;
    EXPECT_FALSE(handler->generateAttitudeProfile(entry, profile));
    const Texts messages = takeMessages();
    ASSERT_FALSE(messages.empty());
    // Only the closing message is fixed here; those before it may come from the lookup of the
    // name.
    EXPECT_EQ(messages.back(), tag('I', "Retriving block definition from pointing block"));
}

TEST_F(AttitudeHandlerSettingsTest, InsertedEntriesTakeKindIndexAndAttitudeByOption)
{
    auto definition = inertialBlock(1.0, 0.0, 0.0);
    struct Case {
        bool maintenance;
        int compositeIndex;
        orvo::AttitudeDefinitions::ProfileOption_e option;
        int type;
        int expectedIndex;
        bool defined;
    };
    // A negative composite index is stored as 0. The option PO_SLEW_ATTITUDE leaves a pointing
    // entry without attitude, just as PO_NO_ATTITUDE does.
    const Case cases[] = {
        {false, 3, PO_ALL_ATTITUDE, 1, 3, true},   {true, 0, PO_ALL_ATTITUDE, 2, 0, true},
        {false, -2, PO_SLEW_ATTITUDE, 1, 0, false}, {true, 1, PO_NO_ATTITUDE, 2, 1, false},
    };
    for (const Case& c : cases) {
        orvo::AttitudeProfileList list;
        ASSERT_TRUE(handler->insertProfileData(list, 1000.0, 1100.0, c.maintenance, orvo::AttitudeProfileList::POINTING,
                                               definition.get(), c.option, nullptr, c.compositeIndex));
        EXPECT_EQ(layout(list), (std::vector<Layout>{{1000.0, 1100.0, c.type, 2, c.expectedIndex}}));
        EXPECT_EQ(list.getProfileIsDefined(0), c.defined);
    }
    // The end time of 0 is passed through unchanged, so a slew entry can be prepared before its
    // end is known.
    const auto slew = handler->getSlewProfileData(1200.0, 0.0);
    EXPECT_EQ(slew.profileType, orvo::AttitudeProfileList::SLEW);
    EXPECT_EQ(slew.profileSubType, orvo::AttitudeProfileList::SLEW_ESTIMATE);
    EXPECT_EQ(slew.compositeIndex, 0);
    EXPECT_EQ(slew.checkingStatus, orvo::AttitudeProfileList::NOT_CHECKED);
    EXPECT_EQ(slew.startTime, 1200.0);
    EXPECT_EQ(slew.endTime, 0.0);
    EXPECT_FALSE(slew.profile.getProfileDefined());
}

} // namespace
