// Micro-benchmark of the timeline executor's step, driven as the session driver drives it: a
// generated description (20 experiments, each with 3 modes, 4 modules of 3 states, 2 state
// parameters and 10 actions with parameters, an internal variable, a computed parameter and
// conditioned updates at start; a mass memory with data stores; a data bus; PIDs) is initialised once, then stepped
// at a fixed step over the run, with the pre-step reset, the step and the change reset. The
// time per step should follow the active records of a step, not the length of the run.
//
// The second benchmark adds a generated timeline at a fixed density: one mode update per
// experiment every hour (spread over the hour) and a mosaic of four pointing requests every hour
// (START with its MTL commands, two INTER, END; 15 minutes each). The walk through the timeline
// and the pointing tracking touch only what is due, so the time per step should not grow with the
// length of the run either.
//
// The third benchmark runs the 200 described actions from the timeline every hour: per experiment
// a RELATIVE block that starts ACT_0 and ACT_1 after 10 s and 20 s more, ACT_2 to ACT_9 directly
// (ACT_2 and ACT_3 repeated), and two module-state actions that run for the whole run (one of 30 s
// restarting when it ends, one without duration restarting once per step). The update of the
// running actions follows the experiments' running actions, so the time per step should follow the
// number of running actions, not the length of the run.
//
// The same action timeline at 10, 20, 40 and 80 experiments reports the time per step and per
// active record (an experiment or a running action): lookups by label come from indexes, totals
// are made once per step and the module-state actions reuse their records, so the time per active
// record should not grow with the size of the run.
//
// One benchmark runs the mode timeline with routed data: every experiment keeps a local memory,
// sends on a data flow through a PID into a store of the mass memory, has mode data rates
// into its local memory and onto that flow, a second PID, and hourly power and PID data-rate
// profiles. A step in which an experiment neither changes its mode nor reaches a profile point
// only checks its change flags and restores its figures, so the time per step should stay near
// that of the mode timeline.
//
// One benchmark adds stored data to the routed run: constant-rate PIDs into six stores of the mass
// memory beside the changing PID profiles, downlink by priority (shared volume and packets) and
// by a file-transfer list in one 15-minute pass per orbit of an hour, opened and closed by events,
// and latency computed over one latency period per orbit. The stores' data blocks are consumed
// from the oldest unconsumed one and closed up at each new period, and pass and period records
// grow only at the events, so the time per step should not grow with the length of the run.
//
// The last benchmarks run the mode timeline, and the mode and action timelines, with two fields
// of view and ten constraints per experiment (every class: state-, pointing-, event- and
// geometry-driven, resource and parameter limits, an expression), checking the constraints after each step in the
// extension layer's step. Fields of view are evaluated only for the experiments that changed, and the passes
// between action changes skip the state-driven constraints, so the time per step should stay close
// to that of the same timeline without them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "CRPowerModelParams.h"
#include "EHEventDefs.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "ExecutorBenchScenario.h"
#include "ExecutorDownlinkScenario.h"
#include "PowerModelFactory.h"
#include "PowerModelMgr.h"
#include "QUORNGCore.h"
#include "TEActionHandler.h"
#include "TEActionProfiles.h"
#include "TEConstraintHandler.h"
#include "TimelineExecutor.h"

namespace {

using namespace executorbench;

enum Workload { kNoEntries, kModeEntries, kActionEntries, kModeAndActionEntries, kRoutedEntries, kStoredEntries };

// Prepares the run of the workload over the given length of time with the given number of
// experiments.
void prepareWorkload(Workload workload, bool withConstraints, double length, int experiments = kExperiments)
{
    const bool stored = workload == kStoredEntries;
    const bool routed = workload == kRoutedEntries || stored;
    const bool actions = workload == kActionEntries || workload == kModeAndActionEntries;
    if (workload != kNoEntries && workload != kActionEntries) {
        generateTimeline(length, stored ? passModeUpdates() : std::vector<HourlyModeUpdate>{});
    }
    if (actions) {
        generateActionTimeline(length, experiments);
    }
    describeRun(actions, routed, withConstraints, experiments);
    if (stored) {
        describeStoredData();
        loadPassEvents(length);
    }
    initialiseRun();
    if (routed) {
        addProfiles(length);
    }
}

// Steps the prepared run from its start at the step length, steps + 1 times or until it aborts, as
// the session driver steps it; answers the sum over the steps of the actions running after each.
// Out of line, so that a profiler can count the stepping alone, for example with
// valgrind --tool=callgrind --toggle-collect='*stepPreparedRun*'.
__attribute__((noinline)) double stepPreparedRun(quorng::QUORNGCore& core, double step, int64_t steps, bool stored,
                                                 bool withConstraints)
{
    double runningActions = 0.0;
    for (int64_t i = 0; i <= steps && TEExecutionState != TE_STATE_ABORTED; i++) {
        TECurrentDateTime = kRunStart + static_cast<double>(i) * step;
        TimelineExecutorTimeStepPreReset();
        if (stored) {
            stepPassEvents();
        }
        TimelineExecutorTimeStep();
        if (stored) {
            completeStoredDataStep();
        }
        if (withConstraints) {
            core.simulationTimeStep();
        }
        TimelineExecutorTimeStepResetChanges();
        runningActions += TENrOfNonIdleActions;
    }
    return runningActions;
}

// Arguments: step length and length of the run, in seconds; the workload: no timeline, the mode
// and pointing timeline, the action timeline with the module-state actions, or both, the mode
// timeline with routed data, or with stored data too; whether the experiments have fields of view
// and constraints, checked after each step.
void stepRun(benchmark::State& state, Workload workload, bool withConstraints = false)
{
    const bool modes = workload != kNoEntries && workload != kActionEntries;
    const bool actions = workload == kActionEntries || workload == kModeAndActionEntries;
    const bool stored = workload == kStoredEntries;
    const double step = static_cast<double>(state.range(0));
    const int64_t steps = state.range(1) / state.range(0);
    int32_t passes = 0;
    // Constraints are checked in the extension layer's step, as in a session.
    quorng::QUORNGCore core;
    for (auto _ : state) {
        state.PauseTiming();
        prepareWorkload(workload, withConstraints, static_cast<double>(state.range(1)));
        core.initialiseSimulation();
        state.ResumeTiming();
        stepPreparedRun(core, step, steps, stored, withConstraints);
        state.PauseTiming();
        passes = TENrOfPasses;
        core.finaliseSimulation();
        releaseRun();
        if (stored) {
            releasePassEvents();
        }
        state.ResumeTiming();
    }
    state.counters["steps"] = static_cast<double>(steps + 1);
    const double hours = static_cast<double>(state.range(1)) / kHour;
    state.counters["entries"] = (modes ? hours * (kExperiments + 4) : 0.0) +
                                (stored ? hours * passModeUpdates().size() : 0.0) +
                                (actions ? hours * kExperiments * (kActions - 1) : 0.0);
    if (stored) {
        state.counters["passes"] = passes;
    }
    state.counters["time_per_step"] = benchmark::Counter(
        static_cast<double>(steps + 1), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Arguments: number of experiments and length of the run, in seconds, at 60 s steps. The action
// timeline with the module-state actions, as stepTimelineWithActions, at 10 to 80 experiments: the
// time per step should grow with the active records of a step (the experiments and the running
// actions), so that the time per active record stays the same at every size.
void stepTimelineWithActionsPerRecord(benchmark::State& state)
{
    const int experiments = static_cast<int>(state.range(0));
    const double step = 60.0;
    const int64_t steps = state.range(1) / 60;
    quorng::QUORNGCore core;
    double runningActions = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        prepareWorkload(kActionEntries, false, static_cast<double>(state.range(1)), experiments);
        core.initialiseSimulation();
        state.ResumeTiming();
        runningActions = stepPreparedRun(core, step, steps, false, false);
        state.PauseTiming();
        core.finaliseSimulation();
        releaseRun();
        state.ResumeTiming();
    }
    const double stepCount = static_cast<double>(steps + 1);
    const double records = stepCount * experiments + runningActions;
    state.counters["running_actions_per_step"] = runningActions / stepCount;
    state.counters["active_records_per_step"] = records / stepCount;
    state.counters["time_per_step"] =
        benchmark::Counter(stepCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["time_per_record"] =
        benchmark::Counter(records, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Arguments: number of entries and the time in seconds over which they are spread (0: all at the
// start). Every entry starts BURST of the first experiment, an action with the parameters and
// updates of the others but without duration, which ends in the step of its start; the run is
// stepped at 60 s over that time and the hour after it. Each start and end appends a change record
// to the step's list, so the time per entry should not grow with the entries of a step.
void startSameAction(benchmark::State& state)
{
    const int64_t entries = state.range(0);
    const double spread = static_cast<double>(state.range(1));
    const int64_t steps = (state.range(1) + static_cast<int64_t>(kHour)) / 60;
    quorng::QUORNGCore core;
    for (auto _ : state) {
        state.PauseTiming();
        for (int64_t k = 0; k < entries; k++) {
            addActionEntry(spread * static_cast<double>(k) / static_cast<double>(entries), 0, "BURST", 1, 0.0);
        }
        describeRun();
        describeActionDetails(DRAddAction(DRGetExperimentL(label("EXP_", 0).c_str()), "BURST"));
        initialiseRun();
        state.ResumeTiming();
        stepPreparedRun(core, 60.0, steps, false, false);
        state.PauseTiming();
        releaseRun();
        state.ResumeTiming();
    }
    state.counters["time_per_entry"] = benchmark::Counter(
        static_cast<double>(entries), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void stepTimeline(benchmark::State& state)
{
    stepRun(state, kNoEntries);
}

void stepTimelineWithEntries(benchmark::State& state)
{
    stepRun(state, kModeEntries);
}

void stepTimelineWithActions(benchmark::State& state)
{
    stepRun(state, kActionEntries);
}

void stepTimelineWithRoutedData(benchmark::State& state)
{
    stepRun(state, kRoutedEntries);
}

void stepTimelineWithStoredData(benchmark::State& state)
{
    stepRun(state, kStoredEntries);
}

void stepTimelineWithConstraints(benchmark::State& state)
{
    stepRun(state, kModeAndActionEntries, true);
}

void stepTimelineWithEntriesAndConstraints(benchmark::State& state)
{
    stepRun(state, kModeEntries, true);
}

void stepTimelineWithModesAndActions(benchmark::State& state)
{
    stepRun(state, kModeAndActionEntries);
}

// The extension layer's step over a mass memory "XMM" of 20 cyclic and 5 selective stores, each
// written at 100 kbit/s, and a downlink experiment "TM" with 12 virtual channels: four by volume
// round robin and four in 4 KB packets over the cyclic stores, four file-transfer lists of 50 MB
// over the selective stores. An orbit of 8 hours opens with a pass of 2 hours at 4 Mbit/s whose
// end opens a latency period; every 10 minutes a transfer takes a window of a selective store,
// every hour an action command changes a channel's priority and enable state. The ZEMBLA power
// model runs with a battery under a turning sun. The cost of a step should follow the stores,
// channels, commands and transfers of the step, not the length of the run or the blocks stored.
namespace extension {

const int kCyclicStores = 20;
const int kSelectiveStores = 5;
const int kStores = kCyclicStores + kSelectiveStores;
const int kChannels = 12;
const double kOrbit = 8.0 * kHour;
const double kPass = 2.0 * kHour;
const double kInputRate = 1.0e5;     // bits/s per store
const double kDownlinkRate = 4.0e6;  // bits/s
const double kBytesPerMegaByte = 1048576.0;

void addChannelStore(DRVirtualChannel_t* channel, int store, double sizeOrPriority, bool fileTransfer)
{
    int position = channel->nrOfDataStores + channel->nrOfFileStores;
    int count = position;
    DRAppendToList(&channel->store, &count, DRNewLabel(label("XS_", store).c_str()));
    if (fileTransfer) {
        channel->fileStoreSize = static_cast<double*>(
            DRReallocateMemory(channel->fileStoreSize, position, sizeof(double), __FILE__, __LINE__));
        channel->fileStoreSize[position] = sizeOrPriority;
        channel->nrOfFileStores++;
    } else {
        channel->dataStorePriority = static_cast<int*>(
            DRReallocateMemory(channel->dataStorePriority, position, sizeof(int), __FILE__, __LINE__));
        channel->dataStorePriority[position] = static_cast<int>(sizeOrPriority);
        channel->nrOfDataStores++;
    }
}

void describeChannels(DRExperiment_t* downlink)
{
    for (int c = 0; c < kChannels; c++) {
        DRVirtualChannel_t* channel = DRNewRecord<DRVirtualChannel_t>();
        QUORStringCopy(channel->label, sizeof(channel->label), label("VC_", c).c_str());
        channel->priority = c + 1;
        const int kind = c / 4;  // 0 volume, 1 packets, 2 file transfers
        for (int s = 0; s < kStores; s++) {
            const int group = s < 10 ? 0 : (s < kCyclicStores ? 1 : 2);
            if (group == kind && (s - (kind == 2 ? kCyclicStores : 0)) % 4 == c % 4) {
                addChannelStore(channel, s, kind == 2 ? 50.0 * kBytesPerMegaByte : 1 + s % 2, kind == 2);
            }
        }
        DRAppendToList(&downlink->virtualChannel, &downlink->nrOfVirtualChannels, channel);
    }
}

void describeLatencyEvent(void)
{
    EHEventDef_t* definition = EHCreateEventDef();
    definition->eventId = 1;
    QUORStringCopy(definition->eventName, sizeof(definition->eventName), "PASS");
    QUORStringCopy(definition->activeLabel, sizeof(definition->activeLabel), "AOS");
    QUORStringCopy(definition->inactiveLabel, sizeof(definition->inactiveLabel), "LOS");
    definition->eventType = EH_EVENT_FIXED;
    definition->stateType = EH_STATE_CONTINUOUS;
    EHInsertEventDef(definition);
    EHInitStateList();
    QUORStringCopy(CRLatencyEoPEventLabel, sizeof(CRLatencyEoPEventLabel), "LOS");
    CRLatencyEoPEventDefined = 1;
}

void describe(void)
{
    CRSetting[COMPUTE_DS_LATENCY].value.boolValue = 1;
    CRPowerModelParamerList[CR_PM_BATTERY_CAPACITY] = 5000.0;
    CRPowerModelParamerList[CR_PM_BATTERY_DOD_SOFT_LIMIT] = 40.0;
    CRPowerModelParamerList[CR_PM_BATTERY_DOD_HARD_LIMIT] = 60.0;
    CRPowerModelParamerList[CR_PM_SA_AREA] = 10.0;
    CRPowerModelParamerList[CR_PM_SA_EFFICIENCY] = 0.3;
    DRExperiment_t* memory = DRAddExperiment("XMM");
    memory->dataflowType = 6;
    for (int s = 0; s < kStores; s++) {
        DRDataStore_t* store = DRNewRecord<DRDataStore_t>();
        QUORStringCopy(store->label, sizeof(store->label), label("XS_", s).c_str());
        store->hasId = 1;
        store->id = s;
        store->memorySize = 2000.0;
        store->cyclic = 1;
        store->selective = s >= kCyclicStores;
        store->packetSize = s >= 10 && s < kCyclicStores ? 4096.0 : 0.0;
        DRAppendToList(&memory->dataStore, &memory->nrOfDataStores, store);
    }
    describeChannels(DRAddExperiment("TM"));
    describeLatencyEvent();
}

// What the executor's memory passes, passes and actions would give the extension in a step.
class StepScript {
public:
    StepScript()
        : m_memory(TEExperiment[TEGetExperimentID("XMM")]),
          m_downlink(TEExperiment[TEGetExperimentID("TM")])
    {
        int isActive = 0;
        m_passEnd = EventHandlerGetEventState("LOS", nullptr, nullptr, &isActive);
    }

    // Before the executor's step: the end of a pass.
    void beforeExecutor(double time)
    {
        m_passEnd->changed = std::fmod(time, kOrbit) == kPass;
        m_passEnd->state = 0;
        quorng::PowerModelMgr::instance()->setSolarPanelSSA(true, std::fmod(time / kOrbit, 1.0) * 3.14159, 1361.0);
    }

    // After the executor's step: data written, the pass's downlink, transfers and commands.
    void beforeExtension(double time)
    {
        const double volume = kInputRate * TEDeltaTime / TEBitsPerMegaByte;
        for (int s = 0; s < m_memory->nrOfDataStores; s++) {
            TEDataStore_t* store = m_memory->dataStores[s];
            store->fillAfterInput += volume;
            store->fill += volume;
        }
        const bool inPass = std::fmod(time, kOrbit) < kPass;
        m_downlink->latencyVolume = inPass ? kDownlinkRate : 0.0;
        const long minute = static_cast<long>(time / 60.0);
        if (time > 0.0 && std::fmod(time, 600.0) == 0.0) {
            TEDataStore_t* source = m_memory->dataStores[kCyclicStores + minute % kSelectiveStores];
            m_transfer = {time - 600.0, time - 300.0, 1, 5.0, source, m_memory->dataStores[0]};
            TEDataTransferRequest = &m_transfer;
            TENrOfDataTransferRequests = 1;
        }
        if (std::fmod(time, kHour) == 0.0) {
            addCommand(static_cast<int>(time / kHour));
        }
    }

    // The lists stay the executor's, which frees them at its reset.
    void afterExtension(void)
    {
        TEDataTransferRequest = nullptr;
        TENrOfDataTransferRequests = 0;
        TEVirtualChannelCommandsList = nullptr;
        TENrOfVirtualChannelCommands = 0;
    }

private:
    void addCommand(int hour)
    {
        m_command = TEVirtualChannelCommand_t{};
        QUORStringCopy(m_command.experiment, sizeof(m_command.experiment), "TM");
        QUORStringCopy(m_command.channel, sizeof(m_command.channel), label("VC_", hour % kChannels).c_str());
        QUORStringCopy(m_command.action, sizeof(m_command.action), "ACT_VC");
        m_command.priorityGiven = 1;
        m_command.priority = kChannels - hour % kChannels;
        m_command.enableGiven = 1;
        m_command.enable = hour % 3 != 0;
        TEVirtualChannelCommandsList = &m_command;
        TENrOfVirtualChannelCommands = 1;
    }

    TEExperiment_t* m_memory;
    TEExperiment_t* m_downlink;
    EHStateItem_s* m_passEnd;
    TEDataTransferRequest_t m_transfer = {};
    TEVirtualChannelCommand_t m_command = {};
};

}  // namespace extension

// Arguments: step length and length of the run, in seconds.
void stepTimelineWithExtension(benchmark::State& state)
{
    const double step = static_cast<double>(state.range(0));
    const int64_t steps = state.range(1) / state.range(0);
    quorng::QUORNGCore core;
    double downlinked = 0.0;
    CRPowerAlgorithm = quorng::PowerModelFactory::ZEMBLA_MODEL;
    core.init();
    for (auto _ : state) {
        state.PauseTiming();
        describeRun();
        extension::describe();
        initialiseRun();
        core.initialiseSimulation();
        extension::StepScript script;
        state.ResumeTiming();
        for (int64_t i = 0; i <= steps && TEExecutionState != TE_STATE_ABORTED; i++) {
            const double time = static_cast<double>(i) * step;
            TECurrentDateTime = kRunStart + time;
            script.beforeExecutor(time);
            TimelineExecutorTimeStepPreReset();
            TimelineExecutorTimeStep();
            script.beforeExtension(time);
            core.simulationTimeStep();
            script.afterExtension();
            TimelineExecutorTimeStepResetChanges();
        }
        state.PauseTiming();
        downlinked = TEExperiment[TEGetExperimentID("TM")]->accumulatedMemory;
        core.finaliseSimulation();
        releaseRun();
        EventHandlerCleanup();
        CRLatencyEoPEventDefined = 0;
        state.ResumeTiming();
    }
    quorng_PowerModel_init = nullptr;
    quorng_PowerModel_addExperimentPowerLoad = nullptr;
    quorng_PowerModel_update = nullptr;
    quorng::PowerModelMgr::instance()->removePowerModels();
    state.counters["steps"] = static_cast<double>(steps + 1);
    state.counters["downlinked_MB"] = downlinked;
    state.counters["time_per_step"] = benchmark::Counter(
        static_cast<double>(steps + 1), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const int64_t kDay = 86400;
const int64_t kYear = 365 * kDay;

BENCHMARK(stepTimeline)
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Args({60, 10 * kYear})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(stepTimelineWithEntries)
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Args({60, 10 * kYear})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(stepTimelineWithActions)
    ->Args({60, kDay})
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Unit(benchmark::kMillisecond);

// Entries starting one action: 2,500 to 20,000 at one time, and 20,000 over a day.
BENCHMARK(startSameAction)
    ->Args({2500, 0})
    ->Args({5000, 0})
    ->Args({10000, 0})
    ->Args({20000, 0})
    ->Args({20000, kDay})
    ->Unit(benchmark::kMillisecond);

// 30 days at 60 s steps at each size; one day at each size for a profiler.
BENCHMARK(stepTimelineWithActionsPerRecord)
    ->ArgsProduct({{10, 20, 40, 80}, {kDay, 30 * kDay}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(stepTimelineWithRoutedData)
    ->Args({60, kDay})
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(stepTimelineWithStoredData)
    ->Args({60, kDay})
    ->Args({60, 30 * kDay})
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Unit(benchmark::kMillisecond);

// The mode timeline with fields of view and constraints: no action changes, so selective passes
// (compare stepTimelineWithEntries).
BENCHMARK(stepTimelineWithEntriesAndConstraints)
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Args({60, 10 * kYear})
    ->Unit(benchmark::kMillisecond);

// The mode and action timeline without and with fields of view and constraints: the module-state
// action that restarts in every step makes every pass a full one.
BENCHMARK(stepTimelineWithModesAndActions)
    ->Args({60, kDay})
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(stepTimelineWithConstraints)
    ->Args({60, kDay})
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Unit(benchmark::kMillisecond);

// The extension layer's step: a day at 10 s, a week and a month at 60 s.
BENCHMARK(stepTimelineWithExtension)
    ->Args({10, kDay})
    ->Args({60, 7 * kDay})
    ->Args({60, 30 * kDay})
    ->Unit(benchmark::kMillisecond);

}  // namespace
