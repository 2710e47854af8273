/*
 * Steps an ExperimentResources object through time and checks which of its observations count
 * towards the power, data-rate and data-volume sums. Each test adds its observations, calls
 * sortLists once they are in, moves the time with AdvanceTo and only then reads the sums. The time
 * is the global TECurrentDateTime, and the tests only ever move it forward. The sums are added to
 * whatever the caller passes in, so the starting values matter to the expected results.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExperimentResources.h"
#include "ResourceBaselineTestSupport.h"

using quorng::ExperimentResources;
using quorng::ObservationResources;

namespace {

class ExperimentResourcesTest : public ResourceBaselineTest {
protected:
    // Advances the experiment to dateTime as one executor step does.
    void AdvanceTo(double dateTime)
    {
        // The update calls take no time argument, so the global has to hold the new time before
        // they run.
        TECurrentDateTime = dateTime;
        experiment.updateActiveList();
        experiment.updateInactiveList();
    }

    // Starts from zero because the query adds to its argument; with no active power the result
    // therefore stays 0.0 and found is false.
    double Power(bool* found)
    {
        double sum = 0.0;
        *found = experiment.getPowerProfileValue(&sum);
        return sum;
    }

    ExperimentResources experiment{"EXP"};
};

// Active from the step reaching its start; at its end only the data volume answers; finished
// at the step after.
TEST_F(ExperimentResourcesTest, ObservationIsActiveEndedThenFinished)
{
    ObservationResources* observation = Observation("EXP", "OBS", 100.0, 200.0, 3.0);
    observation->addDataVolumeEnvelope(MakeEnvelope({{0.0, 2.0}}));
    experiment.addConsumer(observation);
    experiment.sortLists();
    struct Step {
        double time;
        bool power;
        bool volume;
    };
    // 100 and 200 lie exactly on the start and the end, so a boundary that is taken in or left out
    // wrongly shows up here.
    const Step steps[] = {{50.0, false, false}, {100.0, true, true}, {150.0, true, true},
                          {200.0, false, true}, {250.0, false, false}};
    for (const Step& step : steps) {
        AdvanceTo(step.time);
        bool found = false;
        EXPECT_EQ(Power(&found), step.power ? 3.0 : 0.0) << step.time;
        EXPECT_EQ(found, step.power) << step.time;
        double volume = 0.0;
        QUORBool_t reached = 0;
        double pointValue = 0.0;
        // The -1 selects envelopes that were made without a second argument to MakeEnvelope.
        EXPECT_EQ(experiment.getDataVolumeProfileValue(&volume, -1, &reached, &pointValue), step.volume)
            << step.time;
    }
}

TEST_F(ExperimentResourcesTest, ObservationsEndingAtOneStepAreAllFlaggedEnded)
{
    ObservationResources* first = Observation("EXP", "A", 0.0, 200.0, 1.0);
    ObservationResources* second = Observation("EXP", "B", 10.0, 200.0, 2.0);
    ObservationResources* later = Observation("EXP", "C", 10.0, 300.0, 4.0);
    // Added in the reverse of their names, so the result cannot depend on the order of adding.
    for (ObservationResources* observation : {later, second, first}) {
        experiment.addConsumer(observation);
    }
    experiment.sortLists();
    // A step at 10 makes all three active first, so that A and B then reach their end together at
    // 200.
    AdvanceTo(10.0);
    AdvanceTo(200.0);
    EXPECT_TRUE(first->getEnded());
    EXPECT_TRUE(second->getEnded());
    EXPECT_FALSE(later->getEnded());
    bool found = false;
    // A's 1 and B's 2 have dropped out at their end time, which leaves the 4 of C.
    EXPECT_EQ(Power(&found), 4.0);
    AdvanceTo(250.0);
    // The ended flag lasts for one step only. The pointer is still read here, so an observation
    // that has finished must stay allocated until the reset.
    EXPECT_FALSE(first->getEnded());
    EXPECT_EQ(Power(&found), 4.0);
}

// Observations given out of order join at their start and leave after their end, whatever the
// order of the others.
TEST_F(ExperimentResourcesTest, ListsFollowStartAndEndTimes)
{
    experiment.addConsumer(Observation("EXP", "LONG", 0.0, 1000.0, 1.0));
    experiment.addConsumer(Observation("EXP", "LATE", 300.0, 400.0, 10.0));
    experiment.addConsumer(Observation("EXP", "SHORT", 50.0, 100.0, 100.0));
    experiment.addConsumer(Observation("EXP", "JOINS", 90.0, 350.0, 1000.0));
    experiment.sortLists();
    // Each power is a different decimal digit, so a sum shows who is active: at 95 LONG, SHORT and
    // JOINS give 1 + 100 + 1000 = 1101, and at 360 LONG and LATE give 1 + 10 = 11.
    const std::vector<std::pair<double, double>> steps = {{0.0, 1.0},     {60.0, 101.0},  {95.0, 1101.0},
                                                          {150.0, 1001.0}, {320.0, 1011.0}, {360.0, 11.0},
                                                          {500.0, 1.0},    {1001.0, 0.0}};
    for (const auto& step : steps) {
        AdvanceTo(step.first);
        bool found = false;
        EXPECT_EQ(Power(&found), step.second) << step.first;
    }
}

TEST_F(ExperimentResourcesTest, SumsAddToTheCallersValues)
{
    experiment.addConsumer(Observation("EXP", "A", 0.0, 100.0, 3.0));
    experiment.addConsumer(Observation("EXP", "B", 0.0, 100.0, 4.0));
    ObservationResources* rated = new ObservationResources("R");
    rated->setEndTime(100.0);
    rated->addDataRateEnvelope(MakeEnvelope({{0.0, 8.0}}, 2));
    experiment.addConsumer(rated);
    experiment.sortLists();
    AdvanceTo(10.0);
    // Starting at 1 shows that the call adds instead of assigning: 1 + 3 + 4 = 8.
    double sum = 1.0;
    EXPECT_TRUE(experiment.getPowerProfileValue(&sum));
    EXPECT_EQ(sum, 8.0);
    double rate = 1.0;
    // The envelope was made with 2, so -1 does not match it and the rate stays 1; asking for 2
    // gives 1 + 8 = 9.
    EXPECT_FALSE(experiment.getDataRateProfileValue(&rate, -1));
    EXPECT_EQ(rate, 1.0);
    EXPECT_TRUE(experiment.getDataRateProfileValue(&rate, 2));
    EXPECT_EQ(rate, 9.0);
    QUORBool_t reached = 0;
    double volume = 5.0;
    double pointValue = 6.0;
    // No observation here has a volume envelope, so the call returns false and must leave all
    // three outputs as they came in.
    EXPECT_FALSE(experiment.getDataVolumeProfileValue(&volume, -1, &reached, &pointValue));
    EXPECT_EQ(volume, 5.0);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(pointValue, 6.0);
}

// A point of each of two observations in the step: the flag and their sum.
TEST_F(ExperimentResourcesTest, ReachedVolumePointsOfAllActiveObservationsAreAdded)
{
    for (double start : {0.0, 5.0}) {
        ObservationResources* observation = new ObservationResources("V");
        observation->setStartTime(start);
        observation->setEndTime(500.0);
        // Point times count from the observation's start, so 95 - start puts both points at 95 s:
        // values 2 for the start at 0 and 7 for the start at 5.
        observation->addDataVolumeEnvelope(MakeEnvelope({{0.0, 1.0}, {95.0 - start, 2.0 + start}}));
        experiment.addConsumer(observation);
    }
    experiment.sortLists();
    AdvanceTo(50.0);
    AdvanceTo(100.0);  // a 50 s step reaching both points
    QUORBool_t reached = 0;
    double volume = 0.0;
    // The point value is added to this 1, while the volume starts from zero, hence 10 and 9 below.
    double pointValue = 1.0;
    EXPECT_TRUE(experiment.getDataVolumeProfileValue(&volume, -1, &reached, &pointValue));
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(pointValue, 1.0 + 2.0 + 7.0);
    EXPECT_EQ(volume, 9.0);
}

TEST_F(ExperimentResourcesTest, ResetDeletesEveryObservation)
{
    experiment.addConsumer(Observation("EXP", "A", 0.0, 100.0, 3.0));
    experiment.sortLists();
    AdvanceTo(10.0);
    experiment.resetResources();
    EXPECT_TRUE(experiment.getConsumers().empty());
    double sum = 0.0;
    EXPECT_FALSE(experiment.getPowerProfileValue(&sum));
    // The object can be filled again after a reset. The sum of exactly 4 shows that nothing of A's
    // 3 is left.
    experiment.addConsumer(Observation("EXP", "B", 0.0, 100.0, 4.0));
    experiment.sortLists();
    AdvanceTo(20.0);
    EXPECT_TRUE(experiment.getPowerProfileValue(&sum));
    EXPECT_EQ(sum, 4.0);
}

}  // namespace
