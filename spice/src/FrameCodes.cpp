// Frame names: every frame the frame registry knows, built in or defined by frames kernels.
#include "FrameCodes.h"

#include "FrameRegistry.h"

namespace spice {

int frameCodeFromName(const std::string &name)
{
    FrameInfo frame;
    return frameByName(name, frame) ? frame.id : 0;
}

} // namespace spice
