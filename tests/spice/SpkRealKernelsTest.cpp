// SPK segment evaluation on the real kernels: Chebyshev types against states computed with
// python3-jplephem (scripts/make_spk_reference.py), the other types for smoothness and for the
// agreement of velocities with the derivative of positions.
#include "DafFile.h"
#include "SpkSegment.h"

#include "SpiceTestSupport.h"

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Evaluates segments of kernel files on disk and judges the states by four measures: a table of
// reference states, the central difference of the positions, the states stored in the segment
// itself, and a big-endian copy of the same file. The tests fetch files through kernel(), which
// keeps them open in files_ for the length of one test, and evaluate them through stateOf(), which
// takes the data type from the segment's own summary. SetUp skips the test when the planetary
// ephemeris cannot be opened.
class SpkRealKernelsTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // One file stands for the whole folder. If it opens and another kernel is absent, the test
        // is not skipped but reports a failure in kernel().
        if (!std::ifstream(kKernels + "/de430-2015-03-02.bsp").good()) {
            GTEST_SKIP() << "kernels not found in " << kKernels;
        }
    }

    const spice::DafFile &kernel(const std::string &name)
    {
        // The map owns the files through pointers, so a reference handed out earlier stays valid
        // when a later call adds a file. A failed open leaves a null entry, and the next call for
        // that name tries again.
        std::unique_ptr<spice::DafFile> &file = files_[name];
        if (file == nullptr) {
            file = spice::DafFile::open(kKernels + "/" + name);
        }
        EXPECT_NE(file, nullptr) << name;
        return *file;
    }

    static bool stateOf(const spice::DafFile &file, const spice::DafSegment &segment, double et, double state[6])
    {
        return spice::evaluateSpkSegment(segment.integers[3], file.array(segment), et, state);
    }

    // Velocity against the central difference of positions over +-h, and continuity of the
    // position over that step.
    static void expectVelocityIsPositionRate(const spice::DafFile &file, const spice::DafSegment &segment, double et,
                                             double h, double relativeTolerance)
    {
        double state[6], before[6], after[6];
        // An ASSERT leaves only this helper, so after a failed evaluation the calling test goes on
        // to its next epoch.
        ASSERT_TRUE(stateOf(file, segment, et, state));
        // The step actually taken: et +- h are rounded to the resolution of et.
        const double earlier = et - h, later = et + h;
        ASSERT_TRUE(stateOf(file, segment, earlier, before));
        ASSERT_TRUE(stateOf(file, segment, later, after));
        const double speed = std::sqrt(state[3] * state[3] + state[4] * state[4] + state[5] * state[5]);
        for (int c = 0; c < 3; ++c) {
            // Near et = 6e8 doubles are about 1.2e-7 apart, so with h = 1e-4 the step taken can
            // miss 2h by several parts in ten thousand, far more than a tolerance of 1e-5.
            const double rate = (after[c] - before[c]) / (later - earlier);
            EXPECT_NEAR(rate, state[c + 3], relativeTolerance * speed + 1e-9)
                << segment.name << " component " << c << " at et " << std::to_string(et);
        }
    }

private:
    std::map<std::string, std::unique_ptr<spice::DafFile>> files_;
};

TEST_F(SpkRealKernelsTest, ChebyshevSegmentsAgreeWithJplephem)
{
    int rows = 0;
    for (const std::string &line : referenceTableLines("spk_chebyshev_reference.txt")) {
        std::istringstream fields(line);
        std::string name;
        std::size_t index;
        double et, expected[6];
        fields >> name >> index >> et;
        for (double &value : expected) {
            fields >> value;
        }
        const spice::DafFile &file = kernel(name);
        ASSERT_LT(index, file.segments().size()) << line;
        double state[6];
        ASSERT_TRUE(stateOf(file, file.segments()[index], et, state)) << line;
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(state[c], expected[c], 1e-6) << line;
            EXPECT_NEAR(state[c + 3], expected[c + 3], 1e-9) << line;
        }
        ++rows;
    }
    // A table that is empty or cut short would pass the loop with few comparisons or none, so at
    // least 401 rows must have been read.
    EXPECT_GT(rows, 400);
}

TEST_F(SpkRealKernelsTest, VelocitiesAreTheRateOfThePositionsForEveryOtherType)
{
    struct Case {
        const char *kernel;
        double step;       // seconds for the central difference
        double tolerance;  // relative to the speed
    };
    const Case cases[] = {
        // The difference-line types integrate position and velocity separately: they agree to
        // the integrator's accuracy only.
        {"Ryugu-21.bsp", 10, 1e-6},        // type 21
        {"Ryugu-01.bsp", 10, 1e-6},        // type 1
        {"CPJV.bsp", 10, 1e-6},            // type 21
        {"mro_psp60.bsp", 0.01, 1e-6},     // type 1
        {"030201AP_SK_SM546_T45.bsp", 1, 1e-6},
        {"m2020_edl_v01.bsp", 1e-4, 1e-5}, // type 13
        {"em16_tgo_fsp_150_01_20200706_20201219_v02.bsp", 0.01, 1e-6},  // type 19
        {"em16_tgo_cog_210_01_20180220_20220115_v01.bsp", 1, 1e-6},     // type 9
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kernel);
        const spice::DafFile &file = kernel(c.kernel);
        for (const spice::DafSegment &segment : file.segments()) {
            const double start = segment.doubles[0], stop = segment.doubles[1];
            // The seven epochs run from 0.1373 to 0.8873 of the segment, which leaves room for a
            // 10 s step on both sides if the segment is longer than about 89 s. The shift of
            // 0.0123 moves them off the exact eighths, where equal records could meet.
            for (int k = 1; k < 8; ++k) {
                expectVelocityIsPositionRate(file, segment, start + (stop - start) * (k / 8.0 + 0.0123), c.step,
                                             c.tolerance);
            }
        }
    }
}

// The final epochs of the records of a type 1 or 21 segment.
std::vector<double> recordEnds(const spice::DafFile &file, const spice::DafSegment &segment)
{
    const spice::DafArrayView data = file.array(segment);
    const std::size_t records = static_cast<std::size_t>(data[data.size() - 1]);
    const std::size_t recordSize = segment.integers[3] == 1 ? 71 : static_cast<std::size_t>(data[data.size() - 2]);
    std::vector<double> ends;
    // The last record's end is left out because no record follows it: 5 records give 4 ends.
    // Writing i + 1 < records also handles a count of zero, where records - 1 would wrap round.
    for (std::size_t i = 0; i + 1 < records; ++i) {
        ends.push_back(data[records * recordSize + i]);
    }
    return ends;
}

TEST_F(SpkRealKernelsTest, DifferenceLineStatesAreContinuousAcrossRecordBoundaries)
{
    for (const char *name : {"Ryugu-21.bsp", "Ryugu-01.bsp", "mro_psp60.bsp"}) {
        SCOPED_TRACE(name);
        const spice::DafFile &file = kernel(name);
        const spice::DafSegment &segment = file.segments().front();
        const std::vector<double> ends = recordEnds(file, segment);
        ASSERT_GT(ends.size(), 3u);
        // This relies on the check above: with fewer than 4 ends the stride would be 0 and the
        // loop would not end. Ten ends give a stride of 2 and the samples 0, 2, 4, 6 and 8.
        for (std::size_t i = 0; i < ends.size(); i += ends.size() / 4) {
            double at[6], justAfter[6];
            ASSERT_TRUE(stateOf(file, segment, ends[i], at));
            ASSERT_TRUE(stateOf(file, segment, ends[i] + 1e-3, justAfter));
            for (int c = 0; c < 3; ++c) {
                // One millisecond after ends[i] a smooth position departs from the straight line
                // by 5e-7 times the acceleration, and the velocity changes by 1e-3 times the
                // acceleration. Both bounds therefore leave room for accelerations up to 0.01
                // km/s^2.
                EXPECT_NEAR(justAfter[c], at[c] + 1e-3 * at[c + 3], 1e-5);
                EXPECT_NEAR(justAfter[c + 3], at[c + 3], 1e-5);
            }
            expectVelocityIsPositionRate(file, segment, ends[i], 0.05, 1e-6);
        }
    }
}

TEST_F(SpkRealKernelsTest, LagrangeSegmentsReproduceTheirStoredStatesAtTheirEpochs)
{
    // Type 8 (two states, degree 1) and type 9 (rover, degree 1) return the stored states at
    // the stored epochs and move linearly between them.
    const spice::DafFile &stations = kernel("earthstns_itrf93_201023.bsp");
    const spice::DafSegment &dss65 = stations.segments().back();
    const spice::DafArrayView data = stations.array(dss65);
    // Two states of six words fill words 0 to 11, so the start epoch is word 12 and the step word
    // 13.
    const double start = data[12], step = data[13];
    double state[6];
    ASSERT_TRUE(stateOf(stations, dss65, start, state));
    for (int c = 0; c < 6; ++c) {
        EXPECT_DOUBLE_EQ(state[c], data[static_cast<std::size_t>(c)]);
    }
    ASSERT_TRUE(stateOf(stations, dss65, start + step / 2, state));
    for (int c = 0; c < 6; ++c) {
        EXPECT_NEAR(state[c], (data[static_cast<std::size_t>(c)] + data[static_cast<std::size_t>(c) + 6]) / 2, 1e-9);
    }

    const spice::DafFile &rover = kernel("m2020_surf_rover_loc_0000_0089_v1.bsp");
    const spice::DafSegment &path = rover.segments().front();
    const spice::DafArrayView states = rover.array(path);
    const std::size_t count = static_cast<std::size_t>(states[states.size() - 1]);
    for (std::size_t i : {std::size_t{0}, count / 3, count - 1}) {
        // The epochs follow all the states: state i begins at word 6 * i and its epoch is word 6 *
        // count + i.
        ASSERT_TRUE(stateOf(rover, path, states[6 * count + i], state));
        for (int c = 0; c < 6; ++c) {
            EXPECT_DOUBLE_EQ(state[c], states[6 * i + static_cast<std::size_t>(c)]);
        }
    }
}

TEST_F(SpkRealKernelsTest, BigEndianTwinsGiveTheSameStates)
{
    for (const char *twin : {"mro_psp60", "m2020_surf_rover_loc_0000_0089_v1"}) {
        SCOPED_TRACE(twin);
        const spice::DafFile &little = kernel(std::string(twin) + ".bsp");
        const spice::DafFile &big = kernel(std::string(twin) + ".big.bsp");
        const spice::DafSegment &a = little.segments().front(), &b = big.segments().front();
        for (int k = 0; k <= 10; ++k) {
            const double et = a.doubles[0] + (a.doubles[1] - a.doubles[0]) * k / 10.0;
            double x[6], y[6];
            ASSERT_TRUE(stateOf(little, a, et, x));
            ASSERT_TRUE(stateOf(big, b, et, y));
            for (int c = 0; c < 6; ++c) {
                // Both files hold the same numbers once the byte order is undone, and both are
                // asked at the same et, so the results must be equal without a tolerance.
                EXPECT_EQ(x[c], y[c]);
            }
        }
    }
}

} // namespace
