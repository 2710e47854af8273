// Built-in inertial frames.
#include "InertialFrames.h"

#include "TextUtils.h"

#include <array>
#include <cmath>

namespace spice {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// One elementary frame rotation of the definition: angle in arcseconds about axis 1, 2 or 3.
struct AxisRotation {
    double arcseconds;
    int axis;
};

struct FrameDefinition {
    int code;
    const char *name;
    int base;
    // M(base -> frame) = first * second * third (third acts first); axis 0 = unused.
    AxisRotation rotations[3];
};

constexpr int kFrameCount = 21;

const FrameDefinition kFrames[kFrameCount] = {
    {1, "J2000", 1, {{0, 0}, {0, 0}, {0, 0}}},
    {2, "B1950", 1, {{1152.84248596724, 3}, {-1002.26108439117, 2}, {1153.04066200330, 3}}},
    {3, "FK4", 2, {{0.525, 3}, {0, 0}, {0, 0}}},
    {4, "DE-118", 2, {{0.53155, 3}, {0, 0}, {0, 0}}},
    {5, "DE-96", 2, {{0.4107, 3}, {0, 0}, {0, 0}}},
    {6, "DE-102", 2, {{0.1359, 3}, {0, 0}, {0, 0}}},
    {7, "DE-108", 2, {{0.4775, 3}, {0, 0}, {0, 0}}},
    {8, "DE-111", 2, {{0.5880, 3}, {0, 0}, {0, 0}}},
    {9, "DE-114", 2, {{0.5529, 3}, {0, 0}, {0, 0}}},
    {10, "DE-122", 2, {{0.5316, 3}, {0, 0}, {0, 0}}},
    {11, "DE-125", 2, {{0.5754, 3}, {0, 0}, {0, 0}}},
    {12, "DE-130", 2, {{0.5247, 3}, {0, 0}, {0, 0}}},
    {13, "GALACTIC", 3, {{1177200.0, 3}, {225360.0, 1}, {1016100.0, 3}}},
    {14, "DE-200", 1, {{0, 0}, {0, 0}, {0, 0}}},
    {15, "DE-202", 1, {{0, 0}, {0, 0}, {0, 0}}},
    {16, "MARSIAU", 1, {{324000.0, 3}, {133610.4, 2}, {-152348.4, 3}}},
    {17, "ECLIPJ2000", 1, {{84381.448, 1}, {0, 0}, {0, 0}}},
    {18, "ECLIPB1950", 2, {{84404.836, 1}, {0, 0}, {0, 0}}},
    {19, "DE-140", 1, {{1152.71013777252, 3}, {-1002.25042010533, 2}, {1153.75719544491, 3}}},
    {20, "DE-142", 1, {{1152.72061453864, 3}, {-1002.25052830351, 2}, {1153.74663857521, 3}}},
    {21, "DE-143", 1, {{1153.03919093833, 3}, {-1002.24822382286, 2}, {1153.42900222357, 3}}},
};

Matrix identity()
{
    return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

Matrix product(const Matrix &a, const Matrix &b)
{
    Matrix c{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        }
    }
    return c;
}

// The frame rotation [angle]_axis: rotates the coordinate axes by the angle.
Matrix axisRotation(const AxisRotation &r)
{
    if (r.axis == 0) {
        return identity();
    }
    const double radians = r.arcseconds / 3600.0 * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const int i = r.axis - 1, j = r.axis % 3, k = (r.axis + 1) % 3;
    Matrix m{};
    m[i][i] = 1.0;
    m[j][j] = c;
    m[j][k] = s;
    m[k][j] = -s;
    m[k][k] = c;
    return m;
}

const FrameDefinition *definition(int code)
{
    return code >= 1 && code <= kFrameCount ? &kFrames[code - 1] : nullptr;
}

// Rotations from J2000, built in table order (every base precedes the frames built on it).
const std::array<Matrix, kFrameCount> &rotationsFromJ2000()
{
    static const std::array<Matrix, kFrameCount> rotations = [] {
        std::array<Matrix, kFrameCount> built{};
        for (const FrameDefinition &frame : kFrames) {
            const Matrix fromBase = product(product(axisRotation(frame.rotations[0]), axisRotation(frame.rotations[1])),
                                            axisRotation(frame.rotations[2]));
            const Matrix baseFromJ2000 = frame.base == frame.code ? identity() : built[frame.base - 1];
            built[frame.code - 1] = product(fromBase, baseFromJ2000);
        }
        return built;
    }();
    return rotations;
}

void copyMatrix(const Matrix &m, double out[3][3])
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out[i][j] = m[i][j];
        }
    }
}

} // namespace

int inertialFrameCode(const std::string &name)
{
    const std::string wanted = upperTrimmed(name);
    for (const FrameDefinition &frame : kFrames) {
        if (wanted == frame.name) {
            return frame.code;
        }
    }
    return 0;
}

const char *inertialFrameName(int code)
{
    const FrameDefinition *frame = definition(code);
    return frame != nullptr ? frame->name : nullptr;
}

bool isInertialFrame(int code)
{
    return definition(code) != nullptr;
}

bool rotationFromJ2000(int code, double rotation[3][3])
{
    if (!isInertialFrame(code)) {
        return false;
    }
    copyMatrix(rotationsFromJ2000()[static_cast<std::size_t>(code - 1)], rotation);
    return true;
}

bool inertialRotation(int fromCode, int toCode, double rotation[3][3])
{
    if (!isInertialFrame(fromCode) || !isInertialFrame(toCode)) {
        return false;
    }
    const Matrix &toFromJ2000 = rotationsFromJ2000()[static_cast<std::size_t>(toCode - 1)];
    const Matrix &fromFromJ2000 = rotationsFromJ2000()[static_cast<std::size_t>(fromCode - 1)];
    Matrix j2000FromFrom{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            j2000FromFrom[i][j] = fromFromJ2000[j][i];
        }
    }
    copyMatrix(product(toFromJ2000, j2000FromFrom), rotation);
    return true;
}

} // namespace spice
