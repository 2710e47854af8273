// Connects two frames at an epoch: each frame's chain of parents is followed until the two
// chains meet at a common frame, or both reach inertial frames, which the built-in inertial
// rotations connect.
#ifndef FRAME_CHAIN_H
#define FRAME_CHAIN_H

#include "FrameRegistry.h"
#include "RotationMath.h"

namespace spice {

// Rotation from one frame to another (v_to = rotation * v_from) at et and, when rate is not
// null, its time derivative. Signals "SPICE(NOFRAMECONNECT)" when the loaded kernels cannot
// connect the frames at et, or the error of the frame data, and answers false.
bool frameTransformation(const FrameInfo &from, const FrameInfo &to, double et, Matrix3 &rotation, Matrix3 *rate);

} // namespace spice

#endif
