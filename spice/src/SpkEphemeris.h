// Geometric states from the loaded SPK files: the segment search for one body and the chaining
// of segments from target and observer to their nearest common centre.
#ifndef SPK_EPHEMERIS_H
#define SPK_EPHEMERIS_H

namespace spice {

// State in J2000 of body relative to the centre of the segment that covers it at et (the
// toolkit's search order). *found is false when no loaded segment covers it. False after an
// error (unreadable file or segment, frame without connection to J2000).
bool spkBodyState(int body, double et, double state[6], int *centre, bool *found);

// State in J2000 of target relative to observer at et. Signals "SPICE(SPKINSUFFDATA)" when the
// loaded segments do not connect them at et; targetName and observerName are used in that
// message.
bool spkGeometricState(int target, const char *targetName, int observer, const char *observerName, double et,
                       double state[6]);

} // namespace spice

#endif
