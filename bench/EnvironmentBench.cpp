// Environment handler look-ups at increasing times, as attitude generation makes them:
// - buffered positions and frame attitudes over 1 and 10 days sampled on a 60 s grid from
//   the fake environment, so that only the handler's own cost is measured; the cost per
//   look-up should not grow with the interval;
// - unbuffered positions read through the SPICE environment from the DE430 excerpt.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AttitudeServices.h"
#include "EnvironmentHandler.h"
#include "EnvironmentRecords.h"
#include "FakeEnvironment.h"
#include "MessageHandlerIF.h"
#include "SPICEEnvironment.h"
#include "SPICEWrapper.h"
#include "SpiceUsr.h"

namespace {

using orvo::EnvironmentHandler;
using orvo::EnvironmentIF;
using namespace orvo::ConfigDefinitions;
using environmenttest::frame;
using environmenttest::object;

const double SECONDS_PER_DAY = 86400.0;
const double GRID_STEP = 60.0;
// Look-ups advance by this much, several per grid step as attitude sampling does.
const double LOOKUP_STEP = 7.0;
// 2015-03-01T00:00:00 on the generator's time scale, inside the DE430 excerpt.
const double START_TIME = 478440000.0;

void configure(AttitudeServices& services, bool useBuffer)
{
    for (const ParameterID_e id : {PID_ED_USECACHE, PID_ED_USEBUFFER, PID_ED_NOTINBUFFERERROR}) {
        auto record = AttitudeServices::parameterValue(id, PT_BOOL);
        record.value.boolValue = id == PID_ED_USECACHE || (id == PID_ED_USEBUFFER && useBuffer);
        services.config->setParameterValue(&record);
    }
    const auto step = AttitudeServices::doubleValue(PID_ED_GENERATETIMESTEP, GRID_STEP);
    services.config->setParameterValue(&step);
}

// Earth, Mars and a spacecraft; the inertial frame, a moving body-fixed frame and the
// spacecraft frame. Positions and the body-fixed frame are buffered on the grid.
EnvironmentIF::EnvironmentSetup_s benchSetup()
{
    EnvironmentIF::EnvironmentSetup_s setup;
    setup.objects = {object("EARTH", true), object("MARS", true), object("SC", false)};
    for (EnvironmentIF::EnvironmentObject_s& record : setup.objects) {
        record.positionBuffered = true;
        record.positionTimeStep = GRID_STEP;
    }
    setup.earthObjectId = 0;
    setup.targetObjectId = 1;
    setup.spacecraftObjectId = 2;
    setup.frames = {frame("J2000", EnvironmentIF::INERTIAL, false), frame("IAU_MARS", EnvironmentIF::INERTIAL, true),
                    frame("SC_FRAME", EnvironmentIF::SPACECRAFT, false)};
    setup.frames[1].buffered = true;
    setup.frames[1].timeStep = GRID_STEP;
    setup.targetFrameId = 1;
    setup.spacecraftFrameId = 2;
    return setup;
}

// A handler over the fake environment, buffered over the given number of days.
struct BufferedEnvironment {
    AttitudeServices services;
    FakeEnvironment fake;
    EnvironmentHandler handler{&services.registry};
    double endTime;
    bool initialised = false;

    explicit BufferedEnvironment(int days) : endTime(START_TIME + days * SECONDS_PER_DAY)
    {
        configure(services, true);
        handler.setEnvironmentSetup(benchSetup(), &fake);
        initialised = handler.initialise(START_TIME, endTime);
    }
};

enum LookUp { POSITION, ATTITUDE };

// Look-ups of Mars's position or of its body-fixed frame at increasing times over
// [START_TIME, endTime], back to the start after the end.
void lookUps(benchmark::State& state, EnvironmentHandler& handler, double endTime, LookUp lookUp)
{
    double time = START_TIME;
    double values[3][3];
    for (auto _ : state) {
        const bool found = lookUp == POSITION ? handler.getObjectPosition(time, 1, values[0])
                                              : handler.getFrameAttitude(time, 1, values);
        if (!found) {
            state.SkipWithError("look-up failed");
            break;
        }
        benchmark::DoNotOptimize(values);
        time += LOOKUP_STEP;
        if (time > endTime) {
            time = START_TIME;
        }
    }
}

void bufferedLookUps(benchmark::State& state, LookUp lookUp)
{
    BufferedEnvironment environment(static_cast<int>(state.range(0)));
    if (!environment.initialised) {
        state.SkipWithError("initialisation failed");
        return;
    }
    lookUps(state, environment.handler, environment.endTime, lookUp);
    const FakeEnvironment& fake = environment.fake;
    state.counters["samples"] =
        static_cast<double>(lookUp == POSITION ? fake.positionTimes.size() : fake.attitudeTimes.size());
}

void bufferedPosition(benchmark::State& state) { bufferedLookUps(state, POSITION); }

void bufferedAttitude(benchmark::State& state) { bufferedLookUps(state, ATTITUDE); }

// Unbuffered positions of Mars relative to the Earth from the DE430 excerpt, each look-up a
// toolkit state evaluation.
void unbufferedSpicePosition(benchmark::State& state)
{
    const std::string folder = QUOR_KERNELS_DIR;
    const std::vector<std::string> kernels = {folder + "/naif0012.tls", folder + "/de430-2015-03-02.bsp"};
    for (const std::string& kernel : kernels) {
        if (!std::ifstream(kernel).good()) {
            state.SkipWithError("real kernels not found");
            return;
        }
    }
    char action[] = "RETURN";
    erract_c("SET", sizeof action, action);
    for (const std::string& kernel : kernels) {
        furnsh_c(kernel.c_str());
    }
    AttitudeServices services;
    orvo::SPICEWrapper wrapper;
    services.registry.registerUnit(&wrapper);
    orvo::MessageHandlerIF reporter(&services.registry);
    orvo::SPICEEnvironment spice(&wrapper, &reporter);
    EnvironmentHandler handler(&services.registry);
    configure(services, false);
    const auto setup = benchSetup();
    const double endTime = START_TIME + SECONDS_PER_DAY;
    const bool ready =
        handler.setEnvironmentSetup(setup, &spice) &&
        spice.setEnvironmentSetup(setup, {"EARTH", "MARS BARYCENTER", "MOON"}, {"J2000", "IAU_MARS", "J2000"}, 0, 0) &&
        handler.initialise(START_TIME, endTime);
    if (ready) {
        lookUps(state, handler, endTime, POSITION);
    } else {
        state.SkipWithError("set-up failed");
    }
    for (const std::string& kernel : kernels) {
        unload_c(kernel.c_str());
    }
    reset_c();
}

BENCHMARK(bufferedPosition)->Arg(1)->Arg(10);
BENCHMARK(bufferedAttitude)->Arg(1)->Arg(10);
BENCHMARK(unbufferedSpicePosition);

} // namespace
