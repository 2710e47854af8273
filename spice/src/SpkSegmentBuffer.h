// The segment search of the ephemeris reader with the toolkit's segment buffering: for each
// body the segment found last is kept with the epochs over which it stays the answer of the
// full search, and reused while the epoch stays among them and the loaded files are the same.
#ifndef SPK_SEGMENT_BUFFER_H
#define SPK_SEGMENT_BUFFER_H

#include "DafFile.h"

namespace spice {

// The segment of the loaded SPK files for body at et, in the toolkit's search order (the last
// loaded file first, within a file the last segment first; summaries of another shape than the
// SPK one, two times and six integers, are passed over). *found is false when no segment
// covers et. False after the error of a loaded file that cannot be opened.
bool findSpkSegment(int body, double et, const DafFile **file, const DafSegment **segment, bool *found);

} // namespace spice

#endif
