#ifndef ORVO_MATH_UTILS_H
#define ORVO_MATH_UTILS_H

namespace orvo {

// Operations on 3-vectors, 3x3 matrices and quaternions of the attitude generator.
// Quaternions are (x, y, z, w) with the scalar last; matrices are row-major; the matrix of a
// quaternion takes reference-frame coordinates into the rotated frame; quaternion products
// are Hamilton products; a normalised quaternion has a non-negative scalar. Angles are in
// degrees unless the name ends in Rad. An output may be one of the inputs.
class MathUtils {
public:
    // Target range of normaliseAngle. Over int: any value but RANGE_0_360 means (-180, 180], and
    // a caller's other value must be a value of the type.
    enum AngleRange_e : int { RANGE_PLUS_MINUS_180 = 0, RANGE_0_360 = 1 };

    // The number of 360-degree steps normaliseAngle takes before it falls back to fmod.
    static constexpr int FMOD_SUBST_MAX_ITER = 7;

    // Degrees in a radian and radians in a degree.
    static constexpr double RAD_TO_DEG = 57.29577951308232;
    static constexpr double DEG_TO_RAD = 0.017453292519943295;

    static void nullVect(double v[3]);
    static void nullQuat(double q[4]);
    static void nullMatrix(double m[3][3]);
    static void identityMatrix(double m[3][3]);
    static void identityQuat(double q[4]);
    static void copyMatrix(const double source[3][3], double destination[3][3]);
    static void copyVect(const double source[3], double destination[3]);
    static void copyVect4(const double source[4], double destination[4]);
    static void conjugateQ(const double q[4], double out[4]);

    // The equivalent angle in [0, 360) for RANGE_0_360, else in (-180, 180].
    static double normaliseAngle(double angle, AngleRange_e range);
    // The equivalent value in the cycle [start, start + period): a few whole periods are
    // added or subtracted one by one, far-off values take the remainder. A non-finite value
    // or period, or a period of zero or less, leaves the value as it is.
    static double foldIntoCycle(double value, double start, double period);

    static double dotProduct(const double a[3], const double b[3]);
    static double dotProduct4(const double a[4], const double b[4]);
    static double normVector(const double v[3]);
    static double normQuaternion(const double q[4]);
    static void crossProduct(const double a[3], const double b[3], double out[3]);
    // out = b - a.
    static void vecDiff(const double a[3], const double b[3], double out[3]);
    // out = the unit vector of v (zero for a zero vector); answers |v|.
    static double directionVector(const double v[3], double out[3]);
    // out = the unit vector of b - a (zero when a = b); answers |b - a|.
    static double directionVector(const double a[3], const double b[3], double out[3]);
    static void scaleVector(const double v[3], double scale, double out[3]);
    // The projection of v onto the plane normal to the unit vector n.
    static void projVecToPlane(const double v[3], const double n[3], double out[3]);
    // Makes v unit in place (a zero vector stays zero); answers the former norm.
    static double normaliseVector(double v[3]);
    // Normalises a and b in place; their angle, negative when (a x b) . reference < 0.
    static double relAngle(double a[3], double b[3], const double reference[3]);
    // Clamps every element into [-1, 1].
    static void normaliseMatrix(double m[3][3]);
    // Unit length with w >= 0; the identity for a zero quaternion.
    static void normaliseQuaternion(double q[4]);

    // Outer product: m[i][j] = a[i] * b[j].
    static void multiplyVVM(const double a[3], const double b[3], double m[3][3]);
    static void multiplyMV(const double m[3][3], const double v[3], double out[3]);
    static void multiplyMTV(const double m[3][3], const double v[3], double out[3]);
    // Row i of out = (row i of m) x v.
    static void multiplyMVM(const double m[3][3], const double v[3], double out[3][3]);
    static void multiplyMM(const double a[3][3], const double b[3][3], double out[3][3]);
    static void multiplyMTM(const double a[3][3], const double b[3][3], double out[3][3]);
    static void multiplyMMT(const double a[3][3], const double b[3][3], double out[3][3]);
    static void multiplyMTMT(const double a[3][3], const double b[3][3], double out[3][3]);
    static void multiplyQQ(const double p[4], const double q[4], double out[4]);
    // Negates q when its dot product with the previous quaternion of a series is negative.
    static void smoothQuat(const double previous[4], double q[4]);

    // The angle between a and b in [0, 180]; 90 when either is zero.
    static double computeAngle(const double a[3], const double b[3]);
    // Distance of the point p from the line through the origin along d.
    static double distanceLineFromPoint(const double p[3], const double d[3]);
    // Apparent diameter of a sphere of the radius seen from p; 180 from inside.
    static double apparentDiameter(const double p[3], double radius);
    static void anglesToVector(double longitude, double latitude, double out[3]);
    // Latitude 0 for a zero vector.
    static void vectorToAngles(const double v[3], double& longitude, double& latitude);
    // out = the unit part of b orthogonal to a; answers the sine of their angle.
    static double computeOrthoVector(const double a[3], const double b[3], double out[3]);

    static void qToMatrix(const double q[4], double m[3][3]);
    static void matrixToQ(const double m[3][3], double q[4]);
    // v turned right-handedly about the axis (normalised inside) by the angle.
    static void rotateVector(const double v[3], const double axis[3], double angle, double out[3]);
    static void rotateVectorRad(const double v[3], const double axis[3], double angle, double out[3]);
    // Rx(a) . Ry(b); the identity when both are 0.
    static void frameFromAngles(double a, double b, double m[3][3]);
    // Columns x, y, z with z along primary and x the secondary made orthogonal to it.
    static void frameFromVectors(const double primary[3], const double secondary[3], double m[3][3]);
    // Whether the point lies inside the closed polygon by a non-zero winding number.
    static bool pointInPolygon(int n, const double vertices[][2], const double point[2]);
    // The nearer intersection ahead of position along direction with the ellipsoid of the
    // radii centred at the origin; false (out untouched) when the line misses it.
    static bool intersectEllipsoid(const double radii[3], const double position[3], const double direction[3],
                                   double out[3]);

private:
    static double clampUnit(double value);
};

} // namespace orvo

#endif
