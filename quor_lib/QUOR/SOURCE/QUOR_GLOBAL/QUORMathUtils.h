// Three-dimensional vector and matrix operations of the engine core's pointing computations.
// Vectors are three doubles (x, y, z); matrices are nine doubles in row order (row 0 first).
// Angles are in degrees. Every function writes its result into the caller's vector or matrix,
// which may be one of the inputs.
#ifndef QUOR_MATH_UTILS_H
#define QUOR_MATH_UTILS_H

// Scales v to unit length in place and snaps a result that lies on an axis to exactly that
// axis; a zero vector stays zero.
void QUORNormaliseVector(double v[3]);

// v = the unit vector of the right ascension and declination (degrees).
void QUORRADECToXYZ(double v[3], double rightAscension, double declination);

// Normalises v in place and writes its right ascension (-180 to 180) and declination (degrees).
void QUORXYZToRADEC(double v[3], double* rightAscension, double* declination);

// c = a . b
void QUORMultiplyMM(const double a[9], const double b[9], double c[9]);

// out = m . v
void QUORMultiplyMV(const double m[9], const double v[3], double out[3]);

// out = transpose(m) . v
void QUORMultiplyMTV(const double m[9], const double v[3], double out[3]);

// out = a x b
void QUORComputeCrossProduct(const double a[3], const double b[3], double out[3]);

// out = the unit vector of the part of b at right angles to a (b itself when a is zero).
void QUORComputeOrthoVector(const double a[3], const double b[3], double out[3]);

#endif
