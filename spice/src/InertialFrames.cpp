// Built-in inertial frames.
#include "InertialFrames.h"

#include "RotationMath.h"
#include "TextUtils.h"

#include <array>
#include <cmath>

namespace spice {

namespace {

// One elementary frame rotation of the definition: angle in arcseconds about axis 1, 2 or 3.
struct AxisRotation {
    double arcseconds;
    int axis;
};

// One table row: the rotation that leads from the base frame to this one. J2000 names itself as
// base, which marks it as the root.
struct FrameDefinition {
    int code;
    const char *name;
    int base;
    // M(base -> frame) = first * second * third (third acts first); axis 0 = unused.
    AxisRotation rotations[3];
};

// Codes run from 1 to this count without gaps and the row of a code sits at index code - 1.
// Lookups and the rotation array both index this way, so rows cannot be reordered or left out.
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

// The frame rotation [angle]_axis of one step of a definition (identity for an unused step).
Matrix3 stepRotation(const AxisRotation &r)
{
    // Arcseconds become degrees, then radians: 324000 / 3600 is 90 degrees, or pi / 2. The
    // identity lets a definition with fewer than three steps go through the same triple product.
    return r.axis == 0 ? identityMatrix() : frameRotation(r.arcseconds / 3600.0 * M_PI / 180.0, r.axis);
}

const FrameDefinition *definition(int code)
{
    // The range test comes before the indexing, so codes such as 0, -5 or 22 give nullptr.
    return code >= 1 && code <= kFrameCount ? &kFrames[code - 1] : nullptr;
}

// Rotations from J2000, built in table order (every base precedes the frames built on it).
const std::array<Matrix3, kFrameCount> &rotationsFromJ2000()
{
    // The lambda runs on the first call only; later calls get a reference to the same array, which
    // lives until the program ends.
    static const std::array<Matrix3, kFrameCount> rotations = [] {
        std::array<Matrix3, kFrameCount> built{};
        for (const FrameDefinition &frame : kFrames) {
            const Matrix3 fromBase = multiply(multiply(stepRotation(frame.rotations[0]), stepRotation(frame.rotations[1])),
                                              stepRotation(frame.rotations[2]));
            // The root starts from the identity because its own slot is not filled yet. GALACTIC
            // shows a longer chain: its base is 3, whose base is 2, whose base is 1, and all three
            // slots are complete when row 13 is reached.
            const Matrix3 baseFromJ2000 = frame.base == frame.code ? identityMatrix() : built[frame.base - 1];
            // Vectors are columns, so the rotation that acts first, J2000 to base, stands on the
            // right.
            built[frame.code - 1] = multiply(fromBase, baseFromJ2000);
        }
        return built;
    }();
    return rotations;
}

} // namespace

int inertialFrameCode(const std::string &name)
{
    // The table holds upper-case names, so the input is brought to that form: " eclipj2000 "
    // matches and gives 17.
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
    // The check above keeps the index within 0 to 20; for an unknown code the caller's matrix is
    // left unwritten.
    copyMatrix(rotationsFromJ2000()[static_cast<std::size_t>(code - 1)], rotation);
    return true;
}

bool inertialRotation(int fromCode, int toCode, double rotation[3][3])
{
    if (!isInertialFrame(fromCode) || !isInertialFrame(toCode)) {
        return false;
    }
    const Matrix3 &toFromJ2000 = rotationsFromJ2000()[static_cast<std::size_t>(toCode - 1)];
    const Matrix3 &fromFromJ2000 = rotationsFromJ2000()[static_cast<std::size_t>(fromCode - 1)];
    // The transpose of a rotation is its inverse, so the product first takes a vector from the
    // source frame to J2000 and then on to the target frame.
    copyMatrix(multiply(toFromJ2000, transpose(fromFromJ2000)), rotation);
    return true;
}

} // namespace spice
