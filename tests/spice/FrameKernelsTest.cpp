// Frames of real frames kernels and binary PCK kernels: TGO instrument frames on the
// spacecraft frame, DSN topocentric frames, and the lunar orientation kernels of both byte
// orders against an independent evaluation of their Euler angles.
#include "FrameTestSupport.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

class FrameKernels : public FrameTest {};

TEST_F(FrameKernels, TgoInstrumentFramesSitOnTheSpacecraftFrame)
{
    SKIP_WITHOUT_KERNELS("em16_tgo_v24.tf");
    double m[3][3];
    // TGO_SA+Z_ZERO: ANGLES (180, 0, 0) about (3, 1, 2), a half turn about z.
    pxform_c("TGO_SA+Z_ZERO", "TGO_SPACECRAFT", 0.0, m);
    const double halfTurn[3][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
    expectMatrixNear(m, halfTurn, 1e-15);
    // TGO_STR-1: MATRIX, given column by column in the kernel.
    pxform_c("TGO_STR-1", "TGO_SPACECRAFT", 0.0, m);
    const double star1[3][3] = {{-0.66532202, -0.06860763, 0.74339734},
                                {-0.00390928, 0.99607487, 0.08842836},
                                {-0.74654627, 0.05592719, -0.66297875}};
    expectMatrixNear(m, star1, 1e-15);
    expectRotation(m, 1e-7);
    // Two instrument frames connect through the spacecraft frame without attitude data.
    double between[3][3];
    pxform_c("TGO_STR-1", "TGO_SA+Z_ZERO", 0.0, between);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(between[i][j], halfTurn[i][i] * star1[i][j], 1e-15);
        }
    }
    ASSERT_FALSE(failed_c()) << longMessage();
}

TEST_F(FrameKernels, TopocentricFrameAxesPointToZenithAndNorth)
{
    SKIP_WITHOUT_KERNELS("earth_topo_201023.tf");
    furnsh_c(fixture("earth_fixed_itrf93.tf").c_str());
    // DSS-14 planetodetic coordinates from the kernel's comments.
    const double lon = -116.8895419347303 * kPi / 180;
    const double lat = 35.4259001525718 * kPi / 180;
    const double zenith[3] = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
    const double north[3] = {-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
    double m[3][3];
    pxform_c("DSS-14_TOPO", "ITRF93", 0.0, m);
    ASSERT_FALSE(failed_c()) << longMessage();
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(m[k][2], zenith[k], 1e-13);
        EXPECT_NEAR(m[k][0], north[k], 1e-13);
    }
    expectRotation(m);
}

struct LunarReference {
    std::string kernel;
    double et;
    double phi, delta, w;
};

std::vector<LunarReference> lunarReferences()
{
    std::vector<LunarReference> rows;
    for (const std::string &line : referenceTableLines("lunar_pck_reference.txt")) {
        std::istringstream fields(line);
        LunarReference row;
        fields >> row.kernel >> row.et >> row.phi >> row.delta >> row.w;
        rows.push_back(row);
    }
    return rows;
}

// [w]_3 [delta]_1 [phi]_3, written out.
void eulerMatrix(double phi, double delta, double w, double m[3][3])
{
    const double cp = std::cos(phi), sp = std::sin(phi), cd = std::cos(delta), sd = std::sin(delta);
    const double cw = std::cos(w), sw = std::sin(w);
    const double rows[3][3] = {{cw * cp - sw * cd * sp, cw * sp + sw * cd * cp, sw * sd},
                               {-sw * cp - cw * cd * sp, -sw * sp + cw * cd * cp, cw * sd},
                               {sd * sp, -sd * cp, cd}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m[i][j] = rows[i][j];
        }
    }
}

TEST_F(FrameKernels, LunarBinaryPckMatchesItsEulerAngles)
{
    SKIP_WITHOUT_KERNELS("moon_080317.tf");
    const std::vector<LunarReference> rows = lunarReferences();
    ASSERT_EQ(rows.size(), 10u);
    for (const LunarReference &row : rows) {
        SKIP_WITHOUT_KERNELS(row.kernel.c_str());
        // The DE403 kernel's class ID 301 gives the orientation of IAU_MOON.
        const char *frame = row.kernel.rfind("lunar_de403s", 0) == 0 ? "IAU_MOON" : "MOON_PA_DE421";
        double actual[3][3], expected[3][3];
        pxform_c("J2000", frame, row.et, actual);
        ASSERT_FALSE(failed_c()) << longMessage();
        eulerMatrix(row.phi, row.delta, row.w, expected);
        SCOPED_TRACE(row.kernel + " at " + std::to_string(row.et));
        expectMatrixNear(actual, expected, 1e-12);
        expectRotation(actual);
    }
}

TEST_F(FrameKernels, LunarBinaryPckReadsAlikeInBothByteOrdersAndOverridesTheTextModel)
{
    SKIP_WITHOUT_KERNELS("pck00010.tpc");
    const double inside = 3.0e8;   // 2009, inside the binary kernel
    const double outside = 4.0e8;  // 2012, after its end
    double text[3][3], textOutside[3][3];
    pxform_c("J2000", "IAU_MOON", inside, text);
    pxform_c("J2000", "IAU_MOON", outside, textOutside);

    SKIP_WITHOUT_KERNELS("lunar_de403s_pa_v0.big.bpc");
    double big[3][3], bigOutside[3][3];
    pxform_c("J2000", "IAU_MOON", inside, big);
    pxform_c("J2000", "IAU_MOON", outside, bigOutside);
    unload_c(kernel("lunar_de403s_pa_v0.big.bpc").c_str());
    SKIP_WITHOUT_KERNELS("lunar_de403s_pa_v0.bpc");
    double little[3][3];
    pxform_c("J2000", "IAU_MOON", inside, little);
    ASSERT_FALSE(failed_c()) << longMessage();

    expectMatrixNear(big, little, 0);
    // The binary model (principal axes) differs from the IAU model by a fraction of a
    // degree; outside its span the text model applies again.
    EXPECT_GT(axisAngle(big, text), 1e-5);
    EXPECT_LT(axisAngle(big, text), 0.01);
    expectMatrixNear(bigOutside, textOutside, 0);
}

}
