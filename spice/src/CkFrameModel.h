// CK-based frames: the orientation of a frame of class 3 comes from the loaded CK segments
// of its class ID (the CK instrument), at the continuous encoded clock value of the epoch on
// the spacecraft clock CK_<id>_SCLK (default: the instrument ID divided by 1000). The
// segment's base frame is the frame's parent.
#ifndef CK_FRAME_MODEL_H
#define CK_FRAME_MODEL_H

#include "FrameLink.h"
#include "FrameRegistry.h"

namespace spice {

// Link from the base frame of the CK segment that covers et to the CK frame; NoData when no
// loaded CK gives pointing at et (tolerance 0). With withRate the link's rate is the central
// difference of the segment's pointing over one second of the clock around et (one-sided, of
// second order where possible, at the ends of the segment's data), else zero.
LinkStatus ckFrameLink(const FrameInfo &frame, double et, bool withRate, FrameLink &link);

} // namespace spice

#endif
