#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "OWDSLatencyReport.h"
#include "OWLatencyRecords.h"
#include "OWRunRig.h"
#include "OWTestSupport.h"

namespace {

using owtest::Complete;
using owtest::Estimate;
using owtest::kDay;
using owtest::Nothing;
using owtest::Pending;

// DS_latency.out of the rig, without file header. The spectrometer downlinks the mass memory
// (FROM), the camera its file-transfer stores (FROM_FTS). The mass memory holds SCIENCE (no
// identifier), HOUSEKEEPING_ARCHIVE (identifier, file-transfer entry), RAW_FRAMES (identifier,
// no file-transfer entry, latency records for two of the three periods), a housekeeping store
// and a selective store.
class OWDSLatencyReportTest : public owtest::OWTest {
protected:
    void SetUp() override
    {
        OWTest::SetUp();
        directory_ = owtest::WriteOnlyFiles({DS_LATENCY}, "ds_latency");
        Route(owtest::RunRig::kSpec, 2, nullptr);
        Route(owtest::RunRig::kCam, 5, nullptr);
        Store(0, 0, -1, science_, 3);
        Store(1, 1, 0, archive_, 3);
        Store(rig_.AddMassMemoryStore("RAW_FRAMES"), 1, -1, raw_, 2);
        rig_.AddMassMemoryStore("HK")->drDataStore->owner = 3;
        rig_.AddMassMemoryStore("SELECT")->drDataStore->selective = 1;
        TELatencyPeriodTime = periodTimes_;
    }

    void TearDown() override
    {
        OutputWriterCleanup();
        rig_.Uninstall();
        TELatencyPeriodTime = nullptr;
        TELatencyPeriodIndex = -1;
        OWTest::TearDown();
    }

    // The data flow of an experiment into the mass memory (store: the FROM_DS target).
    void Route(int experiment, int type, const char *store)
    {
        DRExperiment_t *described = rig_.Experiment(experiment)->drExperiment;
        described->dataflowType = type;
        described->dataflowTarget = target_;
        described->dataflowStore = const_cast<char *>(store);
    }

    TEDataStore_t *MassMemoryStore(int index) { return rig_.Experiment(owtest::RunRig::kMassMemory)->dataStores[index]; }

    void Store(int index, int hasId, int ftsIndex, TELatencyPeriod_t *records, int count)
    {
        Store(MassMemoryStore(index), hasId, ftsIndex, records, count);
    }

    static void Store(TEDataStore_t *store, int hasId, int ftsIndex, TELatencyPeriod_t *records, int count)
    {
        store->drDataStore->hasId = hasId;
        store->ftsIndex = ftsIndex;
        store->latencyPeriods = records;
        store->nrOfLatencyPeriods = count;
    }

    std::string Run(int periods)
    {
        TELatencyPeriodIndex = periods - 1;
        rig_.Install();
        OutputWriterInitialise();
        OutputWriterFinish();
        OutputWriterCleanup();
        return owtest::ReadFile(directory_ + "/DS_latency.out");
    }

    owtest::RunRig rig_;
    std::string directory_;
    char target_[3] = "mm";
    double periodTimes_[3] = {0.0, kDay, 2.0 * kDay};
    TELatencyPeriod_t science_[3] = {Complete(2.5 * kDay), Pending(), Nothing()};
    TELatencyPeriod_t archive_[3] = {Estimate(3.0 * kDay), Complete(1.0 * kDay), Nothing()};
    TELatencyPeriod_t raw_[2] = {Nothing(), Estimate(1.5 * kDay)};
};

// Maximum columns of both downlinks, then SCIENCE for the spectrometer and the two identified
// stores for the camera; RAW_FRAMES is headed by the spectrometer, whose maximum covers it.
TEST_F(OWDSLatencyReportTest, MinusMarkersInFixedColumns)
{
    owtest::SetSetting(LATENCY_WRITE_MINUS, 1);
    owtest::ExpectGolden("ds_latency_minus.out", Run(3));
}

// Without a file-transfer store the camera has no maximum column; its stores are headed by the
// spectrometer. Comma-separated cells drop the '-' marker.
TEST_F(OWDSLatencyReportTest, PlainMarkersCommaSeparated)
{
    owtest::SetSetting(OUTPUT_CSV_FORMAT, 1);
    MassMemoryStore(1)->ftsIndex = -1;
    owtest::ExpectGolden("ds_latency_plain_csv.out", Run(3));
}

TEST_F(OWDSLatencyReportTest, PlainMarkersInFixedColumns)
{
    owtest::ExpectGolden("ds_latency_plain.out", Run(3));
}

// No latency period: the three header lines alone; a mass memory without stores gives no
// column, so that each period's row is its time alone and no legend follows.
TEST_F(OWDSLatencyReportTest, WithoutPeriodsOrStoresNoCellsAndNoLegend)
{
    const std::string header = Run(0);
    EXPECT_EQ(std::count(header.begin(), header.end(), '\n'), 3) << header;
    EXPECT_NE(header.find("Maximum"), std::string::npos);
    EXPECT_EQ(header.find('#'), std::string::npos);
    rig_.Experiment(owtest::RunRig::kMassMemory)->nrOfDataStores = 0;
    const std::string text = Run(2);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text;
    EXPECT_EQ(text.find("Maximum"), std::string::npos);
    EXPECT_EQ(text.find('#'), std::string::npos);
}

// Which stores count for an experiment's maximum (included) and get their own column (reported),
// by its data-flow type.
TEST_F(OWDSLatencyReportTest, IncludeAndReportRules)
{
    struct Case {
        int type;
        const char *target;
        int store;
        int included;
        int reported;
    };
    const Case cases[] = {
        {2, nullptr, 0, 1, 1},  // no identifier
        {2, nullptr, 1, 0, 0},  // identifier with file transfer
        {2, nullptr, 2, 1, 0},  // identifier without file transfer
        {5, nullptr, 0, 0, 0},
        {5, nullptr, 1, 1, 1},
        {5, nullptr, 2, 0, 1},
        {4, "raw_frames", 2, 1, 1},
        {4, "raw_frames", 0, 0, 0},
        {4, "HK", 3, 0, 0},      // housekeeping store
        {4, "SELECT", 4, 0, 0},  // selective store
        {2, nullptr, 3, 0, 0},
        {1, nullptr, 0, 0, 0},  // TO: not a downlink
    };
    for (const Case &c : cases) {
        Route(owtest::RunRig::kSpec, c.type, c.target);
        const TEExperiment_t *spec = rig_.Experiment(owtest::RunRig::kSpec);
        const TEDataStore_t *store = MassMemoryStore(c.store);
        EXPECT_EQ(OWCheckIfDSIncluded(spec, store), c.included) << c.type << " " << store->drDataStore->label;
        EXPECT_EQ(OWCheckIfDSReported(spec, store), c.reported) << c.type << " " << store->drDataStore->label;
    }
}

}  // namespace
