// Attitude sampling: sample-table profiles and profile lists evaluated with rates, at
// increasing times (ten per sample interval or per entry, the cached path) and at random
// times (the search), for tables and lists of 1,000 to 100,000 samples or entries. Items
// are attitude samples.
#include "AttitudeProfile.h"
#include "AttitudeProfileList.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using orvo::AttitudeProfile;
using orvo::AttitudeProfileList;

const double SAMPLE_STEP = 10.0;
// One second, so ten queries fall in each ten-second interval. Both steps are whole numbers, which
// doubles add exactly, so the swept times do not drift off the sample times.
const double QUERY_STEP = SAMPLE_STEP / 10.0;
const int RANDOM_TIMES = 4096;

// A slow tumble sampled every SAMPLE_STEP seconds.
std::unique_ptr<AttitudeProfile> tableProfile(int n)
{
    std::vector<AttitudeProfile::AttitudeSample_s> samples(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double angle = 1e-3 * k;
        const double half = 0.5 * angle;
        // Scalar-last quaternion. The factors 0.6 and 0.8 form a unit vector in x and z, and the y
        // term, running at 0.3 of the half angle, keeps the rotation axis from staying fixed.
        samples[k] = {k * SAMPLE_STEP, {std::sin(half) * 0.6, std::sin(0.3 * half) * 0.1, std::sin(half) * 0.8,
                                         std::cos(half)}};
    }
    // n samples bound n - 1 intervals, so 1,000 samples end at 9,990 s.
    return std::make_unique<AttitudeProfile>(0.0, (n - 1) * SAMPLE_STEP, n, samples.data());
}

// n abutting entries of SAMPLE_STEP seconds, each with a constant attitude.
std::unique_ptr<AttitudeProfileList> profileList(int n)
{
    auto list = std::make_unique<AttitudeProfileList>();
    for (int k = 0; k < n; ++k) {
        // The sine and cosine take the half angle, so entry k is turned 2e-3 * k radians about z:
        // 0.2 rad for k = 100.
        const double q[4] = {0.0, 0.0, std::sin(1e-3 * k), std::cos(1e-3 * k)};
        const double start = k * SAMPLE_STEP;
        list->append(AttitudeProfile(start, start + SAMPLE_STEP, orvo::AttitudeValue(start, q, nullptr, nullptr)));
    }
    return list;
}

std::vector<double> randomTimes(double end)
{
    // The fixed seed repeats the same times in every run, which keeps results comparable.
    std::mt19937 generator(39);
    std::uniform_real_distribution<double> uniform(0.0, end);
    std::vector<double> times(RANDOM_TIMES);
    for (double& time : times) {
        time = uniform(generator);
    }
    return times;
}

template <typename Sampled>
void sweep(benchmark::State& state, Sampled& sampled, double end)
{
    double time = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sampled.getAttitudeValue(time, AttitudeProfile::ATTITUDE_AND_RATE));
        time += QUERY_STEP;
        // The end time itself is still queried; the step after it wraps to zero, the sweep's one
        // backward jump.
        if (time > end) {
            time = 0.0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename Sampled>
void jump(benchmark::State& state, Sampled& sampled, double end)
{
    // Drawn before the timed loop, so that generating random numbers does not count towards the
    // look-up cost.
    const std::vector<double> times = randomTimes(end);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sampled.getAttitudeValue(times[next], AttitudeProfile::ATTITUDE_AND_RATE));
        // Reuses the times cyclically, so a run visits at most RANDOM_TIMES different places, even
        // among 100,000 samples.
        next = (next + 1) % times.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void tableSweep(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto profile = tableProfile(n);
    sweep(state, *profile, (n - 1) * SAMPLE_STEP);
}

void tableRandom(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto profile = tableProfile(n);
    jump(state, *profile, (n - 1) * SAMPLE_STEP);
}

void listSweep(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto list = profileList(n);
    // The last entry lasts a full step beyond its start, so the end is n steps, not n - 1 as for
    // the table: 10,000 s for 1,000 entries.
    sweep(state, *list, n * SAMPLE_STEP);
}

void listRandom(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto list = profileList(n);
    jump(state, *list, n * SAMPLE_STEP);
}

// Sizes a factor of ten apart show how the time per query grows with the table or list.
BENCHMARK(tableSweep)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(tableRandom)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(listSweep)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(listRandom)->Arg(1000)->Arg(10000)->Arg(100000);

} // namespace
