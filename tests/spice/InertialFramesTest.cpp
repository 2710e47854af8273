/*
 * Checks the built-in inertial frames in three independent passes: names against codes, a few
 * rotations against their defining matrix or pole angles, and each pair of frames for
 * orthonormality and composition. No kernel is loaded and no state is shared.
 */
#include "InertialFrames.h"

#include "AngleConstants.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Right ascension and declination (degrees) of the frame's z axis in J2000 (or in `base`).
void zAxisDirection(int frame, int base, double *ra, double *dec)
{
    // ASSERT_TRUE returns from the function it stands in and needs that to be void, so the angles
    // go out through pointers.
    double m[3][3];
    ASSERT_TRUE(spice::inertialRotation(base, frame, m));
    // Row 3 of M(base -> frame) is the frame's z axis in base coordinates.
    *dec = std::asin(m[2][2]) / kDegree;
    *ra = std::atan2(m[2][1], m[2][0]) / kDegree;
    // atan2 answers -180 to 180 degrees: the MARSIAU pole comes out as -42.319 and becomes
    // 317.681.
    if (*ra < 0) {
        *ra += 360;
    }
}

TEST(InertialFrames, NamesAndCodesOfTheWholeTable)
{
    const char *names[] = {"J2000",  "B1950",  "FK4",      "DE-118", "DE-96",   "DE-102",  "DE-108",
                           "DE-111", "DE-114", "DE-122",   "DE-125", "DE-130",  "GALACTIC", "DE-200",
                           "DE-202", "MARSIAU", "ECLIPJ2000", "ECLIPB1950", "DE-140", "DE-142", "DE-143"};
    // Codes start at 1 and the array at 0, so code 17 is names[16], ECLIPJ2000.
    for (int code = 1; code <= 21; ++code) {
        EXPECT_STREQ(spice::inertialFrameName(code), names[code - 1]);
        EXPECT_EQ(spice::inertialFrameCode(names[code - 1]), code);
    }
    // Outer blanks and letter case do not count. Code 0 means an unknown name, so it must not be
    // an inertial frame itself; 22 is the first code past the table.
    EXPECT_EQ(spice::inertialFrameCode("  eclipJ2000 "), 17);
    EXPECT_EQ(spice::inertialFrameCode("IAU_MARS"), 0);
    EXPECT_EQ(spice::inertialFrameName(22), nullptr);
    EXPECT_FALSE(spice::isInertialFrame(0));
    double m[3][3];
    EXPECT_FALSE(spice::rotationFromJ2000(13000, m));
}

TEST(InertialFrames, RotationsMatchTheirDefinitions)
{
    double b1950[3][3];
    ASSERT_TRUE(spice::rotationFromJ2000(2, b1950));
    const double expected[3][3] = {{0.9999257080, 0.0111789381, 0.0048590038},
                                   {-0.0111789381, 0.9999375133, -0.0000271579},
                                   {-0.0048590038, -0.0000271626, 0.9999881946}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The expected entries have ten decimals, so their own rounding stays within 5e-11.
            EXPECT_NEAR(b1950[i][j], expected[i][j], 1e-10);
        }
    }
    double ra, dec;
    zAxisDirection(16, 1, &ra, &dec);  // MARSIAU pole in J2000
    EXPECT_NEAR(ra, 317.681, 1e-9);
    EXPECT_NEAR(dec, 52.886, 1e-9);
    zAxisDirection(13, 3, &ra, &dec);  // galactic pole in FK4
    EXPECT_NEAR(ra, 192.25, 1e-9);
    EXPECT_NEAR(dec, 27.4, 1e-9);
    zAxisDirection(17, 1, &ra, &dec);  // ecliptic pole: tilted by the obliquity from the J2000 pole
    EXPECT_NEAR(90 - dec, 84381.448 / 3600, 1e-12);
}

TEST(InertialFrames, RotationsBetweenFramesAreOrthonormalAndCompose)
{
    for (int from = 1; from <= 21; ++from) {
        for (int to = 1; to <= 21; ++to) {
            double m[3][3], fromJ2000[3][3], toJ2000[3][3];
            ASSERT_TRUE(spice::inertialRotation(from, to, m));
            spice::rotationFromJ2000(from, fromJ2000);
            spice::rotationFromJ2000(to, toJ2000);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    double product = 0, composed = 0;
                    for (int k = 0; k < 3; ++k) {
                        // The inverse of a rotation is its transpose: m times its transpose must
                        // give the identity, and M(J2000 -> to) times the transpose of M(J2000 ->
                        // from) must give m.
                        product += m[i][k] * m[j][k];
                        composed += toJ2000[i][k] * fromJ2000[j][k];
                    }
                    EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-15);
                    EXPECT_NEAR(m[i][j], composed, 1e-15);
                }
            }
        }
    }
}

} // namespace
