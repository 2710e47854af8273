// Attitude events over one day sampled every second, on the analytic environment, for 1, 4,
// 16 and 64 configured events: by the event window computation over one constant-attitude
// profile, and by the host's road (updateEventStates, then computeEventState for each event).
// The events are angles, azimuths, elevations, rates, panel angles and thermal ranges, which
// read no positions of their own, so "posReads" (environment position reads per sample) shows
// the one geometry fill per sample; the cost per event and sample ("perEvent") should stay
// flat as the events grow.
#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AttitudeEventHandler.h"
#include "AttitudeProfileList.h"
#include "PointingRig.h"

namespace {

const double DAY = 86400.0;
const double STEP = 1.0;

const std::string TARGET = "<target frame='EME2000'><x>0.6</x><y>0.8</y><z>0</z></target>";
const char* const EVENT_BODIES[][2] = {
    {"ANGULAR_DISTANCE", "<maxValue>60</maxValue>"},
    {"TARGET_AZIMUTH", "<minValue>300</minValue><maxValue>60</maxValue><threshold>1</threshold>"},
    {"TARGET_ELEVATION", "<minValue>-10</minValue>"},
    {"TOTAL_BODY_RATE", "<maxValue>0.1</maxValue>"},
    {"PANEL_ILLUMINATION", "<panelType>+x</panelType><minValue>0</minValue>"},
    {"THERMAL_CONSTRAINT", "<thermalType>ZX</thermalType><minSunAngle units='deg'>300</minSunAngle>"
                           "<minInclusive>true</minInclusive><maxSunAngle units='deg'>60</maxSunAngle>"
                           "<maxInclusive>false</maxInclusive>"},
};

// The generator's modules with an event handler holding the events.
struct EventRig : PointingRig {
    orvo::EventHandler handler{registry()};
    std::string text;

    bool configure(int nrOfEvents)
    {
        std::string body;
        for (int i = 0; i < nrOfEvents; i++) {
            const char* const* kind = EVENT_BODIES[i % 6];
            const std::string target = i % 6 < 3 ? TARGET : "";
            body += "<event name='E" + std::to_string(i) + "' type='" + kind[0] + "'>" + target + kind[1] +
                    "</event>\n";
        }
        text = "<eventDefinition>\n" + body + "</eventDefinition>\n";
        setStep(orvo::ConfigDefinitions::PID_EW_COMPUTETIMESTEP, STEP);
        setStep(orvo::ConfigDefinitions::PID_EW_PROFILETIMESTEP, 60.0);
        return ready && handler.initialiseEvents(text.c_str()) && handler.initEventStates() &&
               handler.getNrOfConfiguredEvents() == nrOfEvents;
    }

    void setStep(orvo::ConfigDefinitions::ParameterID_e id, double step)
    {
        const auto record = AttitudeServices::doubleValue(id, step);
        services.config->setParameterValue(&record);
    }
};

// A slow turn about +Z with its rate.
orvo::AttitudeValue attitudeAt(double time)
{
    const double rate[3] = {0.0, 0.0, 360.0 / DAY};
    const double half = time * M_PI / DAY;
    const double q[4] = {0.0, 0.0, std::sin(half), std::cos(half)};
    return orvo::AttitudeValue(time, q, rate, nullptr);
}

void report(benchmark::State& state, const EventRig& rig, long samples, int positionReadsBefore)
{
    const double events = static_cast<double>(state.range(0));
    state.SetItemsProcessed(samples);
    state.counters["posReads"] =
        static_cast<double>(rig.environment.callCount("getObjectPosition") - positionReadsBefore) /
        static_cast<double>(samples);
    // Seconds per event and sample.
    state.counters["perEvent"] = benchmark::Counter(static_cast<double>(samples) * events,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EventWindowsOverADay(benchmark::State& state)
{
    EventRig rig;
    if (!rig.configure(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the events are refused");
        return;
    }
    orvo::AttitudeProfile profile;
    profile.setAttitudeProfile(0.0, DAY, attitudeAt(0.0));
    orvo::AttitudeProfileList list;
    list.append(profile);
    std::vector<int> indices;
    for (int i = 0; i < state.range(0); i++) {
        indices.push_back(i);
    }
    std::vector<orvo::EventDefinitions::EventData_s> results;
    const int readsBefore = rig.environment.callCount("getObjectPosition");
    long samples = 0;
    for (auto _ : state) {
        if (!rig.handler.computeEvents(indices, list, 0.0, 0.0, results)) {
            state.SkipWithError("the windows are not computed");
            return;
        }
        samples += static_cast<long>(DAY / STEP) + 1;
    }
    report(state, rig, samples, readsBefore);
}

void BM_EventStatesOverADay(benchmark::State& state)
{
    EventRig rig;
    const int nrOfEvents = static_cast<int>(state.range(0));
    if (!rig.configure(nrOfEvents)) {
        state.SkipWithError("the events are refused");
        return;
    }
    const int readsBefore = rig.environment.callCount("getObjectPosition");
    long samples = 0;
    for (auto _ : state) {
        for (double time = 0.0; time <= DAY; time += STEP) {
            rig.handler.updateEventStates(time, attitudeAt(time));
            for (int i = 0; i < nrOfEvents; i++) {
                bool eventState = false;
                double value = 0.0;
                rig.handler.computeEventState(i, time, eventState, value);
                benchmark::DoNotOptimize(eventState);
            }
            samples++;
        }
    }
    report(state, rig, samples, readsBefore);
}

} // namespace

BENCHMARK(BM_EventWindowsOverADay)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventStatesOverADay)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
