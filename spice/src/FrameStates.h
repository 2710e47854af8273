// Re-expressing states (position and velocity) between a frame and J2000 at an epoch,
// through the frame chains of the frames module: the velocity takes up the rotation's rate.
#ifndef FRAME_STATES_H
#define FRAME_STATES_H

namespace spice {

// state (in the frame) becomes the same state in J2000.
bool stateToJ2000(int frame, double et, double state[6]);

// state (in J2000) becomes the same state in the frame.
bool stateFromJ2000(int frame, double et, double state[6]);

} // namespace spice

#endif
