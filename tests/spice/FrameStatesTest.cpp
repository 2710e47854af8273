// spkezr_c with segments and output frames that are not inertial: the velocity takes up the
// rotation of the frame, checked against finite differences of positions.
#include "FrameChain.h"
#include "FrameTestSupport.h"

#include <cmath>

namespace {

class FrameStates : public FrameTest {
protected:
    static void state(const char *target, double et, const char *frame, const char *observer, double s[6])
    {
        double lt = 0;
        spkezr_c(target, et, frame, "NONE", observer, s, &lt);
    }

    // Velocity from the positions one second before and after.
    static void differencedVelocity(const char *target, double et, const char *frame, const char *observer,
                                    double v[3])
    {
        double before[6], after[6];
        state(target, et - 1, frame, observer, before);
        state(target, et + 1, frame, observer, after);
        for (int k = 0; k < 3; ++k) {
            v[k] = (after[k] - before[k]) / 2;
        }
    }

    static double et(const char *utc)
    {
        double value = 0;
        utc2et_c(utc, &value);
        return value;
    }
};

TEST_F(FrameStates, OrbiterStateInTheRotatingMarsFrame)
{
    SKIP_WITHOUT_KERNELS("naif0012.tls", "pck00010.tpc", "em16_tgo_fsp_150_01_20200706_20201219_v02.bsp");
    const double t = et("2020-12-08T20:45:00");
    double inertial[6], rotating[6], m[3][3];
    state("-143", t, "J2000", "MARS", inertial);
    state("-143", t, "IAU_MARS", "MARS", rotating);
    pxform_c("J2000", "IAU_MARS", t, m);
    ASSERT_FALSE(failed_c()) << longMessage();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(rotating[i], m[i][0] * inertial[0] + m[i][1] * inertial[1] + m[i][2] * inertial[2], 1e-9);
    }
    double v[3];
    differencedVelocity("-143", t, "IAU_MARS", "MARS", v);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(rotating[3 + k], v[k], 1e-5) << k;
    }
}

TEST_F(FrameStates, SurfaceSegmentInTheMarsFrameMovesInJ2000)
{
    SKIP_WITHOUT_KERNELS("naif0012.tls", "pck00010.tpc", "m2020_surf_rover_loc_0000_0089_v1.bsp");
    const double t = et("2021-03-01T00:00:00");
    double fixed[6], inertial[6], v[3];
    state("-168", t, "IAU_MARS", "MARS", fixed);
    state("-168", t, "J2000", "MARS", inertial);
    differencedVelocity("-168", t, "J2000", "MARS", v);
    ASSERT_FALSE(failed_c()) << longMessage();
    // The rover stays within a few km of its site while Mars turns it at some 0.2 km/s.
    EXPECT_LT(std::sqrt(fixed[3] * fixed[3] + fixed[4] * fixed[4] + fixed[5] * fixed[5]), 1e-3);
    EXPECT_GT(std::sqrt(inertial[3] * inertial[3] + inertial[4] * inertial[4] + inertial[5] * inertial[5]), 0.2);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(inertial[3 + k], v[k], 1e-8) << k;
    }
}

TEST_F(FrameStates, SegmentInACkFrameFollowsTheAttitude)
{
    SKIP_WITHOUT_KERNELS("naif0012.tls", "em16_tgo_step_20220103.tsc", "em16_tgo_v24.tf",
                         "em16_tgo_sc_ssm_20200101_20210101_s20210113_v03.bc",
                         "em16_tgo_cog_210_01_20180220_20220115_v01.bsp");
    const double t = et("2020-12-08T20:30:00");
    double body[6], inertial[6], m[3][3];
    state("-143000", t, "TGO_SPACECRAFT", "-143", body);
    state("-143000", t, "J2000", "-143", inertial);
    pxform_c("TGO_SPACECRAFT", "J2000", t, m);
    ASSERT_FALSE(failed_c()) << longMessage();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(inertial[i], m[i][0] * body[0] + m[i][1] * body[1] + m[i][2] * body[2], 1e-15);
    }
    double v[3];
    differencedVelocity("-143000", t, "J2000", "-143", v);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(inertial[3 + k], v[k], 1e-9) << k;
    }
}

// The rate of a body-fixed rotation includes the rates of the nutation-precession terms
// (pck00011: phase angles quadratic in time for the Mars system) and of the Chebyshev Euler
// angles of a binary PCK: it equals the rotation differenced over one second.
TEST_F(FrameStates, PckFrameRatesMatchDifferencedRotations)
{
    SKIP_WITHOUT_KERNELS("pck00011.tpc", "moon_080317.tf", "moon_pa_de421_1900-2050.bpc");
    const struct {
        const char *from;
        const char *to;
        double et;
    } cases[] = {{"J2000", "IAU_PHOBOS", 6.6e8},      {"IAU_DEIMOS", "ECLIPJ2000", -3.0e8},
                 {"J2000", "IAU_MARS", 6.6e8},        {"IAU_JUPITER", "J2000", 1.2e9},
                 {"ECLIPJ2000", "MOON_PA", 3.0e8},    {"MOON_ME", "IAU_MOON", 3.0e8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        spice::FrameInfo from, to;
        ASSERT_TRUE(spice::frameByName(c.from, from) && spice::frameByName(c.to, to));
        spice::Matrix3 rotation{}, rate{}, before{}, after{};
        ASSERT_TRUE(spice::frameTransformation(from, to, c.et, rotation, &rate)) << longMessage();
        ASSERT_TRUE(spice::frameTransformation(from, to, c.et - 1, before, nullptr));
        ASSERT_TRUE(spice::frameTransformation(from, to, c.et + 1, after, nullptr));
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(rate.m[i][j], (after.m[i][j] - before.m[i][j]) / 2, 5e-11) << i << ", " << j;
            }
        }
    }
}

}
