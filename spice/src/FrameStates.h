// Re-expressing states (position and velocity) between a frame and J2000 at an epoch. The
// built-in inertial frames rotate by constant matrices; other frames belong to the frames
// module, which is not complete yet and answers "SPICE(NOFRAMECONNECT)" for them.
#ifndef FRAME_STATES_H
#define FRAME_STATES_H

namespace spice {

// state (in the frame) becomes the same state in J2000.
bool stateToJ2000(int frame, double et, double state[6]);

// state (in J2000) becomes the same state in the frame.
bool stateFromJ2000(int frame, double et, double state[6]);

} // namespace spice

#endif
