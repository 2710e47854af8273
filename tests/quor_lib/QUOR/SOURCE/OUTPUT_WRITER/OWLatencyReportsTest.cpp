/*
 * Runs the report writers over the in-memory rig and checks the reports of downlink passes and of
 * data-store overflows. The fixture holds the pass and period arrays itself and hangs them on the
 * executor's globals and on the rig's store records before the writers start. A run then
 * initialises, finishes and cleans up without any time step, and the text of both files is
 * compared with a golden file or a literal. The last test calls the overflow printer directly to
 * look at the sorted array.
 */
#include <gtest/gtest.h>

#include <string>

#include "OWLatencyReports.h"
#include "OWRunRig.h"
#include "OWTestSupport.h"

namespace {

// passes.out and overflows.out of the rig, without file headers.
class OWLatencyReportsTest : public owtest::OWTest {
protected:
    void SetUp() override
    {
        OWTest::SetUp();
        directory_ = owtest::WriteOnlyFiles({PASSES, OVERFLOWS}, "latency");
    }

    void TearDown() override
    {
        // The writers are cleaned up while the rig's records are still installed. The pass globals
        // are cleared here because the rig does not touch them and they point into this fixture.
        OutputWriterCleanup();
        rig_.Uninstall();
        TEPasses = nullptr;
        TENrOfPasses = 0;
        OWTest::TearDown();
    }

    // Two passes: the first downlinks the mass memory only, the second the camera as well.
    void AddPasses()
    {
        const double aos = IRTimelineRefDate + 3600.0;
        // The first pass lasts 5025 s, which is 1 h 23 min 45 s and prints as 01:23:45; the second
        // starts one day later.
        passes_[0] = TEPass_t{aos, aos + 5025.0, first_, 1};
        passes_[1] = TEPass_t{aos + 86400.0, aos + 86400.0 + 600.0, second_, 2};
        TEPasses = passes_;
        TENrOfPasses = 2;
    }

    // Overflows of the camera's store and of both mass-memory stores, two of them starting
    // within one second and one with the same start as another.
    void AddOverflows()
    {
        const double t = IRTimelineRefDate;
        // 7200.5 and 7200.9 fall in the same second, so only the exact values can order them; the
        // two periods at 100.0 tie.
        camFull_[0] = TEFullPeriod_t{t + 7200.5, t + 7300.0, 0.5};
        scienceFull_[0] = TEFullPeriod_t{t + 7200.9, t + 7200.0 + 400000.0, 12.25};
        scienceFull_[1] = TEFullPeriod_t{t + 100.0, t + 160.0, 1.0};
        archiveFull_[0] = TEFullPeriod_t{t + 100.0, t + 130.0, 1e-25};
        SetFull(owtest::RunRig::kCam, 0, camFull_, 1);
        SetFull(owtest::RunRig::kMassMemory, 0, scienceFull_, 2);
        SetFull(owtest::RunRig::kMassMemory, 1, archiveFull_, 1);
    }

    // Hangs the caller's array on the store record without copying it, so the array must live as
    // long as the rig uses it; the callers pass members of the fixture.
    void SetFull(int experiment, int store, TEFullPeriod_t *periods, int count)
    {
        TEDataStore_t *record = rig_.Experiment(experiment)->dataStores[store];
        record->fullPeriods = periods;
        record->nrOfFullPeriods = count;
    }

    std::string Run()
    {
        rig_.Install();
        OutputWriterInitialise();
        OutputWriterFinish();
        OutputWriterCleanup();
        return "==== passes.out\n" + owtest::ReadFile(directory_ + "/passes.out") + "==== overflows.out\n" +
               owtest::ReadFile(directory_ + "/overflows.out");
    }

    owtest::RunRig rig_;
    std::string directory_;
    TEPassExperiment_t first_[1] = {{owtest::RunRig::kMassMemory, 100.0, 75.5, 24.5}};
    TEPassExperiment_t second_[2] = {{owtest::RunRig::kMassMemory, 10.0, 10.0, 0.0},
                                     {owtest::RunRig::kCam, 2.0, 0.25, 1.75}};
    TEPass_t passes_[2]{};
    TEFullPeriod_t camFull_[1]{};
    TEFullPeriod_t scienceFull_[2]{};
    TEFullPeriod_t archiveFull_[1]{};
};

TEST_F(OWLatencyReportsTest, PassesAndOverflowsInFixedColumns)
{
    owtest::SetSetting(COMPUTE_PASSES, 1);
    AddPasses();
    AddOverflows();
    owtest::ExpectGolden("passes_overflows_fixed.out", Run());
}

TEST_F(OWLatencyReportsTest, PassesAndOverflowsCommaSeparated)
{
    owtest::SetSetting(COMPUTE_PASSES, 1);
    owtest::SetSetting(OUTPUT_CSV_FORMAT, 1);
    OWSetTimeFormat(QUOR_POR_FORMAT);
    AddPasses();
    AddOverflows();
    owtest::ExpectGolden("passes_overflows_csv.out", Run());
}

TEST_F(OWLatencyReportsTest, WithoutComputedPassesOnlyTheRowsAreWritten)
{
    owtest::SetSetting(COMPUTE_PASSES, 0);
    AddPasses();
    const std::string text = Run();
    // The totals of the second row are sums over its experiments: 10.00 + 2.00 = 12.00 and 10.00 +
    // 0.25 = 10.25. The first pass has no camera entry, so its last columns hold dashes.
    EXPECT_EQ(text.substr(0, text.find("==== overflows.out")),
              "==== passes.out\n"
              "    1     1-March-2025_07:30:00     1-March-2025_08:53:45     01:23:45       100.00        75.50        24.50 "
              "      100.00        75.50        24.50            -            -            - \n"
              "    2     2-March-2025_07:30:00     2-March-2025_07:40:00     00:10:00        12.00        10.25         1.75 "
              "       10.00        10.00         0.00         2.00         0.25         1.75 \n");
}

// Overflows sort stably on their exact starts: equal starts keep the order of collection.
TEST_F(OWLatencyReportsTest, OverflowsSortStablyOnExactStarts)
{
    AddOverflows();
    Run();
    ASSERT_EQ(OWNrOfOverflows, 0);  // freed at cleanup
    // Run() ended with a cleanup, so the writers start again, and the printer is called directly
    // to leave its array filled for the checks.
    rig_.Install();
    OutputWriterInitialise();
    OWPrintOverflowsData2(OWOverflowsFilePtr);
    ASSERT_EQ(OWNrOfOverflows, 4);
    // The starts are 100.0, 100.0, 7200.5 and 7200.9. SCIENCE comes before HOUSEKEEPING_ARCHIVE as
    // the earlier store of the mass memory, and the volume 12.25 shows that the last row is the
    // other SCIENCE period.
    EXPECT_STREQ(OWOverflows[0].dataStore, "SCIENCE");
    EXPECT_STREQ(OWOverflows[1].dataStore, "HOUSEKEEPING_ARCHIVE");
    EXPECT_STREQ(OWOverflows[2].dataStore, "CAM_BUF");
    EXPECT_STREQ(OWOverflows[3].dataStore, "SCIENCE");
    EXPECT_DOUBLE_EQ(OWOverflows[3].lostVolume, 12.25);
}

}  // namespace
