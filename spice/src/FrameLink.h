// One link of a frame chain: the frame's parent at an epoch, the rotation from the parent to
// the frame (v_frame = rotation * v_parent) and its time derivative (per second; zero for
// links that do not move).
#ifndef FRAME_LINK_H
#define FRAME_LINK_H

#include "RotationMath.h"

namespace spice {

// Outcome of evaluating a link: NoData when the kernels hold no orientation for the epoch
// (the chain may still connect the frames another way), Error when an error was signalled.
enum class LinkStatus { Found, NoData, Error };

struct FrameLink {
    int parent = 0;
    Matrix3 rotation{};
    Matrix3 rate{};
};

// Rotation and rate of the 3-1-3 Euler angle product [w]_3 [delta]_1 [phi]_3 from the angles
// and their time derivatives.
FrameLink eulerLink(int parent, double phi, double delta, double w, double phiRate, double deltaRate,
                    double wRate);

} // namespace spice

#endif
