// Frame definitions from hand-written kernels: fixed-offset frames in every form (matrix, angles, quaternion),
// text PCK models in a non-J2000 frame, and the errors of incomplete or inconsistent
// definitions.
#include "FrameTestSupport.h"

#include <cmath>

namespace {

class FrameModels : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        furnsh_c(fixture("frames_tk.tf").c_str());
        furnsh_c(fixture("frames_pck_model.tpc").c_str());
        // A fatal failure in SetUp keeps the test body from running, so a fixture kernel that does
        // not load is reported here and not as a series of wrong matrices.
        ASSERT_FALSE(failed_c()) << longMessage();
    }

    // Fills m with the matrix that takes coordinates in the first frame to the second. The epoch
    // defaults to 0 because fixed-offset frames do not depend on time; the PCK model test passes
    // its own.
    static void rotation(const char *from, const char *to, double m[3][3], double et = 0)
    {
        pxform_c(from, to, et, m);
    }
};

TEST_F(FrameModels, AnglesMatrixAndQuaternionSpecificationsMapToTheirParent)
{
    // TEST_ANGLES: [90]_3 [90]_1 [0]_3 maps its coordinates to J2000.
    const double angles[3][3] = {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}};
    // TEST_MATRIX, relative to TEST_ANGLES: a quarter turn about z, given column by column.
    const double matrix[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    double m[3][3];

    // Column j of the result is axis j of the first frame seen in the second. Here column 0 is (0,
    // -1, 0), so the x axis of TEST_ANGLES points along -y of J2000.
    rotation("TEST_ANGLES", "J2000", m);
    expectMatrixNear(m, angles, 1e-15);
    // Lower case and surrounding blanks in frame names must be accepted as well.
    rotation("test_matrix", " TEST_ANGLES ", m);
    expectMatrixNear(m, matrix, 1e-15);
    rotation("TEST_QUATERNION", "ECLIPJ2000", m);
    expectMatrixNear(m, matrix, 1e-15);
    // Six hours of hour angle are a quarter turn, as in TEST_ANGLES.
    rotation("TEST_HOURS", "J2000", m);
    expectMatrixNear(m, angles, 1e-15);
    expectRotation(m);
    ASSERT_FALSE(failed_c()) << longMessage();
}

TEST_F(FrameModels, ChainsMeetAtTheirCommonFrameOrThroughInertialFrames)
{
    double m[3][3], toAngles[3][3], fromAngles[3][3];
    // The direct result must equal the two steps multiplied by hand: TEST_MATRIX to TEST_ANGLES,
    // then TEST_ANGLES to J2000.
    rotation("TEST_MATRIX", "J2000", m);
    rotation("TEST_MATRIX", "TEST_ANGLES", toAngles);
    rotation("TEST_ANGLES", "J2000", fromAngles);
    double product[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The step applied first stands on the right, since the matrices act on column
            // vectors.
            product[i][j] = fromAngles[i][0] * toAngles[0][j] + fromAngles[i][1] * toAngles[1][j] +
                            fromAngles[i][2] * toAngles[2][j];
        }
    }
    expectMatrixNear(m, product, 1e-15);
    expectRotation(m);

    // Through two inertial frames: TEST_QUATERNION -> ECLIPJ2000 -> J2000 -> TEST_ANGLES.
    double eclipticToJ2000[3][3], quaternionToEcliptic[3][3], direct[3][3];
    // This matrix runs from ECLIPJ2000 all the way to TEST_ANGLES, so it covers both the change of
    // inertial frame and the step down to TEST_ANGLES. One more factor, from TEST_QUATERNION to
    // ECLIPJ2000, completes the chain.
    rotation("ECLIPJ2000", "TEST_ANGLES", eclipticToJ2000);
    rotation("TEST_QUATERNION", "ECLIPJ2000", quaternionToEcliptic);
    rotation("TEST_QUATERNION", "TEST_ANGLES", direct);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            product[i][j] = eclipticToJ2000[i][0] * quaternionToEcliptic[0][j] +
                            eclipticToJ2000[i][1] * quaternionToEcliptic[1][j] +
                            eclipticToJ2000[i][2] * quaternionToEcliptic[2][j];
        }
    }
    expectMatrixNear(direct, product, 1e-15);
    expectRotation(direct);

    rotation("TEST_MATRIX", "TEST_MATRIX", m);
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Tolerance 0: a frame mapped to itself must give the exact identity, with no rounding from
    // going up the chain and back.
    expectMatrixNear(m, identity, 0);
    ASSERT_FALSE(failed_c()) << longMessage();
}

TEST_F(FrameModels, TextPckModelInTheEclipticFrame)
{
    // Pole on the ecliptic y axis, node on -x, prime meridian 30 degrees from the node.
    const double c = std::sqrt(3.0) / 2;
    // The rows are the body axes in ecliptic coordinates. The z row is the pole (0, 1, 0). The x
    // row lies 30 degrees from the node (-1, 0, 0) towards pole x node = (0, 0, 1), so it is (-cos
    // 30, 0, sin 30) = (-c, 0, 0.5). The y row is z x x = (0.5, 0, c).
    const double expected[3][3] = {{-c, 0, 0.5}, {0.5, 0, c}, {0, 1, 0}};
    double m[3][3];
    rotation("ECLIPJ2000", "IAU_CERES", m, 1.0e8);
    ASSERT_FALSE(failed_c()) << longMessage();
    expectMatrixNear(m, expected, 1e-15);
    expectRotation(m);
}

// One request to pxform_c and the short message it must signal.
struct FrameError {
    const char *from;
    const char *to;
    const char *shortMessage;
};

TEST_F(FrameModels, BadDefinitionsSignalTheirErrors)
{
    // The cases cover faults in the request itself, such as an unknown or empty name, and faults
    // in a definition that show up only when the frame is evaluated. LOOP_A must end with an error
    // at the level limit and not follow its chain for ever.
    const FrameError cases[] = {
        {"NO_SUCH_FRAME", "J2000", "SPICE(UNKNOWNFRAME)"},
        {"J2000", "", "SPICE(EMPTYSTRING)"},
        {"BAD_SPEC", "J2000", "SPICE(UNKNOWNFRAMESPEC)"},
        {"NOT_A_ROTATION", "J2000", "SPICE(NOTAROTATION)"},
        {"LOOP_A", "J2000", "SPICE(TOOMANYLEVELS)"},
        {"TWO_SPELLINGS", "J2000", "SPICE(COMPETINGFRAMESPEC)"},
        {"ORPHAN", "J2000", "SPICE(UNKNOWNFRAME)"},
        {"DYNAMIC", "J2000", "SPICE(NOTSUPPORTED)"},
        {"NO_CLASS", "J2000", "SPICE(FRAMEDATANOTFOUND)"},
        {"J2000", "FAKE_INERTIAL", "SPICE(BADFRAMECLASS)"},
        {"IAU_MARS", "J2000", "SPICE(FRAMEDATANOTFOUND)"},
        {"IAU_PALLAS", "J2000", "SPICE(INSUFFICIENTANGLES)"},
        {"IAU_VESTA", "J2000", "SPICE(COMPETINGFRAMESPEC)"},
        {"EARTH_FIXED", "J2000", "SPICE(FRAMEDATANOTFOUND)"},
    };
    for (const FrameError &error : cases) {
        // No element of a rotation matrix can exceed 1 in size, so a 7 that survives shows that
        // the element was not written.
        double m[3][3] = {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}};
        pxform_c(error.from, error.to, 0.0, m);
        EXPECT_TRUE(failed_c()) << error.from;
        EXPECT_EQ(shortMessage(), error.shortMessage) << error.from << ": " << longMessage();
        EXPECT_EQ(m[0][0], 7) << "output changed on failure";
        // Clears the recorded error, which would otherwise hide the message of the next case.
        reset_c();
    }
    // The output matrix is null too, so the error must be signalled before anything is written.
    pxform_c(nullptr, "J2000", 0.0, nullptr);
    EXPECT_EQ(shortMessage(), "SPICE(NULLPOINTER)");
}

}
