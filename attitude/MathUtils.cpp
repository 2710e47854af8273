/*
 * Provides the vector, matrix, quaternion, angle and geometry arithmetic on plain arrays, without
 * any state kept between calls. Quaternions hold their scalar at index 3, matrices are indexed by
 * row and then column, and public angles are in degrees unless a function converts from radians
 * itself. The larger routines build on the small ones: directionVector supplies unit vectors,
 * clampUnit guards the inverse trigonometric functions, and products are formed in a local array
 * before being copied, so that an output may be one of the inputs.
 */
#include "MathUtils.h"

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

const double FULL_CIRCLE = 360.0;

} // namespace

// Rounding can give a cosine or sine such as 1.0000000000000002, for which acos and asin return
// NaN; callers pass their argument through here first.
double MathUtils::clampUnit(double value)
{
    return std::clamp(value, -1.0, 1.0);
}

void MathUtils::nullVect(double v[3])
{
    std::fill(v, v + 3, 0.0);
}

// All four elements become 0, which is no rotation; identityQuat is the one that yields "no turn".
void MathUtils::nullQuat(double q[4])
{
    std::fill(q, q + 4, 0.0);
}

void MathUtils::nullMatrix(double m[3][3])
{
    for (int row = 0; row < 3; ++row) {
        nullVect(m[row]);
    }
}

void MathUtils::identityMatrix(double m[3][3])
{
    nullMatrix(m);
    m[0][0] = m[1][1] = m[2][2] = 1.0;
}

void MathUtils::identityQuat(double q[4])
{
    nullQuat(q);
    q[3] = 1.0;
}

void MathUtils::copyMatrix(const double source[3][3], double destination[3][3])
{
    for (int row = 0; row < 3; ++row) {
        copyVect(source[row], destination[row]);
    }
}

void MathUtils::copyVect(const double source[3], double destination[3])
{
    std::copy(source, source + 3, destination);
}

void MathUtils::copyVect4(const double source[4], double destination[4])
{
    std::copy(source, source + 4, destination);
}

// For a unit quaternion this is the inverse rotation. Each element is read before it is written,
// so out may be q.
void MathUtils::conjugateQ(const double q[4], double out[4])
{
    out[0] = -q[0];
    out[1] = -q[1];
    out[2] = -q[2];
    out[3] = q[3];
}

// The result lies in [0, 360) for RANGE_0_360 and in (-180, 180] otherwise. Examples: 370 gives 10
// in the first range, and 190 gives -170 in the second.
double MathUtils::normaliseAngle(double angle, AngleRange_e range)
{
    const bool fullCircle = (range == RANGE_0_360);
    const double low = fullCircle ? 0.0 : -180.0;
    const double high = fullCircle ? FULL_CIRCLE : 180.0;
    // A few whole turns are exact; far-off angles take the remainder instead.
    for (int step = 0; step < FMOD_SUBST_MAX_ITER && angle < low; ++step) {
        angle += FULL_CIRCLE;
    }
    if (angle < low) {
        // fmod keeps the sign of its first argument, so the remainder can still lie below the
        // range and need one more turn.
        angle = std::fmod(angle, FULL_CIRCLE);
        if (angle < low) {
            angle += FULL_CIRCLE;
        }
    }
    // Both ends of the half-circle range are the same direction, and 180 is the one kept.
    if (!fullCircle && angle == -180.0) {
        angle = 180.0;
    }
    for (int step = 0; step < FMOD_SUBST_MAX_ITER && angle > high; ++step) {
        angle -= FULL_CIRCLE;
    }
    if (angle > high) {
        angle = std::fmod(angle, FULL_CIRCLE);
        if (angle > high) {
            angle -= FULL_CIRCLE;
        }
    }
    // Besides a plain 360 this catches a tiny negative angle: -1e-20 + 360 rounds to exactly 360,
    // which is outside the range.
    if (fullCircle && angle == FULL_CIRCLE) {
        angle = 0.0;
    }
    return angle;
}

// Returns the value's equivalent in [start, start + period), so 190 with start -180 and period 360
// gives -170. A value or end that is not finite, or a period that is not positive, returns the
// value unchanged.
double MathUtils::foldIntoCycle(double value, double start, double period)
{
    const double end = start + period;
    if (!std::isfinite(value) || !std::isfinite(end) || !(period > 0.0)) {
        return value;
    }
    for (int step = 0; step < FMOD_SUBST_MAX_ITER && value < start; ++step) {
        value += period;
    }
    for (int step = 0; step < FMOD_SUBST_MAX_ITER && value >= end; ++step) {
        value -= period;
    }
    if (value < start || value >= end) {
        // Reached when the bounded steps were not enough, for instance when the period is too
        // small against the value for an addition to change it. The remainder takes the sign of
        // value - start and is moved up by one period when negative.
        double offset = std::fmod(value - start, period);
        if (offset < 0.0) {
            offset += period;
        }
        value = start + offset;
        // Rounding can land on the end of the cycle.
        if (value >= end) {
            value = start;
        }
    }
    return value;
}

double MathUtils::dotProduct(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double MathUtils::dotProduct4(const double a[4], const double b[4])
{
    return dotProduct(a, b) + a[3] * b[3];
}

double MathUtils::normVector(const double v[3])
{
    return std::sqrt(dotProduct(v, v));
}

double MathUtils::normQuaternion(const double q[4])
{
    return std::sqrt(dotProduct4(q, q));
}

void MathUtils::crossProduct(const double a[3], const double b[3], double out[3])
{
    // Formed in full before the copy, since each component needs elements of both inputs that an
    // aliased out would already have overwritten.
    const double product[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    copyVect(product, out);
}

// The difference is b minus a, the vector that leads from a to b.
void MathUtils::vecDiff(const double a[3], const double b[3], double out[3])
{
    for (int i = 0; i < 3; ++i) {
        out[i] = b[i] - a[i];
    }
}

// Returns the length that v had. A zero vector gives a zero vector and 0 instead of a division by
// zero, so callers can detect the case by the result. out may be v, which normaliseVector relies
// on.
double MathUtils::directionVector(const double v[3], double out[3])
{
    const double norm = normVector(v);
    if (norm == 0.0) {
        nullVect(out);
        return norm;
    }
    for (int i = 0; i < 3; ++i) {
        out[i] = v[i] / norm;
    }
    return norm;
}

double MathUtils::directionVector(const double a[3], const double b[3], double out[3])
{
    double difference[3];
    vecDiff(a, b, difference);
    return directionVector(difference, out);
}

void MathUtils::scaleVector(const double v[3], double scale, double out[3])
{
    for (int i = 0; i < 3; ++i) {
        out[i] = scale * v[i];
    }
}

// n must have unit length, as its square is not divided out. With n = (0, 0, 1), the vector (1, 2,
// 3) becomes (1, 2, 0).
void MathUtils::projVecToPlane(const double v[3], const double n[3], double out[3])
{
    const double along = dotProduct(v, n);
    for (int i = 0; i < 3; ++i) {
        out[i] = v[i] - along * n[i];
    }
}

double MathUtils::normaliseVector(double v[3])
{
    return directionVector(v, v);
}

// The angle from a to b, negative when their cross product points away from reference: from x to y
// it is 90 with reference z and -90 with reference -z. Both a and b are normalised in place, so
// the caller's vectors change.
double MathUtils::relAngle(double a[3], double b[3], const double reference[3])
{
    normaliseVector(a);
    normaliseVector(b);
    // Clamped: rounding can carry the product of two equal unit vectors just past 1.
    const double angle = std::acos(clampUnit(dotProduct(a, b))) * RAD_TO_DEG;
    double normal[3];
    crossProduct(a, b, normal);
    return (dotProduct(normal, reference) < 0.0) ? -angle : angle;
}

// Only limits each element to [-1, 1]. The rows are neither scaled to unit length nor made
// orthogonal.
void MathUtils::normaliseMatrix(double m[3][3])
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            m[row][column] = clampUnit(m[row][column]);
        }
    }
}

// Also makes the scalar part non-negative, which picks one of the two quaternions of the same
// rotation: (0, 0, 0, -2) has norm 2 and scale -0.5, giving a scalar of 1. A zero quaternion
// becomes the identity.
void MathUtils::normaliseQuaternion(double q[4])
{
    const double norm = normQuaternion(q);
    if (norm == 0.0) {
        identityQuat(q);
        return;
    }
    const double scale = (q[3] < 0.0) ? -1.0 / norm : 1.0 / norm;
    for (int i = 0; i < 4; ++i) {
        q[i] *= scale;
    }
}

// The outer product: element [row][column] is a[row] * b[column].
void MathUtils::multiplyVVM(const double a[3], const double b[3], double m[3][3])
{
    for (int row = 0; row < 3; ++row) {
        scaleVector(b, a[row], m[row]);
    }
}

void MathUtils::multiplyMV(const double m[3][3], const double v[3], double out[3])
{
    const double product[3] = {dotProduct(m[0], v), dotProduct(m[1], v), dotProduct(m[2], v)};
    copyVect(product, out);
}

// Multiplies by the transpose, which for a rotation matrix undoes multiplyMV without computing an
// inverse.
void MathUtils::multiplyMTV(const double m[3][3], const double v[3], double out[3])
{
    double product[3];
    for (int i = 0; i < 3; ++i) {
        product[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2];
    }
    copyVect(product, out);
}

// Each row of the result is the matching row of m crossed with v.
void MathUtils::multiplyMVM(const double m[3][3], const double v[3], double out[3][3])
{
    double product[3][3];
    for (int row = 0; row < 3; ++row) {
        crossProduct(m[row], v, product[row]);
    }
    copyMatrix(product, out);
}

void MathUtils::multiplyMM(const double a[3][3], const double b[3][3], double out[3][3])
{
    double product[3][3];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            product[row][column] = a[row][0] * b[0][column] + a[row][1] * b[1][column] + a[row][2] * b[2][column];
        }
    }
    copyMatrix(product, out);
}

void MathUtils::multiplyMTM(const double a[3][3], const double b[3][3], double out[3][3])
{
    double product[3][3];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            product[row][column] = a[0][row] * b[0][column] + a[1][row] * b[1][column] + a[2][row] * b[2][column];
        }
    }
    copyMatrix(product, out);
}

void MathUtils::multiplyMMT(const double a[3][3], const double b[3][3], double out[3][3])
{
    double product[3][3];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            product[row][column] = dotProduct(a[row], b[column]);
        }
    }
    copyMatrix(product, out);
}

// The product of both transposes, which equals the transpose of b times a.
void MathUtils::multiplyMTMT(const double a[3][3], const double b[3][3], double out[3][3])
{
    double product[3][3];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            product[row][column] = a[0][row] * b[column][0] + a[1][row] * b[column][1] + a[2][row] * b[column][2];
        }
    }
    copyMatrix(product, out);
}

// crossProduct and dotProduct read only the first three elements, the vector parts; the scalar
// parts are added separately. For unit quaternions, qToMatrix of this product equals qToMatrix(q)
// times qToMatrix(p), in that reversed order.
void MathUtils::multiplyQQ(const double p[4], const double q[4], double out[4])
{
    double product[4];
    crossProduct(p, q, product);
    for (int i = 0; i < 3; ++i) {
        product[i] += p[3] * q[i] + q[3] * p[i];
    }
    product[3] = p[3] * q[3] - dotProduct(p, q);
    copyVect4(product, out);
}

// q and -q describe the same attitude, so the sign closer to the previous sample avoids jumps in a
// series. It can make the scalar negative, which a later normaliseQuaternion would undo.
void MathUtils::smoothQuat(const double previous[4], double q[4])
{
    if (dotProduct4(previous, q) < 0.0) {
        for (int i = 0; i < 4; ++i) {
            q[i] = -q[i];
        }
    }
}

// Leaves its inputs untouched, unlike relAngle, and has no sign. A zero vector has a dot product
// of 0 with anything and so yields 90.
double MathUtils::computeAngle(const double a[3], const double b[3])
{
    double unitA[3];
    double unitB[3];
    directionVector(a, unitA);
    directionVector(b, unitB);
    return std::acos(clampUnit(dotProduct(unitA, unitB))) * RAD_TO_DEG;
}

// The line runs through the origin along d. For p = (3, 4, 0) and d = (1, 0, 0) the length 5 times
// the sine 0.8 gives 4.
double MathUtils::distanceLineFromPoint(const double p[3], const double d[3])
{
    return normVector(p) * std::sin(computeAngle(p, d) * DEG_TO_RAD);
}

// The full angle under which a sphere is seen from p, its centre being the origin: radius 1 at
// distance 2 gives 2 * 30 = 60. On or inside the sphere asin would have no valid use, and 180 is
// returned.
double MathUtils::apparentDiameter(const double p[3], double radius)
{
    const double distance = normVector(p);
    if (radius < distance) {
        return 2.0 * std::asin(radius / distance) * RAD_TO_DEG;
    }
    return 180.0;
}

void MathUtils::anglesToVector(double longitude, double latitude, double out[3])
{
    const double lon = longitude * DEG_TO_RAD;
    const double lat = latitude * DEG_TO_RAD;
    out[0] = std::cos(lat) * std::cos(lon);
    out[1] = std::cos(lat) * std::sin(lon);
    out[2] = std::sin(lat);
}

// The longitude comes from atan2 and lies in [-180, 180]; it needs no unit vector, whereas the
// latitude's asin does.
void MathUtils::vectorToAngles(const double v[3], double& longitude, double& latitude)
{
    double unit[3];
    directionVector(v, unit);
    longitude = std::atan2(v[1], v[0]) * RAD_TO_DEG;
    latitude = std::asin(clampUnit(unit[2])) * RAD_TO_DEG;
}

// Gives the unit vector perpendicular to a on b's side and returns the sine of the angle between
// them. For (1, 0, 0) and (1, 1, 0) this is (0, 1, 0) and about 0.707. Parallel inputs leave
// almost nothing to normalise, so the result should be judged by the returned value.
double MathUtils::computeOrthoVector(const double a[3], const double b[3], double out[3])
{
    double unitA[3];
    double unitB[3];
    directionVector(a, unitA);
    directionVector(b, unitB);
    double orthogonal[3];
    projVecToPlane(unitB, unitA, orthogonal);
    return directionVector(orthogonal, out);
}

// Expects a unit quaternion. The matrix converts coordinates into the turned frame: for a turn of
// 90 degrees about z, multiplyMV takes (1, 0, 0) to (0, -1, 0), the opposite sense to
// rotateVector.
void MathUtils::qToMatrix(const double q[4], double m[3][3])
{
    const double x = q[0];
    const double y = q[1];
    const double z = q[2];
    const double w = q[3];
    m[0][0] = 1.0 - 2.0 * (y * y + z * z);
    m[0][1] = 2.0 * (x * y + z * w);
    m[0][2] = 2.0 * (x * z - y * w);
    m[1][0] = 2.0 * (x * y - z * w);
    m[1][1] = 1.0 - 2.0 * (x * x + z * z);
    m[1][2] = 2.0 * (y * z + x * w);
    m[2][0] = 2.0 * (x * z + y * w);
    m[2][1] = 2.0 * (y * z - x * w);
    m[2][2] = 1.0 - 2.0 * (x * x + y * y);
}

void MathUtils::matrixToQ(const double m[3][3], double q[4])
{
    // Rounding can make a square that should be 0 slightly negative, and its root would be NaN.
    const auto rootOrZero = [](double radicand) { return (radicand > 0.0) ? std::sqrt(radicand) : 0.0; };
    const double trace = m[0][0] + m[1][1] + m[2][2];
    double result[4];
    result[3] = rootOrZero((trace + 1.0) / 4.0);
    for (int i = 0; i < 3; ++i) {
        // The diagonal yields only squares, hence magnitudes. For 90 degrees about z the trace is
        // 1, so w and z both come out as the root of 0.5 and x and y as 0.
        result[i] = rootOrZero(m[i][i] / 2.0 + (1.0 - trace) / 4.0);
    }

    // The largest vector component takes its sign from the antisymmetric part (relative to
    // w >= 0); the two others from the symmetric part, relative to it.
    int reference = 2;
    if (result[0] >= result[1] && result[0] >= result[2]) {
        reference = 0;
    } else if (result[1] >= result[0] && result[1] >= result[2]) {
        reference = 1;
    }
    const int next = (reference + 1) % 3;
    const int last = (reference + 2) % 3;
    // For a half turn w is 0 and the antisymmetric part vanishes, so the reference stays positive;
    // either sign would describe that rotation.
    if ((m[next][last] - m[last][next]) * result[reference] < 0.0) {
        result[reference] = -result[reference];
    }
    if ((m[next][reference] + m[reference][next]) * result[next] * result[reference] < 0.0) {
        result[next] = -result[next];
    }
    if ((m[last][reference] + m[reference][last]) * result[last] * result[reference] < 0.0) {
        result[last] = -result[last];
    }
    normaliseQuaternion(result);
    copyVect4(result, q);
}

void MathUtils::rotateVector(const double v[3], const double axis[3], double angle, double out[3])
{
    rotateVectorRad(v, axis, angle * DEG_TO_RAD, out);
}

// Builds the rotation matrix that turns v counterclockwise about the axis, seen with the axis
// pointing at the viewer. The axis may have any length except zero.
void MathUtils::rotateVectorRad(const double v[3], const double axis[3], double angle, double out[3])
{
    double u[3];
    directionVector(axis, u);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double k = 1.0 - c;
    const double rotation[3][3] = {
        {c + k * u[0] * u[0], k * u[0] * u[1] - s * u[2], k * u[0] * u[2] + s * u[1]},
        {k * u[0] * u[1] + s * u[2], c + k * u[1] * u[1], k * u[1] * u[2] - s * u[0]},
        {k * u[0] * u[2] - s * u[1], k * u[1] * u[2] + s * u[0], c + k * u[2] * u[2]}};
    multiplyMV(rotation, v, out);
}

void MathUtils::frameFromAngles(double a, double b, double m[3][3])
{
    // Returns the exact identity, without the negative zeros that the products below would
    // produce.
    if (a == 0.0 && b == 0.0) {
        identityMatrix(m);
        return;
    }
    const double sa = std::sin(a * DEG_TO_RAD);
    const double ca = std::cos(a * DEG_TO_RAD);
    const double sb = std::sin(b * DEG_TO_RAD);
    const double cb = std::cos(b * DEG_TO_RAD);
    // The product of a turn by a about x and a turn by b about y; applied to a column vector, the
    // turn about y acts first.
    const double frame[3][3] = {{cb, 0.0, sb}, {sa * sb, ca, -sa * cb}, {-ca * sb, sa, ca * cb}};
    copyMatrix(frame, m);
}

// The columns are the axes of a right-handed frame: z along primary, y perpendicular to both
// inputs, and x completing it on secondary's side. Primary (0, 0, 1) with secondary (1, 0, 0)
// gives the identity. The inputs must not be parallel, or x and y have no direction.
void MathUtils::frameFromVectors(const double primary[3], const double secondary[3], double m[3][3])
{
    double z[3];
    double y[3];
    double x[3];
    directionVector(primary, z);
    crossProduct(z, secondary, y);
    normaliseVector(y);
    crossProduct(y, z, x);
    for (int row = 0; row < 3; ++row) {
        m[row][0] = x[row];
        m[row][1] = y[row];
        m[row][2] = z[row];
    }
}

// Counts how often the outline winds around the point, so vertices may run either way and the last
// edge closes by itself. For the square (0,0), (2,0), (2,2), (0,2) the point (1,1) meets one
// upward edge on its left side and counts 1; (3,1) counts 0.
bool MathUtils::pointInPolygon(int n, const double vertices[][2], const double point[2])
{
    const double px = point[0];
    const double py = point[1];
    int winding = 0;
    for (int i = 0; i < n; ++i) {
        const double* start = vertices[i];
        const double* end = vertices[(i + 1) % n];
        const double side = (end[0] - start[0]) * (py - start[1]) - (px - start[0]) * (end[1] - start[1]);
        // The lower end of an edge is included and the upper one is not, so a shared vertex is not
        // counted twice and horizontal edges never count. Points on the outline can fall either
        // way: in that square (0,1) is inside and (2,1) outside.
        if (start[1] <= py) {
            if (py < end[1] && side > 0.0) {
                ++winding;
            }
        } else if (end[1] <= py && side < 0.0) {
            --winding;
        }
    }
    return winding != 0;
}

bool MathUtils::intersectEllipsoid(const double radii[3], const double position[3], const double direction[3],
                                   double out[3])
{
    // The line is position + r * distance * direction. Radii relative to their mean and the
    // position as a unit vector keep the terms of the quadratic in r near 1 whatever the
    // scale of the body.
    const double mean = (radii[0] + radii[1] + radii[2]) / 3.0;
    double unitPosition[3];
    const double distance = directionVector(position, unitPosition);
    double quadratic = 0.0;
    double linear = 0.0;
    double constant = -(mean * mean) / (distance * distance);
    for (int i = 0; i < 3; ++i) {
        const double relative = radii[i] / mean;
        const double weight = 1.0 / (relative * relative);
        quadratic += direction[i] * direction[i] * weight;
        linear += 2.0 * unitPosition[i] * direction[i] * weight;
        constant += unitPosition[i] * unitPosition[i] * weight;
    }
    const double discriminant = linear * linear - 4.0 * quadratic * constant;
    // Written as a negation so that NaN is rejected along with a line that misses the body.
    if (!(discriminant >= 0.0)) {
        return false;
    }
    const double first = (std::sqrt(discriminant) - linear) / (2.0 * quadratic);
    const double second = (-linear - std::sqrt(discriminant)) / (2.0 * quadratic);
    double root = 0.0;
    // The smaller positive root is the near side; a single positive root means the position is
    // inside. Radius 1 seen from (3, 0, 0) along (-1, 0, 0) has roots 4/3 and 2/3, and 3 - 2/3 * 3
    // gives the point (1, 0, 0). Negative roots lie behind the position.
    if (first > 0.0 && second > 0.0) {
        root = std::min(first, second);
    } else if (first > 0.0) {
        root = first;
    } else if (second > 0.0) {
        root = second;
    }
    // No positive root, or none that is finite (a position at the centre).
    if (root == 0.0 || !std::isfinite(root)) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        out[i] = position[i] + root * distance * direction[i];
    }
    return true;
}

} // namespace orvo
