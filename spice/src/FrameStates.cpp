// States between any frame and J2000.
#include "FrameStates.h"

#include "ErrorSubsystem.h"
#include "FrameChain.h"
#include "FrameRegistry.h"
#include "InertialFrames.h"
#include "SpiceUsr.h"

#include <string>

namespace spice {

namespace {

// Converts a state between two frames in place. Both codes are resolved to frame descriptions,
// frameTransformation supplies the rotation and its rate at et, and transform applies them to
// position and velocity. The two public functions fix one side to J2000 and share changeFrame.
// Since transform runs last, a failed step leaves state as it was.
bool frameOfCode(int code, FrameInfo &frame)
{
    if (frameById(code, frame)) {
        return true;
    }
    // frameById may already have signalled missing class variables, so the unknown-frame error is
    // kept for lookups that raised nothing.
    if (!failed_c()) {
        signalError("SPICE(UNKNOWNFRAME)", "The frame with ID " + std::to_string(code) +
                                               " is neither built in nor defined by a loaded frames kernel.");
    }
    return false;
}

// state := [rotation 0; rate rotation] state.
void transform(const Matrix3 &rotation, const Matrix3 &rate, double state[6])
{
    // The loop overwrites state row by row while later rows still need the old components, hence
    // the copies.
    const double p[3] = {state[0], state[1], state[2]};
    const double v[3] = {state[3], state[4], state[5]};
    for (int i = 0; i < 3; ++i) {
        state[i] = rotation.m[i][0] * p[0] + rotation.m[i][1] * p[1] + rotation.m[i][2] * p[2];
        state[3 + i] = rate.m[i][0] * p[0] + rate.m[i][1] * p[1] + rate.m[i][2] * p[2] + rotation.m[i][0] * v[0] +
                       rotation.m[i][1] * v[1] + rotation.m[i][2] * v[2];
    }
}

bool changeFrame(int fromCode, int toCode, double et, double state[6])
{
    // Equal codes return before any lookup, so the state is not even rounded.
    if (fromCode == toCode) {
        return true;
    }
    FrameInfo from, to;
    if (!frameOfCode(fromCode, from) || !frameOfCode(toCode, to)) {
        return false;
    }
    Matrix3 rotation{}, rate{};
    if (!frameTransformation(from, to, et, rotation, &rate)) {
        return false;
    }
    transform(rotation, rate, state);
    return true;
}

} // namespace

bool stateToJ2000(int frame, double et, double state[6])
{
    return changeFrame(frame, kJ2000FrameCode, et, state);
}

bool stateFromJ2000(int frame, double et, double state[6])
{
    return changeFrame(kJ2000FrameCode, frame, et, state);
}

} // namespace spice
