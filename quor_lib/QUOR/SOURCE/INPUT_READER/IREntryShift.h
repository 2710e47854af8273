// Moving a timeline entry in time, as the repeat expansion and the raster expansion of pointing
// requests do with their copies.
#ifndef IR_ENTRY_SHIFT_H
#define IR_ENTRY_SHIFT_H

#include "InputReader.h"

// Shifts the entry by delta seconds: a plain or tagged time (with its kept event delta when it
// has an event reference), or an event part's delta time and its resolved time when it has one.
// A delta flag is set when the sum is not 0 and cleared when it is exactly 0.
void IRShiftEntryTime(IRTimelineEntry_t* entry, double delta);

#endif
