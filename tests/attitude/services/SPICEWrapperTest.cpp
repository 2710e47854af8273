/*
 * Runs the wrapper against the real toolkit, whose error state belongs to the process and not to a
 * wrapper object. The fixture therefore puts that state in order before each test and clears it
 * afterwards, so the failures provoked here stay within their test. The tests cover registration,
 * boolean results, outputs after a failure and, when the kernel file is present, a real read.
 */
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SPICEWrapper.h"
#include "VELD.h"

using orvo::SPICEWrapper;

namespace {

const std::string PCK_KERNEL = std::string(QUOR_KERNELS_DIR) + "/pck00010.tpc";

// Each test runs with the toolkit's error action RETURN, its error output discarded and no
// error pending, set through the wrapper itself.
class SPICEWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The toolkit's default action on an error is to end the program, which would stop the
        // whole test run. The length counts the closing NUL, so it is 7 here.
        char action[] = "RETURN";
        spice.spice_erract("SET", sizeof action, action);
        char device[] = "NULL";
        spice.spice_errdev("SET", sizeof device, device);
        spice.spice_reset();
    }

    void TearDown() override { spice.spice_reset(); }

    // The length includes room for the closing NUL. Returning through c_str() cuts the text there,
    // so none of the 'x' filling after it reaches the caller.
    std::string message(const char* option, int64_t length)
    {
        std::string text(static_cast<std::size_t>(length), 'x');
        spice.spice_getmsg(option, length, text.data());
        return text.c_str();
    }

    SPICEWrapper spice;
};

TEST_F(SPICEWrapperTest, EveryConstructionRegistersTheLoadTimeInstance)
{
    orvo::SPICEWrapperIF* const registered = orvo::VELD::getSPICEWrapperIF();
    ASSERT_NE(registered, nullptr);
    EXPECT_NE(registered, &spice);

    auto runTime = std::make_unique<SPICEWrapper>();
    const orvo::SPICEWrapperIF* const runTimeAddress = runTime.get();
    EXPECT_EQ(orvo::VELD::getSPICEWrapperIF(), registered);
    runTime.reset();

    // The registration still names a live wrapper, not the one just deleted.
    EXPECT_EQ(orvo::VELD::getSPICEWrapperIF(), registered);
    EXPECT_NE(orvo::VELD::getSPICEWrapperIF(), runTimeAddress);
    EXPECT_FALSE(registered->spice_failed());
}

TEST_F(SPICEWrapperTest, ToolkitBooleansAnswerExactlyTrueOrFalse)
{
    EXPECT_FALSE(spice.spice_failed());
    EXPECT_FALSE(spice.spice_return());
    EXPECT_TRUE(spice.spice_exists(QUOR_TEST_DATA_DIR "/attitude/services/SPICEWrapperTest.cpp"));
    EXPECT_FALSE(spice.spice_exists("/no/such/kernel.bsp"));

    int64_t count = 7;
    double values[3] = {};
    spice.spice_bodvrd("NO_SUCH_BODY", "RADII", 3, &count, values);
    EXPECT_TRUE(spice.spice_failed());
    EXPECT_TRUE(spice.spice_return());
    spice.spice_reset();
    EXPECT_FALSE(spice.spice_failed());
}

TEST_F(SPICEWrapperTest, OutputsLeftUntouchedByAFailureReadZero)
{
    int64_t count = 7;
    double values[3] = {};
    // The name has no body code, so the toolkit signals an error before it finds a count. Starting
    // at 7 shows that the 0 was really written.
    spice.spice_bodvrd("NO_SUCH_BODY", "RADII", 3, &count, values);
    ASSERT_TRUE(spice.spice_failed());
    EXPECT_EQ(count, 0);
    // The toolkit's messages, cut to the buffer the reporting base uses.
    const std::string shortText = message("SHORT", 26);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(shortText.rfind("SPICE(", 0), 0u) << shortText;
    EXPECT_LE(shortText.size(), 25u);
    EXPECT_FALSE(message("LONG", 1841).empty());
    spice.spice_reset();

    // Under the return action, a pending error makes the toolkit return at once.
    spice.spice_bodvrd("NO_SUCH_BODY", "RADII", 3, &count, values);
    double delta = 42.0;
    spice.spice_deltet(0.0, "UTC", &delta);
    EXPECT_EQ(delta, 0.0);
    double clock = 42.0;
    spice.spice_sce2t(-82, 0.0, &clock);
    EXPECT_EQ(clock, 0.0);
    int64_t handle = 42;
    spice.spice_dafopw("/no/such/kernel.bc", &handle);
    EXPECT_EQ(handle, 0);
}

TEST_F(SPICEWrapperTest, BodyConstantsAreReadWithTheirCountWidened)
{
    if (!std::filesystem::exists(PCK_KERNEL)) {
        GTEST_SKIP() << "no planetary constants kernel at " << PCK_KERNEL;
    }
    spice.spice_furnsh(PCK_KERNEL.c_str());
    int64_t count = -1;
    double radii[3] = {};
    spice.spice_bodvrd("EARTH", "RADII", 3, &count, radii);
    // Unloading comes before the assertions, since a failed ASSERT leaves the test at once and
    // would keep the kernel loaded for later tests.
    spice.spice_unload(PCK_KERNEL.c_str());

    ASSERT_FALSE(spice.spice_failed());
    EXPECT_EQ(count, 3);
    EXPECT_DOUBLE_EQ(radii[0], 6378.1366);
    EXPECT_DOUBLE_EQ(radii[2], 6356.7519);
}

} // namespace
