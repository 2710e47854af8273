/*
 * Drives TECheckTotalResources, which caps data stores and local memories, sums the totals,
 * consults a power model and watches data bus levels. A test sets fills, rates or verdicts on the
 * objects it added, calls Check and compares the conflicts raised, as texts, and the fields left
 * behind. Conflicts are edge-triggered, so the order of calls within a test matters: a level that
 * stays exceeded raises nothing more, and one that falls back gives a recovery. The power hooks
 * and the Previous flags are globals, so TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QUORGlobal.h"
#include "TEMemoryTestSupport.h"

namespace {

// The verdicts the recording power model answers, and what it was given.
struct RecordedPowerModel {
    // The verdicts are levels: they stay set from check to check until a test changes them.
    QUORBool_t overdraw = 0;
    QUORBool_t battOverdraw = 0;
    QUORBool_t dodSoft = 0;
    QUORBool_t dodHard = 0;
    double available = 0.0;
    // Loads pile up over several checks, so a test compares them before it checks again.
    std::vector<double> loads;
    int32_t updates = 0;
};

RecordedPowerModel powerModel;

// Each load counts double, so that a total made by the hook differs from a plain sum: loads of 5
// and 1 give 12, not 6.
void RecordLoad(TEValue3_t* total, TEValue3_t* load)
{
    powerModel.loads.push_back(load->average);
    total->average += 2.0 * load->average;
}

// The date and the total are ignored: the answer depends on powerModel alone, which lets a test
// switch each verdict by itself.
int RecordUpdate(double, TEValue3_t*, double* available, QUORBool_t* overdraw, QUORBool_t* battOverdraw,
                 QUORBool_t* dodSoft, QUORBool_t* dodHard)
{
    powerModel.updates++;
    *available = powerModel.available;
    *overdraw = powerModel.overdraw;
    *battOverdraw = powerModel.battOverdraw;
    *dodSoft = powerModel.dodSoft;
    *dodHard = powerModel.dodHard;
    return 0;
}

class TETotalResourceCheckTest : public TEMemoryTest {
protected:
    void TearDown() override
    {
        // Without these hooks the check falls back to the plain sum of the powers, which other
        // tests here rely on.
        quorng_PowerModel_addExperimentPowerLoad = nullptr;
        quorng_PowerModel_update = nullptr;
        powerModel = RecordedPowerModel{};
        // These flags carry the verdicts of one check to the next. Left at 1, they would make the
        // first check of the next test report a recovery.
        TEPreviousPowerOverdraw = 0;
        TEPreviousPowerFromBattOverdraw = 0;
        TEPreviousBattDodSoftLimit = 0;
        TEPreviousBattDodHardLimit = 0;
        TEPPowerFromBattOverdrawConflictSeverity = TE_DEFAULT_OVERDRAW_SEVERITY;
        TEMemoryTest::TearDown();
    }

    // One check; the conflicts it raised as "TYPE[+] text severity".
    std::vector<std::string> Check(int32_t checkBuses = 1)
    {
        // Drops the conflicts of the check before, so the returned list holds those of this call
        // alone.
        TEResetConflicts();
        TECheckTotalResources(checkBuses);
        std::vector<std::string> conflicts;
        for (int32_t i = 0; i < TENrOfConflicts; i++) {
            // The plus sign marks a recovery, which otherwise has the same type and text as the
            // conflict it ends.
            conflicts.push_back(std::string(TEConflict[i].type) + (TEConflict[i].recovered ? "+ " : " ") +
                                TEConflict[i].text + " " + std::to_string(TEConflict[i].severity));
        }
        return conflicts;
    }
};

using Conflicts = std::vector<std::string>;

// With a capacity of 10 and a packet of 2, the store becomes full above 10 and recovers below 10 -
// 2 = 8. The gap keeps a level near the capacity from raising and recovering in turn.
TEST_F(TETotalResourceCheckTest, AStoreIsFullOneBitAboveItsCapacityAndRecoversAPacketBelowIt)
{
    AddExperiment("M", 0.0, DR_FLOW_MASS_MEMORY);
    TEDataStore_t* store = AddStore(0, "S1", 10.0, 0, 2.0);  // 2 bytes = 2 MB here
    struct StepCase {
        double fill;
        double dateTime;
        Conflicts expected;
        double fillAfter;
    };
    // A fill of exactly 10 is not yet full. 10.125 is capped and loses 0.125, and 13 loses 3 more
    // without a second conflict. 8.5 is still above 8, so the store stays full; 7.5 ends the
    // period and reports the 3.125 lost in all.
    const StepCase steps[] = {
        {10.0, 1.0, {}, 10.0},
        {10.125, 2.0, {"DATA_STORE_FULL Data store for exp S1 full 3"}, 10.0},
        {13.0, 3.0, {}, 10.0},
        {8.5, 4.0, {}, 8.5},
        {7.5, 5.0, {"DATA_STORE_FULL+ Data store for exp S1 full 1", "DATA_STORE_LOST Lost 3.125 [Mbytes] of data store S1 memory 2"}, 7.5},
    };
    for (const StepCase& step : steps) {
        store->fill = step.fill;
        TECurrentDateTime = step.dateTime;
        EXPECT_EQ(Check(), step.expected) << step.fill;
        EXPECT_DOUBLE_EQ(store->fill, step.fillAfter);
    }
    // Both overflowing rows fall into one period, which runs from the row that raised the conflict
    // to the row that recovered it.
    ASSERT_EQ(store->nrOfFullPeriods, 1);
    EXPECT_DOUBLE_EQ(store->fullPeriods[0].startDateTime, 2.0);
    EXPECT_DOUBLE_EQ(store->fullPeriods[0].endDateTime, 5.0);
    EXPECT_DOUBLE_EQ(store->fullPeriods[0].lostVolume, 3.125);
    EXPECT_DOUBLE_EQ(TEExperiment[0]->memory, 7.5);
    TECurrentDateTime = 0.0;
}

// A selective store is still capped and marked full, with 12 - 10 = 2 lost, but it raises no
// conflict, records no full period and adds nothing to the accumulated memory of its experiment.
TEST_F(TETotalResourceCheckTest, ASelectiveStoreIsCappedSilently)
{
    AddExperiment("M", 0.0, DR_FLOW_MASS_MEMORY);
    TEDataStore_t* store = AddStore(0, "S1", 10.0);
    stores_[0].described.selective = 1;
    store->fill = 12.0;
    store->accumulated = 5.0;
    EXPECT_EQ(Check(), Conflicts{});
    EXPECT_EQ(store->full, 1);
    EXPECT_DOUBLE_EQ(store->lostVolume, 2.0);
    store->fill = 1.0;
    EXPECT_EQ(Check(), Conflicts{});
    EXPECT_EQ(store->full, 0);
    EXPECT_EQ(store->nrOfFullPeriods, 0);
    EXPECT_DOUBLE_EQ(TEExperiment[0]->accumulatedMemory, 0.0);
}

// Both experiments have room for 4, yet only the instrument is capped, from 6 to 4. The downlink
// keeps its 9 and stays out of the memory and data rate totals, while its power does count: 5 + 7
// = 12.
TEST_F(TETotalResourceCheckTest, LocalMemoryFullAndLostAndOnlyInstrumentsCountInTheTotals)
{
    TEExperiment_t* instrument = AddExperiment("A", 4.0);
    TEExperiment_t* downlink = AddExperiment("D", 4.0, DR_FLOW_FROM);
    instrument->memory = 6.0;
    instrument->dataRate.average = 3.0;
    instrument->power.average = 5.0;
    downlink->memory = 9.0;
    downlink->dataRate.average = 100.0;
    downlink->power.average = 7.0;
    EXPECT_EQ(Check(), Conflicts{"MEMORY_FULL Local memory full 3"});
    EXPECT_DOUBLE_EQ(instrument->memory, 4.0);
    EXPECT_DOUBLE_EQ(downlink->memory, 9.0);
    EXPECT_DOUBLE_EQ(TETotalResources.memory, 4.0);
    EXPECT_DOUBLE_EQ(TETotalResources.dataRate.average, 3.0);
    EXPECT_DOUBLE_EQ(TETotalResources.power.average, 12.0);  // the plain sum without a power model

    instrument->memory = 3.5;
    // The 2 lost by the earlier capping are reported now, at the recovery, not when the memory
    // filled up.
    EXPECT_EQ(Check(), (Conflicts{"MEMORY_FULL+ Local memory full 1", "MEMORY_LOST Lost 2 [Mbytes] of experiment local memory 2"}));
}

// Going back to normal lowers the severity of the total overdraw from 3 to 1, while the other
// three recover with the severity they were raised with.
TEST_F(TETotalResourceCheckTest, PowerModelVerdictsAreRaisedOnceAndRecoveredWithTheirSeverities)
{
    quorng_PowerModel_addExperimentPowerLoad = RecordLoad;
    quorng_PowerModel_update = RecordUpdate;
    AddExperiment("A")->power.average = 5.0;
    AddExperiment("D", 0.0, DR_FLOW_FROM)->power.average = 1.0;
    // The battery overdraw takes its severity from this setting, both when raised and when
    // recovered.
    TEPPowerFromBattOverdrawConflictSeverity = 2;
    powerModel.available = 40.0;
    powerModel.overdraw = 1;
    powerModel.battOverdraw = 1;
    powerModel.dodSoft = 1;
    powerModel.dodHard = 1;
    EXPECT_EQ(Check(), (Conflicts{"POWER_OVERDRAW Total power overdraw 3", "POWER_OVERDRAW Power from Battery Overdraw 2",
                                  "POWER_OVERDRAW DOD has reached the soft limit 2",
                                  "POWER_OVERDRAW DOD has reached the hard limit 3"}));
    EXPECT_EQ(powerModel.loads, (std::vector<double>{5.0, 1.0}));
    EXPECT_DOUBLE_EQ(TETotalResources.power.average, 12.0);
    EXPECT_DOUBLE_EQ(TEAvailablePower, 40.0);
    // The verdicts are unchanged, so nothing is raised again.
    EXPECT_EQ(Check(), Conflicts{});
    // A fresh record sets all verdicts to 0, which makes the next check a recovery for each of
    // them.
    powerModel = RecordedPowerModel{};
    EXPECT_EQ(Check(), (Conflicts{"POWER_OVERDRAW+ Total power overdraw 1", "POWER_OVERDRAW+ Power from Battery Overdraw 2",
                                  "POWER_OVERDRAW+ DOD has reached the soft limit 2",
                                  "POWER_OVERDRAW+ DOD has reached the hard limit 3"}));

    // Severity 0 switches the battery conflict off: the verdict is set again, but no conflict
    // follows.
    TEPPowerFromBattOverdrawConflictSeverity = 0;
    powerModel.battOverdraw = 1;
    EXPECT_EQ(Check(), Conflicts{});
}

// The bus warns above 10 and has its limit at 20. Each row sets the previous rate itself, so it
// stands alone: 15 to 25 crosses only the limit, and 30 to 5 falls back through both levels.
TEST_F(TETotalResourceCheckTest, BusLevelsAreEdgeTriggeredAndCheckedOnlyWhenAsked)
{
    TEDataBus_t* bus = AddBus(10.0, 20.0);
    struct StepCase {
        double previous;
        double rate;
        int32_t checkBuses;
        Conflicts expected;
    };
    const StepCase steps[] = {
        {0.0, 15.0, 1, {"BUS_RATE_WARNING Data bus BUS warning level exceeded 2"}},
        {15.0, 25.0, 1, {"BUS_RATE_LIMIT Data bus BUS rate limit exceeded 3"}},
        {25.0, 30.0, 1, {}},
        {30.0, 5.0, 0, {}},
        {30.0, 5.0, 1, {"BUS_RATE_WARNING+ Data bus BUS warning level exceeded 1", "BUS_RATE_LIMIT+ Data bus BUS rate limit exceeded 1"}},
    };
    for (const StepCase& step : steps) {
        // An impossible rate as a marker: it is still there afterwards if the buses were not
        // checked.
        TETotalDataBusRate = -1.0;
        bus->previousRate = step.previous;
        bus->rate = step.rate;
        EXPECT_EQ(Check(step.checkBuses), step.expected) << step.rate;
        EXPECT_DOUBLE_EQ(TETotalDataBusRate, step.checkBuses ? step.rate : -1.0);
    }
}

TEST_F(TETotalResourceCheckTest, WithoutAPowerModelNoPowerIsAvailableAndReportEntriesFollowTheTotals)
{
    AddExperiment("A")->memory = 3.0;
    TEAvailablePower = 50.0;
    TEReportResource_t entries[2] = {};
    // The function reads the total while the check runs, so a value of 3 shows that the totals
    // were complete before the entries were computed.
    entries[0].compute = [](TEReportResource_t* entry) { entry->value = TETotalResources.memory; };
    TEReportResources = TEReportResourceList_t{2, entries};
    EXPECT_EQ(Check(), Conflicts{});
    EXPECT_DOUBLE_EQ(TEAvailablePower, 0.0);
    EXPECT_DOUBLE_EQ(entries[0].value, 3.0);
    EXPECT_DOUBLE_EQ(entries[1].value, 0.0);  // an entry without a computing function stays
    // The list points to the local array above, so it must be emptied before the array goes out of
    // scope.
    TEReportResources = TEReportResourceList_t{};
}

}  // namespace
