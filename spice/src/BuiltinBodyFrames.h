// The toolkit's built-in non-inertial frames (body-fixed IAU frames and the Earth frames).
#ifndef BUILTIN_BODY_FRAMES_H
#define BUILTIN_BODY_FRAMES_H

#include "FrameDescription.h"

namespace spice {

const FrameDescription *builtinBodyFrames(int &count);

} // namespace spice

#endif
