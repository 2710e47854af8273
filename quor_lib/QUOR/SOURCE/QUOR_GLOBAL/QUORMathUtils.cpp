// Vector and matrix operations of the engine core.
#include "QUORMathUtils.h"

#include <cmath>

namespace {

const double DEGREES_TO_RADIANS = M_PI / 180.0;
const double RADIANS_TO_DEGREES = 180.0 / M_PI;

// Components this close to 0 or to +-1 count as exactly that when snapping to an axis.
const double AXIS_ZERO_LIMIT = 1e-12;
// Squares of a unit vector add up to 1, so a component can pass this limit while another is still
// about 1e-6. That is why snapToAxis also requires the other two to be AXIS_ZERO.
const double AXIS_ONE_LIMIT = 0.999999999999;

enum AxisClass { AXIS_OTHER, AXIS_ZERO, AXIS_ONE };

// Classifies one component of a unit vector; a component beyond +-1 is clamped to +-1.
AxisClass classifyComponent(double* component)
{
    if (std::fabs(*component) < AXIS_ZERO_LIMIT) {
        return AXIS_ZERO;
    }
    if (*component > AXIS_ONE_LIMIT) {
        // The clamp holds even when no axis is snapped to. It keeps rounding overshoot out of
        // std::asin in QUORXYZToRADEC, which would return NaN beyond 1.
        if (*component > 1.0) {
            *component = 1.0;
        }
        return AXIS_ONE;
    }
    if (*component < -AXIS_ONE_LIMIT) {
        if (*component < -1.0) {
            *component = -1.0;
        }
        return AXIS_ONE;
    }
    return AXIS_OTHER;
}

double signOfUnit(double component)
{
    return component > 0.0 ? 1.0 : -1.0;
}

void setVector(double v[3], double x, double y, double z)
{
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

// Only a vector with one AXIS_ONE and two AXIS_ZERO components, or three zeros, is rewritten. (1,
// 1e-13, 0) becomes (1, 0, 0), while (0.6, 0.8, 1e-13) keeps its small z.
void snapToAxis(double v[3])
{
    const AxisClass x = classifyComponent(&v[0]);
    const AxisClass y = classifyComponent(&v[1]);
    const AxisClass z = classifyComponent(&v[2]);
    if (x == AXIS_ONE && y == AXIS_ZERO && z == AXIS_ZERO) {
        setVector(v, signOfUnit(v[0]), 0.0, 0.0);
    } else if (x == AXIS_ZERO && y == AXIS_ONE && z == AXIS_ZERO) {
        setVector(v, 0.0, signOfUnit(v[1]), 0.0);
    } else if (x == AXIS_ZERO && y == AXIS_ZERO && z == AXIS_ONE) {
        setVector(v, 0.0, 0.0, signOfUnit(v[2]));
    } else if (x == AXIS_ZERO && y == AXIS_ZERO && z == AXIS_ZERO) {
        setVector(v, 0.0, 0.0, 0.0);
    }
}

double dotProduct(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

void QUORNormaliseVector(double v[3])
{
    const double length = std::sqrt(dotProduct(v, v));
    // Without this return a zero vector would be divided by zero and become NaN.
    if (length == 0.0) {
        return;
    }
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
    snapToAxis(v);
}

void QUORRADECToXYZ(double v[3], double rightAscension, double declination)
{
    const double alpha = rightAscension * DEGREES_TO_RADIANS;
    const double delta = declination * DEGREES_TO_RADIANS;
    // The cosine of 90 degrees comes out near 6e-17 rather than 0. For right ascension 90 and
    // declination 0, the normalising step turns that into exactly (0, 1, 0).
    setVector(v, std::cos(delta) * std::cos(alpha), std::cos(delta) * std::sin(alpha), std::sin(delta));
    QUORNormaliseVector(v);
}

void QUORXYZToRADEC(double v[3], double* rightAscension, double* declination)
{
    // std::asin needs a unit z. At a pole, snapping leaves x and y at zero, so the right ascension
    // comes out as 0 rather than as rounding noise.
    QUORNormaliseVector(v);
    *rightAscension = std::atan2(v[1], v[0]) * RADIANS_TO_DEGREES;
    *declination = std::asin(v[2]) * RADIANS_TO_DEGREES;
}

void QUORMultiplyMM(const double a[9], const double b[9], double c[9])
{
    // Collected apart, because c may be a or b and its early elements would otherwise be
    // overwritten while later ones still need them.
    double product[9];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            product[row * 3 + column] = a[row * 3] * b[column] + a[row * 3 + 1] * b[3 + column]
                                        + a[row * 3 + 2] * b[6 + column];
        }
    }
    for (int i = 0; i < 9; ++i) {
        c[i] = product[i];
    }
}

void QUORMultiplyMV(const double m[9], const double v[3], double out[3])
{
    // Copied first, since out may be the same array as v.
    const double x = v[0], y = v[1], z = v[2];
    for (int row = 0; row < 3; ++row) {
        out[row] = m[row * 3] * x + m[row * 3 + 1] * y + m[row * 3 + 2] * z;
    }
}

void QUORMultiplyMTV(const double m[9], const double v[3], double out[3])
{
    const double x = v[0], y = v[1], z = v[2];
    for (int column = 0; column < 3; ++column) {
        // Walks down a column of m instead of along a row. For a rotation matrix this undoes
        // QUORMultiplyMV.
        out[column] = m[column] * x + m[3 + column] * y + m[6 + column] * z;
    }
}

void QUORComputeCrossProduct(const double a[3], const double b[3], double out[3])
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    setVector(out, x, y, z);
}

void QUORComputeOrthoVector(const double a[3], const double b[3], double out[3])
{
    const double aa = dotProduct(a, a);
    // A zero a has no direction to remove; dividing by its length would give NaN.
    const double scale = aa == 0.0 ? 0.0 : dotProduct(a, b) / aa;
    // Takes away the projection of b on a. With a = (2, 0, 0) and b = (3, 4, 0), scale is 6 / 4 =
    // 1.5, which leaves (0, 4, 0) and, once normalised, (0, 1, 0).
    setVector(out, b[0] - scale * a[0], b[1] - scale * a[1], b[2] - scale * a[2]);
    QUORNormaliseVector(out);
}
