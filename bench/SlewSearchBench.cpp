// The slew duration search between two INERTIAL blocks a quarter turn apart, across a gap of
// 3600 s, with a body-rate limit of 0.5 deg/s alone (the shortest slew lasts 270 s): minimum
// slew 60 s, accuracy 1 s, checks every 10 s, one or two position-error cases. Items are
// searches; "fits" counts the slew fits per search (one Sun direction each) and
// "fitsPerCase" the fits of each position-error case, which stays at 13, so that the time
// per search grows linearly with the cases.
#include <benchmark/benchmark.h>

#include "AttitudeHandler.h"
#include "BlockDefinition.h"
#include "ConstraintParameters.h"
#include "PointingBlock.h"
#include "PointingRig.h"
#include "QuietAnalyticEnvironment.h"
#include "SlewEstimator.h"

namespace {

using namespace orvo::ConfigDefinitions;

const double GAP_START = 10000.0;
const double GAP = 3600.0;

// Counts the Sun positions asked for: one per slew fit.
class SunCountingEnvironment : public QuietAnalyticEnvironment {
public:
    bool getObjectPosition(double time, int objectId, double* position) override
    {
        sunPositions += objectId == SUN ? 1 : 0;
        return QuietAnalyticEnvironment::getObjectPosition(time, objectId, position);
    }

    long sunPositions = 0;
};

// Boresight +Z at the inertial direction, spacecraft +X towards inertial +Z.
std::unique_ptr<orvo::BlockDefinition> inertialBlock(const PointingRig& rig, double x, double y)
{
    auto definition = std::make_unique<orvo::BlockDefinition>(rig.registry());
    definition->setBoresight(rig.cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::SC_FRAME), false);
    definition->setInertialPointing(rig.cartesian(x, y, 0.0, AnalyticEnvironment::EME2000));
    definition->setPhaseAngleAlignAxis(rig.cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::SC_FRAME),
                                       rig.cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::EME2000), false);
    definition->setHGARequest(orvo::BlockDefinition::HGA_TRACK, false);
    return definition;
}

void configure(PointingRig& rig)
{
    rig.services.defineAllParameters();
    ConstraintParameters parameters(rig.services.config.get());
    parameters.setDouble(PID_AG_PROFILETIMESTEP, 10.0);
    parameters.setDouble(PID_SE_DURATIONMIN, 60.0);
    parameters.setDouble(PID_SE_ACCURACY, 1.0);
    parameters.setDouble(PID_AC_CHECKTIMESTEP, 10.0);
    parameters.setDouble(PID_AC_SCANGVELMAX, 0.5);
    const auto path = AttitudeServices::intValue(PID_SE_SLEWPATH, PT_SLEWPATH, SP_EIGEN_AXIS);
    rig.services.config->setParameterValue(&path);
}

void BM_SlewDurationSearch(benchmark::State& state)
{
    const int cases = static_cast<int>(state.range(0));
    PointingRig rig;
    SunCountingEnvironment environment;
    rig.environmentHandler.setEnvironmentImpl(&environment);
    bool ready = rig.ready && rig.reinitialise();
    configure(rig);
    orvo::SlewEstimator estimator(rig.registry());
    rig.services.registry.registerUnit(&estimator);
    orvo::AttitudeHandler handler(rig.registry());
    rig.services.registry.registerUnit(&handler);
    ready = ready && handler.loadSettings() && handler.notifyEnvironmentInitialised();
    if (cases > 1) {
        rig.environmentHandler.setPositionMetadata({{1.0, 1.0e3, 0.0, 0.0}});
        std::vector<orvo::TimelineDefinitions::PositionErrorCase_s> errorCases;
        for (int c = 0; c < cases; c++) {
            errorCases.push_back({"case", static_cast<double>(c), 0.0, 0.0});
        }
        ready = ready && rig.environmentHandler.setPositionErrorCases(errorCases, 0);
    }
    auto first = inertialBlock(rig, 1.0, 0.0);
    auto second = inertialBlock(rig, 0.0, 1.0);
    const orvo::PointingBlock before(first.get(), GAP_START - 500.0, GAP_START, nullptr);
    const orvo::PointingBlock after(second.get(), GAP_START + GAP, GAP_START + GAP + 500.0, nullptr);
    if (!ready) {
        state.SkipWithError("the attitude handler could not be set up");
        return;
    }
    environment.sunPositions = 0;
    double slewStart = 0.0;
    double slewEnd = 0.0;
    for (auto _ : state) {
        bool found = handler.computeSlewDuration(before, after, orvo::AttitudeHandler::SLEW_AT_PREVIOUS_END, false,
                                                 slewStart, slewEnd);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(slewEnd);
    }
    const double searches = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["fits"] = environment.sunPositions / searches;
    state.counters["fitsPerCase"] = environment.sunPositions / searches / cases;
    state.counters["duration"] = slewEnd - slewStart;
}

BENCHMARK(BM_SlewDurationSearch)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
