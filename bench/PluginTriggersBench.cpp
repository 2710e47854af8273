// The executor benchmark's mode and action timeline (see TimelineExecutorBench.cpp) with the pass
// events of the downlink scenario, run with and without a simulation plug-in of 50 triggers:
// the entry of MODE_1 and the start of ACT_2 in each of the 20 experiments, the exit of MODE_0 in
// five of them, the pass event by name and by its two state labels, and a repetition every 10
// minutes while EXP_0 is in MODE_2. The trigger functions only count their calls.
//
// A firing costs the triggers of its id, and the post-step work of the plug-in API walks every
// trigger once, so the time per step should grow by a small constant for the 50 triggers and not
// with the length of the run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "CRDataHandler.h"
#include "EventHandler.h"
#include "ExecutorBenchScenario.h"
#include "ExecutorDownlinkScenario.h"
#include "PluginApiImpl.h"
#include "TimelineExecutor.h"

namespace {

using namespace executorbench;

const int kModeExitExperiments = 5;
const double kRepetition = 600.0;

class CountingPlugin : public quorng::IPlugin {
public:
    explicit CountingPlugin(int64_t& calls) : m_calls(calls) {}

    void initialise(quorng::IPluginApi* api) override
    {
        quorng::IPlugin::initialise(api);
        const quorng::TriggerCallback_t count = static_cast<quorng::TriggerCallback_t>(&CountingPlugin::count);
        for (int e = 0; e < kExperiments; e++) {
            const std::string experiment = label("EXP_", e);
            api->registerExternalTrigger(count, quorng::TT_MODE_ENTRY, "MODE_1", experiment.c_str(), 0.0);
            api->registerExternalTrigger(count, quorng::TT_ACTION_START, "ACT_2", experiment.c_str(), 0.0);
            if (e < kModeExitExperiments) {
                api->registerExternalTrigger(count, quorng::TT_MODE_EXIT, "MODE_0", experiment.c_str(), 0.0);
            }
        }
        api->registerTrigger(count, quorng::TT_EVENT_ACTIVE, "PASS", 0.0);
        api->registerTrigger(count, quorng::TT_EVENT_INACTIVE, "PASS", 0.0);
        api->registerTrigger(count, quorng::TT_EVENT_ACTIVE, "AOS", 0.0);
        api->registerTrigger(count, quorng::TT_EVENT_INACTIVE, "LOS", 0.0);
        api->registerCyclicTrigger(count, quorng::TT_MODE_ENTRY, "MODE_2", kRepetition, 0.0);
    }
    void simulationStart() override {}
    void simulationEnd() override {}
    uint32_t getApiVersion() override { return 0x01000010; }

    uint32_t count(uint32_t)
    {
        m_calls++;
        return 0;
    }

private:
    int64_t& m_calls;
};

// The run of the mode and action timelines with the pass events; the pass and latency settings
// of the downlink scenario are left off, as no store is downlinked here.
void prepareRun(double length)
{
    generateTimeline(length);
    generateActionTimeline(length);
    describeRun(true);
    loadPassEvents(length);
    CRSetting[COMPUTE_PASSES].value.boolValue = 0;
    CRSetting[COMPUTE_DS_LATENCY].value.boolValue = 0;
    CRPassSoPEventDefined = CRPassEoPEventDefined = CRLatencyEoPEventDefined = 0;
    initialiseRun();
}

// Arguments: step length and length of the run, in seconds; 1 with the plug-in, 0 without.
void stepTimelineWithPluginTriggers(benchmark::State& state)
{
    const double step = static_cast<double>(state.range(0));
    const int64_t steps = state.range(1) / state.range(0);
    const bool withPlugin = state.range(2) != 0;
    int64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepareRun(static_cast<double>(state.range(1)));
        quorng::PluginApiImpl* api = quorng::PluginApiImpl::Instance();
        if (withPlugin) {
            api->initialisePlugin(std::make_unique<CountingPlugin>(calls), "EXP_0", "libcounting");
        }
        calls = 0;
        state.ResumeTiming();
        for (int64_t i = 0; i <= steps && TEExecutionState != TE_STATE_ABORTED; i++) {
            TECurrentDateTime = kRunStart + static_cast<double>(i) * step;
            TimelineExecutorTimeStepPreReset();
            stepPassEvents();
            TimelineExecutorTimeStep();
            TimelineExecutorTimeStepResetChanges();
        }
        state.PauseTiming();
        quorng::PluginApiImpl::resetInstance();
        releaseRun();
        releasePassEvents();
        state.ResumeTiming();
    }
    state.counters["steps"] = static_cast<double>(steps + 1);
    state.counters["triggers"] = withPlugin ? 50.0 : 0.0;
    state.counters["calls"] = static_cast<double>(calls);
    state.counters["time_per_step"] = benchmark::Counter(
        static_cast<double>(steps + 1), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const int64_t kDay = 86400;

BENCHMARK(stepTimelineWithPluginTriggers)
    ->Args({60, kDay, 0})
    ->Args({60, kDay, 1})
    ->Args({60, 30 * kDay, 0})
    ->Args({60, 30 * kDay, 1})
    ->Args({1, kDay, 0})
    ->Args({1, kDay, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
