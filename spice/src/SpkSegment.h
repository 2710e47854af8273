// Evaluation of one SPK segment: the state (km, km/s) of its target relative to its centre, in
// the segment's frame, from the segment's array of words. Every data type in use is supported;
// the evaluators are pure functions of the array and the epoch and signal the toolkit's error on
// bad data.
#ifndef SPK_SEGMENT_H
#define SPK_SEGMENT_H

#include "DafArrayView.h"

#include <cstddef>
#include <vector>

namespace spice {

// State of the segment at et. Signals "SPICE(SPKTYPENOTSUPP)" for an unsupported type.
bool evaluateSpkSegment(int type, const DafArrayView &data, double et, double state[6]);

// Signals "SPICE(BADSEGMENTDATA)" naming the type and the fault; returns false.
bool badSpkSegment(int type, const char *fault);

// True when the segment holds at least `needed` words; otherwise signals and returns false.
bool spkSegmentHolds(int type, const DafArrayView &data, double needed);

// True when every epoch of an interpolation window is a finite number; otherwise signals and
// returns false.
bool spkEpochsFinite(int type, const std::vector<double> &epochs);

// A stored count or size as an integer, when it is a whole number in [minimum, maximum].
bool spkCount(double stored, double minimum, double maximum, std::size_t *count);

} // namespace spice

#endif
