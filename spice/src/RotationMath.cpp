// Rotation matrices and quaternions used by the frame routines.
#include "RotationMath.h"

#include <cmath>
#include <cstring>

namespace spice {

// Builds, combines and converts 3x3 matrices with free functions that share no state and hand back
// new values. Elementary frame rotations and their angle derivatives are filled in directly, while
// an axis and angle are first turned into a quaternion and then into a matrix. The two families
// have opposite senses: frame rotations turn the axes, the quaternion routines turn the vectors. A
// frame rotation by an angle about z is therefore the transpose of the axis-angle matrix for the
// same angle and axis.
Matrix3 identityMatrix()
{
    return Matrix3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

void copyMatrix(const Matrix3 &matrix, double out[3][3])
{
    std::memcpy(out, matrix.m, sizeof matrix.m);
}

Matrix3 multiply(const Matrix3 &left, const Matrix3 &right)
{
    Matrix3 product{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            product.m[i][j] = left.m[i][0] * right.m[0][j] + left.m[i][1] * right.m[1][j] +
                              left.m[i][2] * right.m[2][j];
        }
    }
    return product;
}

Matrix3 transpose(const Matrix3 &matrix)
{
    Matrix3 result{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            result.m[i][j] = matrix.m[j][i];
        }
    }
    return result;
}

Matrix3 frameRotation(double angle, int axis)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Indices of the two axes that turn, in right-handed order after the fixed one.
    const int fixed = axis - 1;
    // The wrap-around keeps the cyclic order x, y, z. Axis 2 gives fixed 1, first 2 and second 0,
    // so +sin lands in m[2][0] and -sin in m[0][2]. An axis outside 1 to 3 would index wrongly, as
    // nothing checks it here.
    const int first = (fixed + 1) % 3;
    const int second = (fixed + 2) % 3;
    Matrix3 rotation{};
    rotation.m[fixed][fixed] = 1;
    rotation.m[first][first] = c;
    rotation.m[first][second] = s;
    rotation.m[second][first] = -s;
    rotation.m[second][second] = c;
    return rotation;
}

Matrix3 frameRotationDerivative(double angle, int axis)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const int fixed = axis - 1;
    const int first = (fixed + 1) % 3;
    const int second = (fixed + 2) % 3;
    // The fixed axis keeps a zero row and column because the constant 1 there has derivative zero.
    // The result is not itself a rotation.
    Matrix3 derivative{};
    derivative.m[first][first] = -s;
    derivative.m[first][second] = c;
    derivative.m[second][first] = -c;
    derivative.m[second][second] = -s;
    return derivative;
}

Matrix3 add(const Matrix3 &left, const Matrix3 &right)
{
    Matrix3 sum{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            sum.m[i][j] = left.m[i][j] + right.m[i][j];
        }
    }
    return sum;
}

Matrix3 scaled(const Matrix3 &matrix, double factor)
{
    Matrix3 result{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            result.m[i][j] = matrix.m[i][j] * factor;
        }
    }
    return result;
}

Matrix3 quaternionToMatrix(const double q[4])
{
    const double q0 = q[0], q1 = q[1], q2 = q[2], q3 = q[3];
    // Scaling by the squared length makes the result a rotation also for quaternions that
    // are not quite of unit length.
    const double lengthSquared = q0 * q0 + q1 * q1 + q2 * q2 + q3 * q3;
    // A zero quaternion gives s = 0 and so the identity. For q = (2, 0, 0, 2) the squared length
    // is 8 and s is 0.25, so m[0][0] = 0 and m[0][1] = -1, a quarter turn about z.
    const double s = lengthSquared > 0 ? 2 / lengthSquared : 0;
    return Matrix3{{{1 - s * (q2 * q2 + q3 * q3), s * (q1 * q2 - q0 * q3), s * (q1 * q3 + q0 * q2)},
                    {s * (q1 * q2 + q0 * q3), 1 - s * (q1 * q1 + q3 * q3), s * (q2 * q3 - q0 * q1)},
                    {s * (q1 * q3 - q0 * q2), s * (q2 * q3 + q0 * q1), 1 - s * (q1 * q1 + q2 * q2)}}};
}

Matrix3 axisAngleRotation(const double axis[3], double angle)
{
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (length == 0) {
        return identityMatrix();
    }
    // Dividing by the length here makes the quaternion a unit one whatever the length of the axis,
    // which is why zero had to be handled before.
    const double sine = std::sin(0.5 * angle) / length;
    const double q[4] = {std::cos(0.5 * angle), sine * axis[0], sine * axis[1], sine * axis[2]};
    return quaternionToMatrix(q);
}

void matrixToQuaternion(const Matrix3 &rotation, double q[4])
{
    const auto &r = rotation.m;
    // Take the largest of the four squared components as the pivot so that the divisions
    // stay well conditioned for every rotation angle.
    const double fourSquares[4] = {1 + r[0][0] + r[1][1] + r[2][2], 1 + r[0][0] - r[1][1] - r[2][2],
                                   1 - r[0][0] + r[1][1] - r[2][2], 1 - r[0][0] - r[1][1] + r[2][2]};
    // For a rotation the four values are 4*q[k]^2 and add up to 4, so the largest is at least 1
    // and the division by big below cannot be by zero. On a tie the lowest index stays.
    int pivot = 0;
    for (int k = 1; k < 4; ++k) {
        if (fourSquares[k] > fourSquares[pivot]) {
            pivot = k;
        }
    }
    // The off-diagonal sums and differences equal 4 times the product of two components, so
    // dividing by 4*big leaves the other one. A quarter turn about z has squares {2, 0, 0, 2}: big
    // is 0.7071, scale 0.3536 and q[3] = 2 * 0.3536 = 0.7071.
    const double big = 0.5 * std::sqrt(fourSquares[pivot]);
    const double scale = 0.25 / big;
    switch (pivot) {
    case 0:
        q[0] = big;
        q[1] = (r[2][1] - r[1][2]) * scale;
        q[2] = (r[0][2] - r[2][0]) * scale;
        q[3] = (r[1][0] - r[0][1]) * scale;
        break;
    case 1:
        q[1] = big;
        q[0] = (r[2][1] - r[1][2]) * scale;
        q[2] = (r[0][1] + r[1][0]) * scale;
        q[3] = (r[0][2] + r[2][0]) * scale;
        break;
    case 2:
        q[2] = big;
        q[0] = (r[0][2] - r[2][0]) * scale;
        q[1] = (r[0][1] + r[1][0]) * scale;
        q[3] = (r[1][2] + r[2][1]) * scale;
        break;
    default:
        q[3] = big;
        q[0] = (r[1][0] - r[0][1]) * scale;
        q[1] = (r[0][2] + r[2][0]) * scale;
        q[2] = (r[1][2] + r[2][1]) * scale;
        break;
    }
    // q and -q give the same matrix, so flipping all four signs changes only the representation.
    if (q[0] < 0) {
        for (int k = 0; k < 4; ++k) {
            q[k] = -q[k];
        }
    }
}

} // namespace spice
