// Frame names: every frame name the frame registry knows, built in or named by frames kernels.
#include "FrameCodes.h"

#include "FrameRegistry.h"

namespace spice {

int frameCodeFromName(const std::string &name)
{
    int id = 0;
    return frameIdByName(name, id) ? id : 0;
}

} // namespace spice
