// Helpers of the frame tests: kernels from the real-kernel folder, and checks that a matrix
// is a rotation or equals another.
#ifndef FRAME_TEST_SUPPORT_H
#define FRAME_TEST_SUPPORT_H

#include "AngleConstants.h"
#include "SpiceTestSupport.h"

#include <cmath>
#include <string>

// The instrument of the test CK frame TEST_CK_FRAME, whose clock -999 counts 100 ticks per second
// of ET.
constexpr int kInstrument = -999000;

class FrameTest : public ToolkitTest {
protected:
    static std::string kernel(const std::string &name) { return std::string(QUOR_KERNELS_DIR) + "/" + name; }
    static std::string fixture(const std::string &name)
    {
        return std::string(QUOR_TEST_DATA_DIR) + "/spice/data/" + name;
    }

    // Loads real kernels; false (test should skip) when the folder is missing.
    static bool loadKernels(std::initializer_list<const char *> names)
    {
        for (const char *name : names) {
            if (!exists_c(kernel(name).c_str())) {
                return false;
            }
        }
        for (const char *name : names) {
            furnsh_c(kernel(name).c_str());
        }
        return true;
    }

    static void expectRotation(const double m[3][3], double tolerance = 1e-13)
    {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const double dot = m[0][i] * m[0][j] + m[1][i] * m[1][j] + m[2][i] * m[2][j];
                EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, tolerance) << "columns " << i << ", " << j;
            }
        }
        const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                                   m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                                   m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        EXPECT_NEAR(determinant, 1.0, tolerance);
    }

    static void expectMatrixNear(const double actual[3][3], const double expected[3][3], double tolerance)
    {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(actual[i][j], expected[i][j], tolerance) << "element " << i << ", " << j;
            }
        }
    }

    // Largest angle (rad) between corresponding axes of two rotations.
    static double axisAngle(const double a[3][3], const double b[3][3])
    {
        double largest = 0;
        for (int i = 0; i < 3; ++i) {
            const double dot = a[i][0] * b[i][0] + a[i][1] * b[i][1] + a[i][2] * b[i][2];
            largest = std::fmax(largest, std::acos(std::fmin(1.0, dot)));
        }
        return largest;
    }
};

#define SKIP_WITHOUT_KERNELS(...)                                                                                    \
    if (!loadKernels({__VA_ARGS__})) {                                                                               \
        GTEST_SKIP() << "real kernels not found in " << QUOR_KERNELS_DIR;                                            \
    }

#endif
