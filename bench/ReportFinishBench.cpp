// Micro-benchmark of the report writers' finish: the observation and pointing-request summaries
// and details, the data-store latency body and the overflow list of a large in-memory run. At
// scale 4 the run holds 100,000 observations of 5,000 identifiers, 20,000 pointing requests of
// 500 group tags, 2,000 overflows and 365 latency periods of 40 columns (a downlink's maximum and
// the 39 stores of its mass memory); scales 1 and 2 hold a quarter and a half of the
// observations, requests and overflows, so that the time per item shows how the finish grows.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchFolders.h"
#include "CRDataHandler.h"
#include "ConfigReader.h"
#include "DescriptionReader.h"
#include "InputReader.h"
#include "OutputWriter.h"
#include "PointingHandler.h"
#include "QUORStringUtils.h"
#include "TEStateHandler.h"
#include "TETimelineHandler.h"

namespace {

const int kFullObservations = 100000;
const int kIdentifiers = 5000;
const int kFullRequests = 20000;
const int kGroupTags = 500;
const int kFullOverflows = 2000;
const int kLatencyPeriods = 365;
const int kStores = 39;
const double kDay = 86400.0;

// A deterministic sequence of pseudo-random numbers.
class Sequence {
public:
    // Returns a value from 0 to bound - 1; bound must not be zero. The unsigned state wraps modulo
    // 2^32, and the shift drops the low bits, which repeat with short periods in such a generator.
    uint32_t next(uint32_t bound)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % bound;
    }

private:
    uint32_t state_ = 12345u;
};

// The executor's and the timeline reader's records of the run, installed in their globals.
class FinishRun {
public:
    // The order matters: latency and overflows index the stores that addExperiments creates,
    // observations draw from the number of requests, and install takes the list addresses once
    // nothing grows any more. Overflows and observations share one sequence, so swapping them
    // would change the data. The scale is multiplied before the division by 4: scale 1 gives 500
    // overflows, 5,000 requests and 25,000 observations.
    explicit FinishRun(int scale)
    {
        addExperiments();
        addLatency();
        Sequence random;
        addOverflows(kFullOverflows * scale / 4, random);
        addRequests(kFullRequests * scale / 4);
        addObservations(kFullObservations * scale / 4, random);
        install();
    }

    // The globals point into this object's vectors, which are freed right after this body, so
    // pointers and counts are cleared together. The previous values are not restored, so only one
    // run can be installed at a time.
    ~FinishRun()
    {
        TEExperiment = nullptr;
        TENrOfExperiments = 0;
        TELatencyPeriodIndex = -1;
        TELatencyPeriodTime = nullptr;
        TEObservationID = nullptr;
        TENrOfObservationIDs = 0;
        TEPointingRequest = nullptr;
        TENrOfPointingRequests = 0;
        IRPTRRequest = nullptr;
        IRNrOfPTRRequests = 0;
        IRPointingRequest = nullptr;
        IRNrOfPointingRequests = 0;
    }

private:
    // Creates a description and its executor record, linked by a plain pointer. Both are held
    // through unique_ptr, so their addresses, including the returned one, stay valid when the
    // vectors grow.
    TEExperiment_t* addExperiment(const char* label, int flowType)
    {
        described_.push_back(std::make_unique<DRExperiment_t>());
        *described_.back() = DRExperiment_t{};
        QUORStringCopy(described_.back()->label, sizeof(described_.back()->label), label);
        described_.back()->dataflowType = flowType;
        experiments_.push_back(std::make_unique<TEExperiment_t>());
        *experiments_.back() = TEExperiment_t{};
        QUORStringCopy(experiments_.back()->label, sizeof(experiments_.back()->label), label);
        experiments_.back()->drExperiment = described_.back().get();
        experimentList_.push_back(experiments_.back().get());
        return experiments_.back().get();
    }

    // A downlink FROM the mass memory, whose stores have no identifier, so that the downlink's
    // latency covers and reports each of them.
    void addExperiments()
    {
        // The downlink becomes experiment 0 and the mass memory experiment 1; addObservations
        // relies on these two indexes.
        addExperiment("DOWNLINK", 2)->drExperiment->dataflowTarget = massMemoryLabel_;
        TEExperiment_t* massMemory = addExperiment(massMemoryLabel_, 6);
        for (int s = 0; s < kStores; s++) {
            describedStores_.push_back(std::make_unique<DRDataStore_t>());
            *describedStores_.back() = DRDataStore_t{};
            snprintf(describedStores_.back()->label, sizeof(describedStores_.back()->label), "STORE_%02d", s);
            stores_.push_back(std::make_unique<TEDataStore_t>());
            *stores_.back() = TEDataStore_t{};
            stores_.back()->drDataStore = describedStores_.back().get();
            stores_.back()->ftsIndex = -1;
            storeList_.push_back(stores_.back().get());
        }
        // The array address is taken after the last store is added, because an earlier push_back
        // could have moved it.
        massMemory->dataStores = storeList_.data();
        massMemory->nrOfDataStores = kStores;
    }

    // Gives each store one entry per period and fills the shared list of period times, one day
    // apart from 0.
    void addLatency()
    {
        latency_.resize(static_cast<size_t>(kStores));
        for (int s = 0; s < kStores; s++) {
            for (int p = 0; p < kLatencyPeriods; p++) {
                // The kind cycles through four flag patterns, shifted by one from store to store.
                // Store 1 in period 1 has kind 2: the first two flags are off, the later one is
                // on, and both day values are 86400. Kind 3 sets no flag.
                const int kind = (s + p) % 4;
                latency_[s].push_back(TELatencyPeriod_t{kind < 2, kind == 0, (s % 7) * kDay, 0.0, 0.0, kind == 2,
                                                        (p % 5) * kDay});
            }
            storeList_[s]->latencyPeriods = latency_[s].data();
            storeList_[s]->nrOfLatencyPeriods = kLatencyPeriods;
        }
        for (int p = 0; p < kLatencyPeriods; p++) {
            periodTimes_.push_back(p * kDay);
        }
    }

    // Deals the periods to the stores in turn: 2,000 over 39 stores gives stores 0 to 10 52 each
    // and the others 51. Starts are random, so a store's periods are not in time order and may
    // overlap.
    void addOverflows(int count, Sequence& random)
    {
        full_.resize(static_cast<size_t>(kStores));
        for (int i = 0; i < count; i++) {
            const double start = random.next(kLatencyPeriods * 86400u);
            full_[i % kStores].push_back(TEFullPeriod_t{start, start + 600.0, 0.25});
        }
        // A separate pass, because the vectors may still move their data while periods are being
        // added.
        for (int s = 0; s < kStores; s++) {
            storeList_[s]->fullPeriods = full_[s].data();
            storeList_[s]->nrOfFullPeriods = static_cast<int32_t>(full_[s].size());
        }
    }

    // Merged requests, each executed once, requested by the downlink or the operations centre.
    void addRequests(int count)
    {
        // All three vectors get their final size first, since the loop stores addresses of their
        // elements; growing them later would leave those pointers dangling.
        definitions_.resize(static_cast<size_t>(count));
        entries_.resize(static_cast<size_t>(count));
        executed_.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; i++) {
            IRPointingDef_t& definition = definitions_[i];
            definition = IRPointingDef_t{};
            if (i % 3 != 0) {
                definition.hasExperiment = 1;
                definition.experiment = downlinkLabel_;
            }
            // Every tenth request has its tag flagged as undefined, although the text is still
            // filled in: request 10 holds "TAG_010" with the flag at 0.
            definition.body.ptrRequest.groupTagDefined = i % 10 != 0;
            snprintf(definition.body.ptrRequest.groupTag, sizeof(definition.body.ptrRequest.groupTag), "TAG_%03d",
                     i % kGroupTags);
            entries_[i] = IRTimelineEntry_t{};
            entries_[i].requestType = IR_REQUEST_POINTING;
            entries_[i].pointingDef = &definition;
            entryList_.push_back(&entries_[i]);
            requestList_.push_back(&definition.body.ptrRequest);
            // Requests start 600 seconds apart, and index i refers to the same request in each of
            // the lists filled here.
            executed_[i] = TEPointingRequest_t{i, i * 600.0, 1, 540.0};
            executedList_.push_back(&executed_[i]);
        }
    }

    // Needs addRequests to have run, as the request count is the bound of the random pointing
    // index.
    void addObservations(int count, Sequence& random)
    {
        observations_.resize(static_cast<size_t>(count));
        const uint32_t requests = static_cast<uint32_t>(requestList_.size());
        for (int i = 0; i < count; i++) {
            TEObservationID_t& observation = observations_[i];
            observation = TEObservationID_t{};
            // The number of identifiers does not shrink with the scale: an identifier is used
            // about 20 times at scale 4 but about 5 times at scale 1.
            snprintf(observation.observationID, sizeof(observation.observationID), "OBS_%05u",
                     random.next(kIdentifiers));
            // Starts are 60 seconds apart and durations 45 seconds, so the observations are in
            // time order and do not overlap.
            observation.startTime = i * 60.0;
            observation.ended = 1;
            observation.duration = 45.0;
            // Alternates between the downlink (0) and the mass memory (1).
            observation.experimentIndex = i % 2;
            observation.pointingDefined = 1;
            observation.pointingIndex = static_cast<int32_t>(random.next(requests));
            observationList_.push_back(&observation);
        }
    }

    // The globals borrow the vectors' storage without owning it, so no list may grow after this
    // call.
    void install()
    {
        TEExperiment = experimentList_.data();
        TENrOfExperiments = static_cast<int32_t>(experimentList_.size());
        TELatencyPeriodTime = periodTimes_.data();
        // The index of the last period, 364, not the count.
        TELatencyPeriodIndex = kLatencyPeriods - 1;
        TEObservationID = observationList_.data();
        TENrOfObservationIDs = static_cast<int32_t>(observationList_.size());
        TEPointingRequest = executedList_.data();
        TENrOfPointingRequests = static_cast<int32_t>(executedList_.size());
        IRPTRRequest = requestList_.data();
        IRNrOfPTRRequests = static_cast<int32_t>(requestList_.size());
        IRPointingRequest = entryList_.data();
        IRNrOfPointingRequests = static_cast<int32_t>(entryList_.size());
    }

    // The labels are members because the records refer to them for as long as the run is
    // installed.
    char massMemoryLabel_[5] = "SSMM";
    char downlinkLabel_[9] = "DOWNLINK";
    std::vector<std::unique_ptr<DRExperiment_t>> described_;
    std::vector<std::unique_ptr<TEExperiment_t>> experiments_;
    // The globals take arrays of pointers, so each list of raw pointers stands beside the vector
    // that owns the records.
    std::vector<TEExperiment_t*> experimentList_;
    std::vector<std::unique_ptr<DRDataStore_t>> describedStores_;
    std::vector<std::unique_ptr<TEDataStore_t>> stores_;
    std::vector<TEDataStore_t*> storeList_;
    std::vector<std::vector<TELatencyPeriod_t>> latency_;
    std::vector<double> periodTimes_;
    std::vector<std::vector<TEFullPeriod_t>> full_;
    std::vector<IRPointingDef_t> definitions_;
    std::vector<IRTimelineEntry_t> entries_;
    std::vector<IRTimelineEntry_t*> entryList_;
    std::vector<IRPTRRequest_t*> requestList_;
    std::vector<TEPointingRequest_t> executed_;
    std::vector<TEPointingRequest_t*> executedList_;
    std::vector<TEObservationID_t> observations_;
    std::vector<TEObservationID_t*> observationList_;
};

// The defaults are set first so that they cannot undo the choices below. All report files are then
// switched off before the six measured ones are switched on.
void enableFinishReports(void)
{
    ConfigReaderSetDefaults();
    for (int id = 0; id < CR_NR_OF_OUTPUT_FILES; id++) {
        CRWriteOutputFile[id] = 0;
    }
    for (int id : {OBS_SUMMARY, OBS_DETAILS, PTR_SUMMARY, PTR_DETAILS, DS_LATENCY, OVERFLOWS}) {
        CRWriteOutputFile[id] = 1;
    }
    CRSetting[OUTFILES_IN_SUBDIR].value.boolValue = 0;
    CRSetting[COMPUTE_DS_LATENCY].value.boolValue = 1;
    std::filesystem::path directory;
    BenchMakeFolder("quor_finish_bench", 0, &directory);
    OutputWriterSetOutputDir(directory.c_str());
}

// Argument: the scale, 4 for the full run.
void finishReports(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    // Lives until the function returns, so the globals stay valid through the last
    // OutputWriterCleanup.
    FinishRun run(scale);
    enableFinishReports();
    for (auto _ : state) {
        // Initialising and cleaning up are needed in each iteration but are kept out of the
        // measured time, which covers OutputWriterFinish alone.
        state.PauseTiming();
        OutputWriterInitialise();
        state.ResumeTiming();
        OutputWriterFinish();
        state.PauseTiming();
        OutputWriterCleanup();
        state.ResumeTiming();
    }
    // Latency periods are not counted, as their number is the same at each scale. Scale 1 gives
    // 30,500 items and scale 4 gives 122,000.
    const int items = (kFullObservations + kFullRequests + kFullOverflows) * scale / 4;
    state.counters["observations"] = kFullObservations * scale / 4;
    state.SetItemsProcessed(static_cast<int64_t>(items) * state.iterations());
}

BENCHMARK(finishReports)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
