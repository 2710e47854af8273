// Frame names: the built-in inertial frames, then frames that frame kernels name through
// FRAME_<name> = <code>. The built-in non-inertial frames (body-fixed and Earth frames) belong
// to the frames module, which is not complete yet.
#include "FrameCodes.h"

#include "InertialFrames.h"
#include "KernelPool.h"
#include "TextUtils.h"

#include <cmath>
#include <vector>

namespace spice {

int frameCodeFromName(const std::string &name)
{
    const int inertial = inertialFrameCode(name);
    if (inertial != 0) {
        return inertial;
    }
    const std::vector<double> *code = poolNumbers("FRAME_" + upperTrimmed(name));
    if (code == nullptr || code->size() != 1 || code->front() != std::floor(code->front())) {
        return 0;
    }
    return static_cast<int>(code->front());
}

} // namespace spice
