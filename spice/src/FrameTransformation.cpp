// pxform_c: the rotation between two frames at an epoch.
#include "SpiceUsr.h"

#include "ErrorSubsystem.h"
#include "FrameChain.h"
#include "FrameRegistry.h"

namespace {

// Resolves two frame names and writes the matrix that rotates vectors from the first frame to the
// second at an epoch. Each step returns on failure, so rotate is written only once both frames and
// the rotation between them have been found.
bool knownFrame(const char *name, spice::FrameInfo &frame)
{
    if (spice::frameByName(name, frame)) {
        return true;
    }
    if (!failed_c()) {
        spice::signalError("SPICE(UNKNOWNFRAME)", std::string("The frame '") + name +
                                                      "' is neither built in nor defined by a loaded frames kernel.");
    }
    return false;
}

} // namespace

extern "C" void pxform_c(ConstSpiceChar *from, ConstSpiceChar *to, SpiceDouble et, SpiceDouble rotate[3][3])
{
    if (return_c()) {
        return;
    }
    spice::CheckIn trace("pxform_c");
    if (spice::badInputString(from, "from") || spice::badInputString(to, "to") || spice::badEpoch(et, "epoch")) {
        return;
    }
    spice::FrameInfo fromFrame, toFrame;
    if (!knownFrame(from, fromFrame) || !knownFrame(to, toFrame)) {
        return;
    }
    spice::Matrix3 rotation{};
    // The null pointer leaves out the rate matrix, which only velocities need; changeFrame passes
    // one for its states.
    if (!spice::frameTransformation(fromFrame, toFrame, et, rotation, nullptr)) {
        return;
    }
    spice::copyMatrix(rotation, rotate);
}
