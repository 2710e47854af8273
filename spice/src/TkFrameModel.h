// Fixed-offset (TK) frames defined by TKFRAME_<frame>_* variables, where <frame> is the
// frame ID or its name: _RELATIVE names the parent, _SPEC is 'MATRIX', 'ANGLES' or
// 'QUATERNION'. The rotation M of the kernel maps TK-frame coordinates to parent
// coordinates: for ANGLES M = [a1]_x1 [a2]_x2 [a3]_x3, for MATRIX the nine numbers are M in
// column order, for QUATERNION M is the matrix of the quaternion.
#ifndef TK_FRAME_MODEL_H
#define TK_FRAME_MODEL_H

#include "FrameLink.h"
#include "FrameRegistry.h"

namespace spice {

// Link from the TK frame's parent to the frame. Signals the error and answers false when
// the definition is missing or invalid.
bool tkFrameLink(const FrameInfo &frame, FrameLink &link);

} // namespace spice

#endif
