// Frame names: the built-in inertial frames. Frames defined by frame kernels are added by the
// frames module, which is not complete yet.
#include "FrameCodes.h"

#include "InertialFrames.h"

namespace spice {

int frameCodeFromName(const std::string &name)
{
    return inertialFrameCode(name);
}

} // namespace spice
