// The toolkit's built-in inertial reference frames (codes 1 to 21) and their fixed rotations.
// Each frame is defined from a base frame by a product of elementary rotations; the rotations
// from J2000 are composed once and kept.
#ifndef INERTIAL_FRAMES_H
#define INERTIAL_FRAMES_H

#include <string>

namespace spice {

constexpr int kJ2000FrameCode = 1;

// Code of the built-in inertial frame with this name (letter case and surrounding blanks
// ignored), or 0 when it is not one.
int inertialFrameCode(const std::string &name);

// Name of a built-in inertial frame ("J2000", "ECLIPJ2000", ...), or nullptr.
const char *inertialFrameName(int code);

bool isInertialFrame(int code);

// Rotation from J2000 to the frame: v_frame = rotation * v_J2000. False when the code is not a
// built-in inertial frame.
bool rotationFromJ2000(int code, double rotation[3][3]);

// Rotation between two built-in inertial frames: v_to = rotation * v_from.
bool inertialRotation(int fromCode, int toCode, double rotation[3][3]);

} // namespace spice

#endif
