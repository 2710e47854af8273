#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "AbsTime.h"
#include "SpiceUsr.h"

namespace {

const std::string LEAPSECONDS_KERNEL = std::string(QUOR_KERNELS_DIR) + "/naif0012.tls";

// Conversions to and from ephemeris time against the real leapseconds kernel.
class AbsTimeEphemerisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(LEAPSECONDS_KERNEL)) {
            GTEST_SKIP() << "no leapseconds kernel at " << LEAPSECONDS_KERNEL;
        }
        furnsh_c(LEAPSECONDS_KERNEL.c_str());
    }

    void TearDown() override
    {
        if (std::filesystem::exists(LEAPSECONDS_KERNEL)) {
            unload_c(LEAPSECONDS_KERNEL.c_str());
        }
    }
};

TEST_F(AbsTimeEphemerisTest, EphemerisTimeAddsTheLeapSecondDifference)
{
    // At the origin 32 leap seconds and the 32.184 s offset of TT, less a periodic term of
    // about 73 microseconds.
    EXPECT_NEAR(AbsTime(0.0).et(), 64.184, 1e-3);
    EXPECT_LT(AbsTime(0.0).et(), 64.184);

    // 37 leap seconds since 2017.
    AbsTime time;
    ASSERT_TRUE(time.setFromText("2020-06-01T00:00:00"));
    EXPECT_NEAR(time.et() - time.getSeconds(), 69.184, 2e-3);
    // Before the leap second at the end of 2016 there were 36.
    ASSERT_TRUE(time.setFromText("2016-12-31T23:59:00"));
    EXPECT_NEAR(time.et() - time.getSeconds(), 68.184, 2e-3);
}

TEST_F(AbsTimeEphemerisTest, FromEphemerisTimeInvertsEt)
{
    AbsTime original;
    ASSERT_TRUE(original.setFromText("2030-01-01T00:00:00.250Z"));

    AbsTime converted;
    ASSERT_TRUE(converted.fromTimeStampET(original.et()));
    EXPECT_NEAR(converted.getSeconds(), original.getSeconds(), 1e-6);
    EXPECT_TRUE(converted.getText().empty());
    EXPECT_FALSE(converted.isUnset());
    EXPECT_FALSE(converted.isInvalid());
}

} // namespace
