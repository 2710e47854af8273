// Body orientation from binary PCK kernels (segments of type 2: Chebyshev series of the
// three 3-1-3 Euler angles phi, delta, w, in radians, with M(ref -> body) =
// [w]_3 [delta]_1 [phi]_3). Later loaded files and, within a file, later segments win.
#ifndef PCK_BINARY_MODEL_H
#define PCK_BINARY_MODEL_H

#include "FrameLink.h"

namespace spice {

// Link from the segment's inertial frame to the body-fixed frame of the PCK class ID at et;
// NoData when no loaded binary PCK covers et.
LinkStatus binaryPckLink(int classId, double et, FrameLink &link);

} // namespace spice

#endif
