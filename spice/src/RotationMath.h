// Small 3x3 rotation toolbox shared by the frame routines: products, transposes, the
// toolkit's elementary frame rotations and the quaternion <-> matrix conversions.
#ifndef ROTATION_MATH_H
#define ROTATION_MATH_H

namespace spice {

// A 3x3 matrix, row-major: m[row][column].
struct Matrix3 {
    double m[3][3];
};

Matrix3 identityMatrix();

// Copies the matrix into a C array, row by row.
void copyMatrix(const Matrix3 &matrix, double out[3][3]);
Matrix3 multiply(const Matrix3 &left, const Matrix3 &right);
Matrix3 transpose(const Matrix3 &matrix);

// Frame rotation [angle]_axis (axis 1 = x, 2 = y, 3 = z): it maps coordinates in the old
// frame to coordinates in a frame turned by +angle about that axis.
Matrix3 frameRotation(double angle, int axis);

// Derivative of frameRotation(angle, axis) with respect to the angle.
Matrix3 frameRotationDerivative(double angle, int axis);

Matrix3 add(const Matrix3 &left, const Matrix3 &right);
Matrix3 scaled(const Matrix3 &matrix, double factor);

// Matrix of a scalar-first quaternion (q0 = cos(theta/2) for a unit one): the matrix that
// rotates vectors by theta about the quaternion's axis. The length is normalised away.
Matrix3 quaternionToMatrix(const double q[4]);

// Matrix that rotates vectors by the angle (right-handed) about the axis, which may have any
// non-zero length; the identity for a zero axis.
Matrix3 axisAngleRotation(const double axis[3], double angle);

// Quaternion with a non-negative scalar part whose matrix is the given rotation.
void matrixToQuaternion(const Matrix3 &rotation, double q[4]);

} // namespace spice

#endif
