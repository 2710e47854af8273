/*
 * Checks the conversion between ephemeris time and spacecraft clock ticks, first on hand-made
 * clocks with easy numbers and then on real ones. Each record of a clock's table holds a tick, a
 * time and the seconds per count, and the tests work out the expected result from it independently
 * of the toolkit. Clocks that run on TDT need a leapseconds kernel loaded as well, and the real
 * ones go through tdbOfTdt to get the epoch to ask for.
 */
#include "SpiceTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class SpacecraftClockTest : public ToolkitTest {
protected:
    // Fetches at most 2000 values and shrinks the vector to what came back; it is empty when the
    // variable is missing.
    static std::vector<double> numbers(const std::string &name)
    {
        std::vector<double> values(2000);
        SpiceInt n = 0;
        SpiceBoolean found = SPICEFALSE;
        gdpool_c(name.c_str(), 0, static_cast<SpiceInt>(values.size()), &n, values.data(), &found);
        values.resize(found ? static_cast<std::size_t>(n) : 0);
        return values;
    }

    // TDB from TDT with the periodic term of the loaded leapseconds kernel.
    static double tdbOfTdt(double tdt)
    {
        // A leapseconds kernel must be loaded: without it these vectors are empty and have no
        // element 0.
        const double k = numbers("DELTET/K")[0];
        const double eb = numbers("DELTET/EB")[0];
        const std::vector<double> m = numbers("DELTET/M");
        const double anomaly = m[0] + m[1] * tdt;
        return tdt + k * std::sin(anomaly + eb * std::sin(anomaly));
    }

    // Starts from -1, which is no valid tick, so a call that fails without writing its output can
    // be recognised.
    static double ticks(SpiceInt sc, double et)
    {
        double value = -1.0;
        sce2t_c(sc, et, &value);
        return value;
    }

    static const char *const clockKernel;
};

// Hand-made clock of TDB: 10 ticks per count, partitions [0, 400] and [500, 900] (800 ticks),
// 1 s per count from TDB 100 s (tick 0) and 2 s per count from TDB 600 s (tick 400).
const char *const SpacecraftClockTest::clockKernel =
    "\\begindata\n"
    "SCLK_DATA_TYPE_77 = 1\n"
    "SCLK01_N_FIELDS_77 = 2\n"
    "SCLK01_MODULI_77 = ( 1000 10 )\n"
    "SCLK01_OFFSETS_77 = ( 0 0 )\n"
    "SCLK_PARTITION_START_77 = ( 0 500 )\n"
    "SCLK_PARTITION_END_77 = ( 400 900 )\n"
    "SCLK01_COEFFICIENTS_77 = ( 0 100 1   400 600 2 )\n"
    "SCLK_DATA_TYPE_78 = 2\n"
    "SCLK_DATA_TYPE_79 = 1\n"
    "SCLK01_N_FIELDS_79 = 1\n"
    "SCLK01_MODULI_79 = 100\n"
    "SCLK_PARTITION_START_79 = 0\n"
    "SCLK_PARTITION_END_79 = 100\n"
    "SCLK01_COEFFICIENTS_79 = ( 0 0 0 )\n";

TEST_F(SpacecraftClockTest, HandMadeClockAcrossItsPartitionsAndRange)
{
    furnsh_c(writeFile("clock.tsc", clockKernel).c_str());
    // The record is chosen by time: 150 s is before 600 s, so the first one gives (150 - 100) * 10
    // / 1 = 500, although the second starts at tick 400.
    EXPECT_EQ(ticks(-77, 150.0), 500.0);
    EXPECT_EQ(ticks(-77, 600.0), 400.0);
    // In the second record a tick lasts 0.2 s: 400 + (650 - 600) * 10 / 2 = 650. In the same way
    // 600.04 s gives 400.2 and 600.1 s gives 400.5 before rounding.
    EXPECT_EQ(ticks(-77, 650.0), 650.0);
    EXPECT_EQ(ticks(-77, 600.04), 400.0) << "rounded to the nearest tick";
    EXPECT_EQ(ticks(-77, 600.1), 401.0) << "halves away from zero";
    EXPECT_EQ(ticks(-77, 680.0), 800.0) << "the last tick of the clock";
    EXPECT_FALSE(failed_c());

    double et = 0.0;
    // Going back, the record is chosen by tick: 650 is past 400, so 600 + 250 / 10 * 2 = 650 s,
    // while 300 uses the first record, 100 + 300 / 10 * 1 = 130 s.
    sct2e_c(-77, 650.0, &et);
    EXPECT_DOUBLE_EQ(et, 650.0);
    sct2e_c(-77, 300.0, &et);
    EXPECT_DOUBLE_EQ(et, 130.0);

    // One second before the first record, and one tick past the end: 400 + 80.2 * 5 = 801.
    const double outside[] = {99.0, 680.2};
    for (const double epoch : outside) {
        reset_c();
        EXPECT_EQ(ticks(-77, epoch), -1.0) << "the output is left alone";
        EXPECT_EQ(shortMessage(), "SPICE(VALUEOUTOFRANGE)") << epoch;
    }
    reset_c();
    sct2e_c(-77, 801.0, &et);
    EXPECT_EQ(shortMessage(), "SPICE(VALUEOUTOFRANGE)");
}

TEST_F(SpacecraftClockTest, ClockErrors)
{
    furnsh_c(writeFile("clock.tsc", clockKernel).c_str());
    // Clock 80 runs on time system 2, TDT. Clock 77 names no time system and is taken as TDB,
    // which is why it works without a leapseconds kernel.
    furnsh_c(writeFile("tdt_clock.tsc", "\\begindata\nSCLK_DATA_TYPE_80 = 1\n"
                                        "SCLK01_TIME_SYSTEM_80 = 2\nSCLK01_N_FIELDS_80 = 1\n"
                                        "SCLK01_MODULI_80 = 100\nSCLK_PARTITION_START_80 = 0\n"
                                        "SCLK_PARTITION_END_80 = 100\n"
                                        "SCLK01_COEFFICIENTS_80 = ( 0 0 1 )\n")
                 .c_str());
    struct Case {
        SpiceInt sc;
        const char *shortMessage;
    };
    const Case cases[] = {
        {77, "SPICE(KERNELVARNOTFOUND)"}, // reads the variables ending in _-77
        {-78, "SPICE(NOTSUPPORTED)"},
        {-79, "SPICE(VALUEOUTOFRANGE)"},  // zero rate
        {-80, "SPICE(KERNELVARNOTFOUND)"}, // TDT without a leapseconds kernel
    };
    for (const Case &c : cases) {
        reset_c();
        EXPECT_EQ(ticks(c.sc, 10.0), -1.0);
        EXPECT_EQ(shortMessage(), c.shortMessage) << c.sc;
    }
}

// A clock kernel and the negative id of its spacecraft; the kernel's variables end in the id
// without the sign, so -82 reads SCLK01_MODULI_82.
struct RealClock {
    const char *kernel;
    SpiceInt sc;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RealClockTest : public SpacecraftClockTest, public ::testing::WithParamInterface<RealClock> {
};

TEST_P(RealClockTest, TicksFollowTheCoefficientTable)
{
    const std::string lsk = kernel("naif0012.tls");
    if (lsk.empty()) {
        GTEST_SKIP() << "no kernels folder";
    }
    furnsh_c(lsk.c_str());
    furnsh_c(kernel(GetParam().kernel).c_str());
    const SpiceInt sc = GetParam().sc;
    const std::string suffix = std::to_string(-sc);
    const std::vector<double> moduli = numbers("SCLK01_MODULI_" + suffix);
    const std::vector<double> table = numbers("SCLK01_COEFFICIENTS_" + suffix);
    ASSERT_EQ(numbers("SCLK01_TIME_SYSTEM_" + suffix), std::vector<double>{2});
    // Three rows at least, so that row 1 and row rows - 2 exist and each has a row after it.
    ASSERT_GE(table.size(), 9u);
    // The last modulus is the number of ticks per count only for a clock of two fields, such as
    // 256 for -82.
    const double ticksPerCount = moduli.back();
    // The division drops an incomplete row: a table cut at 2000 values leaves 666 whole rows.
    const std::size_t rows = table.size() / 3;
    for (const std::size_t row : {std::size_t{1}, rows / 2, rows - 2}) {
        const double *record = &table[3 * row];
        const double et = tdbOfTdt(record[1]);
        // At the time of a row the clock must show the tick of that row, rounded because sce2t_c
        // answers whole ticks.
        EXPECT_EQ(ticks(sc, et), std::round(record[0])) << "row " << row;
        double back = 0.0;
        sct2e_c(sc, record[0], &back);
        EXPECT_NEAR(back, et, 1e-6) << "row " << row;

        // record[4] is the time in the next row, so this epoch lies between two rows and tests the
        // rate in record[2] as well as the starting point.
        const double midway = 0.5 * (record[1] + record[4]);
        const double expected = record[0] + (midway - record[1]) * ticksPerCount / record[2];
        // The result is a whole tick and the expected value is not, so they may differ by 0.5; the
        // rest allows for rounding in the times.
        EXPECT_NEAR(ticks(sc, tdbOfTdt(midway)), expected, 0.5 + 1e-3) << "row " << row;
    }
    EXPECT_FALSE(failed_c()) << longMessage();
}

INSTANTIATE_TEST_SUITE_P(Kernels, RealClockTest,
                         ::testing::Values(RealClock{"cas00084.tsc", -82},
                                           RealClock{"mro_sclkscet_00100_65536.tsc", -74},
                                           RealClock{"em16_tgo_step_20220103.tsc", -143},
                                           RealClock{"mgs_sclkscet_00061.tsc", -94}));

} // namespace
