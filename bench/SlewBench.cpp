// Slew fitting on each path and evaluation of one- and three-segment fits from their
// coefficients, over a small table of attitudes so that branches and values vary.
#include "SlewCoefficientAttitude.h"
#include "SlewFit.h"
#include "SlewQuaternions.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const int CASES = 16;
const double T1 = 600.0 / 43200.0;

// Unit quaternion of three angles (frame rotations about X, then Z, then Y).
void attitude(double a, double b, double c, double q[4])
{
    const double qx[4] = {std::sin(a / 2), 0, 0, std::cos(a / 2)};
    const double qz[4] = {0, 0, std::sin(b / 2), std::cos(b / 2)};
    const double qy[4] = {0, std::sin(c / 2), 0, std::cos(c / 2)};
    double step[4];
    Slew_QuaMul(qx, qz, step);
    Slew_QuaMul(step, qy, q);
}

struct SlewTable {
    double s[3] = {0.6, -0.48, 0.64};
    double q0[CASES][4], q0Dot[CASES][4], q1[CASES][4], q1Dot[CASES][4];

    SlewTable()
    {
        for (int i = 0; i < CASES; ++i) {
            attitude(0.1 * i, 0.05 * i - 0.4, 0.2 * i, q0[i]);
            attitude(1.5 - 0.1 * i, 0.3 - 0.03 * i, -0.1 * i, q1[i]);
            const double rate0[3] = {0.1, -0.2 + 0.01 * i, 0.05}, rate1[3] = {-0.05 * i, 0.1, 0.2};
            Slew_RatQua(q0[i], rate0, q0Dot[i]);
            Slew_RatQua(q1[i], rate1, q1Dot[i]);
        }
    }
};

struct FitResult {
    double qa[4], qb[4], coefficients[3][8];
    int flags[2], applied = 0, error = 0;
};

void fitSlew(const SlewTable &table, int i, int path, int segments, FitResult &out)
{
    pcm_slew_calc(table.s, 2, path, table.q0[i], table.q0Dot[i], table.q1[i], table.q1Dot[i], segments, out.qa,
                  out.qb, out.coefficients[0], out.coefficients[1], out.coefficients[2], out.flags, &out.applied,
                  &out.error, 0, T1, 0.3 * T1, 0.7 * T1);
}

void slewFit(benchmark::State &state)
{
    const SlewTable table;
    const int path = static_cast<int>(state.range(0));
    FitResult out;
    int i = 0;
    for (auto _ : state) {
        fitSlew(table, i, path, 1, out);
        benchmark::DoNotOptimize(out);
        i = (i + 1) % CASES;
    }
    if (out.error != 0) {
        state.SkipWithError("fit failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void slewEvaluation(benchmark::State &state)
{
    const SlewTable table;
    const int segments = static_cast<int>(state.range(0));
    FitResult fit;
    fitSlew(table, 3, 1, segments, fit);
    if (fit.error != 0) {
        state.SkipWithError("fit failed");
        return;
    }
    const double identity[4] = {0, 0, 0, 1};
    double q[4], qDot[4], qDdot[4];
    int error = 0;
    long call = 0;
    for (auto _ : state) {
        const double t = T1 * static_cast<double>(call++ % 1000) / 1000.0;
        pcm_slew_t_coeftoqqd(segments, fit.qa, fit.qb, fit.coefficients[0], fit.coefficients[1], fit.coefficients[2],
                             identity, q, qDot, qDdot, &error, t, 0, T1, 0.3 * T1, 0.7 * T1);
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(qDdot);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(slewFit)->ArgName("path")->DenseRange(0, 3);
BENCHMARK(slewEvaluation)->ArgName("segments")->Arg(1)->Arg(3);

} // namespace
