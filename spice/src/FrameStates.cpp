// States between frames: the built-in inertial frames.
#include "FrameStates.h"

#include "ErrorSubsystem.h"
#include "InertialFrames.h"

#include <string>

namespace spice {

namespace {

bool inertialRotation(int frame, bool toJ2000, double rotation[3][3])
{
    double fromJ2000[3][3];
    if (!rotationFromJ2000(frame, fromJ2000)) {
        signalError("SPICE(NOFRAMECONNECT)", "States in the frame with code " + std::to_string(frame) +
                                                 " cannot be related to J2000: only the built-in inertial frames "
                                                 "are supported for ephemeris states.");
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            rotation[i][j] = toJ2000 ? fromJ2000[j][i] : fromJ2000[i][j];
        }
    }
    return true;
}

// A constant rotation applies alike to position and velocity.
void rotate(const double rotation[3][3], double state[6])
{
    for (int half = 0; half < 6; half += 3) {
        const double x = state[half], y = state[half + 1], z = state[half + 2];
        for (int i = 0; i < 3; ++i) {
            state[half + i] = rotation[i][0] * x + rotation[i][1] * y + rotation[i][2] * z;
        }
    }
}

} // namespace

bool stateToJ2000(int frame, double /*et*/, double state[6])
{
    if (frame == kJ2000FrameCode) {
        return true;
    }
    double rotation[3][3];
    if (!inertialRotation(frame, true, rotation)) {
        return false;
    }
    rotate(rotation, state);
    return true;
}

bool stateFromJ2000(int frame, double /*et*/, double state[6])
{
    if (frame == kJ2000FrameCode) {
        return true;
    }
    double rotation[3][3];
    if (!inertialRotation(frame, false, rotation)) {
        return false;
    }
    rotate(rotation, state);
    return true;
}

} // namespace spice
