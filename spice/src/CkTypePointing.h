// Pointing (the C-matrix, base frame -> instrument frame) of one CK segment at an encoded
// spacecraft clock value, for the segment data types the reader understands. Each
// evaluator works on the segment's words (first word = the segment's initial address) and
// uses tolerance 0: a clock value outside the segment's data gives NotCovered, never an
// extrapolation.
#ifndef CK_TYPE_POINTING_H
#define CK_TYPE_POINTING_H

#include "DafArrayView.h"
#include "RotationMath.h"

namespace spice {

enum class CkOutcome {
    Found,
    NotCovered,
    Malformed,         // the counts in the segment do not fit its length
    NonFinite,         // a clock time or rate that the pointing depends on is not a finite number
    ZeroQuaternion,    // interpolated quaternion of length zero
    BadQuaternionSign  // Hermite data with a quaternion on the far hemisphere of its predecessor
};

// Discrete pointing: only a record whose time equals the clock value exactly.
CkOutcome ckType1Pointing(const DafArrayView &data, bool hasAngularVelocity, double tick, Matrix3 &cmat);
// Constant angular rate over each interval.
CkOutcome ckType2Pointing(const DafArrayView &data, double tick, Matrix3 &cmat);
// Linear interpolation between bracketing records inside an interpolation interval.
CkOutcome ckType3Pointing(const DafArrayView &data, bool hasAngularVelocity, double tick, Matrix3 &cmat);
// Hermite or Lagrange interpolation of quaternion packets (subtypes 0 to 3).
CkOutcome ckType5Pointing(const DafArrayView &data, double tick, Matrix3 &cmat);
// Piecewise collection of type-5-like mini-segments.
CkOutcome ckType6Pointing(const DafArrayView &data, double tick, Matrix3 &cmat);

} // namespace spice

#endif
